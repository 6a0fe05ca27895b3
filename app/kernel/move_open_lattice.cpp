// The open-lattice loop of the molecule move: MOVE_MOLECULES's pass when no min-x side is periodic, the
// moving wall or counts separation crossings. The common move (one sub-step, the end point well inside
// its division, in a division whose neighbourhood no surface reaches, with a cell) is made here on the
// store's raw rows, the three axes' tests at once in SSE2 lanes; every other move goes the general way
// (move_on_open_path, then move_for_time_on, move_rules.h). The fast tests decide only what they can
// prove, with the general path's rules, and OpenLatticeMovesAsTheGeneralWay holds the two together.
//
// Reads what the general path reads, and the cells' time steps; writes the molecules' positions, cells
// and clocks, MOVE_COUNT, CURRENT_DIVISION_X/Y/Z and CURRENT_ELEMENT_X/Y/Z, MOL_SKIP and the notes of
// the normal index. Allocates only work arrays kept from pass to pass: the division cells when the lattice
// grows and the table of the cells' steps when the cells grow.
#include "app/kernel/move_open_lattice.h"

#include "app/kernel/molecule_store.h"
#include "app/kernel/move_bookkeeping.h"
#include "app/state/cells.h"
#include "app/state/run.h"
#include "base/prefetch.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace move_detail {

