// The six sides of the flowfield box (APPLY_BOX_FACES) and the specular wall that moves from the min-x
// side into the flow (REFLECT_AT_MOVING_WALL), applied to the end point of one sub-step of a molecule's
// path. Both report to the path step through SDMIN: 1.1 no face met, a fraction of the sub-step
// (at least 1e-5) where a reflecting face was met, -1 the molecule leaves the flowfield.
//
// Reads BOUNDARY_CODE, the box limits, GEOMETRY_TOLERANCE, DIVISIONS_X, the molecule's species and
// clock, WALL_SPEED. Writes the molecule's velocity, CURRENT_DIVISION_X (periodic x sides) and the
// constant-pressure outflow counts CP_LEFT_MIN_X, CP_LEFT_MAX_X.
#include "app/kernel/kernel_move.h"

#include "app/geometry/locate.h"

#include "app/state/box.h"
#include "app/state/cells.h"
#include "app/state/divisions.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/real_spacing.h"
#include "app/state/run.h"

#include <algorithm>

namespace {

// Fraction of the sub-step at which a reflection happens, never below 1e-5.
inline float face_fraction(double f)
{
    return std::max(static_cast<float>(f), MIN_FACE_FRACTION);
}

// The plane of symmetry met first so far in a sub-step. Its coordinate is put on the face and its
// velocity component reversed only once every side has been seen: a plane met later in the sub-step
// (the end point lies beyond it as well) is not reached before the molecule is pulled back to the first
// face, and is met, if at all, in the rest of the step with the velocity component as it was.
struct FirstReflection {
    float* coordinate = nullptr;  // none: no plane met, or a periodic wrap met first
    float face = 0.0f;
    float* velocity = nullptr;

    void meet(float& c, double f, float& v)
    {
        coordinate = &c;
        face = static_cast<float>(f);
        velocity = &v;
    }
    void apply() const
    {
        if (!coordinate)
            return;
        *coordinate = face;
        *velocity = -*velocity;
    }
};

// One y or z side, at the box limit `limit` (a lower one with `lower`): code 2 reflects the component
// (a plane of symmetry); every other code removes the molecule unless a face of this sub-step has
// reflected it already.
void apply_transverse_side(int code, float& C, float DC, float limit, bool lower, float& velocity,
                           float& SDMIN, bool& removal, FirstReflection& first)
{
    if (code == BOUNDARY_PLANE) {
        const float face = face_inside(limit, lower);
        const float f = static_cast<float>((double(DC) - C + face) / DC);
        if (f < SDMIN) {
            SDMIN = face_fraction(f);
            first.meet(C, face, velocity);
        }
    } else if (SDMIN > 1.0f) {
        removal = true;
    }
}

// Whether the point (X, Y, Z) at which a periodic x side brings a molecule back in, X on side `side`'s
// face less its tolerance, lies inside a body: one resting a face on that side, whose triangles lie on the
// face, or cut off by it. Brought in there, the molecule lay behind the body's face and went on into the
// body (a half-sphere resting its base on the min-x side of a periodic pair held 110 molecules after 60
// passes). Only a surface division is looked at.
bool wraps_into_body(int side, float X, float Y, float Z)
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    using locate_detail::division_index;
    const int ix = side == 1 ? 1 : B.DIVISIONS_X;
    const int iy = division_index(Y, B.YMIN, D.BOX_EXTENT_Y, B.DIVISIONS_Y);
    const int iz = division_index(Z, B.ZMIN, D.BOX_EXTENT_Z, B.DIVISIONS_Z);
    if (D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix) >= 0)
        return false;
    const float P[3] = {X, Y, Z};
    return inside_body(P);
}

}  // namespace

// face_tolerance: see kernel_move.h. GEOMETRY_TOLERANCE where the 4-byte reals resolve it at the face
// (every box near the origin: its results stay as they were), else the spacing of the 4-byte reals just
// above the face's magnitude (the larger of the two spacings about a power of two), so that face +- the
// tolerance is a 4-byte real and lies strictly inside the box on either side of zero.
double face_tolerance(float face)
{
    return std::max(double(DIVISIONS.GEOMETRY_TOLERANCE), real4_spacing_at(face));
}

// face_inside: see kernel_move.h.
float face_inside(float face, bool lower)
{
    const double t = face_tolerance(face);
    return static_cast<float>(lower ? face + t : face - t);
}

