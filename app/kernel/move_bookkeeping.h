// The bookkeeping of the molecule move's passes: the counts of the passes in which a molecule surely is
// not due (MOL_SKIP, kept as pass_counts.h describes), the list of the molecules a pass tests, and the
// look-ahead that asks the memory for their rows before their turns. Internal to the move.
#ifndef QR4T_APP_KERNEL_MOVE_BOOKKEEPING_H
#define QR4T_APP_KERNEL_MOVE_BOOKKEEPING_H

#include "app/kernel/pass_counts.h"
#include "app/state/cells.h"
#include "app/state/molecules.h"
#include "base/prefetch.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace move_detail {

// ---- Molecules passed by. MOL_SKIP(n) holds the passes in which molecule n, with its clock in a cell of
// step DTC, surely is not due after its turn (moved or found not due), and counts down in each pass that
// passes the molecule by without reading its clock or its cell. The conditions of the counts are the
// cells' data, the clocks' store and the division codes (another store or cell table sets every count to
// 0). A slot opened for a new molecule gets 0, a copied molecule the count of its original.

extern PassCounts molecule_counts;  // the bookkeeping of MOL_SKIP

// MOL_SKIP sized anew to the store: the counts kept, new slots 0.
void resize_skips();

// MOL_SKIP sized to the store, which a move may have grown.
inline uint8_t* skips_for_store()
{
    if (MOLECULES.MOL_SKIP.size() != MOLECULES.MOL_TIME.size())
        resize_skips();
    return MOLECULES.MOL_SKIP.data();
}

// MOL_SKIP for the pass at TIME, every count 0 unless this pass follows the last one; `follows` tells
// which.
uint8_t* prepare_skips(double TIME, bool& follows);

// Whether any count may be above 0 in this pass (after prepare_skips).
inline bool skips_outstanding()
{
    return molecule_counts.outstanding();
}

// Notes the conditions of the pass just made at TIME, under which the counts were set.
void end_skips(double TIME);

// Sets the count of molecule N after its turn at TIME, with clock `clock` in a cell of step DTC.
inline void pass_by(uint8_t* skip, int N, double clock, float DTC, double TIME, double per_dtm)
{
    molecule_counts.set(skip, N, clock, DTC, TIME, per_dtm);
}

constexpr uint64_t SKIP_HIGHS = 0x8080808080808080ULL;  // the high bit of each count in a word

// The place (0 .. 7) in w of its first count that is 0, or 8 when none is. (w - SKIP_ONES) & ~w flags the
// high bit of every byte that is 0, and of no byte below the first one that is (a byte above it may be
// flagged through the borrow): the lowest flag is the first 0.
inline int first_zero_count(uint64_t w)
{
    const uint64_t zeros = (w - SKIP_ONES) & ~w & SKIP_HIGHS;
    return zeros == 0 ? 8 : std::countr_zero(zeros) / 8;
}

// From molecule N on, counts down the molecules passed by in this pass, eight at a time; returns the
// first one to be tested (NM + 1 when none is left).
inline int next_to_test(uint8_t* skip, int N, int NM)
{
    if (N <= NM && skip[N - 1] == 0)  // the common case while every molecule moves every pass
        return N;
    while (N + 7 <= NM) {
        uint64_t w;
        std::memcpy(&w, skip + (N - 1), sizeof w);
        const int z = first_zero_count(w);
        // The counts before the first 0 are 1 or more: one subtraction counts them all down.
        w -= z == 8 ? SKIP_ONES : SKIP_ONES & ((uint64_t(1) << (8 * z)) - 1);
        std::memcpy(skip + (N - 1), &w, sizeof w);
        if (z < 8)
            return N + z;
        N += 8;
    }
    while (N <= NM && skip[N - 1] != 0) {
        --skip[N - 1];
        ++N;
    }
    return N;
}

// The first molecule from m on whose count is 0 (NM + 1 when none is), the counts left as they are.
inline int next_zero_count(const uint8_t* skip, int m, int NM)
{
    for (; m + 7 <= NM; m += 8) {
        uint64_t w;
        std::memcpy(&w, skip + (m - 1), sizeof w);
        const int z = first_zero_count(w);
        if (z < 8)
            return m + z;
    }
    while (m <= NM && skip[m - 1] != 0)
        ++m;
    return m;
}

