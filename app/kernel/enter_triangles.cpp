// ENTER_MOLECULES, second and third blocks: molecules entering from the flow-entry triangles of the
// surfaces, and molecules outgassed by solid triangles.
//
// Both place a molecule at a uniformly distributed point of the triangle, give it a velocity in the
// triangle's frame (unit normal n into the flow, t1 = (0, nz, -ny) / |(ny, nz)|, t2 = n x t1), and
// retry until the position, a random part of a small step along the velocity, lies in a cell. A point
// where a body covers the triangle (covered_faces.h) makes no molecule and is not drawn again, so that a
// triangle puts in its rate times its exposed share.
// Flow-entry molecules carry the flux-weighted velocity of the gas behind the triangle (Bird 1994,
// section 12.1); outgassed ones are emitted diffusely at the wall temperature (Bird 1994, section 12.3),
// and are sampled as molecules reflected by the triangle.
#include "app/kernel/enter_molecules.h"

#include "app/geometry/locate.h"
#include "app/kernel/cell_index.h"
#include "app/kernel/covered_faces.h"
#include "app/kernel/kernel_move.h"
#include "app/kernel/molecule_store.h"
#include "app/kernel/samplers.h"
#include "app/state/box.h"
#include "app/state/cells.h"
#include "app/state/constants.h"
#include "app/state/divisions.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/run.h"
#include "app/state/samples.h"
#include "app/state/surface.h"
#include "base/list_io.h"
#include "base/random.h"
#include "base/units.h"

#include <algorithm>
#include <cmath>