namespace {

// What the open-lattice loop reads for every move and nothing in a pass changes: per axis the 4-byte
// clip limit, the box, the lattice terms and the interval of fractions in which a point's division is
// known from its product alone; the storage of the cells' time steps.
// The per-axis terms have a fourth entry, so that the three axes' tests can be made together, four 4-byte
// or two 8-byte lanes at a time (see open_move); in the fourth lane a point 0 moved by 0 passes them all.
struct OpenLattice {
    alignas(16) float clip[4];  // largest 4-byte value <= clip_limit: |d| > clip[a] iff |d| > clip_limit[a]
    alignas(16) float box_low[4], box_high[4];  // XMIN, YMIN, ZMIN; XMAX, YMAX, ZMAX
    alignas(16) double shift[4];                // GEOMETRY_TOLERANCE - XMIN, - YMIN, - ZMIN
    alignas(16) double per_length[4];           // divisions per length
    alignas(16) double count[4];                // divisions as reals
    alignas(16) double mid[4], half[4];         // see open_lattice
    alignas(16) double index_stride[4];      // 1, nx, nx ny: the division cells' strides (see division_cells)
    alignas(16) uint64_t magnitude_bits[2];  // all but the sign bit of an 8-byte real, twice (for |f - mid|)
    // The same lattice in 4-byte reals for prefetch_division_cell's hint: shift and per_length, the last
    // division (count - 1) and the strides; the fourth lane's terms 0.
    alignas(16) float hint_shift[4], hint_per_length[4], hint_last[4], hint_stride[4];
    const float* step;           // the time step of cell c at step[(c - 1) step_stride]
    std::ptrdiff_t step_stride;  // CELL_DATA's rows, or 1 in the table of passed_by_steps
};

// The largest 4-byte value not above x: a 4-byte f lies above x exactly when it lies above that value.
float float_at_or_below(double x)
{
    float f = static_cast<float>(x);
    if (double(f) > x)
        f = std::nextafter(f, -HUGE_VALF);
    return f;
}

// The end point's division on one axis in a lattice of open divisions, from the product t of the
// path step's rule (with the tolerance) alone, when it also gives the division of the rule without the
// tolerance (FIND_CELL's): the fraction f of t lies more than 2 (QUOTIENT_NEAR + start margin) inside
// (tol divisions_per_length, 1), so that t and t less tol divisions_per_length (whose exact values lie
// within far less than that margin of the computed ones: see open_axis_divisions) truncate alike and
// both quotient rules give the same index. Then a path within one division and a path across
// divisions find the same cell, and the start point's division need not be known. The test is
// |f - mid| < half. The product is formed as (c + (tol - low)) divisions_per_length, one sum fewer than
// the rule's ((c + tol) - low): the two differ by a few units in the last place, far within the margin.
OpenLattice open_lattice(const MovePass& pass, const float* steps)
{
    const LatticeSteps& L = pass.L;
    const auto& B = BOX;
    const auto& CD = CELLS.CELL_DATA;
    OpenLattice o{};
    const float box_low[3] = {B.XMIN, B.YMIN, B.ZMIN}, box_high[3] = {B.XMAX, B.YMAX, B.ZMAX};
    for (int a = 0; a < 3; ++a) {
        o.clip[a] = float_at_or_below(pass.clip_limit[a]);
        o.box_low[a] = box_low[a];
        o.box_high[a] = box_high[a];
        o.shift[a] = L.tol - L.low[a];
        o.per_length[a] = L.divisions_per_length[a];
        o.count[a] = L.division_count[a];
        const double margin = 0.5 - pass.start_half[a];  // 2 (QUOTIENT_NEAR + start margin)
        const double lo = L.tol * L.divisions_per_length[a] + margin, hi = 1.0 - margin;
        o.mid[a] = 0.5 * (lo + hi);
        o.half[a] = lo < hi ? 0.5 * (hi - lo) : 0.0;
    }
    o.index_stride[0] = 1.0;
    o.index_stride[1] = L.divisions[0];
    o.index_stride[2] = double(L.divisions[0]) * L.divisions[1];
    for (int a = 0; a < 3; ++a) {
        o.hint_shift[a] = static_cast<float>(o.shift[a]);
        o.hint_per_length[a] = static_cast<float>(o.per_length[a]);
        o.hint_last[a] = static_cast<float>(o.count[a] - 1.0);
        o.hint_stride[a] = static_cast<float>(o.index_stride[a]);
    }
    // The fourth lane: 0 lies inside, and in the first division, the rest of its terms being 0.
    o.box_low[3] = -1.0f;
    o.box_high[3] = 1.0f;
    o.count[3] = 1.0;
    o.half[3] = 1.0;
    o.magnitude_bits[0] = o.magnitude_bits[1] = 0x7fffffffffffffff;
    o.step = steps ? steps : CD.data() + (CELL_TIME_STEP - 1);
    o.step_stride = steps ? 1 : CD.extent(1);
    return o;
}

// Whether the end point's division on axis a is known from its product (see open_lattice); if so,
// that division, as its index less 1 in `below`.
inline bool open_division(const OpenLattice& o, int a, float c, int& below)
{
    const double t = (double(c) + o.shift[a]) * o.per_length[a];
    const int k = static_cast<int>(t);
    below = k;
    return t < o.count[a] && std::fabs((t - k) - o.mid[a]) < o.half[a];
}

// A move of the open-lattice loop: the end point P + U DTIM and its division.
struct OpenMove {
    __m128 end;        // x, y, z, and a fourth lane not looked at
    __m128i below_xy;  // the division indices less 1 of x and y (first two lanes)
    __m128i below_zw;  // that of z (first lane)
    int division;      // the division cells' subscript of that division
};

// The three 4-byte values at p in the first three lanes (no more is read: p may end its storage).
inline __m128 load_xyz(const float* p)
{
    double xy;
    std::memcpy(&xy, p, sizeof xy);
    return _mm_movelh_ps(_mm_castpd_ps(_mm_set_sd(xy)), _mm_load_ss(p + 2));
}

// All but the sign bit of a 4-byte real in the three axes' lanes (the fourth lane's magnitude is 0).
alignas(16) constexpr uint32_t FLOAT_MAGNITUDE[4] = {0x7fffffff, 0x7fffffff, 0x7fffffff, 0};

// open_division on two axes, one per 8-byte lane, at index a of the OpenLattice terms: the lanes whose
// division is known are all ones; the truncated products (the indices less 1) go to `below`, their
// values as reals to `below_real`.
inline __m128d open_divisions(const OpenLattice& o, int a, __m128 c, __m128i& below, __m128d& below_real)
{
    const __m128d t =
        _mm_mul_pd(_mm_add_pd(_mm_cvtps_pd(c), _mm_load_pd(o.shift + a)), _mm_load_pd(o.per_length + a));
    below = _mm_cvttpd_epi32(t);
    below_real = _mm_cvtepi32_pd(below);
    const __m128d off_mid = _mm_sub_pd(_mm_sub_pd(t, below_real), _mm_load_pd(o.mid + a));
    const __m128d magnitude =
        _mm_and_pd(off_mid, _mm_load_pd(reinterpret_cast<const double*>(o.magnitude_bits)));
    return _mm_and_pd(_mm_cmplt_pd(t, _mm_load_pd(o.count + a)),
                      _mm_cmplt_pd(magnitude, _mm_load_pd(o.half + a)));
}

// The end point P + U DTIM of a molecule at P with velocity U moved for DTIM, into m; returns whether, on
// every axis, the displacement is within the clip (clip_displacement cuts none), the end point lies
// strictly inside the box (inside_box) and its division is known from its product (open_division), and
// if so, the end point's division in m. The three axes are tested at once, each lane making one axis's
// operations of those rules in the same precision, so every value and every outcome is theirs (as each
// test only reads, making all of them changes nothing). The displacement d = float(double(u) DTIM) is
// formed as the 4-byte product u DTIM: the product of two 4-byte values is exact in 8 bytes, so both
// round it once to 4 bytes, alike. The fourth lane moves 0 by 0 DTIM, which passes every test while
// DTIM is finite; when it is not, the x lane fails (its |d| exceeds the clip, or its end point is not a
// number), so the fourth lane never decides. The division cells' subscript i + nx j + nx ny k of
// indices less 1 is formed in 8-byte reals, exact for whole numbers this small. (x86-64 has SSE2
// everywhere: this is the only form.)
inline bool open_move(const OpenLattice& o, const float* P, const float* U, float DTIM, OpenMove& m)
{
    const __m128 d = _mm_mul_ps(load_xyz(U), _mm_set1_ps(DTIM));
    const __m128 c = _mm_add_ps(load_xyz(P), d);
    m.end = c;
    // !(|d| > clip), c > box_low and c < box_high.
    const __m128 magnitude = _mm_and_ps(d, _mm_load_ps(reinterpret_cast<const float*>(FLOAT_MAGNITUDE)));
    const __m128 in_box = _mm_and_ps(
        _mm_and_ps(_mm_cmpngt_ps(magnitude, _mm_load_ps(o.clip)), _mm_cmpgt_ps(c, _mm_load_ps(o.box_low))),
        _mm_cmplt_ps(c, _mm_load_ps(o.box_high)));
    // open_division, x and y in one register, z (and the fourth lane) in the other.
    __m128d real_xy, real_zw;
    const __m128d known_xy = open_divisions(o, 0, c, m.below_xy, real_xy);
    const __m128d known_zw = open_divisions(o, 2, _mm_movehl_ps(c, c), m.below_zw, real_zw);
    const __m128d terms = _mm_add_pd(_mm_mul_pd(real_xy, _mm_load_pd(o.index_stride)),
                                     _mm_mul_pd(real_zw, _mm_load_pd(o.index_stride + 2)));
    // The high lane brought down by an integer shuffle, which needs no copy of `terms` first.
    const __m128d high =
        _mm_castsi128_pd(_mm_shuffle_epi32(_mm_castpd_si128(terms), _MM_SHUFFLE(1, 0, 3, 2)));
    m.division = _mm_cvttsd_si32(_mm_add_sd(terms, high));
    // The low half of each 8-byte lane's mask, x, y, z, w, beside the 4-byte lanes' masks.
    const __m128 known =
        _mm_shuffle_ps(_mm_castpd_ps(known_xy), _mm_castpd_ps(known_zw), _MM_SHUFFLE(2, 0, 2, 0));
    return _mm_movemask_ps(_mm_and_ps(in_box, known)) == 15;
}

// Asks for the entry of the division cells (see division_cells) that the common move of a molecule now at
// P reads, taken at P itself: most moves end in the division they start in. The table is larger than the
// first caches and read at random while the store is not in the order of place. A hint only: the index it
// forms lies in the table, and no result changes.
inline void prefetch_division_cell(const OpenLattice& o, const int32_t* cells, const float* P)
{
    // The three axes at once in 4-byte reals (the fourth lane adds 0 times a stride of 0): a hint may
    // miss the division by one where a product rounds across a whole number. Each product is clamped to
    // [0, count - 1] before the conversion, the product first in the maximum so that a NaN gives 0; the
    // whole numbers and their sum are exact below 2^24 divisions.
    const __m128 t =
        _mm_mul_ps(_mm_add_ps(load_xyz(P), _mm_load_ps(o.hint_shift)), _mm_load_ps(o.hint_per_length));
    const __m128 b = _mm_min_ps(_mm_max_ps(t, _mm_setzero_ps()), _mm_load_ps(o.hint_last));
    const __m128 terms = _mm_mul_ps(_mm_cvtepi32_ps(_mm_cvttps_epi32(b)), _mm_load_ps(o.hint_stride));
    const __m128 pairs = _mm_add_ps(terms, _mm_movehl_ps(terms, terms));  // x + z, y + 0
    const std::ptrdiff_t division =
        _mm_cvttss_si32(_mm_add_ss(pairs, _mm_shuffle_ps(pairs, pairs, _MM_SHUFFLE(1, 1, 1, 1))));
    prefetch_line(cells + division);
}

// The division index less 1 of m's end point on axis a.
inline int below(const OpenMove& m, int a)
{
    const __m128i v = a == 0   ? m.below_xy
                      : a == 1 ? _mm_shuffle_epi32(m.below_xy, _MM_SHUFFLE(1, 1, 1, 1))
                               : m.below_zw;
    return _mm_cvtsi128_si32(v);
}

// The end point of m, x, y, z, into P.
inline void end_point(const OpenMove& m, float* P)
{
    const __m128 c = m.end;
    const double xy = _mm_cvtsd_f64(_mm_castps_pd(c));
    std::memcpy(P, &xy, sizeof xy);
    _mm_store_ss(P + 2, _mm_movehl_ps(c, c));
}

}  // namespace

