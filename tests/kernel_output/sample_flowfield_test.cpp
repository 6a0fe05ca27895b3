// SAMPLE_FLOWFIELD adds the molecules in store order: one pass over a whole store must leave every sum
// of every cell, species and field the same to the bit as passes over one molecule at a time, taken in
// store order, and as the sums written out here from the specified addends in store order. The stores
// cover each gas that the sampling treats apart (one species without internal energy, one rotating,
// one vibrating, a mixture with both), runs of one cell longer than the look-ahead of the loop, and
// stores shorter than it, as long as it and one longer.
#include "tests/kernel_physics/run_folder.h"

#include "app/kernel/sample_flowfield.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/run.h"
#include "app/state/samples.h"
#include "app/state/surface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

enum class Gas {
    PLAIN,      // one species without internal energy (IP row 3 and PV row 4 absent)
    ROTATING,   // one species with 2 rotational degrees of freedom
    VIBRATING,  // one species with two vibrational modes, no rotation
    MIXTURE,    // two species (IP row 3), species 1 rotating with one mode, species 2 with two modes
};

struct StoreCase {
    const char* name;
    Gas gas;
    int molecules;
    int run;  // molecules per run of one cell; 0: two in three molecules leave the cell of the one before
};

// A store of `molecules` in 40 cells: runs of molecules in one cell, velocities of very different sizes
// (so that the order of the additions shows in the sums), negative species codes among them (a
// reaction's mark, taken as its absolute value), and sums that a sample already holds.
void make_sampled_store(const StoreCase& c)
{
    constexpr int CELLS_USED = 40;
    const bool mixture = c.gas == Gas::MIXTURE;
    const bool rotating = c.gas == Gas::ROTATING || mixture;
    const int vib = c.gas == Gas::VIBRATING || mixture ? 2 : 0;
    make_store(c.molecules, CELLS_USED, INDEX_NORMAL, vib, rotating ? 4 : 3, mixture ? 3 : 2);
    auto& G = GAS;
    G.SPECIES_ROTATION.allocate(2, G.SPECIES_COUNT);
    G.VIB_MODE_COUNT.allocate(G.SPECIES_COUNT);
    G.VIB_TEMP.allocate(vib, G.SPECIES_COUNT);
    switch (c.gas) {
    case Gas::PLAIN: break;
    case Gas::ROTATING: G.SPECIES_ROTATION(1, 1) = 2; break;
    case Gas::VIBRATING:
        G.VIB_MODE_COUNT(1) = 2;
        G.VIB_TEMP(1, 1) = 3371.0f;
        G.VIB_TEMP(2, 1) = 1000.0f;
        break;
    case Gas::MIXTURE:
        G.SPECIES_ROTATION(1, 1) = 2;  // species 1 rotates and has one mode, species 2 two modes
        G.VIB_MODE_COUNT(1) = 1;
        G.VIB_MODE_COUNT(2) = 2;
        G.VIB_TEMP(1, 1) = 3371.0f;
        G.VIB_TEMP(1, 2) = 2256.0f;
        G.VIB_TEMP(2, 2) = 1000.0f;
        break;
    }
    SAMPLES = SampleSums{};
    SAMPLES.CELL_SAMPLE.allocate(8 + vib, CELLS_USED, G.SPECIES_COUNT);
    SURFACE = SurfaceState{};
    RUN.NM_HISTORY.allocate(2, 200);
    RUN.HISTORY_INDEX = 1;

    std::mt19937 draw(12345);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // Sums of the size of the addends, so that each addend shows: energies near 1e-20 J.
    auto& CS = SAMPLES.CELL_SAMPLE;
    for (int s = 1; s <= CS.extent(3); ++s)
        for (int j = 1; j <= CELLS_USED; ++j)
            for (int f = 1; f <= CS.extent(1); ++f)
                CS(f, j, s) = (f < CS_ROT ? 1.0e3 : 1.0e-20) * unit(draw);
    auto& M = MOLECULES;
    M.NM = c.molecules;
    int cell = 1;
    for (int n = 1; n <= M.NM; ++n) {
        if (c.run > 0 ? n % c.run == 1 : draw() % 3 != 0)
            cell = 1 + static_cast<int>(draw() % CELLS_USED);
        M.IP(IP_CELL, n) = cell;
        const float scale = n % 7 == 0 ? 1.0e4f : n % 5 == 0 ? 1.0e-3f : 300.0f;
        for (int i = 1; i <= 3; ++i)
            M.PV(i, n) = scale * unit(draw);
        const int s = mixture ? 1 + static_cast<int>(draw() % 2) : 1;
        if (mixture)
            M.IP(IP_SPECIES, n) = n % 11 == 0 ? -s : s;
        if (rotating)
            M.PV(PV_ROTATION, n) = s == 1 ? 1.0e-20f * (1.0f + unit(draw)) : 0.0f;
        for (int k = 1; k <= vib; ++k)
            M.MOL_VIB_LEVEL(k, n) = static_cast<int8_t>(draw() % 6);
    }
}

