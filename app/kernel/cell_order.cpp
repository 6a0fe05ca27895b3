// The molecule store kept in cell order (see cell_order.h).
//
// Molecules are appended at the end of the store and a removal moves the last molecule into the gap,
// so as a run goes on a cell's molecules scatter over the whole store and every phase that walks the
// cells reads them from all over memory. Renumbering them in the order of the index puts each cell's
// molecules side by side again, and neighbouring cells next to each other.
#include "app/kernel/cell_order.h"

#include "app/kernel/cell_index.h"
#include "app/state/cells.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "base/list_io.h"
#include "base/units.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr int NEAR_NUMBERS = 64;   // neighbours whose numbers differ by at most this count as in order
constexpr int SAMPLE_STRIDE = 97;  // list positions sampled by cell_order_share: a cheap look, not a scan

// The renumbering moves the molecule arrays through one scratch of SLICE_BYTES bytes per molecule, in
// slices of at most that many bytes of each molecule's record: MOL_POS as 8 + 4 bytes, PV as 8 + 4 or
// 8 + 8, MOL_TIME and IP rows 2 .. 3 whole. A pass costs much the same whatever its width (it reads the
// array's lines and the new numbers, and writes the scratch at scattered places), so the wider the
// slice, the fewer the passes: 7 for argon where a row at a time took 10. A scratch of 12 bytes, which
// moves MOL_POS and a PV of 3 rows whole, renumbered argon 15 to 20 % faster (a mixture of rotating
// species about as fast), at 4 more bytes per molecule while the scratch lasts, which is when the
// store's memory peaks.
constexpr std::size_t SLICE_BYTES = 8;

// IP row 1 of each molecule n (from 0) set to its slot s (from 0) in the new order, which every pass
// then reads: the molecules taken in increasing number, each goes to the next place of its cell,
// next(|IP(2, n)|), which starts at the cell's start in the index just built; so each molecule lands
// at its list position, and each cell's molecules keep their order. The slots are a permutation of
// 0 .. NM - 1.
void form_new_numbers(int32_t* ip, int ip_rows, int NM, int* next)
{
    const auto& ICELL = CELLS.ICELL;
    for (int K = 1; K <= CELLS.CELL_COUNT; ++K)
        next[K - 1] = ICELL(ICELL_START, K);
    for (std::ptrdiff_t n = 0; n < NM; ++n) {
        int32_t* const column = ip + std::ptrdiff_t(ip_rows) * n;
        column[IP_PLACE - 1] = next[std::abs(column[IP_CELL - 1]) - 1]++;
    }
}

// Bytes [0, BYTES) of every molecule's record of `stride` bytes moved to its slot: written into the
// scratch at the slot, the array read in store order, then copied back in slot order. The store is
// usually close to cell order, so the scattered writes too run nearly in sequence. The slots being a
// permutation, every scratch entry is written before it is read.
template <std::size_t BYTES>
void move_slice(unsigned char* records, std::size_t stride, const int32_t* ip, int ip_rows, int NM,
                unsigned char* scratch)
{
    static_assert(BYTES <= SLICE_BYTES);
    // Unrolled: an entry costs a handful of instructions, of which the loop's own count and test
    // would be a fourth.
#pragma GCC unroll 4
    for (std::ptrdiff_t n = 0; n < NM; ++n)
        std::memcpy(scratch + BYTES * std::size_t(ip[std::ptrdiff_t(ip_rows) * n + IP_PLACE - 1]),
                    records + stride * n, BYTES);
    if (stride == BYTES) {
        std::memcpy(records, scratch, BYTES * std::size_t(NM));
        return;
    }
#pragma GCC unroll 4
    for (std::ptrdiff_t s = 0; s < NM; ++s)
        std::memcpy(records + stride * s, scratch + BYTES * s, BYTES);
}

// Every molecule's record of `bytes` bytes (one molecule array), in slices of 8, 4, 2 and 1 bytes.
void move_records(unsigned char* records, std::size_t bytes, const int32_t* ip, int ip_rows, int NM,
                  unsigned char* scratch)
{
    static_assert(SLICE_BYTES == 8);
    std::size_t at = 0;
    for (; bytes - at >= 8; at += 8)
        move_slice<8>(records + at, bytes, ip, ip_rows, NM, scratch);
    if (bytes - at >= 4) {
        move_slice<4>(records + at, bytes, ip, ip_rows, NM, scratch);
        at += 4;
    }
    if (bytes - at >= 2) {
        move_slice<2>(records + at, bytes, ip, ip_rows, NM, scratch);
        at += 2;
    }
    if (bytes - at == 1)
        move_slice<1>(records + at, bytes, ip, ip_rows, NM, scratch);
}

