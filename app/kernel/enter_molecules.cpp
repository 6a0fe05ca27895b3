// ENTER_MOLECULES, first block: molecules entering through the stream (code 3) and constant-pressure
// (code 6) sides of the box.
//
// Each face division of such a side admits, per species, the integer part of DTM times the entry rate
// (EFACE item 2, the one-sided flux of a drifting Maxwellian, Bird 1994 eq. 4.22) plus the remainder
// carried from the last step. An entering molecule gets the flux-weighted normal velocity (Bird 1994,
// section 12.1), Maxwellian tangential components about the stream velocity, equilibrium internal
// energy at the gas temperature, and a random entry time within the step just ended: it is placed on
// the face and moved at once for the rest of the step, so that it does not fall behind the flow.
// With a moving wall, only the part of a y or z side ahead of the wall at the entry time admits
// molecules.
//
// With a separation boundary (INITIAL_GAS = 1) and a constant-pressure side 1, sides 1 and 2 admit
// instead the balance of the molecules that left them against those that crossed the separation plane.
#include "app/kernel/enter_molecules.h"

#include "app/geometry/locate.h"
#include "app/kernel/admitting_faces.h"
#include "app/kernel/cell_index.h"
#include "app/kernel/covered_faces.h"
#include "app/kernel/kernel_move.h"
#include "app/kernel/molecule_store.h"
#include "app/kernel/samplers.h"
#include "app/state/box.h"
#include "app/state/cells.h"
#include "app/state/divisions.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/run.h"
#include "app/state/surface.h"
#include "base/fatal.h"
#include "base/prefetch.h"
#include "base/random.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

// Nearest integer of x, clamped.
int nearest(double x)
{
    const double r = std::round(x);
    if (!(r > -2.0e9))
        return r != r ? 0 : -2000000000;
    return r >= 2.0e9 ? 2000000000 : static_cast<int>(r);
}

// The gas entering side `side` at face row i1: the secondary gas beyond the separation plane's x
// division (counted from the box's lower x limit) when there is a separation, side 2 being wholly it.
inline int entry_gas(int side, int i1, bool separation, int separation_division)
{
    return !separation ? 1 : side <= 2 ? side : i1 <= separation_division ? 1 : 2;
}

// The molecules of species s owed at a face division of side 1 or 2 this step by the constant-pressure
// balance, which replaces the rate rule there; `share` takes the count the rate rule gives the division
// (it carries its remainder still): the division's own share of the side's flux at the gas's state.
int owed_by_balance(int side, int s, int gas, int& share)
{
    auto& G = GAS;
    share = rate_rule(RUN.DTM, G.EFACE(EFACE_RATE, s, side, gas), G.EFACE(EFACE_REMAINDER, s, side, gas));
    int n;
    if (side == 1) {
        n = entry_count(G.CP_LEFT_MIN_X(s) + G.SEPARATION_CROSSINGS(s) - G.CP_ENTERED_MIN_X(s));
        G.CP_ENTERED_MIN_X(s) += n;
    } else {
        n = entry_count(G.CP_LEFT_MAX_X(s) - G.SEPARATION_CROSSINGS(s) - G.CP_ENTERED_MAX_X(s));
        if (n > 0)
            G.CP_ENTERED_MAX_X(s) += n;
    }
    return n;
}

// The face point of a molecule entering side `side` through division (ix, iy, iz): the side's box
// limit across the side and a random point of the division face along the two other axes, within the
// box (the last division's upper limit, the lower limit plus its widths, can round past the face).
void face_point(int side, int ix, int iy, int iz, float P[3])
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    auto along = [](int axis, int index, float width, float lower) {
        return box_coordinate(axis, (double(index) - random_uniform()) * width + lower);
    };
    switch (side) {
    case 1:
    case 2:
        P[0] = box_side_limit(side);
        P[1] = along(1, iy, D.DIVISION_WIDTH_Y, B.YMIN);
        P[2] = along(2, iz, D.DIVISION_WIDTH_Z, B.ZMIN);
        break;
    case 3:
    case 4:
        P[1] = box_side_limit(side);
        P[0] = along(0, ix, D.DIVISION_WIDTH_X, B.XMIN);
        P[2] = along(2, iz, D.DIVISION_WIDTH_Z, B.ZMIN);
        break;
    default:
        P[2] = box_side_limit(side);
        P[0] = along(0, ix, D.DIVISION_WIDTH_X, B.XMIN);
        P[1] = along(1, iy, D.DIVISION_WIDTH_Y, B.YMIN);
        break;
    }
}

