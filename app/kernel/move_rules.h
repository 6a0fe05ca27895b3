// The molecule move's terms and rules that its paths share: the pass's lattice and surface tables, the
// division and element of a point on a path, the due rule of a turn, the cell write with its note and
// the present division and element. Each rule is written here once; the general path
// (move_one_molecule.cpp), the open-lattice loop (move_open_lattice.cpp) and the loop of the pass
// (move_molecules.cpp) call it. Internal to the move (see docs/kernel.md for the map of its files).
#ifndef QR4T_APP_KERNEL_MOVE_RULES_H
#define QR4T_APP_KERNEL_MOVE_RULES_H

#include "app/geometry/locate.h"
#include "app/kernel/cell_index.h"
#include "app/kernel/kernel_move.h"
#include "app/state/box.h"
#include "app/state/divisions.h"
#include "app/state/molecules.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace move_detail {

// The division codes and the element cells as raw storage with their strides, so that a look-up costs
// one multiply and add per subscript without reading the array's strides again after every store.
struct LatticeTables {
    const int* info = nullptr;      // DIVISION_INFO's storage (null when it has none)
    std::ptrdiff_t info_stride[3];  // of a division's x, y, z index
    const int* cells = nullptr;     // ELEMENT_CELL's storage (null when it has none)
    std::ptrdiff_t cell_stride[6];  // of a division's x, y, z index, then of an element's x, y, z index
};
LatticeTables lattice_tables();

// The surface index and the triangles' planes as raw storage, read once per pass as the lattice's tables.
struct SurfaceTables {
    const int* index = nullptr;      // SURFACE_INDEX's storage, index_rows entries per surface division
    std::ptrdiff_t index_rows = 0;   // its first extent
    const int* triangles = nullptr;  // TOTAL_SURFACE_INDEX's storage
    const float* planes = nullptr;   // TRIANGLE_GEOMETRY's storage (unit normal, plane constant, ...)
    std::ptrdiff_t plane_rows = 0;   // its first extent: triangle t's row at planes[(t - 1) plane_rows]
};
SurfaceTables surface_tables();

// DIVISION_INFO(DIVISION_CODE, k, j, i).
inline int division_code(const LatticeTables& t, int i, int j, int k)
{
    return t.info[(DIVISION_CODE - 1) + (i - 1) * t.info_stride[0] + (j - 1) * t.info_stride[1] +
                  (k - 1) * t.info_stride[2]];
}

// ELEMENT_CELL(k, j, i, e[2], e[1], e[0]).
inline int element_cell(const LatticeTables& t, int i, int j, int k, const int e[3])
{
    const std::ptrdiff_t* s = t.cell_stride;
    return t.cells[(i - 1) * s[0] + (j - 1) * s[1] + (k - 1) * s[2] + (e[0] - 1) * s[3] + (e[1] - 1) * s[4] +
                   (e[2] - 1) * s[5]];
}

// What the move reads for every molecule and nothing in a pass changes, read once per pass (the box's
// side codes and the index mode stay as they are while molecules move).
struct MovePass {
    LatticeSteps L;         // the lattice, with the reciprocals of its divisors
    double clip_limit[3];   // division width less GEOMETRY_TOLERANCE, per axis
    double start_half[3];   // 1/2 - 2 (QUOTIENT_NEAR + start margin): see open_axis_divisions
    bool one_element;       // one element per division on every axis: the element is (1, 1, 1)
    bool open_paths;        // no min-x side that is periodic, the moving wall or
                            // counts separation crossings: move_on_open_path may be tried
    bool all_open;          // every division's code is 1 or more (no surface, all in the flow);
                            // set by MOVE_MOLECULES only, false elsewhere
    bool side1_periodic;    // BOUNDARY_CODE(1) is BOUNDARY_PERIODIC
    bool moving_wall;       // BOUNDARY_CODE(1) is BOUNDARY_MOVING_WALL
    bool count_separation;  // constant-pressure min-x side with a secondary gas: count crossings
    bool continuous;        // INDEX_MODE is INDEX_CONTINUOUS
    LatticeTables tables;   // DIVISION_INFO and ELEMENT_CELL
    SurfaceTables surface;  // the surface divisions' triangles and the triangles' planes
};

