// The general path of the molecule move: MOVE_ONE_MOLECULE moves one molecule along a straight path of at
// most one division width per axis, settles the surface triangles, box faces and moving wall that the
// path meets, finds the molecule's new cell (recovering points that fall in no cell) and keeps the
// molecule-in-cell index current; move_for_time moves it sub-step after sub-step for the whole of its
// time, and MoveSeries does so for a series of molecules with the pass's terms read once.
//
// Reads the molecule store, DIVISION_INFO field 1, ELEMENT_CELL, the surface index, the box and lattice
// scalars, BOUNDARY_CODE, INDEX_MODE, SURFACE_REACTIONS, INITIAL_GAS and SEPARATION_X. Writes the
// molecule's position, cell and (through the surface interaction) velocity, CURRENT_DIVISION_X/Y/Z and
// CURRENT_ELEMENT_X/Y/Z, SURFACE_HIT_COUNT, REMOVAL_COUNT, ROUNDOFF_COUNT, SEPARATION_CROSSINGS and the
// count of moves cut short at their sub-step budget.
// Allocates only its work array, the marks of the triangles tested (one per triangle, kept between
// passes); the work list ICHECK of the divisions' data is not used.
#include "app/kernel/move_rules.h"

#include "app/geometry/geometry.h"
#include "app/kernel/molecule_store.h"
#include "app/state/gas.h"
#include "app/state/run.h"
#include "app/state/surface.h"
#include "base/list_io.h"
#include "base/units.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// sub_step_clip: see kernel_move.h.
double sub_step_clip(const LatticeSteps& L, int a)
{
    return L.width[a] - L.tol;
}

namespace move_detail {

LatticeTables lattice_tables()
{
    const auto& INFO = DIVISIONS.DIVISION_INFO;
    const auto& EC = DIVISIONS.ELEMENT_CELL;
    LatticeTables t;
    // DIVISION_INFO(field, k, j, i) and ELEMENT_CELL(k, j, i, ek, ej, ei), the first subscript fastest.
    t.info = INFO.data();
    t.info_stride[2] = INFO.extent(1);
    t.info_stride[1] = t.info_stride[2] * INFO.extent(2);
    t.info_stride[0] = t.info_stride[1] * INFO.extent(3);
    t.cells = EC.data();
    t.cell_stride[2] = 1;
    t.cell_stride[1] = EC.extent(1);
    t.cell_stride[0] = t.cell_stride[1] * EC.extent(2);
    t.cell_stride[5] = t.cell_stride[0] * EC.extent(3);
    t.cell_stride[4] = t.cell_stride[5] * EC.extent(4);
    t.cell_stride[3] = t.cell_stride[4] * EC.extent(5);
    return t;
}

SurfaceTables surface_tables()
{
    const auto& D = DIVISIONS;
    const auto& G = SURFACE.TRIANGLE_GEOMETRY;
    return {D.SURFACE_INDEX.data(), D.SURFACE_INDEX.extent(1), D.TOTAL_SURFACE_INDEX.data(), G.data(),
            G.extent(1)};
}

// 2^-22: see open_axis_divisions.
constexpr double START_MARGIN_SCALE = 1.0 / 4194304.0;

MovePass move_pass()
{
    MovePass pass{lattice_steps(), {}, {}, false, false, false, false, false, false, false, lattice_tables(),
                  surface_tables()};
    const LatticeSteps& L = pass.L;
    for (int a = 0; a < 3; ++a) {
        pass.clip_limit[a] = sub_step_clip(L, a);
        const double start_margin =
            START_MARGIN_SCALE * L.divisions_per_length[a] * (std::fabs(L.low[a]) + L.extent[a] + L.width[a]);
        pass.start_half[a] = 0.5 - 2.0 * (locate_detail::QUOTIENT_NEAR + start_margin);
    }
    pass.one_element = L.elements[0] == 1 && L.elements[1] == 1 && L.elements[2] == 1;
    const int side1 = BOX.BOUNDARY_CODE(1);
    pass.side1_periodic = side1 == BOUNDARY_PERIODIC;
    pass.moving_wall = side1 == BOUNDARY_MOVING_WALL;
    pass.count_separation = side1 == BOUNDARY_PRESSURE && GAS.INITIAL_GAS == 1;
    pass.continuous = RUN.INDEX_MODE == INDEX_CONTINUOUS;
    pass.open_paths = !pass.side1_periodic && !pass.moving_wall && !pass.count_separation;
    return pass;
}

}  // namespace move_detail