// True when the element just found lies partly inside a body: an element of a surface division with
// fewer sub-elements in the flow than it has.
bool element_partly_in_body()
{
    const auto& D = DIVISIONS;
    const int code =
        D.DIVISION_INFO(DIVISION_CODE, D.CURRENT_DIVISION_Z, D.CURRENT_DIVISION_Y, D.CURRENT_DIVISION_X);
    return code < 0 && D.SUB_ELEMENTS_IN_FLOW(-code, D.CURRENT_ELEMENT_Z, D.CURRENT_ELEMENT_Y,
                                              D.CURRENT_ELEMENT_X) < D.SUB_ELEMENTS;
}

}  // namespace

// Squared distance from P to the nearest point of triangle t (Ericson 2005, section 5.1.5), and P's
// signed distance to the triangle's plane (positive on the flow side, into which the normal points).
static void distance_to_triangle(int t, const double P[3], double& squared, double& plane)
{
    const auto& S = SURFACE;
    const auto& TG = S.TRIANGLE_GEOMETRY;
    double V[3][3];
    for (int k = 0; k < 3; ++k) {
        const int p = S.TRIANGLE(k + 1, t);
        V[k][0] = S.POINT_X(p), V[k][1] = S.POINT_Y(p), V[k][2] = S.POINT_Z(p);
    }
    auto dot = [](const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    double ab[3], ac[3], ap[3], bp[3], cp[3];
    for (int i = 0; i < 3; ++i) {
        ab[i] = V[1][i] - V[0][i], ac[i] = V[2][i] - V[0][i];
        ap[i] = P[i] - V[0][i], bp[i] = P[i] - V[1][i], cp[i] = P[i] - V[2][i];
    }
    // The nearest point as A + v AB + w AC, from the Voronoi region of P.
    double v = 0, w = 0;
    const double d1 = dot(ab, ap), d2 = dot(ac, ap), d3 = dot(ab, bp), d4 = dot(ac, bp), d5 = dot(ab, cp),
                 d6 = dot(ac, cp);
    const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
    if (d1 <= 0 && d2 <= 0) {
        v = w = 0;  // corner A
    } else if (d3 >= 0 && d4 <= d3) {
        v = 1, w = 0;  // corner B
    } else if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        v = d1 / (d1 - d3), w = 0;  // edge AB
    } else if (d6 >= 0 && d5 <= d6) {
        v = 0, w = 1;  // corner C
    } else if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        v = 0, w = d2 / (d2 - d6);  // edge AC
    } else if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        w = (d4 - d3) / ((d4 - d3) + (d5 - d6)), v = 1 - w;  // edge BC
    } else {
        const double denom = 1.0 / (va + vb + vc);  // inside the face
        v = vb * denom, w = vc * denom;
    }
    squared = 0;
    for (int i = 0; i < 3; ++i) {
        const double d = ap[i] - v * ab[i] - w * ac[i];
        squared += d * d;
    }
    plane = double(TG(1, t)) * P[0] + double(TG(2, t)) * P[1] + double(TG(3, t)) * P[2] + TG(4, t);
}