namespace {

// Placement draws before a molecule is given up (one further draw is then made and reported).
constexpr int PLACEMENT_DRAWS = 1000;

// A normal this close to the x axis has no (ny, nz) direction: t1 = y and t2 = z.
constexpr double AXIS_NORMAL = 1.0e-6;

// Adiabatic wall: the sampled degrees of freedom below which the wall has no temperature yet, and the
// bound on theta_v / T above which a vibrational mode adds no degrees of freedom.
constexpr double NO_SAMPLE_DOF = 0.1;
constexpr double FROZEN_MODE = 50.0;

struct Placement {
    float pos[3];  // position
    float vel[3];  // velocity (x, y, z)
    int cell;      // cell of the position, below 1 when none
};

// A uniformly distributed point of triangle t: a point q on the edge P1 P2, then P3 + (q - P3) sqrt(rf).
void point_in_triangle(int t, float P[3])
{
    const auto& S = SURFACE;
    const int p1 = S.TRIANGLE(1, t), p2 = S.TRIANGLE(2, t), p3 = S.TRIANGLE(3, t);
    const float X[3] = {S.POINT_X(p1), S.POINT_Y(p1), S.POINT_Z(p1)};
    const float Y[3] = {S.POINT_X(p2), S.POINT_Y(p2), S.POINT_Z(p2)};
    const float Z[3] = {S.POINT_X(p3), S.POINT_Y(p3), S.POINT_Z(p3)};
    const double a = random_uniform();
    float q[3];
    for (int i = 0; i < 3; ++i)
        q[i] = static_cast<float>(X[i] + (double(Y[i]) - X[i]) * a);
    const double b = std::sqrt(random_uniform());
    for (int i = 0; i < 3; ++i)
        P[i] = static_cast<float>(Z[i] + (double(q[i]) - Z[i]) * b);
}

// Velocity (vn along the normal, c1 along t1, c2 along t2) of triangle t in x, y, z.
void frame_to_xyz(int t, float vn, float c1, float c2, float v[3])
{
    const auto& TG = SURFACE.TRIANGLE_GEOMETRY;
    const double nx = TG(1, t), ny = TG(2, t), nz = TG(3, t);
    const double A = std::sqrt(ny * ny + nz * nz);
    if (A <= AXIS_NORMAL) {
        v[0] = static_cast<float>(vn * nx);
        v[1] = c1;
        v[2] = c2;
        return;
    }
    v[0] = static_cast<float>(vn * nx - A * c2);
    v[1] = static_cast<float>(vn * ny + (c1 * nz + nx * ny * c2) / A);
    v[2] = static_cast<float>(vn * nz + (nx * nz * c2 - c1 * ny) / A);
}

// The code by which side `side` treats a placement carried beyond it: a plane of symmetry mirrors it back
// into the box, a periodic x side brings it in at the opposite side, and every other side (the moving
// wall's included) takes it out of the flow, as a y or z side of code 5 does (only the x sides are
// periodic).
int placement_side_code(int side)
{
    const int code = BOX.BOUNDARY_CODE(side);
    return code == BOUNDARY_PERIODIC && side > 2 ? BOUNDARY_VACUUM : code;
}

// The part r (0 < r <= `width`) of the last of the widths that `beyond` spans: the distance from the
// face it was last carried through to a point `beyond` past the face first met, in steps of `width`.
// fmod is exact, so the part stays right however many widths `beyond` spans.
double last_part(double beyond, double width)
{
    const double r = std::fmod(beyond, width);
    return r > 0.0 ? r : width;
}

// Coordinate c along axis `axis` of a placement, with its velocity component v, carried along a straight
// path from inside the box's span lo to hi on that axis: folded back by the sides it meets
// (placement_side_code `low` at lo, `high` at hi) as often as the path meets them. Between two planes of
// symmetry the images repeat every two widths, the component reversed at each face; beyond a periodic side
// the point comes in at the opposite side as often as it takes. Returns false where the path leaves through a
// side that takes it out of the flow. A path that ends on a face after a fold leaves the point on that face,
// moving towards it.
bool fold_coordinate(float& c, float& v, int axis, int low, int high)
{
    const float lo = box_side_limit(2 * axis + 1), hi = box_side_limit(2 * axis + 2);
    if (!(c < lo) && !(c > hi))
        return true;
    bool below = c < lo;
    int turn = below ? low : high;
    const int opposite = below ? high : low;
    if (turn == BOUNDARY_PLANE && opposite != BOUNDARY_PLANE) {
        // One plane: the mirror image lies inside, or beyond the opposite side, which does not mirror.
        c = static_cast<float>(2.0 * (below ? lo : hi) - c);
        v = -v;
        if (!(c < lo) && !(c > hi))
            return true;
        below = !below;
        turn = opposite;
    }
    const double width = double(hi) - lo;
    const double beyond = below ? double(lo) - c : double(c) - hi;
    double to;
    switch (turn) {
    case BOUNDARY_PERIODIC:
        // In at the opposite side, on in the same direction.
        to = below ? hi - last_part(beyond, width) : lo + last_part(beyond, width);
        break;
    case BOUNDARY_PLANE: {
        // Between two planes: an odd number of faces met leaves the point moving away from the face
        // first met, an even number towards it.
        const double r = last_part(beyond, 2.0 * width);
        const bool odd = r <= width;
        const double part = odd ? r : r - width;
        to = below == odd ? lo + part : hi - part;
        if (odd)
            v = -v;
        break;
    }
    default: return false;
    }
    // The span's width rounds only where its limits' magnitudes lie far apart.
    c = box_coordinate(axis, to);
    return true;
}

// The box side (1 to 6) on whose face triangle t lies, every corner within GEOMETRY_TOLERANCE of it as
// the box-face test of the surfaces takes it; 0 for a triangle on no face.
int face_side_of(int t)
{
    const auto& S = SURFACE;
    for (int side = 1; side <= BOX_SIDES; ++side) {
        const int axis = (side - 1) / 2;
        const double limit = box_side_limit(side);
        bool on = true;
        for (int c = 1; c <= 3 && on; ++c) {
            const int p = S.TRIANGLE(c, t);
            const float x = axis == 0 ? S.POINT_X(p) : axis == 1 ? S.POINT_Y(p) : S.POINT_Z(p);
            on = std::fabs(double(x) - limit) < DIVISIONS.GEOMETRY_TOLERANCE;
        }
        if (on)
            return side;
    }
    return 0;
}

// Whether triangle t, lying on the face of side `side`, has its unit normal (its flow side) pointing out
// of the box across that side.
bool faces_out_through(int t, int side)
{
    const float normal = SURFACE.TRIANGLE_GEOMETRY((side + 1) / 2, t);
    return side % 2 == 1 ? normal < 0.0f : normal > 0.0f;
}

// A placement from a triangle lying on the face of side `side` whose velocity leaves the box across that
// side has crossed it, whatever its 4-byte position: far from the origin the short step off the
// triangle rounds back onto the face, where the molecule stayed, moving out of the box (the bottom of a
// body on a stream side 10 km out outgassed into the box, where at the origin every such draw leaves
// it). The side's code then decides as it does for a placement beyond it (fold_coordinate): a plane of
// symmetry turns the component back, leaving the position on the face; a periodic x side brings it in
// on the opposite face; every other side takes it out of the flow (false). A placement that lies beyond
// the face already is left to the fold.
bool cross_face_of_triangle(int side, float pos[3], float vel[3])
{
    const int axis = (side - 1) / 2;
    const bool low = side % 2 == 1;
    const float limit = box_side_limit(side);
    if (!(low ? vel[axis] < 0.0f && !(pos[axis] < limit) : vel[axis] > 0.0f && !(pos[axis] > limit)))
        return true;
    switch (placement_side_code(side)) {
    case BOUNDARY_PLANE:
        pos[axis] = limit;
        vel[axis] = -vel[axis];
        return true;
    case BOUNDARY_PERIODIC: pos[axis] = box_side_limit(low ? side + 1 : side - 1); return true;
    default: return false;
    }
}

// Position a random part of 0.01 DTM along the velocity from P, a point of a triangle lying on the face
// of side `face_side` (0 on none), and its cell (0 for a position that leaves the flow at once).
// A step that crosses another surface from its flow side (a molecule from near the inner corner where
// two walls meet, moving towards the other wall) would put the molecule behind that surface, where its
// moves start behind the plane and meet nothing: it leaves through the solid (one of some 100,000 in a
// square pipe). Such a molecule starts at P instead, and its first move meets the surface.
void place(const float P[3], int face_side, Placement& out)
{
    const double f = 0.01 * random_uniform() * RUN.DTM;
    for (int i = 0; i < 3; ++i)
        out.pos[i] = static_cast<float>(P[i] + double(out.vel[i]) * f);
    if (stretch_meets_surface(P, out.pos))
        std::copy(P, P + 3, out.pos);
    if ((face_side > 0 && !cross_face_of_triangle(face_side, out.pos, out.vel)) ||
        !keep_placement_in_box(out.pos, out.vel)) {
        out.cell = 0;
        return;
    }
    FIND_CELL(out.cell, out.pos[0], out.pos[1], out.pos[2]);
}

// Whether side 1 is the moving wall and a molecule placed at x lies behind it at its clock. The
// first part of a step with which a triangle's molecule starts can carry it past the wall where the wall
// stands close to a body (a hot entry or outgassing gas, a face toward the wall); kept there, it stayed
// behind the wall at the end of the pass.
bool placed_behind_moving_wall(float x, double clock)
{
    return BOX.BOUNDARY_CODE(1) == BOUNDARY_MOVING_WALL && x < moving_wall_position(clock);
}

// Takes back molecule n, the last in the store and in no cell list yet, as never admitted.
void take_back_placement(int n)
{
    MOLECULES.NM = n - 1;
    RUN.ENTRY_COUNT -= 1.0;
}

// A new molecule in slot NM + 1 (the store grown when full) at the placement.
int append_molecule(const Placement& pl)
{
    const int n = open_molecule_slot();
    auto& Mol = MOLECULES;
    RUN.ENTRY_COUNT += 1.0;
    for (int i = 1; i <= 3; ++i) {
        Mol.MOL_POS(i, n) = pl.pos[i - 1];
        Mol.PV(i, n) = pl.vel[i - 1];
    }
    return n;
}

void set_cell(int n, int cell)
{
    MOLECULES.IP(IP_CELL, n) = cell;
    if (RUN.INDEX_MODE == INDEX_CONTINUOUS)
        INSERT_INTO_CELL_LIST(cell, n);
}

// How the draws of one molecule ended.
enum class Draw {
    PLACED,    // in a cell
    GIVEN_UP,  // the draws were exhausted (the placement holds the last draw)
    COVERED,   // the point drawn lies where a body covers the triangle: no molecule
};

// Draws a flow-entry molecule of species s at entry triangle e (triangle t) until it lies in a cell,
// unless its point is covered.
Draw draw_entry_placement(int e, int t, int s, Placement& pl)
{
    const auto& ESP = SURFACE.ENTRY_SPECIES_PROPERTIES;
    const auto& EP = SURFACE.ENTRY_PROPERTIES;
    const float vmp = ESP(4, s, e);
    const int face_side = face_side_of(t);
    for (int draw = 1; draw <= PLACEMENT_DRAWS + 1; ++draw) {
        float P[3];
        point_in_triangle(t, P);
        if (triangle_point_covered(t, P))
            return Draw::COVERED;
        const float q = sample_entry_speed_ratio(ESP(5, s, e), ESP(6, s, e), ESP(7, s, e));
        const float vn = static_cast<float>(double(q) * vmp);
        float c1, c2;
        SAMPLE_MAXWELLIAN_PAIR(c1, c2, vmp);
        c1 = static_cast<float>(double(c1) + EP(2, e));
        c2 = static_cast<float>(double(c2) + EP(3, e));
        frame_to_xyz(t, vn, c1, c2, pl.vel);
        place(P, face_side, pl);
        if (draw <= PLACEMENT_DRAWS && pl.cell >= 1)
            return Draw::PLACED;
    }
    return Draw::GIVEN_UP;
}

// The temperature at which solid triangle k (triangle t) outgasses: its own when above 0; for an
// adiabatic wall the temperature of the energy it has sampled (2/k times energy over degrees of
// freedom), at least the wall's minimum temperature.
float outgas_temperature(int k, int t)
{
    const float wall = SURFACE.SOLID_PROPERTIES(1, k);
    if (wall > 0.0f)
        return wall;
    const auto& AS = SAMPLES.ADIABATIC_SAMPLE;
    float T = AS(1, t) > NO_SAMPLE_DOF ? static_cast<float>(AS(2, t) * TWO_OVER_BOLTZ / AS(1, t)) : 0.0f;
    if (T < -wall)
        T = -wall;
    return T;
}

struct Outgassed {
    float vn, c1, c2;  // velocity in the triangle's frame
};

// Draws a molecule outgassed by triangle t at temperature T until it lies in a cell, unless its point is
// covered.
Draw draw_outgas_placement(int t, float T, double mass, Placement& pl, Outgassed& o)
{
    const float v = static_cast<float>(std::sqrt(double(BOLTZ2) * T / mass));
    const int face_side = face_side_of(t);
    for (int draw = 1; draw <= PLACEMENT_DRAWS + 1; ++draw) {
        float P[3];
        point_in_triangle(t, P);
        if (triangle_point_covered(t, P))
            return Draw::COVERED;
        o.vn = static_cast<float>(v * std::sqrt(-std::log(random_uniform())));
        SAMPLE_MAXWELLIAN_PAIR(o.c1, o.c2, v);
        frame_to_xyz(t, o.vn, o.c1, o.c2, pl.vel);
        place(P, face_side, pl);
        if (draw <= PLACEMENT_DRAWS && pl.cell >= 1)
            return Draw::PLACED;
    }
    return Draw::GIVEN_UP;
}

// The degrees of freedom that the vibrational modes of species s add to the adiabatic sample of a wall
// at temperature T: 2 (theta_v / T) / (exp(theta_v / T) - 1) per mode not frozen.
double vibrational_dof(int s, float T)
{
    double dof = 0.0;
    if (GAS.MAX_VIB_MODES <= 0)
        return dof;
    for (int m = 1; m <= GAS.VIB_MODE_COUNT(s); ++m) {
        const double x = double(GAS.VIB_TEMP(m, s)) / T;
        if (x < FROZEN_MODE)
            dof += 2.0 * x / (std::exp(x) - 1.0);
    }
    return dof;
}

}  // namespace

