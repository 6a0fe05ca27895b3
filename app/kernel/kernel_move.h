// The "Moving" phase of the kernel: the per-molecule clocks, the path of one molecule through the
// divisions and elements, the six box faces and the moving wall, the recovery of points that fall in no
// cell, and the gas-surface interaction with surface reactions and the surface samples.
#ifndef QR4T_APP_KERNEL_KERNEL_MOVE_H
#define QR4T_APP_KERNEL_KERNEL_MOVE_H

#include "app/state/box.h"

#include <algorithm>
#include <cmath>
#include <memory>

struct LatticeSteps;

// The kernel keeps the short names of its routines' arguments, so that the code reads like the method's
// own listing. Glossary:
//   N      the molecule in hand, a molecule number 1 .. NM; a routine that removes it steps N back by one
//          (REMOVE_MOLECULE), so that a caller walking upward visits the slot again
//   L, M   the two molecules of a collision pair (M also names the third body after a recombination),
//          LS and MS their species
//   K      a molecule whose copy is appended (ADD_MOLECULE), elsewhere a loop's cell or mode number
//   NCI    the cell of molecule N, NCELL a cell named to the store's index, CN a cell found for a point
//   II     the outcome of a move step: MOVE_PENDING on the call, MOVE_KEPT, MOVE_REMOVED (below)
//   ITRI   a triangle number; DTIM a time to move; THIT the clock of a product of a surface hit
constexpr int MOVE_PENDING = 0;   // II on the call
constexpr int MOVE_KEPT = 1;      // II: the molecule is still in the flow
constexpr int MOVE_REMOVED = -1;  // II: the molecule was removed (N one less)

// Verdicts of the box faces and the moving wall, as a fraction of the sub-step in SDMIN.
constexpr float NO_FACE_MET = 1.1f;         // no face was met
constexpr float LEAVES_FLOWFIELD = -1.0f;   // the molecule leaves through a face and is removed
constexpr float MIN_FACE_FRACTION = 1e-5f;  // smallest fraction reported for a reflection

// How far short of a surface triangle that it meets a molecule is kept (settle_surface_hit): within one
// division a share of its path and a share of the element diagonal, across divisions a share of the path.
constexpr float HIT_STOP_PATH = 0.01f;
constexpr float HIT_STOP_DIAGONAL = 0.1f;
constexpr float HIT_STOP_PATH_ACROSS = 0.015f;

// MOVE_MOLECULES: moves every molecule whose clock lags TIME by more than its cell's time step.
void MOVE_MOLECULES();

// move_for_time: moves molecule N (in cell NCI) for DTIM in sub-steps of MOVE_ONE_MOLECULE, each on from
// where the last one stopped, until the time is used up, the molecule meets a surface or is removed
// (II as MOVE_ONE_MOLECULE leaves it; in/out: N, NCI, II). Every molecule is moved for all the time its clock
// advanced: a path cut at a division width, or stopped at a box face that reflected it, goes on for the rest.
void move_for_time(int& N, int& NCI, float DTIM, int& II);

// move_for_time for a series of molecules (those entering at the box sides), with what every move reads
// of the lattice, the surface tables, the box's side codes and the index mode read once, when the series
// is made: nothing may change those while it is in use. Each move gives the results of move_for_time.
class MoveSeries {
public:
    MoveSeries();
    ~MoveSeries();
    MoveSeries(const MoveSeries&) = delete;
    MoveSeries& operator=(const MoveSeries&) = delete;
    void move_for_time(int& N, int& NCI, float DTIM, int& II) const;

private:
    struct Pass;                  // the pass's move terms (move_molecules.cpp)
    std::unique_ptr<Pass> pass_;  // read when the series is made
};

// The longest displacement of a sub-step along axis a of lattice L: a division width less
// GEOMETRY_TOLERANCE.
double sub_step_clip(const LatticeSteps& L, int a);

// Displacement along one axis for the time DT, shortened (with DT) to `limit`, the division width less
// the tolerance. Returns whether it was shortened.
inline bool clip_displacement(float velocity, double limit, float& d, float& DT)
{
    d = static_cast<float>(double(velocity) * DT);
    if (std::fabs(d) > limit) {
        d = static_cast<float>(d > 0.0f ? limit : -limit);
        DT = static_cast<float>(double(d) / velocity);
        return true;
    }
    return false;
}