// APPLY_BOX_FACES: the sides in the order min x, max x, min y, max y, min z, max z. A removal decided at
// one side stands even when a later side reflects the molecule. Only the plane of symmetry met first
// (the smallest fraction) reflects: its coordinate is put on its face and its velocity component
// reversed; the caller decides whether the end point is pulled back to SDMIN.
//
// A min-x side of code 7 is the moving wall, which REFLECT_AT_MOVING_WALL settles right after this
// call; it is no removal here, so that a removal verdict of this routine always comes from sides 2 to 6
// and can be kept against the wall step.
void APPLY_BOX_FACES(int N, float& X, float DX, float& Y, float DY, float& Z, float DZ, float& SDMIN)
{
    const auto& B = BOX;
    const auto& BC = B.BOUNDARY_CODE;
    float& u = MOLECULES.PV(1, N);
    bool removal = false;
    FirstReflection first;
    SDMIN = NO_FACE_MET;

    // Side 1, min x.
    if (X <= B.XMIN) {
        const int code = BC(1);
        if (code == BOUNDARY_PLANE || code == BOUNDARY_PERIODIC) {
            const float f = static_cast<float>((double(DX) - X + B.XMIN + face_tolerance(B.XMIN)) / DX);
            if (f < SDMIN) {
                SDMIN = face_fraction(f);
                const float in = static_cast<float>(B.XMAX - face_tolerance(B.XMAX));
                if (code == BOUNDARY_PLANE || wraps_into_body(2, in, Y, Z)) {
                    // A plane of symmetry, or a periodic side whose opposite side is a body's face
                    // there: the molecule meets that face, and is reflected as at a plane.
                    first.meet(X, B.XMIN + face_tolerance(B.XMIN), u);
                } else {
                    // Back in at the opposite side with the same velocity; the rest of the sub-step
                    // beyond the face is not moved.
                    DIVISIONS.CURRENT_DIVISION_X = B.DIVISIONS_X;
                    X = in;
                    SDMIN = 1.0f;
                }
            }
        } else if (code != BOUNDARY_MOVING_WALL) {
            removal = true;
            if (code == BOUNDARY_PRESSURE)
                GAS.CP_LEFT_MIN_X(molecule_species(N)) += 1.0;
        }
    }

    // Side 2, max x.
    if (X >= B.XMAX) {
        const int code = BC(2);
        if (code == BOUNDARY_PLANE || code == BOUNDARY_PERIODIC) {
            const float f = static_cast<float>((double(DX) - X + B.XMAX - face_tolerance(B.XMAX)) / DX);
            if (f < SDMIN) {
                SDMIN = face_fraction(f);
                const float in = static_cast<float>(B.XMIN + face_tolerance(B.XMIN));
                if (code == BOUNDARY_PLANE || wraps_into_body(1, in, Y, Z)) {
                    first.meet(X, B.XMAX - face_tolerance(B.XMAX), u);
                } else {
                    DIVISIONS.CURRENT_DIVISION_X = 1;
                    X = in;
                    SDMIN = 1.0f;
                }
            }
        } else if (SDMIN > 1.0f) {
            removal = true;
            if (code == BOUNDARY_PRESSURE)
                GAS.CP_LEFT_MAX_X(molecule_species(N)) += 1.0;
        }
    }

    // Sides 3 to 6: only planes of symmetry reflect; periodic and constant-pressure y and z sides remove
    // like stream sides.
    float& v = MOLECULES.PV(2, N);
    float& w = MOLECULES.PV(3, N);
    if (Y <= B.YMIN)
        apply_transverse_side(BC(3), Y, DY, B.YMIN, true, v, SDMIN, removal, first);
    if (Y >= B.YMAX)
        apply_transverse_side(BC(4), Y, DY, B.YMAX, false, v, SDMIN, removal, first);
    if (Z <= B.ZMIN)
        apply_transverse_side(BC(5), Z, DZ, B.ZMIN, true, w, SDMIN, removal, first);
    if (Z >= B.ZMAX)
        apply_transverse_side(BC(6), Z, DZ, B.ZMAX, false, w, SDMIN, removal, first);

    first.apply();
    if (removal)
        SDMIN = LEAVES_FLOWFIELD;
}