// Whether every division has a code of 1 or more: no surface reaches any, and all lie in the flow.
bool every_division_open()
{
    const auto& INFO = DIVISIONS.DIVISION_INFO;
    const auto& B = BOX;
    for (int i = 1; i <= B.DIVISIONS_X; ++i)
        for (int j = 1; j <= B.DIVISIONS_Y; ++j)
            for (int k = 1; k <= B.DIVISIONS_Z; ++k)
                if (INFO(DIVISION_CODE, k, j, i) < 1)
                    return false;
    return true;
}

// Open neighbourhoods: whether a division and every division beside it (the up to 26 that share a
// face, an edge or a corner with it) have a code of 1 or more, one byte per division in the order of
// ELEMENT_CELL's division subscripts (z fastest). A path of one sub-step, at most a division width less
// the tolerance per axis, whose end point lies well inside such a division (open_division) starts in it
// or in one beside it, so every division that the general path would examine is open. With `every_open`
// each division counts as open. Returns false when the tables do not agree on the divisions.
bool open_neighbourhoods(const LatticeTables& t, bool every_open, std::vector<uint8_t>& open)
{
    const auto& INFO = DIVISIONS.DIVISION_INFO;
    const auto& EC = DIVISIONS.ELEMENT_CELL;
    const int nz = EC.extent(1), ny = EC.extent(2), nx = EC.extent(3);
    if (!t.info || !t.cells || INFO.extent(2) != nz || INFO.extent(3) != ny || INFO.extent(4) != nx)
        return false;
    const std::size_t count = std::size_t(nx) * ny * nz;
    open.resize(count);
    std::size_t n = 0;
    for (int i = 1; i <= nx; ++i)
        for (int j = 1; j <= ny; ++j)
            for (int k = 1; k <= nz; ++k)
                open[n++] = every_open || division_code(t, i, j, k) >= 1;
    if (every_open)
        return true;
    std::vector<uint8_t> swept(count);
    // The least of each division and its neighbours along one axis (stride between neighbours, count
    // along the axis, and the divisions of one step of the next axis), into `to`.
    auto sweep = [count](const std::vector<uint8_t>& from, std::vector<uint8_t>& to, std::size_t stride,
                         int along) {
        for (std::size_t m = 0; m < count; ++m) {
            const int c = static_cast<int>((m / stride) % along);
            uint8_t v = from[m];
            if (c > 0)
                v &= from[m - stride];
            if (c + 1 < along)
                v &= from[m + stride];
            to[m] = v;
        }
    };
    sweep(open, swept, 1, nz);
    sweep(swept, open, std::size_t(nz), ny);
    sweep(open, swept, std::size_t(nz) * ny, nx);
    open.swap(swept);
    return true;
}

