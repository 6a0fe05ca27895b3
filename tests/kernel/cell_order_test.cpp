// The store renumbered in cell order: the same molecules with all their data, the index still right,
// and each cell's molecules in their former relative order.
#include "app/kernel/cell_order.h"

#include "app/kernel/cell_index.h"
#include "tests/kernel/kernel_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Everything the store holds of one molecule, made from its number n before the renumbering, so that
// a column left behind shows as a mismatch with the molecule's identity MOL_POS(1).
using Molecule = std::tuple<float, float, float, float, float, float, float, int, int, double, int, int, int>;

Molecule molecule_at(int n)
{
    const auto& M = MOLECULES;
    const int modes = GAS.MAX_VIB_MODES;
    return {M.MOL_POS(1, n),
            M.MOL_POS(2, n),
            M.MOL_POS(3, n),
            M.PV(1, n),
            M.PV(2, n),
            M.PV(3, n),
            M.PV_ROWS == 4 ? M.PV(PV_ROTATION, n) : 0.0f,
            M.IP(IP_CELL, n),
            molecule_species(n),
            M.MOL_TIME(n),
            modes > 0 ? M.MOL_VIB_LEVEL(1, n) : 0,
            modes > 1 ? M.MOL_VIB_LEVEL(2, n) : 0,
            M.MOL_SKIP.size() > 0 ? M.MOL_SKIP(n) : 0};
}

// NM molecules over `cells` cells in a scattered order (cell 1 + (37 n mod cells): with more than 64
// cells, neighbours in a list lie further apart than cell_order_share counts as in order; every 29th one
// negated as a recombination mark), every column a distinct function of n.
void fill_scattered(int NM, int cells, bool skips)
{
    auto& M = MOLECULES;
    if (skips)
        M.MOL_SKIP.allocate(RUN.MNM);
    for (int n = 1; n <= NM; ++n) {
        const int K = 1 + (37 * n) % cells;
        M.MOL_POS(1, n) = float(n), M.MOL_POS(2, n) = n + 0.25f, M.MOL_POS(3, n) = n + 0.5f;
        for (int i = 1; i <= M.PV_ROWS; ++i)
            M.PV(i, n) = float(100 * i + n);
        M.IP(IP_CELL, n) = n % 29 == 0 ? -K : K;
        set_molecule_species(n, 1 + n % 2);
        M.MOL_TIME(n) = 1e-3 * n;
        for (int i = 1; i <= GAS.MAX_VIB_MODES; ++i)
            M.MOL_VIB_LEVEL(i, n) = static_cast<int8_t>((n + i) % 100);
        if (skips)
            M.MOL_SKIP(n) = static_cast<uint8_t>(n % 251);
    }
    M.NM = NM;
}

// Store shapes: vibrational modes, PV rows, IP rows, MOL_SKIP present.
struct Shape {
    int modes, pv_rows, ip_rows;
    bool skips;
};
const Shape SHAPES[] = {{0, 3, 2, false}, {2, 4, 3, true}, {1, 3, 3, false}, {0, 4, 2, true}};