using namespace move_detail;

namespace {

// Diagnostic texts of the molecules given up for want of a cell.
const char* const LOST_REFLECTED_SAME = " REM DURING REFL. SAME EL";
const char* const LOST_MOVED_SAME = " REMOVED DURING MOVE, SAME EL, AT";
const char* const LOST_REFLECTED_CHANGE = " REMOVED DURING REFL, CHANGE ";
const char* const LOST_MOVED_CHANGE = " REMOVED DURING MOVE, CHANGE EL";

constexpr float HIT_FRACTION_LIMIT = 1.01f;  // a triangle crossing up to this fraction is a hit
constexpr float PULL_BACK_LIMIT = 0.99999f;  // a face fraction below this pulls the end point back

// One path of MOVE_ONE_MOLECULE.
struct Path {
    float P0[3];           // start point
    float d[3];            // displacement
    float P1[3];           // end point
    float dt;              // time moved (DTIM')
    float left;            // time left, DTIM - DTIM'
    const MovePass* pass;  // the pass's lattice and side codes
};

// ---- The triangles already tested on the present path across divisions (a triangle listed in several
// of its divisions is tested once), marked by the path's number instead of listed in ICHECK and searched
// there: tested_on[t] is the number of the path on which triangle t was last tested, path_number that of
// the present path (counted by next_path, from 1). A work array of the move, kept between passes; no
// mark needs clearing for a new path.
std::vector<uint32_t> tested_on;
uint32_t path_number = 0;

void next_path()
{
    if (++path_number == 0) {  // the count wrapped: every mark is forgotten
        std::fill(tested_on.begin(), tested_on.end(), 0u);
        path_number = 1;
    }
}

// Nearest crossing of the path with the triangles of surface division k that the molecule meets from
// their flow side (UN <= 0), in list order; ties keep the earlier triangle. With `once`, a triangle
// already tested on the present path is skipped and every tested one is marked.
void test_triangles(int k, const Path& p, const float vel[3], bool once, float& SDMIN, int& ITRI)
{
    const SurfaceTables& S = p.pass->surface;
    const int* const entry = S.index + (k - 1) * S.index_rows;
    const int count = entry[SURFACE_INDEX_COUNT - 1];
    // TOTAL_SURFACE_INDEX(first + 1) on.
    const int* const list = S.triangles + entry[SURFACE_INDEX_START - 1];
    // The velocity, start point and displacement in 8-byte reals (exact), converted once.
    const double U[3] = {vel[0], vel[1], vel[2]};
    const double P[3] = {p.P0[0], p.P0[1], p.P0[2]}, D[3] = {p.d[0], p.d[1], p.d[2]};
    for (int i = 0; i < count; ++i) {
        const int T = list[i];
        if (once) {
            if (tested_on.size() <= std::size_t(T))
                tested_on.resize(std::size_t(T) + 1, 0u);
            if (tested_on[std::size_t(T)] == path_number)
                continue;
            tested_on[std::size_t(T)] = path_number;
        }
        // A triangle that the molecule meets from behind is passed through: its crossing (which only
        // gives SD) is not worked out.
        const float* const G = S.planes + (T - 1) * S.plane_rows;
        const float UN = static_cast<float>(U[0] * G[0] + U[1] * G[1] + U[2] * G[2]);
        if (!(UN <= 0.0f))
            continue;
        // PATH_CROSSES_TRIANGLE, its plane step here.
        double fraction;
        if (!path_meets_plane(G, P[0], P[1], P[2], D[0], D[1], D[2], fraction))
            continue;  // NO_CROSSING, above every SDMIN
        const float SD =
            path_crossing_in_triangle(T, p.P0[0], p.P0[1], p.P0[2], p.d[0], p.d[1], p.d[2], fraction);
        if (SD < SDMIN) {
            SDMIN = SD;
            ITRI = T;
        }
    }
}

void remove_at_face(int& N, int NCI, int& II)
{
    REMOVE_MOLECULE(N, NCI);
    RUN.REMOVAL_COUNT += 1.0;
    II = MOVE_REMOVED;
}

// A molecule given up for want of a cell: its line (number, text, position / SCALE_FACTOR) goes to the
// diagnostic log before it is removed.
void remove_without_cell(int& N, int NCI, int& II, const char* text, const float pos[3])
{
    const double scale = BOX.SCALE_FACTOR;
    write_list(UNIT_DIAG, {N, text, static_cast<float>(pos[0] / scale), static_cast<float>(pos[1] / scale),
                           static_cast<float>(pos[2] / scale)});
    REMOVE_MOLECULE(N, NCI);
    count_roundoff();
    II = MOVE_REMOVED;
}

// The cell of point P in division v, made the present one with P's element there (the element cell read
// through the pass's strides).
int cell_in_division(const MovePass& pass, const float P[3], const PathDivision& v)
{
    int e[3];
    set_present_element(pass, P, v, e);
    return element_cell(pass.tables, v.i, v.j, v.k, e);
}

// The cell of point P (in/out): the search within the present division (FIND_CELL_IN_DIVISION) or the
// full one (FIND_CELL), then the recovery of a point in no cell, which may move P.
int cell_of_point(float P[3], bool in_division, const MovePass& pass)
{
    const LatticeSteps& L = pass.L;
    auto& D = DIVISIONS;
    int CN = 0;
    if (in_division) {
        CN = cell_in_division(pass, P, {D.CURRENT_DIVISION_X, D.CURRENT_DIVISION_Y, D.CURRENT_DIVISION_Z});
        if (CN < 1)
            RELOCATE_LOST_MOLECULE_IN_DIVISION(CN, P[0], P[1], P[2]);
    }
    // A point that no trial within its division places (the open part of the division may lie beyond
    // its reach, or be no cell's) is searched over all divisions before the molecule is given up.
    if (!in_division || CN < 1) {
        using locate_detail::division_index;
        CN = cell_in_division(
            pass, P, {division_index(L, 0, P[0]), division_index(L, 1, P[1]), division_index(L, 2, P[2])});
        if (CN < 1)
            RELOCATE_LOST_MOLECULE(CN, P[0], P[1], P[2]);
    }
    return CN;
}

// The stop short of a triangle can lie behind the start of a short path, and so outside the box for a
// molecule that started near a side; a path from outside the box can pass a surface that meets that
// side (its crossing lies outside the triangles) and be lost behind it. Such a point is brought back
// onto the side, less the face's tolerance (face_tolerance).
void keep_inside_box(float P[3])
{
    const auto& B = BOX;
    const float low[3] = {B.XMIN, B.YMIN, B.ZMIN};
    const float high[3] = {B.XMAX, B.YMAX, B.ZMAX};
    for (int a = 0; a < 3; ++a) {
        if (P[a] <= low[a])
            P[a] = face_inside(low[a], true);
        else if (P[a] >= high[a])
            P[a] = face_inside(high[a], false);
    }
}

// Whether the stretch from the path's start P0 to the point `end` crosses a surface triangle from its
// flow side, among the triangles of the surface divisions of both ends. Kept inline in the move's hit,
// as it was while the hit was its only caller.
[[gnu::always_inline]] inline bool stretch_crosses_surface(const Path& p, const float end[3])
{
    Path stretch = p;
    for (int i = 0; i < 3; ++i)
        stretch.d[i] = static_cast<float>(double(end[i]) - p.P0[i]);
    const LatticeSteps& L = p.pass->L;
    const PathDivision ends[2] = {path_division(p.P0, L), path_division(end, L)};
    next_path();
    float SDMIN = NO_FACE_MET;
    int ITRI = 0;
    for (int e = 0; e < 2; ++e) {
        if (e == 1 && ends[1] == ends[0])
            break;
        const int code = division_code(p.pass->tables, ends[e].i, ends[e].j, ends[e].k);
        if (code < 0)
            test_triangles(-code, stretch, stretch.d, true, SDMIN, ITRI);
    }
    return SDMIN <= HIT_FRACTION_LIMIT;
}

// A molecule that meets triangle ITRI at the fraction SDMIN of its path: it stops short of the triangle
// (within one division by a hundredth of the path and a tenth of an element diagonal, across divisions
// by 0.015 of the path), interacts with the surface and, if it is still there, is given its cell.
//
// For a short path the stop lies behind the path's start. Where the stretch back to it (to the point
// where the molecule is kept, on the side for a stop beyond a side) crosses another surface (a molecule
// near the corner of a wall and a floor, meeting the wall), the molecule would be kept behind that
// surface, out of the flow, from where it wanders through the elements that the surface cuts until it
// is given up for want of a cell; the molecule then stops at its start instead.
// Reaction products are released at the stop point brought into the box, since a stop behind the start
// of a molecule near a side can lie beyond it.
void settle_surface_hit(int& N, int NCI, int& II, Path& p, int ITRI, float SDMIN, bool in_division)
{
    auto& M = MOLECULES;
    if (in_division) {
        RUN.SURFACE_HIT_COUNT += 1.0;
        const double L =
            std::sqrt(double(p.d[0]) * p.d[0] + double(p.d[1]) * p.d[1] + double(p.d[2]) * p.d[2]);
        SDMIN = static_cast<float>(SDMIN - double(HIT_STOP_PATH) -
                                   double(HIT_STOP_DIAGONAL) * DIVISIONS.ELEMENT_DIAGONAL / L);
    } else {
        SDMIN = static_cast<float>(double(SDMIN) - double(HIT_STOP_PATH_ACROSS));
    }
    float stop[3];
    for (int i = 0; i < 3; ++i)
        stop[i] = static_cast<float>(p.P0[i] + double(SDMIN) * p.d[i]);
    if (SDMIN < 0.0f) {
        // The stop as the molecule will be kept: brought into the box when it lies beyond a side.
        float kept[3] = {stop[0], stop[1], stop[2]};
        keep_inside_box(kept);
        if (stretch_crosses_surface(p, kept)) {
            SDMIN = 0.0f;
            for (int i = 0; i < 3; ++i)
                stop[i] = p.P0[i];
        }
    }
    for (int i = 1; i <= 3; ++i)
        M.MOL_POS(i, N) = stop[i - 1];
    // The clock of reaction products: the time of the hit, the molecule's clock less the time left
    // after this sub-step and the part of the sub-step after the hit. A molecule that meets a surface
    // ends its move for this step there (the rest of its step is not moved).
    const float THIT = static_cast<float>(M.MOL_TIME(N) - p.left - (1.0 - SDMIN) * p.dt);
    p.left = 0.0f;
    float release[3] = {M.MOL_POS(1, N), M.MOL_POS(2, N), M.MOL_POS(3, N)};
    keep_inside_box(release);
    INTERACT_WITH_SURFACE(N, ITRI, NCI, II, release[0], release[1], release[2], THIT);
    if (!in_division)
        RUN.SURFACE_HIT_COUNT += 1.0;
    if (II == MOVE_REMOVED)
        return;
    float P[3] = {M.MOL_POS(1, N), M.MOL_POS(2, N), M.MOL_POS(3, N)};
    keep_inside_box(P);
    // The molecule stays where it is kept until its clock, while the moving wall goes on: a stop short of
    // a surface the wall slides along (a tube's wall on a y or z side) near the wall, or behind the start
    // of a path just reflected by the wall, would leave it behind the wall at its clock. It is put on the
    // wall instead, moving away from it.
    if (p.pass->moving_wall && keep_ahead_of_moving_wall(N, P[0], M.MOL_TIME(N)) && in_division)
        set_path_division(P, p.pass->L);
    const int CN = cell_of_point(P, in_division, *p.pass);
    for (int i = 1; i <= 3; ++i)
        M.MOL_POS(i, N) = P[i - 1];
    if (CN < 1) {
        remove_without_cell(N, NCI, II, in_division ? LOST_REFLECTED_SAME : LOST_REFLECTED_CHANGE, P);
        return;
    }
    set_cell(N, NCI, CN, *p.pass);
    II = MOVE_KEPT;
}

// A path that meets no surface: the box faces and the moving wall at its end point, then its cell.
// A face or the moving wall that reflects the molecule pulls the end point back to where it met it, and
// the rest of the sub-step is left for the next one, which moves the molecule on with its reflected
// velocity; so no time is lost at a reflection, and a path across an edge of the box meets the second
// face in its own sub-step.
void settle_at_faces(int& N, int NCI, int& II, Path& p, bool in_division)
{
    auto& M = MOLECULES;
    // An end point strictly inside the box meets no face, and no plane lies behind it.
    const bool faces = !inside_box(p.P1);
    float SDMIN = NO_FACE_MET;
    const float v = M.PV(2, N), w = M.PV(3, N);
    if (faces)
        APPLY_BOX_FACES(N, p.P1[0], p.d[0], p.P1[1], p.d[1], p.P1[2], p.d[2], SDMIN);
    // The end point as the faces left it: the coordinate of the plane met first on its face, x wrapped
    // at a periodic side.
    const float faces_end[3] = {p.P1[0], p.P1[1], p.P1[2]};
    bool wrapped_behind_wall = false;
    if (p.pass->moving_wall) {
        // A periodic max-x side brings the molecule back in at XMIN, behind the moving wall: the wall
        // step's meeting fraction, formed from the sub-step's start at the far side, would then be no
        // fraction of this path (1.046 in a hot gas), and its reflection would put the molecule beyond
        // XMAX. Such a molecule comes in at the wall instead (keep_ahead_of_moving_wall, below).
        wrapped_behind_wall =
            faces && BOX.BOUNDARY_CODE(2) == BOUNDARY_PERIODIC && p.P0[0] + p.d[0] >= BOX.XMAX;
        if (!wrapped_behind_wall && REFLECT_AT_MOVING_WALL(N, p.P1[0], p.d[0], p.dt, p.left, SDMIN)) {
            // The wall is met before a plane of symmetry at a y or z side that the faces reflected the
            // molecule at: that plane is met, if at all, in a later sub-step, with the velocity as it
            // was.
            M.PV(2, N) = v;
            M.PV(3, N) = w;
        }
    }
    if (SDMIN < 0.0f) {
        remove_at_face(N, NCI, II);
        return;
    }
    if (SDMIN < PULL_BACK_LIMIT) {
        // A coordinate that the pull-back puts beyond its side where the faces left it inside stays
        // where the faces left it. The pull-back goes to the smallest fraction, 1e-5, also for a face met
        // before it: a path from within the tolerance of a face (the end of a path cut at the division
        // width, from the opposite face, on an axis of one division) crosses it at once and would be
        // pulled back beyond it, out of the box, by up to 1e-5 of its path (1e-4 for a path of 10). Such
        // a molecule ends its step outside when that sub-step is its last. Likewise x, where a periodic
        // side was crossed before a plane met later in the sub-step: wrapped to the far side.
        const auto& B = BOX;
        const float low[3] = {B.XMIN, B.YMIN, B.ZMIN}, high[3] = {B.XMAX, B.YMAX, B.ZMAX};
        for (int i = 0; i < 3; ++i) {
            p.P1[i] = static_cast<float>(p.P0[i] + double(SDMIN) * p.d[i]);
            const bool beyond = !(p.P1[i] > low[i] && p.P1[i] < high[i]);
            if (beyond && faces_end[i] > low[i] && faces_end[i] < high[i])
                p.P1[i] = faces_end[i];
        }
        // The part of the sub-step after the reflection is owed to the molecule: it is moved on from
        // the face with its reflected velocity in the next sub-step.
        p.left = static_cast<float>(p.left + std::max(0.0, 1.0 - SDMIN) * p.dt);
        // A periodic side may have set the x division of the far side before a later face of the
        // sub-step reflected the molecule; the division of the point as kept holds (a point pulled back
        // before the wrap would otherwise be given a cell at the other end of the box).
        if (in_division)
            set_path_division(p.P1, p.pass->L);
    }
    if (faces)
        reflect_at_further_sides(N, p.P1);
    // The molecule wrapped in behind the wall, at its time at the end of this sub-step.
    if (wrapped_behind_wall && keep_ahead_of_moving_wall(N, p.P1[0], M.MOL_TIME(N) - p.left) && in_division)
        set_path_division(p.P1, p.pass->L);
    if (faces && left_through_removing_side(N, p.P1)) {
        remove_at_face(N, NCI, II);
        return;
    }
    const int CN = cell_of_point(p.P1, in_division, *p.pass);
    if (CN < 1) {
        // The same-division line gives the end point, the division-change line the start point.
        const float P0[3] = {M.MOL_POS(1, N), M.MOL_POS(2, N), M.MOL_POS(3, N)};
        if (in_division)
            remove_without_cell(N, NCI, II, LOST_MOVED_SAME, p.P1);
        else
            remove_without_cell(N, NCI, II, LOST_MOVED_CHANGE, P0);
        return;
    }
    set_cell(N, NCI, CN, *p.pass);
    for (int i = 1; i <= 3; ++i)
        M.MOL_POS(i, N) = p.P1[i - 1];
    II = MOVE_KEPT;
}

// Whether the path meets a surface triangle at the fraction SDMIN of it (up to HIT_FRACTION_LIMIT) before
// the moving wall. The wall is met first where the crossing lies at or behind the wall at the crossing's
// time (at the end of the sub-step for a crossing just beyond the path's end): the wall then reflects
// the molecule (settle_at_faces), and the surface behind the wall is not met. Without a moving wall, every
// crossing found is met.
bool surface_met_first(int N, const Path& p, float SDMIN)
{
    if (!(SDMIN <= HIT_FRACTION_LIMIT))
        return false;
    if (!p.pass->moving_wall || !(MOLECULES.PV(1, N) < BOX.WALL_SPEED))
        return true;
    const double f = std::min(double(SDMIN), 1.0);
    const double x = p.P0[0] + f * p.d[0];
    const double wall = moving_wall_position(MOLECULES.MOL_TIME(N) - p.left - (1.0 - f) * p.dt);
    return x > wall;
}

// The path within division v (start and end division the same).
void move_within_division(int& N, int NCI, int& II, Path& p, const float vel[3], const PathDivision& v)
{
    const int MINLEV = division_code(p.pass->tables, v.i, v.j, v.k);
    // A division without surfaces, the min-x side not periodic: faces and cell only.
    if (MINLEV >= 1 && !p.pass->side1_periodic) {
        settle_at_faces(N, NCI, II, p, true);
        return;
    }
    if (MINLEV < 0) {
        float SDMIN = NO_FACE_MET;
        int ITRI = 0;
        test_triangles(-MINLEV, p, vel, false, SDMIN, ITRI);
        if (surface_met_first(N, p, SDMIN)) {
            settle_surface_hit(N, NCI, II, p, ITRI, SDMIN, true);
            return;
        }
    }
    settle_at_faces(N, NCI, II, p, true);
}

// The path from division v0 into division v1 (the present one), which differs on one to three axes
// by one: the up to eight divisions of the block they span are examined, start and end first.
void move_across_divisions(int& N, int NCI, int& II, Path& p, const float vel[3], const PathDivision& v0,
                           const PathDivision& v1)
{
    const int i0 = v0.i, j0 = v0.j, k0 = v0.k;
    const int i1 = v1.i, j1 = v1.j, k1 = v1.k;
    // PATH_DIVISION_LIST: entry c (bit 1 x, bit 2 y, bit 4 z set: that index from the end division)
    // for every c whose changed bits lie among the axes that change; start (c = 0) first, end second.
    const int changed = (i1 != i0 ? 1 : 0) | (j1 != j0 ? 2 : 0) | (k1 != k0 ? 4 : 0);
    int PATH_DIVISION_LIST[8][3];
    int entries = 0;
    auto add = [&](int c) {
        PATH_DIVISION_LIST[entries][0] = c & 1 ? i1 : i0;
        PATH_DIVISION_LIST[entries][1] = c & 2 ? j1 : j0;
        PATH_DIVISION_LIST[entries][2] = c & 4 ? k1 : k0;
        ++entries;
    };
    add(0);
    add(changed);
    for (int c = 1; c < changed; ++c)
        if ((c & ~changed) == 0)
            add(c);

    const LatticeTables& t = p.pass->tables;
    int codes[8];
    int MINLEV = 1;
    for (int e = 0; e < entries; ++e) {
        codes[e] =
            division_code(t, PATH_DIVISION_LIST[e][0], PATH_DIVISION_LIST[e][1], PATH_DIVISION_LIST[e][2]);
        MINLEV = std::min(MINLEV, codes[e]);
    }
    if (MINLEV < 1) {
        next_path();
        float SDMIN = NO_FACE_MET;
        int ITRI = 0;
        for (int e = 0; e < entries; ++e) {
            const int code = codes[e];
            if (code < 0)
                test_triangles(-code, p, vel, true, SDMIN, ITRI);
        }
        if (surface_met_first(N, p, SDMIN)) {
            settle_surface_hit(N, NCI, II, p, ITRI, SDMIN, false);
            return;
        }
    }
    settle_at_faces(N, NCI, II, p, false);
}

// MOVE_ONE_MOLECULE in the pass described by `pass`. The displacement is cut, on each axis in the
// order x, y, z, to the division width less GEOMETRY_TOLERANCE, the time moved (and the axes already
// formed) shrinking with it; the time not moved comes back in DTIM, with the part of the sub-step after a
// reflection at a box face or the moving wall that pulled the end point back, for the caller's next
// sub-step.
void move_one_molecule(int& N, int& NCI, float& DTIM, int& II, const MovePass& pass)
{
    auto& M = MOLECULES;

    // Start point.
    Path p;
    p.pass = &pass;
    for (int i = 0; i < 3; ++i)
        p.P0[i] = M.MOL_POS(i + 1, N);

    // Displacement, end point, and the divisions of both; the end point's becomes the present one.
    const float vel[3] = {M.PV(1, N), M.PV(2, N), M.PV(3, N)};
    p.dt = DTIM;
    sub_step_displacement(vel, pass.clip_limit, p.d, p.dt);
    for (int i = 0; i < 3; ++i)
        p.P1[i] = p.P0[i] + p.d[i];
    p.left = DTIM - p.dt;
    const AxisDivisions x = open_axis_divisions(pass, 0, p.P0[0], p.d[0], p.P1[0]);
    const AxisDivisions y = open_axis_divisions(pass, 1, p.P0[1], p.d[1], p.P1[1]);
    const AxisDivisions z = open_axis_divisions(pass, 2, p.P0[2], p.d[2], p.P1[2]);
    const PathDivision start{x.start, y.start, z.start}, end{x.end, y.end, z.end};
    set_current_division(end);

    // Within one division or across divisions.
    if (end == start)
        move_within_division(N, NCI, II, p, vel, end);
    else
        move_across_divisions(N, NCI, II, p, vel, start, end);

    // Completion.
    if (II == MOVE_KEPT) {
        if (pass.count_separation) {
            // Net crossings of the flow separation boundary; a molecule that starts or ends on it is
            // not counted.
            const float x0 = p.P0[0], x1 = M.MOL_POS(1, N), xs = GAS.SEPARATION_X;
            if (x0 < xs && xs < x1)
                GAS.SEPARATION_CROSSINGS(molecule_species(N)) += 1.0;
            else if (x0 > xs && xs > x1)
                GAS.SEPARATION_CROSSINGS(molecule_species(N)) -= 1.0;
        }
        NCI = M.IP(IP_CELL, N);
        DTIM = p.left;
    } else {
        DTIM = 0.0f;
    }
}

}  // namespace