// A division's entry of the division cells (see division_cells) when its elements differ in cell.
constexpr int32_t ELEMENTS_DIFFER = -1;

// Division cells: what the open-lattice loop needs of a division, in one 4-byte entry per division, x
// fastest (the order in which the cells are made around the divisions' nodes, and so the order of the
// molecules of a fresh fill, and the order in which a pass meets them): the cell of its elements when the
// division has an open neighbourhood and every element of it has that one cell (a cell number, 1 or more);
// ELEMENTS_DIFFER when it has an open neighbourhood and its elements' cells differ; 0 otherwise (the
// general way). One entry replaces the neighbourhood byte and the element's cell, whose table spreads
// the elements of one division over as many blocks as it has elements: a move then reads one entry of
// a table an eighth the size (with 2 x 2 x 2 elements), which stays in the cache far more often.
// Returns null when the tables and the lattice do not agree on the divisions. The entries are a work
// array of the move, kept between passes.
const int32_t* division_cells(const LatticeTables& t, const LatticeSteps& L, bool every_open)
{
    std::vector<uint8_t> open;  // made anew with the entries, which alone are kept
    static std::vector<int32_t> cells;
    const auto& EC = DIVISIONS.ELEMENT_CELL;
    const int nz = EC.extent(1), ny = EC.extent(2), nx = EC.extent(3);
    if (nx != L.divisions[0] || ny != L.divisions[1] || nz != L.divisions[2] ||
        !open_neighbourhoods(t, every_open, open))
        return nullptr;
    const int ez = EC.extent(4), ey = EC.extent(5), ex = EC.extent(6);
    const std::size_t count = std::size_t(nx) * ny * nz;
    const std::size_t elements = std::size_t(ex) * ey * ez;
    cells.resize(count);
    std::size_t n = 0;  // division (i, j, k) in ELEMENT_CELL's order
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k, ++n) {
                int32_t& entry = cells[i + std::size_t(nx) * (j + std::size_t(ny) * k)];
                if (!open[n]) {
                    entry = 0;
                    continue;
                }
                // ELEMENT_CELL(k, j, i, e...) lies `count` entries from the same division's entry of the
                // element before it.
                const int32_t first = t.cells[n];
                bool same = true;
                for (std::size_t e = 1; e < elements && same; ++e)
                    same = t.cells[n + e * count] == first;
                entry = !same ? ELEMENTS_DIFFER : first >= 1 ? first : 0;
            }
    return cells.data();
}