// inside_body: see kernel_move.h. Of triangles equally
// near (P nearest to an edge or a corner that they share) the one whose plane lies farthest from P
// decides: outside a convex edge that plane has P on its flow side, inside a concave one behind it.
// The triangles of P's division are taken first, then those of ever larger blocks of divisions around
// it, until the nearest one found is nearer than every face of the block that lies inside the box (the
// triangles of a division are all those that reach into it).
//
// A point behind the plane of some triangle of its division may well lie in the flow: for a convex body
// every triangle on the far side of the body has its plane between the point and the body, so taking
// back every molecule behind any plane starved the parts of a body near a stream face.
bool inside_body(const float P[3])
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    const double Q[3] = {P[0], P[1], P[2]};
    const int count[3] = {B.DIVISIONS_X, B.DIVISIONS_Y, B.DIVISIONS_Z};
    const double low[3] = {B.XMIN, B.YMIN, B.ZMIN};
    const double width[3] = {D.DIVISION_WIDTH_X, D.DIVISION_WIDTH_Y, D.DIVISION_WIDTH_Z};
    int centre[3];
    for (int a = 0; a < 3; ++a)
        centre[a] = locate_detail::division_index(P[a], static_cast<float>(low[a]),
                                                  static_cast<float>(width[a] * count[a]), count[a]);
    double best = -1.0, best_plane = 0.0;
    const int most = std::max({count[0], count[1], count[2]});
    for (int r = 0; r <= most; ++r) {
        int lo[3], hi[3];
        double room = HUGE_VAL;  // distance from P to the nearest face of the block inside the box
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::max(1, centre[a] - r), hi[a] = std::min(count[a], centre[a] + r);
            if (lo[a] > 1)
                room = std::min(room, Q[a] - (low[a] + (lo[a] - 1) * width[a]));
            if (hi[a] < count[a])
                room = std::min(room, low[a] + hi[a] * width[a] - Q[a]);
        }
        for (int ix = lo[0]; ix <= hi[0]; ++ix)
            for (int iy = lo[1]; iy <= hi[1]; ++iy)
                for (int iz = lo[2]; iz <= hi[2]; ++iz) {
                    const int code = D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix);
                    if (code >= 0)
                        continue;
                    const int first = D.SURFACE_INDEX(SURFACE_INDEX_START, -code);
                    for (int i = 1; i <= D.SURFACE_INDEX(SURFACE_INDEX_COUNT, -code); ++i) {
                        double squared, plane;
                        distance_to_triangle(D.TOTAL_SURFACE_INDEX(first + i), Q, squared, plane);
                        const double tie = 1e-9 * (squared + best);
                        if (best < 0.0 || squared < best - tie) {
                            best = squared, best_plane = plane;
                        } else if (squared <= best + tie && std::fabs(plane) > std::fabs(best_plane)) {
                            best = std::min(best, squared), best_plane = plane;
                        }
                    }
                }
        if (best >= 0.0 && best <= room * room)
            break;
    }
    return best >= 0.0 && best_plane < 0.0;
}