// The terms of a pass, read from the process-wide state (all_open false).
MovePass move_pass();

// Division index of a coordinate on the path (axis a): GEOMETRY_TOLERANCE is added first, so a point
// within it below a division boundary counts as being in the upper division. That is
// trunc(N (c + tol - cmin) / extent + 1), clamped to 1..N.
inline int path_division_index(const LatticeSteps& L, int a, float c)
{
    return locate_detail::quotient_index(double(c) + L.tol - L.low[a], L.division_count[a], L.extent[a],
                                         L.divisions_per_length[a], L.divisions[a]);
}

// The division indices of a point on the path, x, y, z.
struct PathDivision {
    int i, j, k;
    bool operator==(const PathDivision& o) const { return i == o.i && j == o.j && k == o.k; }
};

inline PathDivision path_division(const float P[3], const LatticeSteps& L)
{
    return {path_division_index(L, 0, P[0]), path_division_index(L, 1, P[1]),
            path_division_index(L, 2, P[2])};
}

// Makes division v the present one (CURRENT_DIVISION_X/Y/Z), which the cell search within a division,
// the recovery of lost points and the surface interaction read.
inline void set_current_division(const PathDivision& v)
{
    auto& D = DIVISIONS;
    D.CURRENT_DIVISION_X = v.i;
    D.CURRENT_DIVISION_Y = v.j;
    D.CURRENT_DIVISION_Z = v.k;
}

// The current division indices of point P, as the path step finds them.
inline void set_path_division(const float P[3], const LatticeSteps& L)
{
    set_current_division(path_division(P, L));
}

// The element of point P within division v, as FIND_CELL_IN_DIVISION and FIND_CELL find it (1 on an
// axis of one element).
inline void elements_of(const MovePass& pass, const float P[3], const PathDivision& v, int e[3])
{
    using locate_detail::element_index;
    if (pass.one_element) {
        e[0] = e[1] = e[2] = 1;
        return;
    }
    e[0] = element_index(pass.L, 0, P[0], v.i);
    e[1] = element_index(pass.L, 1, P[1], v.j);
    e[2] = element_index(pass.L, 2, P[2], v.k);
}

// Makes division v and its element e the present ones (CURRENT_DIVISION_X/Y/Z, CURRENT_ELEMENT_X/Y/Z),
// which the cell search within a division, the recovery of lost points and the surface interaction read.
// Every path writes them here: the general one at each cell search, the open ones for the last molecule
// they move.
inline void set_present(const PathDivision& v, const int e[3])
{
    auto& D = DIVISIONS;
    set_current_division(v);
    D.CURRENT_ELEMENT_X = e[0];
    D.CURRENT_ELEMENT_Y = e[1];
    D.CURRENT_ELEMENT_Z = e[2];
}

// Makes division v and the element of point P within it (as FIND_CELL_IN_DIVISION finds it) the present
// ones; the element's indices in e.
inline void set_present_element(const MovePass& pass, const float P[3], const PathDivision& v, int e[3])
{
    elements_of(pass, P, v, e);
    set_present(v, e);
}

// The path division indices on axis a (path_division_index) of the start point c0 and of the end
// point c1 = c0 + d (a 4-byte sum) of a sub-step. Where the end point lies in the lattice (its product
// t1 in [0, count), so that |c1| < |low| + extent + width) and its index comes from the quotient rule's
// multiplication (the fraction t1 - k lies more than NEAR from an integer), the start point's fraction
// is, up to the rounding of the sum, the same less d divisions_per_length; where that lies more than
// NEAR + start_margin inside (0, 1), the start point's product t0 lies more than NEAR inside the same
// interval (k, k + 1), so the quotient rule gives it the same index, which is therefore not worked out.
// The margin, 2^-22 divisions_per_length (|low| + extent + width), is four times a bound of that
// rounding (half a unit in the last place of |c1|, at most 2^-24 |c1|, times divisions_per_length) and
// leaves far more than enough for the roundings of the 8-byte sums and products (about 2^-50 of it).
// Each interval test is written |f - 1/2| < h with h half the interval less twice the distance asked
// for (start_half and END_HALF), so that it holds only for fractions well inside the interval whatever
// the rounding of f - 1/2. Every other index is found by the quotient rule itself.
struct AxisDivisions {
    int start, end;
};