// triangle_faces_out_of_box: see enter_molecules.h.
bool triangle_faces_out_of_box(int t)
{
    const int side = face_side_of(t);
    return side > 0 && faces_out_through(t, side);
}

// keep_placement_in_box: see enter_molecules.h.
bool keep_placement_in_box(float pos[3], float vel[3])
{
    for (int a = 0; a < 3; ++a) {
        // A step so long that the 4-byte position overflows carries the molecule through some side the
        // fold cannot tell.
        if (!std::isfinite(pos[a]))
            return false;
        if (!fold_coordinate(pos[a], vel[a], a, placement_side_code(2 * a + 1),
                             placement_side_code(2 * a + 2)))
            return false;
    }
    return true;
}

// enter_at_entry_triangles: for every flow-entry triangle and species, the molecules due by the rate
// rule with the carried remainder; a molecule that finds no cell is reported and counted.
void enter_at_entry_triangles()
{
    auto& S = SURFACE;
    auto& Mol = MOLECULES;
    begin_cover_checks();
    const float scale = BOX.SCALE_FACTOR;
    for (int e = 1; e <= S.ENTRY_TRIANGLE_COUNT; ++e) {
        const int t = S.ENTRY_TRIANGLE(e);
        for (int s = 1; s <= GAS.SPECIES_COUNT; ++s) {
            const int n =
                rate_rule(RUN.DTM, S.ENTRY_SPECIES_PROPERTIES(2, s, e), S.ENTRY_SPECIES_PROPERTIES(3, s, e));
            for (int m = 1; m <= n; ++m) {
                Placement pl;
                const Draw drawn = draw_entry_placement(e, t, s, pl);
                if (drawn == Draw::COVERED)
                    continue;
                if (drawn == Draw::GIVEN_UP) {
                    write_list(UNIT_DIAG,
                               {" Stream entry element, no cell", static_cast<float>(pl.pos[0] / scale),
                                static_cast<float>(pl.pos[1] / scale), static_cast<float>(pl.pos[2] / scale),
                                pl.cell});
                    count_roundoff();
                    continue;
                }
                const int mol = append_molecule(pl);
                set_entry_internal_energy(mol, s, S.ENTRY_PROPERTIES(4, e));
                set_molecule_species(mol, s);
                const double dtc = CELLS.CELL_DATA(CELL_TIME_STEP, pl.cell);
                Mol.MOL_TIME(mol) = RUN.TIME + (2.0 * random_uniform() - 1.0) * dtc;
                Mol.MOL_TIME(mol) -= random_uniform() * RUN.DTM;
                if (placed_behind_moving_wall(Mol.MOL_POS(1, mol), Mol.MOL_TIME(mol))) {
                    take_back_placement(mol);
                    continue;
                }
                set_cell(mol, pl.cell);
            }
        }
    }
}