// The displacement d of a sub-step of MOVE_ONE_MOLECULE with velocity `vel` over the time dt: velocity
// times time as 4-byte reals, cut on each axis in the order x, y, z to `clip` (sub_step_clip), the time
// moved dt shortened with it; an axis cut after others were formed re-forms them with the shortened
// time. The sub-step ends at its start plus d, in 4-byte sums.
inline void sub_step_displacement(const float vel[3], const double clip[3], float d[3], float& dt)
{
    clip_displacement(vel[0], clip[0], d[0], dt);
    if (clip_displacement(vel[1], clip[1], d[1], dt))
        d[0] = static_cast<float>(double(vel[0]) * dt);
    if (clip_displacement(vel[2], clip[2], d[2], dt)) {
        d[0] = static_cast<float>(double(vel[0]) * dt);
        d[1] = static_cast<float>(double(vel[1]) * dt);
    }
}

// MOVE_ONE_MOLECULE: moves molecule N (in cell NCI) for DTIM along a straight path, at most one
// division width per axis. II (MOVE_PENDING on the call) comes back MOVE_KEPT when the molecule is still
// in the flow, with NCI its new cell and DTIM the time still to move (the part cut off at a division
// width and the part after a reflection that stopped it at a box face; 0 after a surface hit), or
// MOVE_REMOVED when it was removed (N one less, DTIM 0). The molecule's clock already holds the end of
// the whole step.
// In/out: N, NCI, DTIM, II.
void MOVE_ONE_MOLECULE(int& N, int& NCI, float& DTIM, int& II);

// The distance from a box face (a limit of the box, scaled) at which the faces put a molecule back inside
// the box: GEOMETRY_TOLERANCE, or one spacing of the 4-byte reals at the face where that is wider. Far
// from the origin the spacing passes the tolerance (beyond 128 scaled units), and a molecule put at the
// face plus the tolerance would round back onto the face and be met by it again at every sub-step.
double face_tolerance(float face);

// The 4-byte position face_tolerance(face) inside the box from a lower (`lower`) or an upper face.
float face_inside(float face, bool lower);

// The box limit of side `side` (1 to 6: XMIN, XMAX, YMIN, YMAX, ZMIN, ZMAX; scaled), the coordinate of its
// face.
inline float box_side_limit(int side)
{
    const auto& B = BOX;
    switch (side) {
    case 1: return B.XMIN;
    case 2: return B.XMAX;
    case 3: return B.YMIN;
    case 4: return B.YMAX;
    case 5: return B.ZMIN;
    default: return B.ZMAX;
    }
}

// The 4-byte coordinate along axis `axis` (0 x, 1 y, 2 z) of a position formed as `value`, held within the
// box's 4-byte limits (at most on a face): the rule for every position that the kernel forms and stores
// for a molecule from a box's, a cell's or a division's limits, whose sums round. Far from the origin they
// round a spacing of the 4-byte reals past a face (a cell's upper limit, its lower limit plus its elements,
// lay a spacing above ZMAX at 273093.72 m), and a molecule stored there was refused by the restart reader.
// A value within the limits keeps its 4-byte rounding, so that a point formed inside the box is stored as
// it always was.
inline float box_coordinate(int axis, double value)
{
    return std::clamp(static_cast<float>(value), box_side_limit(2 * axis + 1), box_side_limit(2 * axis + 2));
}

// APPLY_BOX_FACES: applies the six sides' codes to the end point (X, Y, Z) of a sub-step with
// displacement (DX, DY, DZ). SDMIN: 1.1 no face met, a fraction >= 1e-5 a reflection, -1 removal. Only
// the plane of symmetry met first reflects (its coordinate on the face, its velocity component reversed).
void APPLY_BOX_FACES(int N, float& X, float DX, float& Y, float DY, float& Z, float DZ, float& SDMIN);

// Reflects the end point P of a sub-step, as the path step keeps it after the faces and the moving wall,
// at every plane of symmetry that it still lies beyond (reversing that velocity component), and at the
// moving wall's side when it lies behind XMIN.
void reflect_at_further_sides(int N, float P[3]);

// Whether the end point P of a sub-step, kept after the faces, still lies beyond a side that removes
// molecules (counted at a constant-pressure x side): the molecule has then left the flow.
bool left_through_removing_side(int N, const float P[3]);

// REFLECT_AT_MOVING_WALL: the piston at side 1, moving from XMIN into the flow at WALL_SPEED. X is the x
// of the end point of a sub-step of DX over DTIM with TLEFT left; SDMIN comes in with the verdict of
// APPLY_BOX_FACES and is replaced by the wall's fraction when the molecule meets the wall first (the
// result: true).
bool REFLECT_AT_MOVING_WALL(int N, float& X, float DX, float DTIM, float TLEFT, float& SDMIN);