TEST(CellOrder, RenumberingKeepsEveryMoleculeWholeAndTheIndexRight)
{
    DiagLog log;
    constexpr int NM = 1000, CELLS_USED = 101;
    for (const Shape& s : SHAPES) {
        SCOPED_TRACE("modes " + std::to_string(s.modes) + ", PV rows " + std::to_string(s.pv_rows) +
                     ", IP rows " + std::to_string(s.ip_rows));
        make_store(NM + 50, CELLS_USED, INDEX_NORMAL, s.modes, s.pv_rows, s.ip_rows);
        fill_scattered(NM, CELLS_USED, s.skips);
        std::map<float, Molecule> before;  // by identity
        for (int n = 1; n <= NM; ++n)
            before[MOLECULES.MOL_POS(1, n)] = molecule_at(n);
        INDEX_MOLECULES();
        std::vector<std::pair<int, int>> index_before;  // start and count of each cell
        for (int K = 1; K <= CELLS_USED; ++K)
            index_before.emplace_back(CELLS.ICELL(ICELL_START, K), CELLS.ICELL(ICELL_COUNT, K));
        EXPECT_LT(cell_order_share(), CELL_ORDER_LIMIT);

        order_molecules_by_cell();

        // The same molecules, each with all of its own data.
        ASSERT_EQ(MOLECULES.NM, NM);
        std::map<float, Molecule> after;
        for (int n = 1; n <= NM; ++n)
            after[MOLECULES.MOL_POS(1, n)] = molecule_at(n);
        EXPECT_EQ(after, before);
        // The cells' lists are where they were, each now naming its own slots: cell K holds slots
        // start + 1 .. start + count, in increasing former number.
        for (int K = 1; K <= CELLS_USED; ++K) {
            EXPECT_EQ(CELLS.ICELL(ICELL_START, K), index_before[K - 1].first);
            EXPECT_EQ(CELLS.ICELL(ICELL_COUNT, K), index_before[K - 1].second);
            float previous = 0.0f;
            for (int j = 1; j <= CELLS.ICELL(ICELL_COUNT, K); ++j) {
                const int p = CELLS.ICELL(ICELL_START, K) + j;
                EXPECT_EQ(MOLECULES.IP(IP_PLACE, p), p);
                EXPECT_EQ(std::abs(MOLECULES.IP(IP_CELL, p)), K) << "slot " << p;
                EXPECT_GT(MOLECULES.MOL_POS(1, p), previous) << "cell " << K;
                previous = MOLECULES.MOL_POS(1, p);
            }
        }
        EXPECT_EQ(cell_order_share(), 1.0);
        // A fresh index of the renumbered store is the same index.
        INDEX_MOLECULES();
        for (int p = 1; p <= NM; ++p)
            ASSERT_EQ(MOLECULES.IP(IP_PLACE, p), p);
    }
}

// The renumbering as it was first written, kept as the reference of the faster one: every row of every
// molecule array on its own, molecule n (in increasing number) going to the next place of its cell,
// through a scratch column of 4-byte words (MOL_TIME as two rows of words, the 1-byte arrays through
// the same column); IP row 2 last, since the places are counted from it, then IP row 1 the identity.
template <class T>
void reference_row(T* column, int rows, int row, const int32_t* ip, int ip_rows, int NM, T* scratch)
{
    std::vector<int> next(CELLS.CELL_COUNT);
    for (int K = 1; K <= CELLS.CELL_COUNT; ++K)
        next[K - 1] = CELLS.ICELL(ICELL_START, K);
    for (std::ptrdiff_t n = 0; n < NM; ++n)
        scratch[next[std::abs(ip[ip_rows * n + IP_CELL - 1]) - 1]++] = column[rows * n + row];
    for (std::ptrdiff_t p = 0; p < NM; ++p)
        column[rows * p + row] = scratch[p];
}

template <class T>
void reference_rows(T* column, int rows, int from, const int32_t* ip, int ip_rows, int NM, T* scratch)
{
    for (int row = from; row < rows; ++row)
        reference_row(column, rows, row, ip, ip_rows, NM, scratch);
}

void reference_order_molecules_by_cell()
{
    auto& M = MOLECULES;
    const int NM = M.NM;
    if (NM < 2)
        return;
    std::vector<uint32_t> words(NM);
    uint32_t* const scratch = words.data();
    int32_t* const ip = M.IP.data();
    auto* const ip_words = reinterpret_cast<uint32_t*>(ip);
    const int rows = M.IP_ROWS;
    reference_rows(reinterpret_cast<uint32_t*>(M.MOL_POS.data()), 3, 0, ip, rows, NM, scratch);
    reference_rows(reinterpret_cast<uint32_t*>(M.PV.data()), M.PV_ROWS, 0, ip, rows, NM, scratch);
    reference_rows(reinterpret_cast<uint32_t*>(M.MOL_TIME.data()), 2, 0, ip, rows, NM, scratch);
    reference_rows(ip_words, rows, IP_SPECIES - 1, ip, rows, NM, scratch);
    auto* const bytes = reinterpret_cast<uint8_t*>(scratch);
    if (GAS.MAX_VIB_MODES > 0)
        reference_rows(reinterpret_cast<uint8_t*>(M.MOL_VIB_LEVEL.data()), GAS.MAX_VIB_MODES, 0, ip, rows, NM,
                       bytes);
    if (M.MOL_SKIP.size() >= std::size_t(NM))
        reference_rows(M.MOL_SKIP.data(), 1, 0, ip, rows, NM, bytes);
    reference_row(ip_words, rows, IP_CELL - 1, ip, rows, NM, scratch);
    for (int p = 1; p <= NM; ++p)
        M.IP(IP_PLACE, p) = p;
}