// 1/2 less twice QUOTIENT_NEAR: see open_axis_divisions.
constexpr double END_HALF = 0.5 - 2.0 * locate_detail::QUOTIENT_NEAR;

inline AxisDivisions open_axis_divisions(const MovePass& pass, int a, float c0, float d, float c1)
{
    const LatticeSteps& L = pass.L;
    const double t1 = (double(c1) + L.tol - L.low[a]) * L.divisions_per_length[a];
    if (t1 >= 0.0 && t1 < L.division_count[a]) {
        const int k = static_cast<int>(t1);
        const double f1 = t1 - k;
        if (std::fabs(f1 - 0.5) < END_HALF) {
            const double f0 = f1 - double(d) * L.divisions_per_length[a];
            if (std::fabs(f0 - 0.5) < pass.start_half[a])
                return {k + 1, k + 1};
            return {path_division_index(L, a, c0), k + 1};
        }
    }
    return {path_division_index(L, a, c0), path_division_index(L, a, c1)};
}

// The due rule of a turn at flow time TIME of a molecule with clock `clock` in a cell of step DTC: the
// molecule waits (NOT_DUE) while TIME - clock is not above DTC, an equal lag included. Otherwise its clock
// advances by DTIM = 2 DTC, held as a 4-byte real (an 8-byte sum), and the turn counts as a move
// (MOVE_COUNT); it MOVES for DTIM when DTIM is above 0.2 DTC (always so for a positive step), else (a
// step of 0 or below) it is HELD: no move is made and the clock is set back by DTIM. Every step is at most
// CELL_STEP_MOST where it is formed and read, so 2 DTC is a finite 4-byte real: no test on the move.
enum class Turn {
    NOT_DUE,
    MOVES,
    HELD
};

inline Turn take_turn(double TIME, double& clock, float DTC, float& DTIM)
{
    if (TIME - clock <= DTC)
        return Turn::NOT_DUE;
    DTIM = static_cast<float>(2.0 * DTC);
    clock += DTIM;
    if (DTIM > double(0.2f) * DTC)
        return Turn::MOVES;
    clock -= DTIM;
    return Turn::HELD;
}

// The cell write of every path: stores cell CN of molecule N into `cell`, its IP(IP_CELL, N), where the
// path began in cell NCI. Under normal indexing the change is noted first, as every write of
// IP(IP_CELL, n) must be (see IP_CELL), where NOTE holds: a caller passes false only when nothing is
// being noted (the kept counts dropped for the pass); the log must have room for the note
// (make_room_for_notes). Under continuous indexing the molecule moves from NCI's list to CN's.
template <bool CONTINUOUS, bool NOTE>
inline void write_cell(int32_t& cell, int N, int NCI, int CN)
{
    if (!CONTINUOUS && NOTE && CN != cell)
        note_slot_change_in_room(N);
    cell = CN;
    if (CONTINUOUS && CN != NCI) {
        REMOVE_FROM_CELL_LIST(NCI, N);
        INSERT_INTO_CELL_LIST(CN, N);
    }
}

// write_cell for the pass `pass`, with room made for the note.
inline void set_cell(int N, int NCI, int CN, const MovePass& pass)
{
    int32_t& cell = MOLECULES.IP(IP_CELL, N);
    if (pass.continuous) {
        write_cell<true, false>(cell, N, NCI, CN);
    } else {
        make_room_for_notes(1);
        write_cell<false, true>(cell, N, NCI, CN);
    }
}