namespace {

// Whether face point P of side `side` lies inside a body: judged where the molecule goes, at the position
// face_inside the box from the face. A body resting a face on the side (the base of a half-sphere on the
// stream side) has triangles lying on the face itself, and a point on them lies on their planes: judged
// there, it had no side of them, and the molecule was placed on the base and moved into the body or
// met the base at once and was parked behind it, inside the body, to be sent into it by a collision (13
// of 6886 molecules inside such a dome after 300 passes). Just inside the face, the point lies behind
// the base, as the gas's molecules there do.
bool face_point_inside_body(int side, const float P[3])
{
    float Q[3] = {P[0], P[1], P[2]};
    Q[(side - 1) / 2] = face_inside(box_side_limit(side), side % 2 == 1);
    return inside_body(Q);
}

// Whether an entrant at face point P of side `side` is taken back for where it lies: in no cell, or just
// inside the face within a body. `cell` takes the point's cell; FIND_CELL leaves the point's division and
// element in the current indices.
bool face_point_taken_back(int side, const float P[3], const LatticeSteps& L, int& cell)
{
    FIND_CELL(cell, P[0], P[1], P[2], L);
    return cell < 1 || (element_partly_in_body() && face_point_inside_body(side, P));
}

// Whether side 1 is the moving wall, formed at the start of each entry at the box sides.
bool moving_wall = false;

// sub_step_clip of each axis, formed at the start of each entry at the box sides.
double sub_step_clips[3];

// Molecule n, on the face of side `side` with its velocity into the box, owed the time `owed`: where its
// first sub-step, formed as the move forms it (sub_step_displacement: the start plus the 4-byte
// displacement, cut at a division width), would end on the face, the face would remove it. That happens
// where its travel across the face is less than half a spacing of the 4-byte reals there: a share of the
// entries that grows with the face's distance from the origin and with the density, whose short time
// step shortens the travel (a fifth of the entries of 3E23 per m^3 at 1000 m/s through a face 3 m out,
// 18 % at 1.3E5 scaled units at 1E18 per m^3). Such a molecule starts one spacing in instead, the nearest
// position inside the box that the 4-byte reals hold, and its first sub-step moves it on from there. A
// face at 0 never rounds a travel away; a face elsewhere near the origin very rarely.
void start_inside_face(int side, int n, float owed)
{
    const auto& Mol = MOLECULES;
    const float vel[3] = {Mol.PV(1, n), Mol.PV(2, n), Mol.PV(3, n)};
    float d[3];
    float dt = owed;
    sub_step_displacement(vel, sub_step_clips, d, dt);
    const int axis = (side - 1) / 2;
    float& across = MOLECULES.MOL_POS(axis + 1, n);
    if (across + d[axis] == across)
        across = std::nextafter(across, side % 2 == 1 ? HUGE_VALF : -HUGE_VALF);
}

// One molecule of species s entering side `side` through division (ix, iy, iz) with gas `gas`; L is the
// present lattice, `moves` the series that moves it on. Kept out of the loop over the face divisions
// (few of which admit a molecule in a step), so that the loop keeps its terms in registers. Returns
// whether the molecule entered: not where the face point lies under a surface triangle lying on the face
// (no molecule is made), nor where the molecule is taken back (in no cell, its face point inside a body,
// behind the moving wall). ENTRY_COUNT counts the molecules that entered.
//
// Counted as made, an entrant drawn in the solid beside an inlet was counted though taken back: a pipe
// of walls from face to face, open on 0.43 of a stream side, counted 2101 entries in 60 passes at the
// whole side's rate while 868 molecules entered.
//
// A wall plate lying on a stream side (an inlet orifice modelled as a plate over the face with a hole in
// it) faces into the box, so the point just inside the face lies in the flow: every entrant was made, and
// the side admitted its whole rate through the plate (3184 entries with or without the plate). Gas now
// enters through the uncovered part only, so the side's entries are its rate times that part's share.
[[gnu::noinline]] bool enter_one(int side, int ix, int iy, int iz, int s, int gas, const LatticeSteps& L,
                                 const MoveSeries& moves)
{
    auto& Mol = MOLECULES;
    const auto& G = GAS;
    const auto& EF = G.EFACE;

    // Face point; none under a triangle lying on the face.
    float P[3];
    face_point(side, ix, iy, iz, P);
    if (box_face_point_covered(side, ix, iy, iz, P))
        return false;

    // A slot.
    const int n = open_molecule_slot();

    // Velocity: the normal component by its flux distribution, the tangential ones Maxwellian
    // about the primary stream's velocity.
    const float vmp = EF(EFACE_VMP, s, side, gas);
    const float q =
        sample_entry_speed_ratio(EF(EFACE_SPEED_RATIO, s, side, gas), EF(EFACE_CONST_A, s, side, gas),
                                 EF(EFACE_CONST_B, s, side, gas));
    const float normal = static_cast<float>(double(q) * vmp * (side % 2 == 1 ? 1.0 : -1.0));
    float c1, c2;
    SAMPLE_MAXWELLIAN_PAIR(c1, c2, vmp);
    auto& PV = Mol.PV;
    if (side <= 2) {
        PV(1, n) = normal;
        PV(2, n) = c1 + G.STREAM_V;
        PV(3, n) = c2 + G.STREAM_W;
    } else if (side <= 4) {
        PV(1, n) = c1 + G.STREAM_U;
        PV(2, n) = normal;
        PV(3, n) = c2 + G.STREAM_W;
    } else {
        PV(1, n) = c2 + G.STREAM_U;
        PV(2, n) = c1 + G.STREAM_V;
        PV(3, n) = normal;
    }

    // Internal energy at the gas's temperature; species.
    set_entry_internal_energy(n, s, gas == 1 ? G.STREAM_TEMP : G.SECONDARY_TEMP);
    set_molecule_species(n, s);

    // Position: the face point, where the molecule crosses the face at its entry time.
    for (int i = 1; i <= 3; ++i)
        Mol.MOL_POS(i, n) = P[i - 1];

    // Cell; a molecule in no cell, or whose face point lies inside a body, is taken back.
    int cell;
    const bool back = face_point_taken_back(side, P, L, cell);
    Mol.IP(IP_CELL, n) = cell;
    if (back) {
        Mol.NM -= 1;
        return false;
    }

    // The molecule crosses the face at a random time of the step just ended and is moved at once for the
    // rest of the step, so that at TIME it lies where the stream has carried it, with its clock at TIME.
    // Placed on the face with its clock set back instead, it would stay behind its place in the stream
    // for its whole life: too many molecules in a stream box (0.7 % in the stream benchmark's box), most
    // of them next to the inflow faces.
    const float owed = static_cast<float>(random_uniform() * RUN.DTM);
    // A y or z side reaches behind the moving wall, where there is no flow: a molecule whose face point
    // the wall has passed at its entry time is taken back as one in no cell is. Entered there, it stayed
    // behind the wall (49 of 528 molecules at the end of a piston's run, in cells that the wall had
    // emptied and that were sampled), and the wall step sent one at rest through the wall at twice the
    // wall's speed. The part of the face ahead of the wall admits its own share of the side's flux.
    if (moving_wall && P[0] < moving_wall_position(RUN.TIME - owed)) {
        Mol.NM -= 1;
        return false;
    }
    RUN.ENTRY_COUNT += 1.0;
    Mol.MOL_TIME(n) = RUN.TIME;
    if (RUN.INDEX_MODE == INDEX_CONTINUOUS)
        INSERT_INTO_CELL_LIST(cell, n);
    if (owed > 0.0f) {
        start_inside_face(side, n, owed);
        int N = n, NCI = cell, II = MOVE_PENDING;
        moves.move_for_time(N, NCI, owed, II);
    }
    return true;
}

}  // namespace