// Each molecule array and the index's cell rows: name and storage at the whole capacity.
struct StoreArray {
    const char* name;
    unsigned char* first;
    std::size_t bytes;
};

std::vector<StoreArray> store_arrays()
{
    auto& M = MOLECULES;
    auto entry = [](const char* name, auto& array) {
        return StoreArray{name, reinterpret_cast<unsigned char*>(array.data()), array.bytes()};
    };
    return {entry("MOL_POS", M.MOL_POS),
            entry("PV", M.PV),
            entry("IP", M.IP),
            entry("MOL_TIME", M.MOL_TIME),
            entry("MOL_VIB_LEVEL", M.MOL_VIB_LEVEL),
            entry("MOL_SKIP", M.MOL_SKIP),
            entry("ICELL", CELLS.ICELL)};
}

// The bytes of every array of store_arrays.
std::vector<std::vector<unsigned char>> store_bytes()
{
    std::vector<std::vector<unsigned char>> all;
    for (const StoreArray& a : store_arrays())
        all.emplace_back(a.first, a.first + a.bytes);
    return all;
}

// Store orders of the comparison: how molecule n (of NM) picks its cell among `cells`.
enum class Order {
    SCATTERED,
    RANDOM,
    NEAR_CELL_ORDER,
    REVERSED_CELL_ORDER
};

// NM molecules over the cells in the given order (every 29th molecule's cell negated as a recombination
// mark), every other entry of every array random bits, so that a byte moved to a wrong place shows.
void fill_in_order(int NM, int cells, Order order, int skips)
{
    auto& M = MOLECULES;
    if (skips > 0)
        M.MOL_SKIP.allocate(skips);
    auto bits = [] { return uint32_t(random_uniform() * 4294967296.0); };
    for (int n = 1; n <= NM; ++n) {
        const int in_order = 1 + int(int64_t(n - 1) * cells / NM);
        int K = 1;
        switch (order) {
        case Order::SCATTERED: K = 1 + (37 * n) % cells; break;
        case Order::RANDOM: K = 1 + int(random_uniform() * cells); break;
        case Order::NEAR_CELL_ORDER:
            // one in five in a neighbouring cell, one in forty anywhere
            K = n % 40 == 0  ? 1 + int(random_uniform() * cells)
                : n % 5 == 0 ? std::clamp(in_order + (n % 2 ? 1 : -1), 1, cells)
                             : in_order;
            break;
        case Order::REVERSED_CELL_ORDER: K = cells + 1 - in_order; break;
        }
        M.IP(IP_PLACE, n) = int32_t(bits());
        M.IP(IP_CELL, n) = n % 29 == 0 ? -K : K;
        if (M.IP_ROWS == 3)
            M.IP(IP_SPECIES, n) = int32_t(bits());
        for (int i = 1; i <= 3; ++i) {
            const uint32_t b = bits();
            std::memcpy(&M.MOL_POS(i, n), &b, sizeof b);
        }
        for (int i = 1; i <= M.PV_ROWS; ++i) {
            const uint32_t b = bits();
            std::memcpy(&M.PV(i, n), &b, sizeof b);
        }
        const uint64_t t = uint64_t(bits()) << 32 | bits();
        std::memcpy(&M.MOL_TIME(n), &t, sizeof t);
        for (int i = 1; i <= GAS.MAX_VIB_MODES; ++i)
            M.MOL_VIB_LEVEL(i, n) = static_cast<int8_t>(bits());
    }
    for (std::size_t n = 1; n <= M.MOL_SKIP.size(); ++n)
        M.MOL_SKIP(n) = static_cast<uint8_t>(bits());
    M.NM = NM;
}