// Sub-steps of one molecule's move are bounded, so that a pass ends even for a move that makes no
// headway (a time left that the 4-byte sub-steps no longer shrink): after this many a move goes on only
// for as many more as the rest of it can need (sub_step_budget), and then gives up the rest of its step
// (counted in cut_short_moves).
constexpr int MAX_SUB_STEPS = 100;

namespace {

// The hits on the moving wall and the far side that the rest of a move, DTIM with molecule N's velocity,
// can make in the gap between them, each a sub-step that ends at the hit. Where the wall has closed in,
// a molecule of a rarefied gas runs to and fro between them, gaining twice the wall's speed at every hit
// on the wall: its speed u and the gap g keep u g about constant (each round trip takes 2 g / u, in
// which the gap shrinks by 2 g WALL_SPEED / u and u grows by 2 WALL_SPEED: u g falls by a factor
// 1 - (2 WALL_SPEED / u)^2). So it hits them at the rate u / g <= u0 g0 / g^2, which adds up over the
// rest, while the gap shrinks from g0 to g1, to u0 (g0 - g1) / (WALL_SPEED g1) = u0 DTIM / g1, g1 the
// gap at the end of the move (at the molecule's clock), the narrowest; a molecule slower than the wall
// leaves its first hit with up to 2 WALL_SPEED more, so u0 is |u| + 2 WALL_SPEED, and 2 hits more cover
// the ends (a 1-D count of the hits over 20000 draws of speeds, gaps and times stays within it). Near
// the end of the wall's travel, with the gap half an element wide and the gas heated by every round
// trip, that is far above the box's crossings: 800 elements along x in a gas of 300 K with a wall of
// 1E4 m/s gave speeds of 1E7 m/s and hundreds of hits in a step.
// Where the wall stands at or beyond the far side at the molecule's clock (the run's end rule finishes a
// run before that), the hits have no bound, and none are added.
double moving_wall_gap_reflections(int N, float DTIM)
{
    const auto& M = MOLECULES;
    const double gap = double(face_inside(BOX.XMAX, false)) - moving_wall_position(M.MOL_TIME(N));
    if (!(gap > 0.0))
        return 0.0;
    const double speed = std::fabs(double(M.PV(1, N))) + 2.0 * std::fabs(double(BOX.WALL_SPEED));
    return speed * DTIM / gap + 2.0;
}

// The sub-steps that the rest of a move, DTIM with molecule N's velocity, can need. Along each axis the
// molecule travels |velocity| DTIM (a face reverses the component; only the moving wall changes its
// size). A sub-step ends where its path is cut at the division width less the tolerance (it then covers
// that much of one axis's travel), at a face met or a periodic wrap (an axis has one more of these than
// its crossings of the box between the faces, the extent less twice the tolerance), or at the end of the
// time. MAX_SUB_STEPS more cover the reflections within the smallest fraction at a box edge. A step of
// many box widths (a cell's step formed from a heavy trace species) needs hundreds; with the moving wall
// the reflections in the gap ahead of it are added (moving_wall_gap_reflections). The budget is at most
// INT32_MAX.
int64_t sub_step_budget(int N, float DTIM, const MovePass& pass)
{
    const LatticeSteps& L = pass.L;
    double needed = 1.0 + MAX_SUB_STEPS;
    for (int a = 0; a < 3; ++a) {
        const double travel = std::fabs(double(MOLECULES.PV(a + 1, N)) * DTIM);
        const double clip = std::max(pass.clip_limit[a], L.tol);
        const double span = std::max(L.extent[a] - 2.0 * L.tol, L.tol);
        needed += travel / clip + travel / span + 1.0;
    }
    if (pass.moving_wall)
        needed += moving_wall_gap_reflections(N, DTIM);
    return needed < double(INT32_MAX) ? static_cast<int64_t>(needed) : INT32_MAX;
}

}  // namespace