// entry_count: see the header.
int entry_count(double x)
{
    if (!(x > -2.0e9))
        return x != x ? 0 : -2000000000;
    return x >= 2.0e9 ? 2000000000 : static_cast<int>(x);
}

// rate_rule: see the header. A due beyond the clamp of 2E9 molecules (or one that is no number of 0 or
// more) carries nothing: the remainder stays in [0, 1], so that a run never carries more than a molecule
// (a carried remainder of 3.4E38 gave 2E9 molecules at every later step).
int rate_rule(double DTM, float rate, float& remainder)
{
    const double due = DTM * rate + remainder;
    const int n = entry_count(due);
    const double rest = due - n;
    remainder = rest >= 0.0 && rest < 1.0 ? static_cast<float>(rest) : 0.0f;
    return n;
}

// Equilibrium internal energy of new molecule n of species s at temperature T: rotational energy when
// the species rotates, a level of every vibrational mode it has; the rest of the slot's internal
// fields cleared (the slot may hold a removed molecule's values).
void set_entry_internal_energy(int n, int s, float T)
{
    auto& Mol = MOLECULES;
    const auto& G = GAS;
    if (Mol.PV_ROWS == 4) {
        if (G.SPECIES_ROTATION(1, s) > 0)
            SAMPLE_ROTATIONAL_ENERGY(s, T, Mol.PV(PV_ROTATION, n));
        else
            Mol.PV(PV_ROTATION, n) = 0.0f;
    }
    const int modes = G.MAX_VIB_MODES > 0 ? G.VIB_MODE_COUNT(s) : 0;
    for (int k = 1; k <= G.MAX_VIB_MODES; ++k) {
        if (k <= modes)
            SAMPLE_VIB_LEVEL(s, T, Mol.MOL_VIB_LEVEL(k, n), k);
        else
            Mol.MOL_VIB_LEVEL(k, n) = 0;
    }
}