// The sums after one sample, written out from the specified addends, molecule after molecule in store
// order: count 1, then u, u^2, v, v^2, w, w^2, the rotational energy of a rotating species and, per
// mode, the level x k x theta, each formed in 8 bytes from the 4-byte values.
Array<double, 3> sums_written_out(const Array<double, 3>& start)
{
    const auto& M = MOLECULES;
    const auto& G = GAS;
    Array<double, 3> S = start.clone();
    for (int n = 1; n <= M.NM; ++n) {
        const int s = M.IP_ROWS == 3 ? std::abs(M.IP(IP_SPECIES, n)) : 1;
        const int j = M.IP(IP_CELL, n);
        const double u = M.PV(1, n), v = M.PV(2, n), w = M.PV(3, n);
        S(1, j, s) += 1.0;
        S(2, j, s) += u;
        S(5, j, s) += u * u;
        S(3, j, s) += v;
        S(6, j, s) += v * v;
        S(4, j, s) += w;
        S(7, j, s) += w * w;
        if (G.SPECIES_ROTATION(1, s) > 0)
            S(8, j, s) += M.PV(4, n);
        if (G.MAX_VIB_MODES > 0)
            for (int k = 1; k <= G.VIB_MODE_COUNT(s); ++k)
                S(8 + k, j, s) += M.MOL_VIB_LEVEL(k, n) * double(1.3806e-23f) * G.VIB_TEMP(k, s);
    }
    return S;
}

// Entries of a and b (of the same extents) that differ in any bit.
int differing(const Array<double, 3>& a, const Array<double, 3>& b)
{
    int differ = 0;
    for (std::size_t e = 0; e < a.size(); ++e)
        differ += std::memcmp(a.data() + e, b.data() + e, sizeof(double)) != 0;
    return differ;
}

class SampleOrder : public KernelRunTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(SampleOrder, WholeStoreEqualsOneMoleculeAtATime)
{
    const StoreCase c = GetParam();
    make_sampled_store(c);
    auto& M = MOLECULES;
    const Array<double, 3> start = SAMPLES.CELL_SAMPLE.clone();
    SAMPLE_FLOWFIELD();
    const Array<double, 3> whole = SAMPLES.CELL_SAMPLE.clone();

    // The same molecules, each alone in slot 1 in turn.
    SAMPLES.CELL_SAMPLE = start.clone();
    const Array<float, 2> pv = M.PV.clone();
    const Array<int32_t, 2> ip = M.IP.clone();
    const Array<int8_t, 2> level = M.MOL_VIB_LEVEL.clone();
    const int molecules = M.NM;
    for (int n = 1; n <= molecules; ++n) {
        for (int i = 1; i <= M.PV_ROWS; ++i)
            M.PV(i, 1) = pv(i, n);
        for (int i = 1; i <= M.IP_ROWS; ++i)
            M.IP(i, 1) = ip(i, n);
        for (int k = 1; k <= GAS.MAX_VIB_MODES; ++k)
            M.MOL_VIB_LEVEL(k, 1) = level(k, n);
        M.NM = 1;
        SAMPLE_FLOWFIELD();
    }
    EXPECT_EQ(differing(whole, SAMPLES.CELL_SAMPLE), 0)
        << c.name << ": sums that differ from those of one molecule at a time";
    int changed = 0;
    for (std::size_t e = 0; e < whole.size(); ++e)
        changed += whole.data()[e] != start.data()[e];
    EXPECT_GE(changed, 7) << c.name << ": a molecule reaches at least its count and six moments";
}

TEST_P(SampleOrder, WholeStoreEqualsTheSumsWrittenOut)
{
    const StoreCase c = GetParam();
    make_sampled_store(c);
    const Array<double, 3> expected = sums_written_out(SAMPLES.CELL_SAMPLE);
    SAMPLE_FLOWFIELD();
    EXPECT_EQ(differing(SAMPLES.CELL_SAMPLE, expected), 0)
        << c.name << ": sums that differ from the formulas";
}

// The loop asks for the sums of the molecule 64 places ahead.
INSTANTIATE_TEST_SUITE_P(
    Stores, SampleOrder,
    ::testing::Values(StoreCase{"mixture", Gas::MIXTURE, 1000, 0}, StoreCase{"single", Gas::PLAIN, 1000, 0},
                      StoreCase{"rotating", Gas::ROTATING, 1000, 0},
                      StoreCase{"vibrating", Gas::VIBRATING, 1000, 0},
                      StoreCase{"single in runs beyond the look-ahead", Gas::PLAIN, 1000, 100},
                      StoreCase{"mixture in runs beyond the look-ahead", Gas::MIXTURE, 1000, 150},
                      StoreCase{"fewer than the look-ahead", Gas::MIXTURE, 5, 0},
                      StoreCase{"single fewer than the look-ahead", Gas::PLAIN, 5, 0},
                      StoreCase{"single as many as the look-ahead", Gas::PLAIN, 64, 0},
                      StoreCase{"single one beyond the look-ahead", Gas::PLAIN, 65, 20}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ' || ch == '-')
                ch = '_';
        return name;
    });

}  // namespace