// reflect_at_further_sides: after APPLY_BOX_FACES (and the moving wall) on the end point as the path
// step keeps it, pulled back to the first face met or not, every plane-of-symmetry side that the point
// still lies beyond reflects as well: APPLY_BOX_FACES reflects only at the face met first, and a path
// across a box edge would otherwise end outside the box, from where its next path can pass a surface
// that meets that side (the crossing lies outside its triangles) and be lost behind it. A point pulled
// back lies beyond a second side only where both were met within the smallest fraction (a path that
// starts within the tolerance of a box edge).
//
// A point behind the min-x side of the moving wall (the wall stands at or ahead of XMIN, so the
// molecule has met it) is put on that side, where a wall at rest leaves a molecule that it reflects,
// and, still moving towards the wall, reflected as the wall reflects: u' = 2 WALL_SPEED - u. The wall
// step leaves such a point where its pull-back rounds below XMIN, or where another face was met within
// the smallest fraction as well.
void reflect_at_further_sides(int N, float P[3])
{
    const auto& B = BOX;
    const float low[3] = {B.XMIN, B.YMIN, B.ZMIN};
    const float high[3] = {B.XMAX, B.YMAX, B.ZMAX};
    for (int a = 0; a < 3; ++a) {
        float& velocity = MOLECULES.PV(a + 1, N);
        if (P[a] <= low[a] && B.BOUNDARY_CODE(2 * a + 1) == BOUNDARY_PLANE) {
            P[a] = face_inside(low[a], true);
            velocity = -velocity;
        } else if (P[a] >= high[a] && B.BOUNDARY_CODE(2 * a + 2) == BOUNDARY_PLANE) {
            P[a] = face_inside(high[a], false);
            velocity = -velocity;
        }
    }
    if (P[0] < B.XMIN && B.BOUNDARY_CODE(1) == BOUNDARY_MOVING_WALL) {
        P[0] = B.XMIN;
        float& u = MOLECULES.PV(1, N);
        if (u < B.WALL_SPEED)
            u = static_cast<float>(2.0 * B.WALL_SPEED - u);
    }
}

// left_through_removing_side: whether the end point P of a sub-step, as the path step keeps it after the
// faces, still lies on or beyond a side whose code removes molecules (every code but a plane of
// symmetry, a periodic x side and the moving wall). APPLY_BOX_FACES lets a reflection or a periodic
// wrap earlier in the order of the sides keep a later removing side from removing the molecule; where
// that side was crossed all the same (before the reflection the end point is pulled back to, or in a
// sub-step that ends wrapped at the far x side), the molecule has left the flow there and would
// otherwise end the pass outside the box. A constant-pressure x side counts it, as APPLY_BOX_FACES does.
bool left_through_removing_side(int N, const float P[3])
{
    const auto& B = BOX;
    const float low[3] = {B.XMIN, B.YMIN, B.ZMIN};
    const float high[3] = {B.XMAX, B.YMAX, B.ZMAX};
    for (int a = 0; a < 3; ++a)
        for (int side = 2 * a + 1; side <= 2 * a + 2; ++side) {
            const bool beyond = side % 2 == 1 ? P[a] <= low[a] : P[a] >= high[a];
            const int code = B.BOUNDARY_CODE(side);
            if (!beyond || code == BOUNDARY_PLANE || code == BOUNDARY_MOVING_WALL ||
                (a == 0 && code == BOUNDARY_PERIODIC))
                continue;
            if (code == BOUNDARY_PRESSURE && a == 0)
                (side == 1 ? GAS.CP_LEFT_MIN_X : GAS.CP_LEFT_MAX_X)(molecule_species(N)) += 1.0;
            return true;
        }
    return false;
}

// moving_wall_position: see kernel_move.h.
float moving_wall_position(double t)
{
    return static_cast<float>(double(BOX.WALL_SPEED) * t + BOX.XMIN);
}

// moving_wall_margin: see kernel_move.h.
float moving_wall_margin()
{
    return DIVISIONS.ELEMENT_WIDTH_X;
}

// moving_wall_at_far_side: see kernel_move.h. The wall's position at the time as the wall step forms
// it, against the end margin's half formed in 8 bytes.
bool moving_wall_at_far_side(double t)
{
    return BOX.BOUNDARY_CODE(1) == BOUNDARY_MOVING_WALL &&
           !(moving_wall_position(t) < double(moving_wall_end_x()) - 0.5 * moving_wall_margin());
}

// largest_cell_step: see kernel_move.h.
float largest_cell_step()
{
    const auto& CELL_DATA = CELLS.CELL_DATA;
    float largest = 0.0f;
    for (int c = 1; c <= CELLS.CELL_COUNT; ++c)
        largest = std::max(largest, CELL_DATA(CELL_TIME_STEP, c));
    return largest;
}

// moving_wall_step_bound: see kernel_move.h.
double moving_wall_step_bound()
{
    const double margin = moving_wall_margin();
    if (BOX.BOUNDARY_CODE(1) != BOUNDARY_MOVING_WALL || !(BOX.WALL_SPEED > 0.0f) || !(margin > 0.0))
        return 0.0;
    return margin / (6.0 * BOX.WALL_SPEED);
}

// bound_steps_by_moving_wall: see kernel_move.h. The steps kept stay at least DTM / 2, so that a
// molecule due in every pass keeps up with the flow time: a lowered step is the bound, and DTM at most
// twice it.
void bound_steps_by_moving_wall()
{
    const double bound = moving_wall_step_bound();
    if (!(bound > 0.0))
        return;
    const float step_most = kept_cell_step(bound);
    auto& CELL_DATA = CELLS.CELL_DATA;
    for (int c = 1; c <= CELLS.CELL_COUNT; ++c) {
        float& step = CELL_DATA(CELL_TIME_STEP, c);
        if (!(step <= step_most))
            step = step_most;
    }
    RUN.DTM = std::min(RUN.DTM, 2.0f * step_most);
}

