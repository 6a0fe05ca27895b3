// Speed of the renumbering of the molecule store in cell order (order_molecules_by_cell), at the size of
// the transitional sphere of body_bench: 1.5 million molecules over 215 thousand cells, MNM a tenth
// larger, MOL_SKIP present. range(0) is the order the store is renumbered from:
// 0: at random, as long after a start with no renumbering;
// 1: decayed: each molecule's cell 2^4 .. 2^13 cells (evenly in the exponent) from its place in cell
//    order, one in fifty anywhere, which moves the molecules as far as body_bench's transitional store
//    is moved at its renumbering (an eighth at most 256 places, a third 257 .. 4096, 45 % up to 65536);
// 2: lightly disturbed: in cell order but one molecule in seven in a neighbouring cell of divisions of
//    60^3 cells, one in a hundred anywhere, as a few passes after a renumbering.
// range(1) is the store's rows: 0 argon (PV 3 rows, IP 2 rows, no vibration), 1 a mixture of rotating
// species with one vibrational mode (PV 4 rows, IP 3 rows). Each iteration starts from the same store
// and index (restored outside the timing). Printed: the time per renumbering and, as the counter
// per_molecule, per molecule; order_share is cell_order_share of the store before.
#include "app/kernel/cell_order.h"

#include "app/kernel/cell_index.h"
#include "app/state/cells.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/run.h"
#include "base/random.h"
#include "base/units.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace {

constexpr int NM = 1500000, CELLS_USED = 215000;
// Cell number steps to the six neighbours of a cell in divisions of 60 x 60 x 60 cells.
constexpr int NEIGHBOUR_STEPS[6] = {1, -1, 60, -60, 3600, -3600};

enum StoreOrder {
    RANDOM_ORDER = 0,
    DECAYED_CELL_ORDER = 1,
    DISTURBED_CELL_ORDER = 2
};
enum StoreRows {
    ARGON = 0,
    ROTATING_MIXTURE = 1
};

// The store and its normal index as the renumbering finds them.
void make_state(StoreOrder order, StoreRows rows)
{
    if (!unit_is_open(UNIT_DIAG))
        unit_open_or_stop(UNIT_DIAG, "DIAG.TXT", UnitMode::WRITE_TEXT);
    const bool mixture = rows == ROTATING_MIXTURE;
    GAS = GasState{};
    GAS.MAX_VIB_MODES = mixture ? 1 : 0;
    GAS.SPECIES_COUNT = mixture ? 2 : 1;
    RUN = RunState{};
    RUN.MNM = NM + NM / 10;
    RUN.INDEX_MODE = INDEX_NORMAL;
    RUN.XREF_SIZE = 1;
    CELLS = Cells{};
    CELLS.CELL_COUNT = CELLS.MAX_CELLS = CELLS_USED;
    CELLS.CELL_DATA.allocate(14, CELLS_USED);
    CELLS.ICELL.allocate(3, CELLS_USED);
    CELLS.IRCELL.allocate(1);
    auto& M = MOLECULES;
    M = MoleculeStore{};
    M.PV_ROWS = mixture ? 4 : 3;
    M.IP_ROWS = mixture ? 3 : 2;
    const int MNM = RUN.MNM;
    M.MOL_POS.allocate(3, MNM);
    M.PV.allocate(M.PV_ROWS, MNM);
    M.IP.allocate(M.IP_ROWS, MNM);
    M.MOL_TIME.allocate(MNM);
    M.MOL_VIB_LEVEL.allocate(GAS.MAX_VIB_MODES, MNM);
    M.MOL_SKIP.allocate(MNM);
    M.XREF.allocate(1);
    for (int n = 1; n <= NM; ++n) {
        int K = 1 + static_cast<int>(double(n - 1) * CELLS_USED / NM);
        if (order == RANDOM_ORDER || n % (order == DECAYED_CELL_ORDER ? 50 : 100) == 0) {
            K = 1 + static_cast<int>(random_uniform() * CELLS_USED);
        } else if (order == DECAYED_CELL_ORDER) {
            const int shift = static_cast<int>(std::exp2(4.0 + 9.0 * random_uniform()));
            K = 1 + ((K - 1 + (n % 2 ? shift : -shift)) % CELLS_USED + CELLS_USED) % CELLS_USED;
        } else if (n % 7 == 0) {
            K = 1 + (K - 1 + NEIGHBOUR_STEPS[n % 6] + CELLS_USED) % CELLS_USED;
        }
        for (int i = 1; i <= 3; ++i)
            M.MOL_POS(i, n) = float(random_uniform());
        for (int i = 1; i <= M.PV_ROWS; ++i)
            M.PV(i, n) = float(random_uniform());
        M.IP(IP_CELL, n) = K;
        set_molecule_species(n, 1 + n % 2);
        M.MOL_TIME(n) = random_uniform();
        for (int i = 1; i <= GAS.MAX_VIB_MODES; ++i)
            M.MOL_VIB_LEVEL(i, n) = static_cast<int8_t>(n % 5);
        M.MOL_SKIP(n) = static_cast<uint8_t>(n % 3);
    }
    M.NM = NM;
    INDEX_MOLECULES();
}

// Copies every molecule array of `from` into `to` (same shapes).
void restore_store(MoleculeStore& to, const MoleculeStore& from)
{
    std::memcpy(to.MOL_POS.data(), from.MOL_POS.data(), from.MOL_POS.bytes());
    std::memcpy(to.PV.data(), from.PV.data(), from.PV.bytes());
    std::memcpy(to.IP.data(), from.IP.data(), from.IP.bytes());
    std::memcpy(to.MOL_TIME.data(), from.MOL_TIME.data(), from.MOL_TIME.bytes());
    std::memcpy(to.MOL_VIB_LEVEL.data(), from.MOL_VIB_LEVEL.data(), from.MOL_VIB_LEVEL.bytes());
    std::memcpy(to.MOL_SKIP.data(), from.MOL_SKIP.data(), from.MOL_SKIP.bytes());
}

void BM_OrderMoleculesByCell(benchmark::State& state)
{
    make_state(StoreOrder(state.range(0)), StoreRows(state.range(1)));
    MoleculeStore saved;
    saved.MOL_POS = MOLECULES.MOL_POS.clone();
    saved.PV = MOLECULES.PV.clone();
    saved.IP = MOLECULES.IP.clone();
    saved.MOL_TIME = MOLECULES.MOL_TIME.clone();
    saved.MOL_VIB_LEVEL = MOLECULES.MOL_VIB_LEVEL.clone();
    saved.MOL_SKIP = MOLECULES.MOL_SKIP.clone();
    state.counters["order_share"] = cell_order_share();
    for (auto _ : state) {
        state.PauseTiming();
        restore_store(MOLECULES, saved);
        state.ResumeTiming();
        order_molecules_by_cell();
        benchmark::ClobberMemory();
    }
    state.counters["per_molecule"] =
        benchmark::Counter(NM, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OrderMoleculesByCell)
    ->ArgNames({"order", "mixture"})
    ->ArgsProduct({{RANDOM_ORDER, DECAYED_CELL_ORDER, DISTURBED_CELL_ORDER}, {ARGON, ROTATING_MIXTURE}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