// Counts down, in one sweep before a pass with counts outstanding, the count of every molecule 1 .. NM
// that is above 0, and lists those whose count is 0 at the start of due_list (as many as it returns), in
// increasing number: the molecules the pass will test among those present at its start, as next_to_test
// finds them while the pass goes along (no count of a molecule ahead of the pass changes before the pass
// reaches it: a removal copies the last molecule into the slot in hand), by list_zero_counts.
//
// The list has room for every molecule and a STEP more, and is made anew only when the store has grown
// past it: a pass tests a fraction of the molecules, which jumps from tens of thousands to most of the
// store in some passes after the steps adapt, and the room's fresh pages are written only as far as the
// list reaches (a list grown by doubling wrote each larger room whole and copied the last into it, about
// 20 ms in such a pass, where a page written the first time is costly).
extern Array<int32_t, 1> due_list;
int list_due_candidates(uint8_t* skip, int NM);

// How many molecules to be tested ahead of the one being moved the memory is asked for their own rows
// (IP, MOL_TIME, MOL_POS, PV), and how many ahead, once their IP row has arrived, for the time step of
// their cell. While every molecule is tested the rows are read in the order of the store, which the
// memory's own look-ahead follows, and the step is asked for SEQUENTIAL_DISTANCE molecules ahead.
constexpr int ROWS_DISTANCE = 24;
constexpr int STEP_DISTANCE = 12;
constexpr int SEQUENTIAL_DISTANCE = 32;
static_assert(STEP_DISTANCE < ROWS_DISTANCE);

// The molecules that a pass will test next, found ahead of the pass: a molecule whose count is 0 when
// the pass has not yet reached it is tested (the pass counts down only the others). While counts are
// outstanding a pass tests a few of the molecules, spread over the store, each of whose rows then lies
// in a line of its own; keeping ROWS_DISTANCE of those ahead, rather than looking a fixed number of
// slots ahead, asks for the lines of every molecule that is tested and of no other. The step of a
// molecule's cell is asked for in a second stage, STEP_DISTANCE tests ahead, when its cell number can be
// read without waiting. All of it is a hint: nothing is written, and a molecule found ahead that a
// removal or a reordering has replaced since only asks for a useless line.
struct Lookahead {
    static constexpr int RING = 32;  // found molecules kept for the second stage (a power of 2)
    static_assert(RING > ROWS_DISTANCE - STEP_DISTANCE);
    int ring[RING];
    int last = 0;    // the last molecule found ahead (0: none yet)
    int found = 0;   // molecules found ahead
    int tested = 0;  // molecules the pass has come to

    // Notes that the pass comes to molecule N; calls rows(m) for each molecule m found ahead of it until
    // ROWS_DISTANCE are, and step(m) for the one STEP_DISTANCE tests ahead.
    template <class Rows, class Step>
    void come_to(int N, const uint8_t* skip, bool skipping, int NM, Rows rows, Step step)
    {
        if (!skipping) {  // every molecule is tested, in the order of the store
            if (N + SEQUENTIAL_DISTANCE <= NM)
                step(N + SEQUENTIAL_DISTANCE);
            return;
        }
        ++tested;
        while (found < tested + ROWS_DISTANCE && last < NM) {
            const int m = next_zero_count(skip, std::max(last, N) + 1, NM);
            last = m;
            ring[found % RING] = m;
            ++found;
            if (m <= NM)
                rows(m);
        }
        const int near = tested + STEP_DISTANCE;  // its place among the molecules found
        if (near <= found) {
            const int m = ring[(near - 1) % RING];
            if (m <= NM)
                step(m);
        }
    }
};

// Asks for the rows of molecule m that its turn reads (IP, MOL_TIME, the position and the velocity;
// the first and last byte of the 12 of each of the last two, which may straddle two lines).
inline void prefetch_molecule_rows(const int32_t* ip, std::ptrdiff_t ip_rows, const double* mol_time,
                                   const float* pos, const float* pv, std::ptrdiff_t pv_rows, int m)
{
    const std::ptrdiff_t n = m - 1;
    prefetch_line(ip + ip_rows * n + (IP_CELL - 1));
    prefetch_line(mol_time + n);
    prefetch_line(pos + 3 * n);
    prefetch_line(pos + 3 * n + 2);
    prefetch_line(pv + pv_rows * n);
    prefetch_line(pv + pv_rows * n + 2);
}

// The store holds the molecules in no order of place, so the time step of a molecule's cell lies
// anywhere in memory; asking for it ahead lets the loads overlap (a hint only: nothing is written and
// no result changes). The lattice entries of the divisions are not asked for: they are few enough to
// stay in the cache, and working out a molecule's division ahead costs more than it saves.
inline void prefetch_cell_time_step(int far)
{
    const int cell = MOLECULES.IP(IP_CELL, far);
    if (cell >= 1 && cell <= CELLS.CELL_COUNT)
        prefetch_line(&CELLS.CELL_DATA(CELL_TIME_STEP, cell));
}

}  // namespace move_detail

#endif