// A speed ratio far from 0 (beyond ENTRY_RATIO_FAR) is drawn without the 4-byte constants: the
// acceptance's peak, which they fix, is then far from 1 (at s = -23692.8 it was e^-25.6, some 1E16
// trials a molecule; at s = 23692.8 it was e^0.5, and the draw flat about its mode). For s > 0 the same
// acceptance takes A and B = 1 / A^2 (the peak 1 at q = A / 2) formed in 8-byte reals. For s < 0, where
// the density on [0, 3] is q exp(-2|s| q) exp(-q^2) up to a factor and the uniform trial hits it once in
// some 6|s| / e trials, q is drawn from q exp(-2|s| q) (the sum of two exponential draws, mean 1 / |s|)
// and kept with probability exp(-q^2) when at most 3. The ordinary range keeps its draws.
float sample_entry_speed_ratio(float s, float A, float B)
{
    if (s < -ENTRY_RATIO_FAR) {
        const double rate = -2.0 * double(s);
        for (;;) {
            const double q = -(std::log(random_uniform()) + std::log(random_uniform())) / rate;
            if (q <= 3.0 && random_uniform() < std::exp(-q * q))
                return static_cast<float>(q);
        }
    }
    double a = A, b = B;
    if (s > ENTRY_RATIO_FAR) {
        a = double(s) + std::sqrt(double(s) * s + 2.0);
        b = 1.0 / (a * a);
    }
    const double lo = std::max(0.0, double(s) - 3.0);
    const double hi = std::max(3.0, double(s) + 3.0);
    for (;;) {
        const double q = lo + (hi - lo) * random_uniform();
        const double U = q - s;
        const double P = (2.0 * q / a) * std::exp(b - U * U);
        if (random_uniform() < P)
            return static_cast<float>(q);
    }
}

// Molecules of species s due at face division (i1, i2) of a side.
struct Admission {
    int i1, i2;  // the face division
    int s;       // species
    int n;       // molecules, 1 or more
};

// The face divisions of side `side` with a code other than 0, in the order i1 outer, i2 inner, and the
// species of each in order, with the molecules due of each that is due any: molecules_due of a side
// without the constant-pressure balance (the rate rule), into `due`. The rule reads the remainders and
// rates of EFACE and DTM, none of which an entry changes, so the side's entries may follow it. Every
// face division passes the rule each step while few admit a molecule: the codes and the items are read
// through raw strides fixed for the side.
void molecules_due_at_side(int side, const SideLattice& lattice, int separation_division,
                           std::vector<Admission>& due)
{
    auto& G = GAS;
    const auto& INFO = DIVISIONS.DIVISION_INFO;
    due.clear();
    const int species = G.SPECIES_COUNT;
    if (species < 1 || lattice.count1 < 1 || lattice.count2 < 1)
        return;
    // DIVISION_CODE of face division (i1, i2) at codes[(i1 - 1) step1 + (i2 - 1) step2].
    int ix, iy, iz;
    lattice.division(1, 1, ix, iy, iz);
    const int* const codes = &INFO(DIVISION_CODE, iz, iy, ix);
    const std::ptrdiff_t along[3] = {std::ptrdiff_t(INFO.extent(1)) * INFO.extent(2) * INFO.extent(3),
                                     std::ptrdiff_t(INFO.extent(1)) * INFO.extent(2), INFO.extent(1)};
    const std::ptrdiff_t step1 = along[side <= 2 ? 1 : 0], step2 = along[side <= 4 ? 2 : 1];
    // The items of species s with gas g from items[g - 1] + (s - 1) per_species on.
    const std::ptrdiff_t per_species = G.EFACE.extent(1);
    float* const items[2] = {&G.EFACE(1, 1, side, 1), &G.EFACE(1, 1, side, 2)};
    const double DTM = RUN.DTM;
    for (int i1 = 1; i1 <= lattice.count1; ++i1) {
        const int gas = entry_gas(side, i1, G.INITIAL_GAS == 1, separation_division);
        const int* const row = codes + (i1 - 1) * step1;
        // The codes of a side at z lie a line apart: the next row's are asked for ahead (a hint only,
        // within DIVISION_INFO's storage).
        const int* const next = i1 < lattice.count1 ? row + step1 : row;
        for (int i2 = 1; i2 <= lattice.count2; ++i2) {
            prefetch_line(next + (i2 - 1) * step2);
            if (row[(i2 - 1) * step2] == 0)
                continue;
            float* item = items[gas - 1];
            for (int s = 1; s <= species; ++s, item += per_species) {
                const int n = rate_rule(DTM, item[EFACE_RATE - 1], item[EFACE_REMAINDER - 1]);
                if (n > 0)
                    due.push_back({i1, i2, s, n});
            }
        }
    }
}