// The cells' time steps in a table of their own, 4 bytes a cell instead of a row of CELL_DATA, for the
// open-lattice loop while molecules are passed by: the few molecules that a pass then tests lie in cells
// anywhere, and a table of a fourteenth the span stays far more often in the cache and in the address
// translation's. Made in the first pass with counts outstanding after a pass without or one that did not
// follow the last, and kept while the passes follow one another with counts outstanding, in which the
// cells' steps stay as they are (as the counts themselves require: see above). Null in every other pass,
// which reads CELL_DATA. A work array of the move, kept between passes.
const float* passed_by_steps(bool follows)
{
    static std::vector<float> steps;
    static bool made = false;  // steps holds the cells' steps of this run of passes
    if (!follows || !skips_outstanding()) {
        made = false;
        return nullptr;
    }
    if (!made) {
        const auto& C = CELLS;
        steps.resize(std::size_t(std::max(C.CELL_COUNT, 0)));
        for (int c = 1; c <= C.CELL_COUNT; ++c)
            steps[std::size_t(c - 1)] = C.CELL_DATA(CELL_TIME_STEP, c);
        made = true;
    }
    return steps.data();
}

// MOVE_MOLECULES in a pass with `open_paths`: the molecules' turns as the general loop takes them, with
// the common move (that of move_on_open_path whose end point lies well inside its division on every
// axis, a division of an open neighbourhood unless every division is open, with a cell: the entry of
// `cells`, the division cells, or of ELEMENT_CELL where the division's elements differ) made here on the
// store's raw rows, whose pointers are read again after every move that goes the general way (which may grow
// the store); every other move goes the general way (move_on_open_path, then move_for_time_on) after the
// writes this loop holds back are made: MOVE_COUNT, and the present division and element, which only the last
// move's values reach (see open_move for the displacement). SKIPPING is skips_outstanding() of the pass: the
// loop is made for either, so that a pass in which every molecule moves carries none of the work of passing
// molecules by.
template <bool CONTINUOUS, bool SKIPPING>
void open_lattice_loop(double TIME, const MovePass& pass, const int32_t* cells, const float* steps,
                       uint8_t* skip)
{
    auto& M = MOLECULES;
    const OpenLattice o = open_lattice(pass, steps);
    float* pos = nullptr;
    const float* pv = nullptr;
    int* ip = nullptr;
    double* mol_time = nullptr;
    std::ptrdiff_t pv_rows = 0, ip_rows = 0;
    int NM = 0;  // MOLECULES.NM, which only the general way changes
    auto read_rows = [&] {
        pos = M.MOL_POS.data();
        pv = M.PV.data();
        ip = M.IP.data();
        mol_time = M.MOL_TIME.data();
        pv_rows = M.PV.extent(1);
        ip_rows = M.IP.extent(1);
        NM = M.NM;
    };
    read_rows();
    const double per_dtm = skip_rate(RUN.DTM);
    double moves = 0.0;  // MOVE_COUNT not yet added
    int held = 0;        // the last molecule moved here, whose division is the present one (0: none)
    auto write_held = [&] {
        RUN.MOVE_COUNT += moves;
        moves = 0.0;
        if (held != 0) {
            // Its division as the move found it, from the position it was given.
            const float* P = pos + 3 * std::ptrdiff_t(held - 1);
            int below[3];
            for (int a = 0; a < 3; ++a)
                open_division(o, a, P[a], below[a]);
            int e[3];
            set_present_element(pass, P, {below[0] + 1, below[1] + 1, below[2] + 1}, e);
            held = 0;
        }
    };
    // The address of the time step of a cell, o.step[(cell - 1) o.step_stride], formed in integers
    // from the cell number alone. A later molecule's is asked for as prefetch_cell_time_step does, so
    // that a cell number out of range (which a molecule in the store never has) would only ask for a
    // useless line: a prefetch never faults.
    const std::uintptr_t step_bytes = sizeof(float) * std::uintptr_t(o.step_stride);
    const std::uintptr_t step_address = reinterpret_cast<std::uintptr_t>(o.step) - step_bytes;
    auto step_at = [=](int cell) { return step_address + step_bytes * std::uintptr_t(cell); };
    Lookahead ahead;
    auto ask_rows = [&](int far) { prefetch_molecule_rows(ip, ip_rows, mol_time, pos, pv, pv_rows, far); };
    auto ask_step = [&](int far) {
        prefetch_line(reinterpret_cast<const void*>(step_at(ip[ip_rows * (far - 1) + (IP_CELL - 1)])));
        if (SKIPPING)
            prefetch_division_cell(o, cells, pos + 3 * std::ptrdiff_t(far - 1));
    };
    // While molecules are passed by, the molecules present at the start that the pass tests are listed
    // first (list_due_candidates); the pass takes them in order, then the molecules added since, one slot
    // after the other as next_to_test finds them. `low`, the lowest NM the pass has reached, parts the
    // store: the slots ahead of the pass up to `low` hold molecules present at the start, those above it
    // molecules added in this pass (a product is appended at NM + 1 > low; a removal while NM is above
    // low moves an added molecule, at low an original one, and only then does low fall). A removal puts
    // the last molecule into the slot in hand: that one is tested when its count was 0 at the start (it
    // was listed: the last of the list left), or, added in this pass, when its count is 0 now; otherwise
    // it is passed by (a molecule added in this pass counted down now, as next_to_test does). So every
    // molecule is considered once, in the order of a pass that reads every clock.
    int low = NM;
    int listed = SKIPPING ? list_due_candidates(skip, NM) : 0;
    const int32_t* const due = due_list.data();
    int taken = 0;    // listed molecules taken so far
    int beyond = 0;   // the last slot above low taken (0: none yet)
    int revisit = 0;  // a slot to take again before the next one (0: none)
    if (SKIPPING) {
        // Room for a note of every molecule listed, and of one taken again after the general way (which
        // makes room anew for those left).
        make_room_for_notes(listed + 1);
        for (int i = 0; i < std::min(listed, ROWS_DISTANCE); ++i)
            ask_rows(due[i]);
    }
    for (int N = 0;;) {
        if (!SKIPPING) {
            if (++N > NM)
                break;
            ahead.come_to(N, skip, false, NM, ask_rows, ask_step);
        } else if (revisit != 0) {
            N = revisit;
            revisit = 0;
        } else if (taken < listed) {
            N = due[taken++];
            // Hints only: the rows of the molecule listed ROWS_DISTANCE ahead, the step of the one
            // STEP_DISTANCE ahead (its cell number read from the rows asked for before).
            if (taken - 1 + ROWS_DISTANCE < listed)
                ask_rows(due[taken - 1 + ROWS_DISTANCE]);
            if (taken - 1 + STEP_DISTANCE < listed && due[taken - 1 + STEP_DISTANCE] <= NM)
                ask_step(due[taken - 1 + STEP_DISTANCE]);
        } else {
            N = next_to_test(skip, std::max(beyond, low) + 1, NM);
            if (N > NM)
                break;
            beyond = N;
        }
        const std::ptrdiff_t column = N - 1;  // of molecule N in the store's arrays
        int* ipN = ip + ip_rows * column;
        int NCI = ipN[IP_CELL - 1];
        const float DTC = *reinterpret_cast<const float*>(step_at(NCI));
        double& clock = mol_time[column];
        float DTIM;
        const Turn turn = take_turn(TIME, clock, DTC, DTIM);
        if (turn == Turn::NOT_DUE) {
            pass_by(skip, N, clock, DTC, TIME, per_dtm);
            continue;
        }
        moves += 1.0;
        if (turn == Turn::HELD) [[unlikely]]
            continue;
        float* P = pos + 3 * column;
        OpenMove move;
        if (open_move(o, P, pv + pv_rows * column, DTIM, move)) [[likely]] {
            int CN = cells[move.division];
            if (CN == ELEMENTS_DIFFER) {
                // The element within the division, as both cell searches find it.
                const int i = below(move, 0), j = below(move, 1), k = below(move, 2);
                float P1[3];
                end_point(move, P1);
                int e[3];
                elements_of(pass, P1, {i + 1, j + 1, k + 1}, e);
                CN = element_cell(pass.tables, i + 1, j + 1, k + 1, e);
            }
            if (CN >= 1) [[likely]] {
                // Noted only while molecules are passed by: a pass that tests every molecule drops the
                // kept counts (see MOVE_MOLECULES), and its loop then holds no call that would make the
                // compiler keep its registers in memory.
                write_cell<CONTINUOUS, SKIPPING>(ipN[IP_CELL - 1], N, NCI, CN);
                end_point(move, P);
                held = N;
                // While molecules are passed by: the passes it may now be passed by, from its new cell's
                // step, as move_if_due sets them (otherwise the next pass would read its rows only to find
                // it not due). While none is, every molecule moves every pass, as it will in the next.
                if (SKIPPING) {
                    const float step = CN == NCI ? DTC : *reinterpret_cast<const float*>(step_at(CN));
                    pass_by(skip, N, clock, step, TIME, per_dtm);
                }
                continue;
            }
        }
        write_held();
        // The general way works on copies of the slot and the cell, so that the loop's own need not be
        // kept in memory for it.
        int II = MOVE_PENDING;
        int n = N, nci = NCI;
        if (!move_on_open_path(n, nci, DTIM, pass))
            move_for_time_on(n, nci, DTIM, II, pass);
        read_rows();
        skip = skips_for_store();
        if (SKIPPING)
            make_room_for_notes(listed - taken + 1);
        if (n == N) {
            // Still in slot N (not removed): its count as for the common move.
            if (SKIPPING)
                pass_by(skip, N, M.MOL_TIME(N), CELLS.CELL_DATA(CELL_TIME_STEP, M.IP(IP_CELL, N)), TIME,
                        per_dtm);
        } else if (!SKIPPING) {
            N = n;  // slot N again, which holds the molecule that was last
        } else if (const int from = last_removal_source; from > low) {
            // Added in this pass: as next_to_test finds it in slot N.
            if (skip[N - 1] == 0)
                revisit = N;
            else
                --skip[N - 1];
        } else if (from != 0 && taken < listed && due[listed - 1] == from) {
            // Listed: the last of the list left, taken now in slot N.
            --listed;
            revisit = N;
        }
        low = std::min(low, NM);
    }
    write_held();
}

void move_in_open_lattice(double TIME, const MovePass& pass, const int32_t* cells, const float* steps,
                          uint8_t* skip, bool skipping)
{
    using Loop = void (*)(double, const MovePass&, const int32_t*, const float*, uint8_t*);
    static constexpr Loop loops[2][2] = {{open_lattice_loop<false, false>, open_lattice_loop<false, true>},
                                         {open_lattice_loop<true, false>, open_lattice_loop<true, true>}};
    loops[pass.continuous][skipping](TIME, pass, cells, steps, skip);
}

}  // namespace move_detail