// IP, moved last since its row 1 holds the slots: rows 2 .. ROWS through the scratch, and row 1 of
// slot s set to s + 1, the identity, which is the index just built under the new numbers.
template <int ROWS>
void move_ip(int32_t* ip, int NM, unsigned char* scratch)
{
    constexpr std::size_t BYTES = sizeof(int32_t) * (ROWS - 1);
    static_assert(IP_PLACE == 1 && BYTES <= SLICE_BYTES);
#pragma GCC unroll 4
    for (std::ptrdiff_t n = 0; n < NM; ++n)
        std::memcpy(scratch + BYTES * std::size_t(ip[ROWS * n]), ip + ROWS * n + 1, BYTES);
#pragma GCC unroll 4
    for (std::ptrdiff_t s = 0; s < NM; ++s) {
        ip[ROWS * s] = int32_t(s) + 1;
        std::memcpy(ip + ROWS * s + 1, scratch + BYTES * s, BYTES);
    }
}

}  // namespace

// cell_order_share: every SAMPLE_STRIDE-th list position is compared with the next.
double cell_order_share()
{
    const auto& IP = MOLECULES.IP;
    const int NM = MOLECULES.NM;
    if (NM < 2)
        return 1.0;
    int near = 0, seen = 0;
    for (int p = 1; p < NM; p += SAMPLE_STRIDE) {
        ++seen;
        if (std::abs(IP(IP_PLACE, p + 1) - IP(IP_PLACE, p)) <= NEAR_NUMBERS)
            ++near;
    }
    return double(near) / seen;
}

// order_molecules_by_cell: slot p takes the molecule listed at position p, IP(1, p). The new number of
// every molecule is formed once, into IP row 1 (whose lists are not read again), from the cells'
// starts and the molecules' cells; then each array moves in slices of up to SLICE_BYTES bytes per
// molecule through one scratch, IP last.
void order_molecules_by_cell()
{
    auto& M = MOLECULES;
    const int NM = M.NM;
    if (NM < 2)
        return;
    // Neither zero-filled nor advised to use huge pages as the state arrays are: every entry is written
    // before it is read, and fresh huge pages for a short-lived block can make the kernel compact
    // memory first (28 and 54 ms for a block of 24 MB late in body_bench's transitional run).
    std::unique_ptr<unsigned char[]> scratch(new (std::nothrow) unsigned char[SLICE_BYTES * std::size_t(NM)]);
    Array<int, 1> next_place;
    if (!scratch || !next_place.allocate(CELLS.CELL_COUNT)) {
        // Memory is short for the scratch: the run goes on with the store as it is.
        write_list(UNIT_DIAG, {"PROGRAM COULD NOT ALLOCATE THE CELL ORDER SCRATCH OF", NM, " MOLECULES"});
        return;
    }
    unsigned char* const bytes = scratch.get();
    int32_t* const ip = M.IP.data();
    const int rows = M.IP_ROWS;
    form_new_numbers(ip, rows, NM, next_place.data());
    auto records = [](auto& array) { return reinterpret_cast<unsigned char*>(array.data()); };
    move_records(records(M.MOL_POS), 3 * sizeof(float), ip, rows, NM, bytes);
    move_records(records(M.PV), M.PV_ROWS * sizeof(float), ip, rows, NM, bytes);
    move_records(records(M.MOL_TIME), sizeof(double), ip, rows, NM, bytes);
    if (GAS.MAX_VIB_MODES > 0)
        move_records(records(M.MOL_VIB_LEVEL), GAS.MAX_VIB_MODES, ip, rows, NM, bytes);
    if (M.MOL_SKIP.size() >= std::size_t(NM))
        move_records(M.MOL_SKIP.data(), 1, ip, rows, NM, bytes);
    if (rows == 3)
        move_ip<3>(ip, NM, bytes);
    else
        move_ip<2>(ip, NM, bytes);
}

void index_molecules_in_cell_order()
{
    update_normal_index();
    if (cell_order_share() < CELL_ORDER_LIMIT)
        order_molecules_by_cell();
}