// enter_at_box_sides: for every side of code 3 or 6, its face divisions (i1 outer, i2 inner), the gas
// of each division, and the molecules due per species. The lattice and the move's terms are read once for
// all the entries.
void enter_at_box_sides()
{
    const auto& B = BOX;
    const auto& G = GAS;
    auto& D = DIVISIONS;
    const bool separation = G.INITIAL_GAS == 1;
    const bool balance = separation && B.BOUNDARY_CODE(1) == BOUNDARY_PRESSURE;
    const LatticeSteps L = lattice_steps();
    std::unique_ptr<MoveSeries> moves;  // made at the first entry
    static std::vector<Admission> due;  // work list of one side, kept from step to step
    moving_wall = B.BOUNDARY_CODE(1) == BOUNDARY_MOVING_WALL;
    for (int a = 0; a < 3; ++a)
        sub_step_clips[a] = sub_step_clip(L, a);
    // Enters n molecules; returns how many of them did not enter (their face point covered, or taken back).
    auto enter = [&](int side, const SideLattice& lattice, int i1, int i2, int s, int gas, int n) {
        if (!moves)
            moves = std::make_unique<MoveSeries>();
        int ix, iy, iz;
        lattice.division(i1, i2, ix, iy, iz);
        int missed = 0;
        for (int m = 1; m <= n; ++m) {
            D.CURRENT_DIVISION_X = ix;
            D.CURRENT_DIVISION_Y = iy;
            D.CURRENT_DIVISION_Z = iz;
            missed += enter_one(side, ix, iy, iz, s, gas, L, *moves) ? 0 : 1;
        }
        return missed;
    };
    for (int side = 1; side <= BOX_SIDES; ++side) {
        const int code = B.BOUNDARY_CODE(side);
        if (code != BOUNDARY_STREAM && code != BOUNDARY_PRESSURE)
            continue;
        // The x division of the separation plane, counted from the box's lower x limit.
        const int separation_division =
            separation ? nearest((double(G.SEPARATION_X) - B.XMIN) / D.DIVISION_WIDTH_X) : 0;
        auto gas_of = [&](int i1) { return entry_gas(side, i1, separation, separation_division); };
        const SideLattice lattice = side_lattice(side);
        // A face division wholly under triangles lying on the face admits nothing: its molecules due
        // (the rate rule has carried its remainder) are given up without drawing their face points.
        if (!(balance && side <= 2)) {
            molecules_due_at_side(side, lattice, separation_division, due);
            for (const Admission& a : due)
                if (face_division(side, lattice, a.i1, a.i2) != FaceDivision::COVERED)
                    enter(side, lattice, a.i1, a.i2, a.s, gas_of(a.i1), a.n);
            continue;
        }
        // The constant-pressure balance reads the separation crossings, which the moves of the entries
        // count: each division's entries are made before the next division's count. The molecules that
        // did not enter (their face point under a triangle on the face, or in a body) stay owed to the
        // balance, to enter through the open part of the side. A division known to admit nothing owes
        // the balance back what it is due without drawing it. A division that a surface reaches and no
        // exact rule closes draws no more than its own share of the side's flux (the rate rule's count):
        // drawing the owed count, every such division drew the side's whole count again at every step,
        // and under a wall plate closing the whole side, where that count grows with the gas that crosses
        // the separation plane, the entry cost more at each pass (under a plate 1 cm inside the face,
        // 200 passes took 43 s against 0.74 s with the side open, 400 passes 188 s). So bounded, an
        // opening of any size there admits what falls in it, its share by area of the flux of the gas
        // at the side's state, and a closed side draws no more than an open one admits. A division no
        // surface reaches admits whatever it is owed.
        auto& entered = side == 1 ? GAS.CP_ENTERED_MIN_X : GAS.CP_ENTERED_MAX_X;
        for (int i1 = 1; i1 <= lattice.count1; ++i1) {
            for (int i2 = 1; i2 <= lattice.count2; ++i2) {
                int ix, iy, iz;
                lattice.division(i1, i2, ix, iy, iz);
                if (D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix) == 0)
                    continue;
                for (int s = 1; s <= G.SPECIES_COUNT; ++s) {
                    int share;
                    const int n = owed_by_balance(side, s, gas_of(i1), share);
                    if (n <= 0)
                        continue;
                    const FaceDivision f = face_division(side, lattice, i1, i2);
                    const int drawn = admits_nothing(f)         ? 0
                                      : f == FaceDivision::OPEN ? n
                                                                : std::min(n, share);
                    entered(s) -=
                        n - drawn + (drawn > 0 ? enter(side, lattice, i1, i2, s, gas_of(i1), drawn) : 0);
                }
            }
        }
    }
}