// moving_wall_met_at_far_side: see kernel_move.h. A molecule moved in the pass at flow time `time` was
// due, its clock less than `time` by more than its cell's step, and its clock then advances by twice
// that step: it ends the pass with its clock below `time` plus the step, and meets the wall in the pass
// no later than at its clock. Molecules that enter in the pass are moved from the flow time back, and the
// wall's position grows with the time even as a 4-byte real, so the wall at `time` plus the largest
// cell step stands beyond every wall a molecule can meet in the pass.
//
// With the steps bounded (bound_steps_by_moving_wall: the wall travels at most a sixth of an element in
// the largest step, and DTM is at most twice that step), the run that ends before such a pass has its
// wall within an element of XMAX: half an element, plus its travel in DTM and the largest step.
bool moving_wall_met_at_far_side(double time)
{
    return BOX.BOUNDARY_CODE(1) == BOUNDARY_MOVING_WALL &&
           moving_wall_at_far_side(time + largest_cell_step());
}

// keep_ahead_of_moving_wall: see kernel_move.h.
bool keep_ahead_of_moving_wall(int N, float& X, double t)
{
    const float wall = moving_wall_position(t);
    if (!(X < wall))
        return false;
    X = wall;
    float& u = MOLECULES.PV(1, N);
    if (u < BOX.WALL_SPEED)
        u = static_cast<float>(2.0 * BOX.WALL_SPEED - u);
    return true;
}

// REFLECT_AT_MOVING_WALL: the wall stands at XMIN + WALL_SPEED t, t the molecule's own time: at the end
// of the sub-step its clock (which already holds the whole advance of the pass) less the time left
// after the sub-step, TLEFT; at the start DTIM earlier. A molecule that ends the sub-step at or behind
// the wall meets it at the fraction f where x0 + f DX = wall position, and leaves with
// u' = 2 WALL_SPEED - u (specular reflection in the wall's frame).
//
// SDMIN comes in with the verdict of APPLY_BOX_FACES, which the wall replaces only where the molecule
// meets the wall before the face that verdict names. A removal stands (a molecule that leaves through a
// stream or vacuum side in the same sub-step is removed, instead of going on outside the box), and so
// does a reflection met first: dropping it would keep the end point where the faces left it, beyond a
// side that a plane of symmetry met earlier in the sub-step kept from removing the molecule. Returns
// whether the wall was met first.
bool REFLECT_AT_MOVING_WALL(int N, float& X, float DX, float DTIM, float TLEFT, float& SDMIN)
{
    if (SDMIN < 0.0f)
        return false;
    const float WS = BOX.WALL_SPEED;
    const double clock = MOLECULES.MOL_TIME(N);
    float& u = MOLECULES.PV(1, N);
    const float x0 = static_cast<float>(double(X) - DX);
    const float XW0 = moving_wall_position(clock - TLEFT - DTIM);
    const float XW1 = moving_wall_position(clock - TLEFT);
    if (!(X <= XW1))
        return false;
    // A molecule no slower than the wall never meets it: its end point lies at or behind the wall only as
    // the 4-byte positions round (far from the origin the wall moves in jumps of millimetres). Met, it
    // would be turned back into the wall and meet it again at every sub-step until its move used up its
    // sub-step budget; it is put on the wall instead.
    if (!(u < WS)) {
        X = XW1;
        return false;
    }
    // The molecule ends the sub-step at or behind the wall, so it meets the wall within the sub-step: a
    // fraction beyond 1 comes only from the rounding of the 4-byte positions (far from the origin a
    // spacing passes the molecule's gain on the wall in a sub-step), and is the sub-step's end. Taken as
    // it came, a fraction of 1.1 or more was no hit, and one below it moved the molecule back from beyond
    // the sub-step's end along its reflected path: both left it behind the wall at its clock (44 of 8000
    // molecules, a spacing or two behind, in a box 10 km along x).
    const float f = std::min(face_fraction((double(XW0) - x0) / ((double(u) - WS) * DTIM)), 1.0f);
    if (!(f < SDMIN))
        return false;
    SDMIN = f;
    const float xh = static_cast<float>(double(SDMIN) * DX + x0);
    u = static_cast<float>(2.0 * WS - u);
    // Ahead of the wall as it stands at the end of the sub-step, also where the rounding of the 4-byte
    // sums would put it a spacing behind (the reflected molecule is faster than the wall).
    X = std::max(static_cast<float>((1.0 - SDMIN) * u * DTIM + xh), XW1);
    return true;
}