// Whether point P lies strictly inside the box: then it meets no face, and no plane lies behind it.
inline bool inside_box(const float P[3])
{
    const auto& B = BOX;
    return P[0] > B.XMIN && P[0] < B.XMAX && P[1] > B.YMIN && P[1] < B.YMAX && P[2] > B.ZMIN && P[2] < B.ZMAX;
}

// ---- The general path.

// move_for_time (kernel_move.h) in the pass described by `pass`: the general path, sub-step after
// sub-step (move_one_molecule.cpp).
void move_for_time_on(int& N, int& NCI, float DTIM, int& II, const MovePass& pass);

// ---- The open path.

// Whether every division of the block spanned by the start and end divisions x, y, z of a path across
// divisions (those that move_across_divisions examines) has a code of 1 or more.
inline bool block_open(const LatticeTables& t, const AxisDivisions& x, const AxisDivisions& y,
                       const AxisDivisions& z)
{
    for (int k : {z.start, z.end})
        for (int j : {y.start, y.end})
            for (int i : {x.start, x.end})
                if (division_code(t, i, j, k) < 1)
                    return false;
    return true;
}

// The most common moves, made without the general steps: one sub-step (no axis cut at a division
// width) whose end point lies strictly inside the box (so no face can be met and no plane lies behind
// it), in a pass with `open_paths`, either within one division that no surface reaches or across
// divisions of which none that the general path examines (the block they span) holds a surface; and
// the end point's element holding a cell. For such a move move_for_time makes one call of move_one_molecule
// that tests no triangle and applies no face or wall, and leaves the time left DTIM - DTIM = 0. Its cell
// search is the one within the path's end division for a path within one division, and the full search
// (FIND_CELL, which locates the point anew without the tolerance and makes that division the present one) for
// a path across divisions. The same writes are made here: the present division and element, the cell (and the
// cell lists), the position, NCI. Returns false, having changed nothing, for every other move, which then
// goes the general way.
inline bool move_on_open_path(int N, int& NCI, float DTIM, const MovePass& pass)
{
    const LatticeTables& t = pass.tables;
    if (!pass.open_paths || !t.info || !t.cells)
        return false;
    auto& M = MOLECULES;
    float* const pos = M.MOL_POS.data() + 3 * std::ptrdiff_t(N - 1);  // MOL_POS(1..3, N)
    const float* const U = M.PV.data() + M.PV.extent(1) * std::ptrdiff_t(N - 1);
    const float P0[3] = {pos[0], pos[1], pos[2]};
    float d[3], P1[3];
    for (int a = 0; a < 3; ++a) {
        float dt = DTIM;
        if (clip_displacement(U[a], pass.clip_limit[a], d[a], dt))
            return false;
        P1[a] = P0[a] + d[a];
    }
    if (!inside_box(P1))
        return false;
    const LatticeSteps& L = pass.L;
    const AxisDivisions x = open_axis_divisions(pass, 0, P0[0], d[0], P1[0]);
    const AxisDivisions y = open_axis_divisions(pass, 1, P0[1], d[1], P1[1]);
    const AxisDivisions z = open_axis_divisions(pass, 2, P0[2], d[2], P1[2]);
    PathDivision cell_division{x.end, y.end, z.end};
    if (x.start == x.end && y.start == y.end && z.start == z.end) {
        if (division_code(t, cell_division.i, cell_division.j, cell_division.k) < 1)
            return false;
    } else {
        if (!pass.all_open && !block_open(t, x, y, z))
            return false;
        using locate_detail::division_index;
        cell_division = {division_index(L, 0, P1[0]), division_index(L, 1, P1[1]),
                         division_index(L, 2, P1[2])};
    }
    int e[3];
    elements_of(pass, P1, cell_division, e);
    const int CN = element_cell(t, cell_division.i, cell_division.j, cell_division.k, e);
    if (CN < 1)
        return false;
    set_present(cell_division, e);
    set_cell(N, NCI, CN, pass);
    for (int a = 0; a < 3; ++a)
        pos[a] = P1[a];
    NCI = CN;
    return true;
}

}  // namespace move_detail

#endif