// entry_rates: see the header.
EntryRates entry_rates()
{
    const auto& G = GAS;
    const auto& B = BOX;
    const auto& S = SURFACE;
    EntryRates r;
    // Without the side table (no flow set up) no molecule enters at a side.
    if (G.EFACE.allocated())
        for (int k = 1; k <= BOX_SIDES; ++k)
            for (int s = 1; s <= G.SPECIES_COUNT; ++s)
                for (int g = 1; g <= 2; ++g)
                    r.sides[g - 1] += double(G.EFACE(EFACE_RATE, s, k, g)) * B.division_faces(k);
    r.surfaces = RUN.OUTGAS_TOTAL;
    for (int e = 1; e <= S.ENTRY_TRIANGLE_COUNT; ++e)
        for (int s = 1; s <= G.SPECIES_COUNT; ++s)
            r.surfaces += S.ENTRY_SPECIES_PROPERTIES(2, s, e);
    return r;
}

// gas_can_enter_box: see the header.
bool gas_can_enter_box()
{
    const auto& S = SURFACE;
    for (int side = 1; side <= BOX_SIDES; ++side)
        if (side_admits_gas(side))
            return true;
    if (S.ENTRY_TRIANGLE_COUNT > 0)
        return true;
    if (!(RUN.OUTGAS_TOTAL > OUTGAS_BOUND))
        return false;
    for (int k = 1; k <= S.SOLID_TRIANGLE_COUNT; ++k) {
        if (triangle_faces_out_of_box(S.SOLID_TRIANGLE(1, k)))
            continue;
        for (int s = 1; s <= GAS.SPECIES_COUNT; ++s)
            if (S.SOLID_SPECIES_PROPERTIES(2, s, k) > 0.0f)
                return true;
    }
    return false;
}

// The molecules this pass asks to enter must fit in what the machine can hold beside those in the
// store: otherwise the run stops (status 1) before any enters, its last restart set whole. Without the
// check the store grew a tenth at a time towards the memory's limit, the whole store passing through
// its scratch file at each growth (some 140 times, gigabytes on disk, for the 1E8 molecules asked by a
// step of 4.6E-2 s into an empty box), and met the limit only in the middle of the pass.
static void check_entries_fit()
{
    const double asked = entry_rates().per_step(RUN.DTM);
    if (asked > 0.0)
        stop_if_beyond_the_store(asked,
                                 "A pass of the time step DTM = " + value_text(RUN.DTM / BOX.SCALE_FACTOR) +
                                     " s asks about " + value_text(asked) + " molecules to enter");
}

// ENTER_MOLECULES: the box sides, the flow-entry triangles, then the outgassing solid triangles.
void ENTER_MOLECULES()
{
    check_entries_fit();
    enter_at_box_sides();
    enter_at_entry_triangles();
    if (RUN.OUTGAS_TOTAL > OUTGAS_BOUND)
        outgas_from_solid_triangles();
}