// outgas_from_solid_triangles: for every solid triangle and species, the molecules due by the rate rule
// with the carried remainder, emitted diffusely at the wall's temperature and sampled as reflected
// molecules. An adiabatic wall's sample gains the vibrational degrees of freedom of each molecule it
// emits, once per molecule placed (a discarded draw emits nothing).
// A triangle that faces out of the box across the face it lies on emits nothing (no draw, no remainder,
// no sample): its flow side lies outside the box, and the box's side of it is a body's inside. Its
// molecules, all moving out of the box, were mirrored back into that body by a plane of symmetry (59 of
// 3849 molecules inside a tetrahedron whose bottom lay on one), brought in at the opposite face by a
// periodic x side, and drawn a thousand times and given up as roundoff at any other side.
void outgas_from_solid_triangles()
{
    auto& S = SURFACE;
    auto& Mol = MOLECULES;
    auto& SURF = SAMPLES.SURF_SAMPLE;
    begin_cover_checks();
    for (int k = 1; k <= S.SOLID_TRIANGLE_COUNT; ++k) {
        const int t = S.SOLID_TRIANGLE(1, k);
        if (triangle_faces_out_of_box(t))
            continue;
        for (int s = 1; s <= GAS.SPECIES_COUNT; ++s) {
            const int n =
                rate_rule(RUN.DTM, S.SOLID_SPECIES_PROPERTIES(2, s, k), S.SOLID_SPECIES_PROPERTIES(3, s, k));
            const double mass = GAS.SPECIES_DATA(SPECIES_MASS, s);
            for (int m = 1; m <= n; ++m) {
                const float T = outgas_temperature(k, t);
                Placement pl;
                Outgassed o;
                const Draw drawn = draw_outgas_placement(t, T, mass, pl, o);
                if (drawn == Draw::COVERED)
                    continue;
                if (drawn == Draw::GIVEN_UP) {
                    count_roundoff();
                    continue;
                }
                if (placed_behind_moving_wall(pl.pos[0], RUN.TIME))
                    continue;  // not emitted: nothing sampled, nothing entered
                if (S.SOLID_PROPERTIES(1, k) <= 0.0f)
                    SAMPLES.ADIABATIC_SAMPLE(1, t) += vibrational_dof(s, T);
                const int mol = append_molecule(pl);
                set_molecule_species(mol, s);
                set_entry_internal_energy(mol, s, T);
                Mol.MOL_TIME(mol) = RUN.TIME;
                set_cell(mol, pl.cell);

                // Sampled as a molecule reflected by the triangle.
                const double vn = o.vn, c1 = o.c1, c2 = o.c2;
                SURF(2, t, s) += mass * vn;
                SURF(3, t, s) -= mass * c1;
                SURF(4, t, s) -= mass * c2;
                double energy = 0.5 * mass * (vn * vn + c1 * c1 + c2 * c2);
                if (Mol.PV_ROWS == 4 && GAS.SPECIES_ROTATION(1, s) > 0)
                    energy += Mol.PV(PV_ROTATION, mol);
                if (GAS.MAX_VIB_MODES > 0)
                    for (int v = 1; v <= GAS.VIB_MODE_COUNT(s); ++v)
                        energy += double(Mol.MOL_VIB_LEVEL(v, mol)) * BOLTZ * GAS.VIB_TEMP(v, s);
                SURF(6, t, s) -= energy;
            }
        }
    }
}