// The renumbering leaves every byte of the store as the reference does: rows of every shape (species
// row or none, rotation row or none, vibrational modes, MOL_SKIP of the store's size, shorter than the
// molecules or absent), orders from random to nearly in cell order, one cell, most cells empty, and
// stores of 0, 1 and 2 molecules.
TEST(CellOrder, RenumberingMatchesTheRowByRowReference)
{
    DiagLog log;
    RandomGuard guard;
    struct Case {
        const char* name;
        int NM, cells, modes, pv_rows, ip_rows;
        int skips;  // MOL_SKIP's size: 0 none, else allocated with this size
        Order order;
    };
    const Case cases[] = {
        {"argon, scattered", 3000, 101, 0, 3, 2, 0, Order::SCATTERED},
        {"argon, random, skips", 5000, 400, 0, 3, 2, 5100, Order::RANDOM},
        {"mixture, random, skips, 2 modes", 5000, 400, 2, 4, 3, 5100, Order::RANDOM},
        {"mixture, near cell order", 6000, 300, 1, 4, 3, 6000, Order::NEAR_CELL_ORDER},
        {"species without rotation, 3 modes", 4000, 250, 3, 3, 3, 4100, Order::NEAR_CELL_ORDER},
        {"rotation without species, reversed", 4000, 250, 0, 4, 2, 4100, Order::REVERSED_CELL_ORDER},
        {"5 modes, random", 2000, 90, 5, 4, 3, 2000, Order::RANDOM},
        {"9 modes, near cell order", 2000, 90, 9, 3, 3, 2000, Order::NEAR_CELL_ORDER},
        {"skips shorter than the store", 3000, 200, 1, 3, 3, 2999, Order::RANDOM},
        {"one cell", 1000, 1, 0, 4, 3, 1000, Order::RANDOM},
        {"most cells empty", 500, 5000, 2, 4, 3, 600, Order::RANDOM},
        {"two molecules", 2, 3, 1, 3, 3, 2, Order::REVERSED_CELL_ORDER},
        {"one molecule", 1, 3, 1, 4, 3, 1, Order::RANDOM},
        {"no molecules", 0, 3, 0, 3, 2, 0, Order::RANDOM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_store(std::max(c.NM, c.skips) + 17, c.cells, INDEX_NORMAL, c.modes, c.pv_rows, c.ip_rows);
        fill_in_order(c.NM, c.cells, c.order, c.skips);
        INDEX_MOLECULES();
        const auto before = store_bytes();
        reference_order_molecules_by_cell();
        const auto expected = store_bytes();
        // The same store and index again, renumbered by the routine under test.
        make_store(std::max(c.NM, c.skips) + 17, c.cells, INDEX_NORMAL, c.modes, c.pv_rows, c.ip_rows);
        if (c.skips > 0)
            MOLECULES.MOL_SKIP.allocate(c.skips);
        const auto arrays = store_arrays();
        for (std::size_t a = 0; a < arrays.size(); ++a)
            if (arrays[a].bytes > 0)
                std::memcpy(arrays[a].first, before[a].data(), arrays[a].bytes);
        MOLECULES.NM = c.NM;

        order_molecules_by_cell();

        const auto after = store_bytes();
        for (std::size_t a = 0; a < arrays.size(); ++a)
            EXPECT_TRUE(after[a] == expected[a]) << arrays[a].name;
        EXPECT_EQ(log.count("CELL ORDER"), 0);
    }
}

TEST(CellOrder, IndexingRenumbersOnlyAStoreOutOfOrder)
{
    DiagLog log;
    constexpr int NM = 1000, CELLS_USED = 101;
    make_store(NM, CELLS_USED, INDEX_NORMAL);
    fill_scattered(NM, CELLS_USED, false);
    index_molecules_in_cell_order();
    EXPECT_EQ(cell_order_share(), 1.0);
    for (int n = 2; n <= NM; ++n)
        ASSERT_LE(std::abs(MOLECULES.IP(IP_CELL, n - 1)), std::abs(MOLECULES.IP(IP_CELL, n)));

    // In order already: a few molecules changing cells leave the numbering as it is.
    MOLECULES.IP(IP_CELL, 5) = CELLS_USED;
    MOLECULES.IP(IP_CELL, NM) = 1;
    std::vector<Molecule> kept;
    for (int n = 1; n <= NM; ++n)
        kept.push_back(molecule_at(n));
    index_molecules_in_cell_order();
    for (int n = 1; n <= NM; ++n)
        ASSERT_EQ(molecule_at(n), kept[n - 1]) << "molecule " << n;
    EXPECT_GE(cell_order_share(), CELL_ORDER_LIMIT);
}

TEST(CellOrder, NoOrOneMoleculeIsInOrder)
{
    DiagLog log;
    make_store(10, 3, INDEX_NORMAL);
    fill_scattered(1, 3, false);
    index_molecules_in_cell_order();
    EXPECT_EQ(MOLECULES.IP(IP_PLACE, 1), 1);
    EXPECT_EQ(cell_order_share(), 1.0);
    MOLECULES.NM = 0;
    index_molecules_in_cell_order();
    EXPECT_EQ(cell_order_share(), 1.0);
}

}  // namespace