// move_for_time_on: see move_rules.h.
void move_detail::move_for_time_on(int& N, int& NCI, float DTIM, int& II, const MovePass& pass)
{
    int64_t limit = MAX_SUB_STEPS;
    for (int64_t step = 1; step <= limit; ++step) {
        II = MOVE_PENDING;
        move_one_molecule(N, NCI, DTIM, II, pass);
        if (II != MOVE_KEPT || !(DTIM > 0.0f))
            return;
        if (step == MAX_SUB_STEPS)
            limit += sub_step_budget(N, DTIM, pass);
    }
    // The budget is used up: the rest of the step is dropped, and counted so that the output says so.
    count_cut_short_move();
}

// MOVE_ONE_MOLECULE: see kernel_move.h.
void MOVE_ONE_MOLECULE(int& N, int& NCI, float& DTIM, int& II)
{
    move_one_molecule(N, NCI, DTIM, II, move_pass());
}

// move_for_time: see kernel_move.h.
void move_for_time(int& N, int& NCI, float DTIM, int& II)
{
    move_for_time_on(N, NCI, DTIM, II, move_pass());
}

// MoveSeries: see kernel_move.h. A move that move_on_open_path can make is made there, with the writes of
// the general way's one sub-step (II as move_for_time leaves it); every other goes the general way.
struct MoveSeries::Pass {
    MovePass pass;
};

MoveSeries::MoveSeries() : pass_(std::make_unique<Pass>(Pass{move_pass()})) {}

MoveSeries::~MoveSeries() = default;

void MoveSeries::move_for_time(int& N, int& NCI, float DTIM, int& II) const
{
    if (move_on_open_path(N, NCI, DTIM, pass_->pass)) {
        II = MOVE_KEPT;
        return;
    }
    move_for_time_on(N, NCI, DTIM, II, pass_->pass);
}

// stretch_meets_surface: see kernel_move.h.
bool stretch_meets_surface(const float a[3], const float b[3])
{
    const MovePass pass = move_pass();
    Path p{};
    p.pass = &pass;
    for (int i = 0; i < 3; ++i)
        p.P0[i] = a[i];
    return stretch_crosses_surface(p, b);
}