// The moving wall's position at the (scaled) time t: XMIN + WALL_SPEED t, a 4-byte real, as
// REFLECT_AT_MOVING_WALL forms it at a molecule's clock.
float moving_wall_position(double t);

// The end margin of a run with a moving wall: one element of the x lattice (scaled; 0 before the lattice
// is set). The run ends with the wall within it of the end of its travel (moving_wall_end_x: the far
// side XMAX or a surface in its path), and no molecule meets the wall closer to that end than half of
// it, where the gas between them would be squeezed until its moves use up their sub-step budget.
float moving_wall_margin();

// Whether side 1 is the moving wall and the wall stands within half the end margin of the end of its
// travel (moving_wall_end_x), or beyond it, at time t.
bool moving_wall_at_far_side(double t);

// The largest time step of the cells, CELL_DATA field 13 (0 with no cells).
float largest_cell_step();

// The largest cell step with a moving wall (scaled time): the wall travels a sixth of the end margin in
// it. 0 where side 1 is no moving wall, the wall stands still or the margin is not set.
double moving_wall_step_bound();

// Lowers every cell step above moving_wall_step_bound() to it and DTM to at most twice it (nothing
// without a bound). The gas ahead of the wall, however cold or still, and a cell the wall has emptied
// then hold no step in which the wall crosses more than a sixth of an element: the end rule
// (moving_wall_met_at_far_side) cannot end the run far from XMAX. Called where the steps are formed
// (each output) and where a run's loop begins (the initial state, a set written before the bound).
void bound_steps_by_moving_wall();

// Whether side 1 is the moving wall and a pass at the flow time `time` could let a molecule meet it
// within half the end margin of the far side XMAX: the wall stands there at `time` plus the largest cell
// step. The run is then finished before that pass (the time-step loop), so that no molecule meets the
// wall where it has no room left in front of it.
bool moving_wall_met_at_far_side(double time);

// A point X of molecule N behind the moving wall's position at the molecule's time t (where a periodic
// max-x side brings the molecule back in at XMIN, behind the wall that has moved on from there) is put on
// the wall, and a molecule the wall is overtaking is reflected as the wall reflects: u' = 2 WALL_SPEED -
// u. Returns whether the point was moved.
bool keep_ahead_of_moving_wall(int N, float& X, double t);

// The least x (scaled) of the part of a surface triangle inside the box's y-z section, where the moving
// wall, a plane across that section, first meets a surface; +inf with no surface there. A triangle parallel
// to x (on a y or z side of the box, or a plate along x) is one the wall slides along: it does not count.
double moving_wall_surface_x();

// The x (scaled) at which the moving wall's travel ends: the far side XMAX, or, nearer, the first
// surface in its path less the distance in x by which the move keeps a molecule that meets a surface
// short of it (at least XMIN).
float moving_wall_end_x();

// Whether point P (scaled) lies inside a body: behind the surface triangle nearest to it (the entry at
// the box sides, the periodic x sides).
bool inside_body(const float P[3]);

// Whether the straight stretch from a to b (scaled) crosses a surface triangle from its flow side, as the
// move finds such crossings: among the triangles of the surface divisions of both ends (a stretch far
// shorter than a division).
bool stretch_meets_surface(const float a[3], const float b[3]);

// RELOCATE_LOST_MOLECULE (with FIND_CELL) and RELOCATE_LOST_MOLECULE_IN_DIVISION (with
// FIND_CELL_IN_DIVISION): for CN < 0, up to 100 random trial points ever wider around (X, Y, Z) until a
// cell search gives a value that is not negative; (X, Y, Z) is left at the point last tried.
void RELOCATE_LOST_MOLECULE(int& CN, float& X, float& Y, float& Z);
void RELOCATE_LOST_MOLECULE_IN_DIVISION(int& CN, float& X, float& Y, float& Z);

// INTERACT_WITH_SURFACE: molecule N (in cell NCI) hits triangle ITRI at (X, Y, Z); THIT is the clock
// given to reaction products. Absorbs, reacts, sticks or reflects the molecule and fills the surface
// samples; on removal II := MOVE_REMOVED and N is one less.
// In: ITRI, NCI, X, Y, Z, THIT. In/out: N, II.
void INTERACT_WITH_SURFACE(int& N, int ITRI, int NCI, int& II, float X, float Y, float Z, float THIT);

#endif
