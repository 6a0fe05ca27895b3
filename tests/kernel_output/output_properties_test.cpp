// Sampling and output: flowfield results of an equilibrium gas against kinetic theory (tolerances from
// the statistical error of the sample), the edge cases of the result fields, and the time-step
// adaptation with its log line.
#include "tests/kernel_physics/physics_case.h"
#include "tests/kernel_physics/run_folder.h"

#include "app/kernel/cell_index.h"
#include "app/kernel/collide_molecules.h"
#include "app/kernel/reset_sample.h"
#include "app/kernel/sample_flowfield.h"
#include "app/kernel/samplers.h"
#include "app/state/results.h"
#include "app/state/samples.h"
#include "app/state/surface.h"

#include "toolkit/headless/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double K = 1.3806e-23;
constexpr double MASS = 4.65e-26;  // nitrogen-like molecule

// VHS constants of the one species (pair (1, 1)): a nitrogen-like molecule, d = 4.17e-10 m, omega =
// 0.74, T_ref = 273 K, as the flow initialisation forms them.
constexpr double DIAMETER = 4.17e-10, OMEGA = 0.74, TREF = 273.0;

void set_pair_constants()
{
    auto& P = GAS.SPECIES_PAIR_DATA;
    P.allocate(7, 1, 1);
    P(PAIR_REDUCED_MASS, 1, 1) = static_cast<float>(MASS / 2.0);
    P(PAIR_CROSS_SECTION, 1, 1) = static_cast<float>(std::numbers::pi * DIAMETER * DIAMETER);
    P(PAIR_VISC_POWER, 1, 1) = static_cast<float>(OMEGA);
    P(PAIR_DIAMETER, 1, 1) = static_cast<float>(DIAMETER);
    P(PAIR_REF_TEMP, 1, 1) = static_cast<float>(TREF);
    P(PAIR_GAMMA_FACTOR, 1, 1) = static_cast<float>(1.0 / std::tgamma(2.5 - OMEGA));
}

// One cell of volume 1 holding the gas (beside `empty` more cells of volume 1 without molecules), one
// species of mass MASS, rotating with 2 degrees of freedom and one vibrational mode of characteristic
// temperature theta.
void one_cell_gas(int molecules, int rot_dof, float theta, int empty = 0)
{
    int vib = theta > 0.0f ? 1 : 0;
    const int cells = 1 + empty;
    make_store(molecules + 10, cells, INDEX_NORMAL, vib, rot_dof > 0 ? 4 : 3, 2);
    GAS.SPECIES_COUNT = 1;
    GAS.SPECIES_DATA.allocate(4, 1);
    GAS.SPECIES_DATA(4, 1) = static_cast<float>(MASS);
    GAS.STREAM_FRACTION.allocate(1);  // no stream: its density is 0
    GAS.STREAM_FRACTION(1) = 1.0f;
    set_pair_constants();
    GAS.SPECIES_ROTATION.allocate(2, 1);
    GAS.SPECIES_ROTATION(1, 1) = rot_dof;
    GAS.VIB_MODE_COUNT.allocate(1);
    GAS.VIB_MODE_COUNT(1) = vib;
    GAS.VIB_TEMP.allocate(vib, 1);
    if (vib)
        GAS.VIB_TEMP(1, 1) = theta;
    BOX.SCALE_FACTOR = 1.0f;
    RUN.FNUM = 1.0e15f;
    RUN.NM_HISTORY.allocate(2, 200);
    RUN.HISTORY_INDEX = 2;
    for (int j = 1; j <= cells; ++j)
        CELLS.CELL_DATA(CELL_VOLUME, j) = 1.0f;
    SAMPLES = SampleSums{};
    SAMPLES.CELL_SAMPLE.allocate(8 + vib, cells, 1);
    SAMPLES.CELL_COLL_COUNT.allocate(cells);
    SAMPLES.CELL_SEP_SUM.allocate(cells);
    RESULTS = FlowResults{};
    RESULTS.VAR.allocate(18, cells);
    RESULTS.SPECIES_VAR.allocate(11, cells, 1);
    SURFACE = SurfaceState{};
    MOLECULES.NM = molecules;
    for (int n = 1; n <= molecules; ++n)
        MOLECULES.IP(IP_CELL, n) = 1;
}

// Draws every molecule afresh from the equilibrium at temperature T with a drift velocity u0.
void draw_equilibrium(double T, float u0)
{
    float vmp = static_cast<float>(std::sqrt(2.0 * K * T / MASS));
    auto& M = MOLECULES;
    for (int n = 1; n <= M.NM; ++n) {
        float a, b, c, d;
        SAMPLE_MAXWELLIAN_PAIR(a, b, vmp);
        SAMPLE_MAXWELLIAN_PAIR(c, d, vmp);
        M.PV(1, n) = a + u0;
        M.PV(2, n) = b;
        M.PV(3, n) = c;
        if (M.PV_ROWS == 4)
            SAMPLE_ROTATIONAL_ENERGY(1, static_cast<float>(T), M.PV(PV_ROTATION, n));
        if (GAS.MAX_VIB_MODES > 0)
            SAMPLE_VIB_LEVEL(1, static_cast<float>(T), M.MOL_VIB_LEVEL(1, n), 1);
    }
}

using OutputTest = KernelRunTest;

TEST_F(OutputTest, EquilibriumGasGivesTheoryWithinStatisticalError)
{
    const int N = 2000, samples = 20;
    const double T = 300.0;
    const float u0 = 400.0f;
    one_cell_gas(N, 2, 2000.0f);
    for (int s = 0; s < samples; ++s) {
        draw_equilibrium(T, u0);
        SAMPLE_FLOWFIELD();
    }
    Array<int, 1> usable;
    usable.allocate(1);
    flowfield_properties(usable);
    const auto& VAR = RESULTS.VAR;
    const double total = double(N) * samples;
    // Number density is exact: FNUM x molecules per sample / volume.
    EXPECT_NEAR(VAR(VAR_NUMBER_DENSITY, 1), 1.0e15 * N, 1.0e15 * N * 1e-6);
    EXPECT_NEAR(VAR(VAR_MOLS_PER_CELL, 1), N, 1e-3);
    // Mean velocity: standard error sqrt(kT/m / total) per component.
    double sigma_u = std::sqrt(K * T / MASS / total);
    EXPECT_NEAR(VAR(VAR_U, 1), u0, 5.0 * sigma_u);
    EXPECT_NEAR(VAR(VAR_U + 1, 1), 0.0, 5.0 * sigma_u);
    // Translational temperature from 3 x total squares: relative error sqrt(2 / (3 total)).
    EXPECT_NEAR(VAR(VAR_TRANS_TEMP, 1), T, 5.0 * T * std::sqrt(2.0 / (3.0 * total)));
    // Rotational temperature with 2 degrees of freedom: relative error sqrt(1 / total).
    EXPECT_NEAR(VAR(VAR_ROT_TEMP, 1), T, 5.0 * T * std::sqrt(1.0 / total));
    // Vibrational temperature from the mean level of a harmonic mode (theta = 2000 K): the level count
    // is geometric; its relative error carries through the logarithm, a few percent here.
    double x = 2000.0 / T;
    double mean_level = 1.0 / std::expm1(x);
    double sd_mean = std::sqrt(mean_level * (1.0 + mean_level) / total);
    double dT = T * T / 2000.0 * sd_mean / (mean_level * (1.0 + mean_level));
    EXPECT_NEAR(VAR(VAR_VIB_TEMP, 1), T, 5.0 * dT);
    // Overall temperature weights the degrees of freedom; with all at T it is T.
    EXPECT_NEAR(VAR(VAR_TEMP, 1), T, 5.0 * dT);
    // Pressure n k T with the temperature before the vibrational correction (here the same).
    EXPECT_NEAR(VAR(VAR_PRESSURE, 1), 1.0e15 * N * K * T, 5.0 * 1.0e15 * N * K * dT);
    EXPECT_EQ(usable(1), 1);
    // Few collisions: mean collision time 1e10 and no separation ratio.
    EXPECT_EQ(VAR(VAR_COLL_TIME, 1), 1.0e10f);
    EXPECT_EQ(VAR(VAR_SEP_MFP, 1), 0.0f);
    // The species' own translational temperature and zero diffusion velocity of a single species.
    EXPECT_NEAR(RESULTS.SPECIES_VAR(SV_TRANS_TEMP, 1, 1), T, 5.0 * T * std::sqrt(2.0 / (3.0 * total)));
    EXPECT_NEAR(RESULTS.SPECIES_VAR(SV_DIFFUSION_U, 1, 1), 0.0, 1e-3);
}

TEST_F(OutputTest, SmallSampleShowsZerosButKeepsSpeciesValues)
{
    one_cell_gas(50, 0, 0.0f);
    draw_equilibrium(300.0, 100.0f);
    SAMPLE_FLOWFIELD();
    RESULTS.VAR.fill(7.0f);
    Array<int, 1> usable;
    usable.allocate(1);
    flowfield_properties(usable);
    for (int f = 1; f <= 18; ++f)
        EXPECT_EQ(RESULTS.VAR(f, 1), 0.0f) << "every field, the sample size too: " << f;
    EXPECT_EQ(RESULTS.SPECIES_VAR(SV_SAMPLE_SIZE, 1, 1), 50.0f);
    EXPECT_NE(RESULTS.SPECIES_VAR(SV_DIFFUSION_U, 1, 1), 0.0f) << "the species' mean velocity stays";
    EXPECT_EQ(usable(1), 1) << "50 molecules in one sample are enough to set a time step";
}

// The output at which a run finishes, from a window of one sample of some 30 molecules a cell (an
// unsteady run finished a sample after its last output): every field of every cell was 0 in the run's
// last results and set. A cell of the run's last output now keeps the field of the output before where
// its window was too short for a result from the gas it holds: the window's count within three standard
// deviations of what that field's molecules a sample give, the box's molecules within three of what it
// held at that output. The rule first kept every such field, in the output after a run finished between
// two outputs only: a cell a moving wall had emptied showed the gas of the output before, a draining
// gas 30 % more than the box held, and where the pass that reached the stop time made an ordinary
// output, its set showed no result in any cell. Which output is the run's last the time-step loop's end
// rule says (output_ends_run); an output before it shows 0 in a window without a result, as always. The
// cell is one of a box of 1000 molecules. The last output: 5 samples of `last` molecules in the cell at
// 300 K drifting at 100 m/s, at flow time 2 s; the window: one sample of `window` molecules at 3000 K at
// rest. With side 1 a moving wall, the wall stands at `wall` at the window's output: a cell wholly
// behind it holds no gas, and a sparse piston's emptied cells passed both counts (about 6 molecules a
// cell and sample, a closed box: 13 cells 1 to 10 cm behind the wall showed 1E20 /m^3 at 5300-11500 K).
TEST_F(OutputTest, TheRunsLastOutputKeepsAFieldOnlyForTheGasItStillStandsFor)
{
    enum EndRule {
        NO_LOOP,
        NOT_LAST,
        LAST
    };
    const struct {
        const char* what;
        EndRule ends;
        int last;     // molecules in each of the last output's 5 samples
        int window;   // molecules in the window's one sample
        int box_now;  // the box's molecules now; at the last output it held 1000
        bool kept;
        float wall = -1.0f;  // x of the moving wall at side 1 at the window's output; -1: side 1 a plane
    } rows[] = {
        {"a short window of the same gas", LAST, 30, 30, 1000, true},
        {"50 molecules, the most without a result", LAST, 45, 50, 1000, true},
        {"within three standard deviations", LAST, 30, 16, 1000, true},
        {"a box within three standard deviations", LAST, 30, 30, 1090, true},
        {"a window with a result of its own", LAST, 30, 51, 1000, false},
        {"an emptied cell", LAST, 30, 0, 1000, false},
        {"a cell that lost half its gas", LAST, 40, 15, 1000, false},
        {"a cell that gained gas", LAST, 12, 40, 1000, false},
        {"a draining box, the cell within its scatter", LAST, 40, 34, 700, false},
        {"an output before the run's last", NOT_LAST, 30, 30, 1000, false},
        {"an output outside the time-step loop", NO_LOOP, 30, 30, 1000, false},
        {"a moving wall at its start", LAST, 30, 30, 1000, true, 0.0f},
        {"a moving wall across the cell", LAST, 30, 30, 1000, true, 0.5f},
        {"a moving wall just short of the cell's far side", LAST, 30, 30, 1000, true, 0.999f},
        {"a moving wall at the cell's far side", LAST, 30, 30, 1000, false, 1.0f},
        {"a moving wall past the cell", LAST, 30, 30, 1000, false, 1.75f},
    };
    static bool ends_run;
    // Side 1 and the wall as the other tests of the file have them, however the test ends.
    struct SideOne {
        int code = BOX.BOUNDARY_CODE(1);
        float xmin = BOX.XMIN, speed = BOX.WALL_SPEED;
        ~SideOne() { BOX.BOUNDARY_CODE(1) = code, BOX.XMIN = xmin, BOX.WALL_SPEED = speed; }
    } side_one;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        one_cell_gas(1000, 0, 0.0f);
        RUN.SAMPLING_MODE = 0;
        RUN.MOVES_PER_COLL_TIME = RUN.MOVES_PER_TRANSIT = 2;
        for (int d = 0; d < 3; ++d)
            CELLS.CELL_DATA(CELL_HIGH_X + 2 * d, 1) = 1.0f;  // the unit cube, from 0 to 1 on each axis
        BOX.XMIN = 0.0f;
        BOX.BOUNDARY_CODE(1) = row.wall < 0.0f ? BOUNDARY_PLANE : BOUNDARY_MOVING_WALL;
        BOX.WALL_SPEED = row.wall < 0.0f ? 0.0f : row.wall / 3.0f;  // the window's output is at time 3
        RUN.OUTPUT_COUNT = 0;
        output_ends_run = nullptr;
        RUN.TIME = 2.0;
        MOLECULES.NM = row.last;
        for (int s = 0; s < 5; ++s) {
            draw_equilibrium(300.0, 100.0f);
            SAMPLE_FLOWFIELD();
        }
        MOLECULES.NM = 1000;
        OUTPUT_PROPERTIES();
        const std::vector<float> last(&RESULTS.VAR(1, 1), &RESULTS.VAR(1, 1) + 18);
        const std::vector<float> last_species(&RESULTS.SPECIES_VAR(1, 1, 1),
                                              &RESULTS.SPECIES_VAR(1, 1, 1) + 11);
        const float step = CELLS.CELL_DATA(CELL_TIME_STEP, 1);
        ASSERT_EQ(last[VAR_SAMPLE_SIZE - 1], 5.0f * row.last);

        RUN.TIME = 3.0;
        MOLECULES.NM = row.window;
        draw_equilibrium(3000.0, 0.0f);
        SAMPLE_FLOWFIELD();
        MOLECULES.NM = row.box_now;
        ends_run = row.ends == LAST;
        if (row.ends != NO_LOOP)
            output_ends_run = [] { return ends_run; };
        const std::size_t lines = log_->lines().size();
        OUTPUT_PROPERTIES();
        output_ends_run = nullptr;
        const std::vector<float> now(&RESULTS.VAR(1, 1), &RESULTS.VAR(1, 1) + 18);
        const std::vector<std::string> all = log_->lines();
        const std::vector<std::string> said(all.begin() + std::ptrdiff_t(lines), all.end());
        const auto kept_line = std::find_if(said.begin(), said.end(), [](const std::string& line) {
            return line.find("the field of output") != std::string::npos;
        });
        if (row.kept) {
            EXPECT_EQ(now, last);
            EXPECT_EQ(std::vector<float>(&RESULTS.SPECIES_VAR(1, 1, 1), &RESULTS.SPECIES_VAR(1, 1, 1) + 11),
                      last_species);
            ASSERT_NE(kept_line, said.end());
            EXPECT_EQ(*kept_line, " 1 cell shows the field of output 1 (flow time 2 s): their window of 1 "
                                  "sample was too short for a result from the gas they hold");
        } else {
            EXPECT_EQ(kept_line, said.end());
            EXPECT_EQ(RESULTS.SPECIES_VAR(SV_SAMPLE_SIZE, 1, 1), float(row.window));
            if (row.window > 50) {
                EXPECT_EQ(RESULTS.VAR(VAR_SAMPLE_SIZE, 1), float(row.window));
                EXPECT_GT(RESULTS.VAR(VAR_TRANS_TEMP, 1), 1000.0f) << "the window's own field";
            } else {
                EXPECT_EQ(now, std::vector<float>(18, 0.0f)) << "empty, or no result";
            }
        }
        // A window without a result sets no step, whether the cell keeps its field or not.
        if (row.window <= 50) {
            EXPECT_EQ(CELLS.CELL_DATA(CELL_TIME_STEP, 1), step);
        }
    }
}

// The lines of the log from line `from` on that say pair selections were held.
std::vector<std::string> held_selection_lines(const DiagLog& log, std::size_t from)
{
    const std::vector<std::string> all = log.lines();
    std::vector<std::string> held;
    for (std::size_t i = from; i < all.size(); ++i)
        if (all[i].find("Pair selections held") != std::string::npos)
            held.push_back(all[i]);
    return held;
}

// Fault: a cell whose pair selections were held at the limit of 2E9 a collision interval (cold gases
// whose bound slow pairs raised) collided far too little, a mean collision time of 3.0E-7 s shown for a
// gas of 1.4E-11 s, and the log said nothing. The output says it in one line for all the intervals
// held since the output before, with the cell that asked the most and what it asked and made; an
// output after none says nothing, however many passes selected pairs before it.
TEST_F(OutputTest, SelectionsHeldAtTheLimitAreSaidOnceAnOutput)
{
    struct Held {
        int cell;
        double asked;
    };
    const struct {
        const char* what;
        std::vector<Held> held;  // the intervals held since the output before, in turn
        const char* line;        // the line of the output; nullptr: none
    } rows[] = {
        {"no interval held", {}, nullptr},
        {"one interval",
         {{1, 2.0e9}},
         " Pair selections held at the limit of 2000000000 in 1 collision interval since the last output: "
         "the most asked, 2e+09 in cell 1, of which 2000000000 made; such a cell collides too little"},
        {"three intervals of two cells, the most asked in the second",
         {{4, 3.4e10}, {9, 5.0e12}, {4, 2.5e9}},
         " Pair selections held at the limit of 2000000000 in 3 collision intervals since the last output: "
         "the most asked, 5e+12 in cell 9, of which 2000000000 made; such a cell collides too little"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        one_cell_gas(100, 0, 0.0f);
        RUN.SAMPLING_MODE = 0;
        RUN.MOVES_PER_COLL_TIME = RUN.MOVES_PER_TRANSIT = 2;
        draw_equilibrium(300.0, 0.0f);
        SAMPLE_FLOWFIELD();
        for (const Held& h : row.held)
            note_held_selections(h.cell, h.asked, SELECTION_LIMIT);
        std::size_t lines = log_->lines().size();
        OUTPUT_PROPERTIES();
        const std::vector<std::string> said = held_selection_lines(*log_, lines);
        if (row.line) {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0], row.line);
        } else {
            EXPECT_TRUE(said.empty());
        }
        // The next output, after none held, says nothing.
        SAMPLE_FLOWFIELD();
        lines = log_->lines().size();
        OUTPUT_PROPERTIES();
        EXPECT_TRUE(held_selection_lines(*log_, lines).empty());
    }
}

// Fault: the test above notes the held intervals itself, and the collision loop's own note could go
// (its call deleted, or its condition never true) with a held cell's log silent and that test passing.
// Here the collisions run, in two cells: a first pass tests every cell in turn, and a pass after two that
// passed the held cell by tests only the cells that are due (the other cell waits 100 passes). A cell of
// two or more molecules held at the limit makes every one of its 2E9 selections (minutes in the
// sanitized build), so the held cells hold fewer than two molecules: their candidate number has no pair
// term and is their carried remainder alone, which the loop clamps as any other, and they select no
// pair. Such a cell makes none of the selections that the line says were made, so only the line's head
// is compared (the test above compares the whole line). Beside them the same clamp just below the
// limit, an infinite remainder, a held cell that is not due, and a gas of 100 molecules that selects
// pairs say nothing.
TEST_F(OutputTest, SelectionsHeldInTheCollisionLoopAreSaidAtTheNextOutput)
{
    constexpr float LIMIT = float(SELECTION_LIMIT);  // 2E9, a 4-byte real
    const float below_limit = std::nextafter(LIMIT, 0.0f);
    const float infinite = std::numeric_limits<float>::infinity();
    const char* const held =
        " Pair selections held at the limit of 2000000000 in 1 collision interval since the "
        "last output: the most asked, ";
    const struct {
        const char* what;
        int molecules;      // in cell 1; cell 2 is empty
        int cell;           // the cell of `remainder` and `lag`; the other carries 0.5 and lags by `other`
        float remainder;    // its carried remainder
        double lag;         // the flow time less its clock at the first pass, in steps (of 1, as DTM)
        double other;       // the other cell's lag
        int passes;         // one DTM apart
        const char* asked;  // the line's head after `held`; nullptr: no line
        float left;         // its remainder after the passes (-1: not compared)
    } rows[] = {
        {"100 molecules selecting pairs", 100, 1, 0.5f, 1.5, -100.0, 1, nullptr, -1.0f},
        {"an empty cell carrying the limit beside 100 molecules selecting pairs", 100, 2, LIMIT, 1.5, 1.5, 1,
         "2e+09 in cell 2,", 0.0f},
        {"one molecule carrying the largest 4-byte real", 1, 1, FLT_MAX, 1.5, -100.0, 1,
         "3.4028235e+38 in cell 1,", 0.0f},
        {"one molecule carrying the limit, due after two passes that passed it by", 1, 1, LIMIT, -1.5, -100.0,
         4, "2e+09 in cell 1,", 0.0f},
        {"one molecule carrying the largest 4-byte real below the limit", 1, 1, below_limit, 1.5, -100.0, 1,
         nullptr, 0.0f},
        {"one molecule carrying an infinite remainder", 1, 1, infinite, 1.5, -100.0, 1, nullptr, 0.0f},
        {"an empty cell carrying the limit, not due", 100, 2, LIMIT, 0.5, 1.5, 1, nullptr, LIMIT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        one_cell_gas(row.molecules, 0, 0.0f, 1);
        RUN.SAMPLING_MODE = 0;
        RUN.MOVES_PER_COLL_TIME = RUN.MOVES_PER_TRANSIT = 2;
        draw_equilibrium(300.0, 0.0f);
        INDEX_MOLECULES();
        auto& CD = CELLS.CELL_DATA;
        RUN.DTM = 1.0f;
        RUN.TIME = 10.0;
        const int other = 3 - row.cell;
        for (int j = 1; j <= 2; ++j) {
            CD(CELL_TIME_STEP, j) = RUN.DTM;
            CD(CELL_SIGMA_CR_MAX, j) = collision_bound_floor(300.0, 0);  // some 6000 selections of 100
        }
        CD(CELL_REMAINDER, row.cell) = row.remainder;
        CD(CELL_REMAINDER, other) = 0.5f;
        CELLS.CELL_TIME(row.cell) = RUN.TIME - row.lag;
        CELLS.CELL_TIME(other) = RUN.TIME - row.other;
        for (int pass = 1; pass <= row.passes; ++pass) {
            if (pass > 1)
                RUN.TIME += RUN.DTM;
            COLLIDE_MOLECULES();
        }
        const bool selecting = row.molecules >= 2 && (row.cell == 1 ? row.lag : row.other) > 1.0;
        EXPECT_EQ(RUN.COLLISION_COUNT > 0.0, selecting) << "collisions: " << RUN.COLLISION_COUNT;
        if (row.left >= 0.0f) {
            EXPECT_EQ(CD(CELL_REMAINDER, row.cell), row.left);
        }
        SAMPLE_FLOWFIELD();
        const std::size_t from = log_->lines().size();
        OUTPUT_PROPERTIES();
        std::vector<std::string> expected;
        if (row.asked)
            expected.push_back(held + std::string(row.asked));
        std::vector<std::string> said = held_selection_lines(*log_, from);
        if (row.asked)
            for (std::string& line : said)
                line.resize(std::min(line.size(), expected[0].size()));
        EXPECT_EQ(said, expected);
    }
}

TEST_F(OutputTest, SamplingCountsLogsAndRingsTheHistory)
{
    one_cell_gas(3, 0, 0.0f);
    MOLECULES.NM = 0;
    for (int s = 1; s <= 201; ++s) {
        RUN.TIME = s;
        SAMPLE_FLOWFIELD();
    }
    EXPECT_EQ(SAMPLES.SAMPLE_COUNT, 201);
    EXPECT_EQ(log_->count("Flowfield sample"), 201);
    EXPECT_EQ(log_->lines().front(), " Flowfield sample           1");
    // Entries 2..200 took samples 1..199; the 200th sample went to entry 1 and the 201st to entry 2.
    EXPECT_EQ(RUN.NM_HISTORY(1, 1), 200.0f);
    EXPECT_EQ(RUN.NM_HISTORY(1, 2), 201.0f);
    EXPECT_EQ(RUN.NM_HISTORY(2, 2), 0.0f);
    EXPECT_EQ(RUN.HISTORY_INDEX, 3);
}

TEST_F(OutputTest, TimeStepsFollowCollisionTimeTransitAndThermalLimits)
{
    one_cell_gas(10, 0, 0.0f);
    make_store(10, 3, INDEX_NORMAL);
    GAS.SPECIES_DATA.allocate(4, 1);
    GAS.SPECIES_DATA(4, 1) = static_cast<float>(MASS);
    BOX.SCALE_FACTOR = 1.0f;
    RUN.MOVES_PER_COLL_TIME = 2;
    RUN.MOVES_PER_TRANSIT = 1;
    RUN.DTM = 1.0e-6f;
    RUN.OUTPUT_INTERVAL = 5.0f;
    RUN.SAMPLE_GAP = 1.0f;
    RESULTS.VAR.allocate(18, 3);
    auto& CD = CELLS.CELL_DATA;
    auto& VAR = RESULTS.VAR;
    for (int c = 1; c <= 3; ++c) {
        CD(CELL_LOW_X, c) = 0.0f;
        CD(CELL_HIGH_X, c) = 0.01f;
        CD(CELL_LOW_Y, c) = 0.0f;
        CD(CELL_HIGH_Y, c) = 0.01f;
        CD(CELL_LOW_Z, c) = 0.0f;
        CD(CELL_HIGH_Z, c) = 0.01f;
        CD(CELL_SIGMA_CR_MAX, c) = 1.0f;
        VAR(VAR_TEMP, c) = 0.0f;  // no thermal limit unless set
    }
    // Cell 1: collision time wins: 1e-6 / (2 x 2) = 2.5e-7.
    VAR(VAR_COLL_TIME, 1) = 1.0e-6f;
    // Cell 2: transit wins: 0.01 / 1000 / 2 = 5e-6 against 1e-4 / 4.
    VAR(VAR_COLL_TIME, 2) = 1.0e-4f;
    VAR(VAR_U, 2) = 1000.0f;
    // Cell 3: not usable, keeps its step but is clamped.
    VAR(VAR_COLL_TIME, 3) = 1.0e-6f;
    CD(CELL_TIME_STEP, 3) = 1.0f;
    // Cell 2's bound lies far below the floor of its gas at 300 K: it is raised to sigma_T c_r at three
    // most probable relative speeds (Bird 1994, eq. 4.63), not lowered. Fault mended: the bound was
    // lowered by 0.8 whatever it was, and a cell that sees few selections lost the collisions of every
    // pair above it.
    GAS.SPECIES_COUNT = 1;
    set_pair_constants();
    SAMPLES.CELL_SAMPLE.allocate(8, 3, 1);
    SAMPLES.CELL_SAMPLE(CS_COUNT, 2, 1) = 100.0;
    VAR(VAR_TRANS_TEMP, 2) = 300.0f;
    CD(CELL_SIGMA_CR_MAX, 2) = 1.0e-20f;
    const double mr = MASS / 2.0, cr = 3.0 * std::sqrt(2.0 * K * 300.0 / mr);
    const double floor = cr * std::numbers::pi * DIAMETER * DIAMETER *
                         std::pow(2.0 * K * TREF / (mr * cr * cr), OMEGA - 0.5) / std::tgamma(2.5 - OMEGA);
    Array<int, 1> usable;
    usable.allocate(3);
    usable(1) = usable(2) = 1;
    adapt_time_steps(usable);
    EXPECT_NEAR(CD(CELL_SIGMA_CR_MAX, 2), floor, 1e-5 * floor);
    // The mean is taken before the clamp: (2.5e-7 + 5e-6) / 2; cell 1 is then raised to a tenth of it.
    float mean = (2.5e-7f + 5.0e-6f) / 2.0f;
    EXPECT_FLOAT_EQ(RUN.MEAN_CELL_STEP, mean);
    EXPECT_FLOAT_EQ(CD(CELL_TIME_STEP, 1), mean / 10.0f);
    EXPECT_FLOAT_EQ(CD(CELL_TIME_STEP, 2), 5.0e-6f);
    EXPECT_FLOAT_EQ(RUN.DTM, 2.0f * mean / 10.0f);
    EXPECT_FLOAT_EQ(CD(CELL_TIME_STEP, 3), 10.0f * mean) << "clamped to ten times the mean";
    EXPECT_FLOAT_EQ(CD(CELL_SIGMA_CR_MAX, 1), 0.8f);
    EXPECT_EQ(RUN.OUTPUT_TIME, 5.0f);
    EXPECT_EQ(RUN.SAMPLE_TIME, 1.0f);
    // The log line: text, 4-byte real in 15 columns, " to", another.
    std::string line = log_->lines().back();
    EXPECT_EQ(line, " DTM changes from  1.0000000E-06  to  5.2500002E-07");
}

// Each cell's step is the least of its collision-time step and the transit limits extent / speed /
// (2 MOVES_PER_TRANSIT) and extent / w / (2 MOVES_PER_TRANSIT) of the three directions, w the thermal
// speed sqrt(2 k T / m1), for the positive speed components and a positive w. One row per cell, the
// steps chosen to lie within the clamp range of their mean; the expected step is formed here from the
// six limits as written, and must be met to the bit.
TEST_F(OutputTest, TransitLimitsOfEachDirectionAndOfTheThermalSpeed)
{
    struct Row {
        float extent[3];    // cell extents in x, y, z
        float u[3];         // VAR velocity
        float T;            // VAR overall temperature (the thermal speed), 0: none
        float coll_time;    // VAR mean collision time
        const char* limit;  // what wins
    };
    const Row rows[] = {
        {{0.01f, 0.01f, 0.01f}, {100.0f, 0.0f, 0.0f}, 300.0f, 1.0e-3f, "thermal speed, all directions"},
        {{0.01f, 0.01f, 0.01f}, {1000.0f, 0.0f, 0.0f}, 300.0f, 1.0e-3f, "flow speed in x"},
        {{0.01f, 0.003f, 0.02f}, {1000.0f, 50.0f, 0.0f}, 300.0f, 1.0e-3f, "thermal speed in the narrow y"},
        {{0.01f, 0.01f, 0.004f}, {0.0f, 0.0f, -2000.0f}, 300.0f, 1.0e-3f, "flow speed in the narrow z"},
        {{0.01f, 0.01f, 0.01f}, {300.0f, -400.0f, 0.0f}, 0.0f, 1.0e-3f, "flow speed in y, no thermal speed"},
        {{0.01f, 0.01f, 0.01f}, {0.0f, 0.0f, 0.0f}, 0.0f, 2.0e-5f, "collision time, no limit at all"},
    };
    const int cells = static_cast<int>(std::size(rows));
    make_store(10, cells, INDEX_NORMAL);
    GAS.SPECIES_COUNT = 1;
    GAS.SPECIES_DATA.allocate(4, 1);
    GAS.SPECIES_DATA(4, 1) = static_cast<float>(MASS);
    set_pair_constants();
    SAMPLES = SampleSums{};
    SAMPLES.CELL_SAMPLE.allocate(8, cells, 1);
    BOX.SCALE_FACTOR = 1.0f;
    RUN.MOVES_PER_COLL_TIME = 2;
    RUN.MOVES_PER_TRANSIT = 1;
    RUN.DTM = 1.0e-6f;
    RESULTS.VAR.allocate(18, cells);
    auto& CD = CELLS.CELL_DATA;
    auto& VAR = RESULTS.VAR;
    Array<int, 1> usable;
    usable.allocate(cells);
    for (int c = 1; c <= cells; ++c) {
        const Row& row = rows[c - 1];
        for (int d = 0; d < 3; ++d) {
            CD(CELL_LOW_X + 2 * d, c) = 0.1f;
            CD(CELL_HIGH_X + 2 * d, c) = 0.1f + row.extent[d];
            VAR(VAR_U + d, c) = row.u[d];
        }
        VAR(VAR_TEMP, c) = row.T;
        VAR(VAR_COLL_TIME, c) = row.coll_time;
        usable(c) = 1;
    }
    adapt_time_steps(usable);
    for (int c = 1; c <= cells; ++c) {
        double expected = double(VAR(VAR_COLL_TIME, c)) / (2.0 * 2);
        const double w = std::sqrt(double(2.7612e-23f) * VAR(VAR_TEMP, c) / double(float(MASS)));
        for (int d = 0; d < 3; ++d) {
            const double extent = std::fabs(double(CD(CELL_HIGH_X + 2 * d, c)) - CD(CELL_LOW_X + 2 * d, c));
            const double speed = std::fabs(double(VAR(VAR_U + d, c)));
            if (speed > 0.0)
                expected = std::fmin(expected, extent / speed / 2.0);
            if (w > 0.0)
                expected = std::fmin(expected, extent / w / 2.0);
        }
        ASSERT_GE(static_cast<float>(expected), RUN.MIN_CELL_STEP) << rows[c - 1].limit << ": clamped";
        ASSERT_LE(static_cast<float>(expected), 10.0f * RUN.MEAN_CELL_STEP)
            << rows[c - 1].limit << ": clamped";
        EXPECT_EQ(CD(CELL_TIME_STEP, c), static_cast<float>(expected)) << rows[c - 1].limit;
    }
}

// The cells' results and new steps from the present sample, with `collisions` sampled in every cell;
// the cells with a usable result marked 1.
Array<int, 1> steps_after_collisions(double collisions)
{
    const int cells = CELLS.CELL_COUNT;
    for (int cell = 1; cell <= cells; ++cell)
        SAMPLES.CELL_COLL_COUNT(cell) = collisions;
    Array<int, 1> usable;
    usable.allocate(cells);
    flowfield_properties(usable);
    adapt_time_steps(usable);
    return usable;
}

// Fault: a cell whose sample holds two collisions or fewer measures no collision time (it shows
// 1E10 s), and its transit alone set its step: a few molecules of a dense gas took a step of thousands of
// their collision times (round-trip case 74: 9.4E-8 s where the stream's collision time was 1.04E-13 s,
// and the next pass asked 2E9 pair selections). Such a cell's step is now bounded by the mean collision
// time of the gas its sample holds (Bird 1994, eq. 4.64, at its number density and translational
// temperature), while three collisions give the measured time as before. Rows on each side of the
// edge (0, 2 and 3 sampled collisions) in a dense gas, whose collision time lies far below the cells'
// transit, and in a thin one, whose transit is the shorter.
TEST_F(OutputTest, ACellWithoutAMeasuredCollisionTimeStepsWithinItsGas)
{
    struct Row {
        double density;     // of the argon that fills the closed box (1/m^3)
        double collisions;  // sampled in every cell
    };
    const Row rows[] = {{1.0e23, 0.0}, {1.0e23, 2.0}, {1.0e23, 3.0},
                        {1.0e17, 0.0}, {1.0e17, 2.0}, {1.0e17, 3.0}};
    for (const Row& row : rows) {
        const std::string name = "density " + std::to_string(row.density) + ", " +
                                 std::to_string(int(row.collisions)) + " collisions";
        PhysicsCase c;  // argon at rest in a closed box of 0.2 m, 8 cells
        c.density = row.density;
        c.fnum = row.density * 0.2 * 0.2 * 0.2 / 800.0;  // 100 molecules a cell
        set_up_case(c);
        // Two samples of the equilibrium fill a step apart (no pass: a pass of the dense gas is a tenth
        // of its collision time, and a sample interval thousands of them).
        for (int k = 0; k < 2; ++k) {
            RUN.TIME += RUN.DTM;
            SAMPLE_FLOWFIELD();
        }
        const double scale = BOX.SCALE_FACTOR;  // the steps and the cells' extents are scaled
        const int cells = CELLS.CELL_COUNT;
        const Array<int, 1> usable = steps_after_collisions(row.collisions);
        const auto& VAR = RESULTS.VAR;
        const auto& CD = CELLS.CELL_DATA;
        int checked = 0;
        for (int cell = 1; cell <= cells; ++cell) {
            if (usable(cell) != 1)
                continue;
            ++checked;
            // The transit limit of a gas at rest: the least extent over the thermal speed.
            const double w = std::sqrt(2.0 * K * VAR(VAR_TEMP, cell) / c.mass);
            double extent = 1.0e30;
            for (int d = 0; d < 3; ++d)
                extent =
                    std::min(extent, double(CD(CELL_HIGH_X + 2 * d, cell)) - CD(CELL_LOW_X + 2 * d, cell));
            const double transit = extent / w / (2.0 * c.moves_per_transit);
            const double gas_time =
                1.0 / collision_rate(c, VAR(VAR_NUMBER_DENSITY, cell), VAR(VAR_TRANS_TEMP, cell));
            double time = VAR(VAR_COLL_TIME, cell);
            if (row.collisions <= 2.0) {
                ASSERT_EQ(VAR(VAR_COLL_TIME, cell), 1.0e10f)
                    << name << ": the result shows no collision time";
                time = gas_time;
            }
            const double expected = std::min(scale * time / (2.0 * c.moves_per_coll_time), transit);
            EXPECT_NEAR(CD(CELL_TIME_STEP, cell), expected, 1.0e-4 * expected) << name << ", cell " << cell;
        }
        EXPECT_GT(checked, cells / 2) << name;
        // The rows say what they are meant to: the dense gas's collision time sets the step, the thin
        // gas's transit.
        const double step = CD(CELL_TIME_STEP, 1);
        const double gas_step = 0.5 * scale / c.moves_per_coll_time /
                                collision_rate(c, VAR(VAR_NUMBER_DENSITY, 1), VAR(VAR_TRANS_TEMP, 1));
        if (row.collisions <= 2.0 && row.density > 1.0e20) {
            EXPECT_NEAR(step, gas_step, 1.0e-4 * gas_step) << name;
        }
        if (row.density < 1.0e20) {
            EXPECT_LT(step, 0.01 * gas_step) << name;
        }
    }
}

// Fault: a box that a dense stream begins to fill holds the entering molecules in a thin layer at the
// face they enter by, while a cell's sample spreads them over the cell: round-trip case 14016 (cells of
// 3E5 m^3 about the flow-entry triangles of a stream of 8.2E21 per m^3, sampled at 1E13 to 1E14 with no
// collision) took a step of 1.3E-2 s against the stream's collision time of 8.6E-9 s, and the next pass
// asked 1E8 entries, growing the store for many minutes. A cell without a measured collision time is now
// bounded as well by the collision time of the gas that enters it: at a stream side it adjoins, or a
// flow-entry triangle it meets, the molecules that move into the box (the share (1 + erf S) / 2 for the
// speed ratio S into it) at the face. Thin argon (1E17 per m^3) fills the box; the gas that enters is the
// dense stream (1E23, its density raised after the fill: a stream that has only begun to enter). Rows on
// each side of each edge: 2 and 3 sampled collisions, a side that admits the stream and one it leaves
// at Mach 9 (S = -9.5: none enters), a stream side and a plane, an entry triangle; in each, the cells
// that adjoin the side or meet the triangle, and those that do not.
TEST_F(OutputTest, ACellThatAStreamFillsStepsWithinTheEnteringGas)
{
    struct Row {
        const char* what;
        int side_code;      // of side 1 (x min): 3 a stream side, 2 a plane
        double u;           // stream velocity along x (m/s); into the box at side 1 where positive
        int triangle;       // near the far corner: 0 none, 1 a flow-entry triangle of the dense stream at
                            // rest, 2 a solid triangle at the stream's temperature that outgasses as much
        double collisions;  // sampled in every cell
    };
    const Row rows[] = {
        {"stream side, at rest, 2 collisions", 3, 0.0, false, 2.0},
        {"stream side, at rest, 3 collisions", 3, 0.0, false, 3.0},
        {"stream side, flowing in, 0 collisions", 3, 300.0, false, 0.0},
        {"stream side, left at Mach 9, 0 collisions", 3, -3000.0, false, 0.0},
        {"plane side, 0 collisions", 2, 0.0, false, 0.0},
        {"entry triangle, 2 collisions", 2, 0.0, 1, 2.0},
        {"entry triangle, 3 collisions", 2, 0.0, 1, 3.0},
        {"outgassing triangle, 2 collisions", 2, 0.0, 2, 2.0},
        {"outgassing triangle, 3 collisions", 2, 0.0, 2, 3.0},
    };
    const double dense = 1.0e23;  // the entering gas (1/m^3)
    for (const Row& row : rows) {
        PhysicsCase c;  // argon in a box of 0.2 m, 8 cells
        c.density = 1.0e17;
        c.fnum = c.density * 0.2 * 0.2 * 0.2 / 800.0;  // 100 molecules a cell
        c.codes[0] = row.side_code;
        c.velocity[0] = row.u;
        set_up_case(c);
        for (int k = 0; k < 2; ++k) {
            RUN.TIME += RUN.DTM;
            SAMPLE_FLOWFIELD();
        }
        GAS.STREAM_DENSITY = static_cast<float>(dense);
        const double scale = BOX.SCALE_FACTOR;  // the steps, the cells' extents and points are scaled
        // The triangle, in the corner x, y, z > 0.16 m: a flow-entry triangle of the dense stream at rest, or
        // a solid one that outgasses the same gas (the entering half, dense / 2, whose flux is its density
        // times half the mean speed) at the same temperature.
        const double corner[3][3] = {{0.17, 0.17, 0.17}, {0.19, 0.17, 0.17}, {0.17, 0.19, 0.17}};
        if (row.triangle) {
            auto& S = SURFACE;
            S.POINT_X.allocate(3), S.POINT_Y.allocate(3), S.POINT_Z.allocate(3);
            for (int p = 1; p <= 3; ++p) {
                S.POINT_X(p) = static_cast<float>(corner[p - 1][0] * scale);
                S.POINT_Y(p) = static_cast<float>(corner[p - 1][1] * scale);
                S.POINT_Z(p) = static_cast<float>(corner[p - 1][2] * scale);
            }
            S.TRIANGLE.allocate(6, 1);
            S.TRIANGLE(1, 1) = 1, S.TRIANGLE(2, 1) = 2, S.TRIANGLE(3, 1) = 3;
            if (row.triangle == 2) {
                const double area = 0.5 * 0.02 * 0.02 * scale * scale;  // scaled
                const double mean_speed = std::sqrt(8.0 * K * c.temperature / (std::numbers::pi * c.mass));
                S.TRIANGLE_GEOMETRY.allocate(5, 1);
                S.TRIANGLE_GEOMETRY(5, 1) = static_cast<float>(area);
                S.SOLID_TRIANGLE_COUNT = 1;
                S.SOLID_TRIANGLE.allocate(2, 1);
                S.SOLID_TRIANGLE(1, 1) = 1;
                S.SOLID_PROPERTIES.allocate(4, 1);
                S.SOLID_PROPERTIES(1, 1) = static_cast<float>(c.temperature);
                S.SOLID_SPECIES_PROPERTIES.allocate(3, 1, 1);
                // Simulated molecules per scaled time: the real flux times the area over FNUM and scale^3.
                S.SOLID_SPECIES_PROPERTIES(2, 1, 1) = static_cast<float>(
                    0.5 * dense * 0.5 * mean_speed * area / (RUN.FNUM * scale * scale * scale));
                RUN.OUTGAS_TOTAL = S.SOLID_SPECIES_PROPERTIES(2, 1, 1);
            }
        }
        if (row.triangle == 1) {
            auto& S = SURFACE;
            S.ENTRY_TRIANGLE_COUNT = 1;
            S.ENTRY_TRIANGLE.allocate(1);
            S.ENTRY_TRIANGLE(1) = 1;
            S.ENTRY_PROPERTIES.allocate(5, 1);
            S.ENTRY_PROPERTIES(4, 1) = static_cast<float>(c.temperature);  // temperature
            S.ENTRY_PROPERTIES(5, 1) = static_cast<float>(dense);          // number density
            S.ENTRY_SPECIES_PROPERTIES.allocate(7, 1, 1);
            S.ENTRY_SPECIES_PROPERTIES(1, 1, 1) = 1.0f;  // fraction; speed ratio (item 5) 0: at rest
        }
        const int cells = CELLS.CELL_COUNT;
        const Array<int, 1> usable = steps_after_collisions(row.collisions);
        const auto& VAR = RESULTS.VAR;
        const auto& CD = CELLS.CELL_DATA;
        // The entering gas at the face: the half that moves in at rest, (1 + erf S) / 2 flowing.
        const double vmp = std::sqrt(2.0 * K * c.temperature / c.mass);
        const double entering = dense * 0.5 * (1.0 + std::erf(row.triangle ? 0.0 : row.u / vmp));
        const double half_element = 0.5 * 0.2 / 4.0;  // (m)
        int bounded = 0, unheld = 0;
        for (int cell = 1; cell <= cells; ++cell) {
            if (usable(cell) != 1)
                continue;
            const std::string name = std::string(row.what) + ", cell " + std::to_string(cell);
            double low[3], high[3], extent = 1.0e30;
            for (int d = 0; d < 3; ++d) {
                low[d] = CD(CELL_LOW_X + 2 * d, cell) / scale,
                high[d] = CD(CELL_HIGH_X + 2 * d, cell) / scale;
                extent = std::min(extent, high[d] - low[d]);
            }
            bool enters = false;
            if (row.triangle) {
                enters = true;
                for (int d = 0; d < 3; ++d)
                    enters = enters && high[d] > 0.17 - half_element;  // the triangle spans 0.17 to 0.19 m
            } else {
                enters = row.side_code == 3 && low[0] < half_element;
            }
            const double w = std::sqrt(2.0 * K * VAR(VAR_TEMP, cell) / c.mass);
            const double speed = std::max(w, std::fabs(double(VAR(VAR_U, cell))));
            const double transit = scale * extent / speed / (2.0 * c.moves_per_transit);
            double time = VAR(VAR_COLL_TIME, cell);
            if (row.collisions <= 2.0) {
                time = 1.0 / collision_rate(c, VAR(VAR_NUMBER_DENSITY, cell), VAR(VAR_TRANS_TEMP, cell));
                if (enters && entering > 0.0)
                    time = std::min(time, 1.0 / collision_rate(c, entering, c.temperature));
            }
            const double expected = std::min(scale * time / (2.0 * c.moves_per_coll_time), transit);
            // The steps are then held within a tenth and ten times their mean.
            const double kept = std::clamp(expected, double(RUN.MIN_CELL_STEP), 10.0 * RUN.MEAN_CELL_STEP);
            EXPECT_NEAR(CD(CELL_TIME_STEP, cell), kept, 1.0e-4 * kept) << name;
            const bool held = expected < 0.01 * transit;  // the entering gas's time sets the step
            (held ? bounded : unheld) += 1;
            if (row.collisions <= 2.0 && enters && entering > 1.0e20) {
                EXPECT_TRUE(held) << name << ": the entering gas bounds the step";
            }
        }
        // The rows say what they are meant to: where the dense gas enters, some cells take its step and
        // some (across the box) do not; where none enters, or collisions are measured, none is held.
        const bool enters_any =
            (row.triangle || (row.side_code == 3 && row.u > -1000.0)) && row.collisions <= 2.0;
        EXPECT_EQ(bounded > 0, enters_any) << row.what;
        EXPECT_GT(unheld, 0) << row.what;
    }
}

// Fault: the readers judge a box off the origin by the set-up's least step, but the run adapts the
// cells' steps to the gas they hold, and a cell that collides more often than the stream (a dense
// region ahead of a body, a cold gas) takes a shorter step, in which the gas moved less than half a
// spacing of the 4-byte positions 10 km out and stood still, unnoticed. The adaptation now checks its
// least step against the readers' rule and stops the run with status 1, naming the cell, the step, the
// gas, the far limit and the distance within which the case is read, before the output's restart set is
// written. Argon at 1E20 per m^3 in a closed box of 5 cm elements, 10 km out along x (its set-up step
// passes the rule, moves of some 6 spacings) and at the origin, its cells sampling the gas's own
// collision rate or a multiple of it: the rule's edge lies near a multiple of 10 (at 30 times the
// stream's rate its moves are a third of what the rule holds, at 6 times 1.7 times).
TEST_F(OutputTest, AdaptedStepsTooShortForAFarBoxStopTheRun)
{
    struct Row {
        double low_x;  // of the box (m)
        double rate;   // the cells' collision rate over the gas's
        bool stops;
    };
    const Row rows[] = {{10000.0, 1.0, false},
                        {10000.0, 6.0, false},
                        {10000.0, 30.0, true},
                        {10000.0, 300.0, true},
                        {0.0, 300.0, false}};
    for (const Row& row : rows) {
        const std::string name =
            std::to_string(row.low_x) + " m, collision rate x " + std::to_string(row.rate);
        PhysicsCase c;
        c.low[0] = row.low_x;
        c.high[0] = row.low_x + 0.2;
        c.fnum = c.density * 0.2 * 0.2 * 0.2 / 800.0;  // 100 molecules a cell
        set_up_case(c);
        for (int k = 0; k < 2; ++k) {
            RUN.TIME += RUN.DTM;
            SAMPLE_FLOWFIELD();
        }
        const double scale = BOX.SCALE_FACTOR;
        const double elapsed = RUN.TIME - SAMPLES.SAMPLE_START_TIME;
        const int cells = CELLS.CELL_COUNT;
        Array<int, 1> usable;
        usable.allocate(cells);
        flowfield_properties(usable);
        // The collisions that give each cell's measured collision time the gas's over `rate`.
        for (int cell = 1; cell <= cells; ++cell) {
            const double time = 1.0 / collision_rate(c, RESULTS.VAR(VAR_NUMBER_DENSITY, cell),
                                                     RESULTS.VAR(VAR_TRANS_TEMP, cell));
            SAMPLES.CELL_COLL_COUNT(cell) =
                row.rate * elapsed * 0.5 * RESULTS.VAR(VAR_MOLS_PER_CELL, cell) / (scale * time);
        }
        flowfield_properties(usable);
        std::string stop;
        try {
            adapt_time_steps(usable);
        } catch (const FatalStopped& e) {
            stop = e.what();
        }
        ASSERT_EQ(!stop.empty(), row.stops) << name << ": " << stop;
        if (!row.stops)
            continue;
        for (const char* piece :
             {"The cells' time steps adapted at output ",
              " are too short for the box so far from the origin: cell ",
              ", in which the stream moves at its mean thermal speed of ",
              " less than 0.5 spacings at QR4TD.DAT item 2 (XMAX) = 10000.2, where the 4-byte reals that "
              "hold "
              "positions lie 0.000625 m apart; such moves round back to where they start and the gas "
              "stands still; the same case is read with every limit of the box within ",
              "the run stops before it writes the restart set of this output, and the set of the last output "
              "stays whole"})
            EXPECT_NE(stop.find(piece), std::string::npos) << name << ": " << piece << "\n" << stop;
        // The named cell takes the least step.
        const std::size_t at = stop.find(": cell ") + 7;
        const int named = std::stoi(stop.substr(at));
        for (int cell = 1; cell <= cells; ++cell)
            EXPECT_LE(CELLS.CELL_DATA(CELL_TIME_STEP, named), CELLS.CELL_DATA(CELL_TIME_STEP, cell)) << name;
    }
}

// OUTPUT_PROPERTIES forms each cell's flowfield result and then its new step and collision bound in
// one pass over the cells. Every value must be that of flowfield_properties over all cells followed by
// adapt_time_steps over all cells, to the bit, in a run of nitrogen around the diffuse block (cells cut
// by it, cells with too small a sample and cells whose sample sets their step), half-way through its
// second output interval.
TEST_F(OutputTest, OnePassOverTheCellsGivesWhatTheTwoPassesGive)
{
    set_up_case(diffuse_body_case(5.0e13, 10));  // 1500 molecules in 68 cells
    PhaseRun r;
    while (r.outputs < 1)
        r.run(1);
    const int samples = r.samples;
    while (r.samples < samples + 5)
        r.run(1);
    ASSERT_EQ(r.outputs, 1);
    ASSERT_GT(SAMPLES.SAMPLE_COUNT, 0);

    // What the output changes (the scalars of RUN in the order below), as it stands before it.
    auto run_scalars = [] {
        const RunState& R = RUN;
        return std::vector<float>{R.DTM,         R.MEAN_CELL_STEP, R.MIN_CELL_STEP,
                                  R.OUTPUT_TIME, R.SAMPLE_TIME,    R.SEP_MFP_RATIO};
    };
    auto set_run_scalars = [](const std::vector<float>& v) {
        RunState& R = RUN;
        R.DTM = v[0], R.MEAN_CELL_STEP = v[1], R.MIN_CELL_STEP = v[2], R.OUTPUT_TIME = v[3];
        R.SAMPLE_TIME = v[4], R.SEP_MFP_RATIO = v[5];
    };
    const std::vector<float> scalars0 = run_scalars();
    const Array<float, 2> cell_data0 = CELLS.CELL_DATA.clone();
    const Array<float, 2> var0 = RESULTS.VAR.clone();
    const Array<float, 3> species_var0 = RESULTS.SPECIES_VAR.clone();

    Array<int, 1> usable;
    usable.allocate(CELLS.CELL_COUNT);
    flowfield_properties(usable);
    adapt_time_steps(usable);
    const std::vector<float> scalars = run_scalars();
    const Array<float, 2> cell_data = CELLS.CELL_DATA.clone();
    const Array<float, 2> var = RESULTS.VAR.clone();
    const Array<float, 3> species_var = RESULTS.SPECIES_VAR.clone();
    int small = 0, usable_cells = 0;
    for (int c = 1; c <= CELLS.CELL_COUNT; ++c) {
        small += var(VAR_SAMPLE_SIZE, c) <= 50.0f;
        usable_cells += usable(c) == 1 && var(VAR_SAMPLE_SIZE, c) > 50.0f;
    }
    EXPECT_GT(small, 0) << "cells with too small a sample";
    EXPECT_GT(usable_cells, 0) << "cells whose sample sets their step";

    set_run_scalars(scalars0);
    CELLS.CELL_DATA = cell_data0.clone();
    RESULTS.VAR = var0.clone();
    RESULTS.SPECIES_VAR = species_var0.clone();
    OUTPUT_PROPERTIES();
    auto same = [](const auto& a, const auto& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.bytes()) == 0;
    };
    EXPECT_TRUE(same(CELLS.CELL_DATA, cell_data)) << "steps and collision bounds";
    EXPECT_TRUE(same(RESULTS.VAR, var));
    EXPECT_TRUE(same(RESULTS.SPECIES_VAR, species_var));
    EXPECT_EQ(std::memcmp(run_scalars().data(), scalars.data(), scalars.size() * sizeof(float)), 0)
        << "DTM, the mean and least step, the output and sample times, the separation ratio";
}

TEST_F(OutputTest, NoUsableCellKeepsDtmAndLeavesStepsBeforeAnyMean)
{
    make_store(10, 1, INDEX_NORMAL);
    GAS.SPECIES_DATA.allocate(4, 1);
    GAS.SPECIES_DATA(4, 1) = static_cast<float>(MASS);
    BOX.SCALE_FACTOR = 1.0f;
    RESULTS.VAR.allocate(18, 1);
    RUN.DTM = 3.0e-6f;
    CELLS.CELL_DATA(CELL_TIME_STEP, 1) = 3.0e-6f;
    Array<int, 1> usable;
    usable.allocate(1);
    adapt_time_steps(usable);
    EXPECT_EQ(RUN.DTM, 3.0e-6f);
    EXPECT_EQ(CELLS.CELL_DATA(CELL_TIME_STEP, 1), 3.0e-6f) << "no clamp to zero before a mean exists";
}

// A cell whose gas is all but gone: its scaled collision time gives a step beyond half the largest 4-byte
// real, whose move time 2 DTC the move cannot hold (it was stored as infinite, and so were the mean step
// and the clamp's bound). The step is kept at the largest the move can take, and the run's steps with it.
TEST_F(OutputTest, AStepBeyondWhatTheMoveCanTakeIsKeptWithinIt)
{
    make_store(10, 1, INDEX_NORMAL);
    GAS.SPECIES_COUNT = 1;
    GAS.SPECIES_DATA.allocate(4, 1);
    GAS.SPECIES_DATA(4, 1) = static_cast<float>(MASS);
    set_pair_constants();
    SAMPLES = SampleSums{};
    SAMPLES.CELL_SAMPLE.allocate(8, 1, 1);
    BOX.SCALE_FACTOR = 10.0f;
    RUN.MOVES_PER_COLL_TIME = 1;
    RUN.MOVES_PER_TRANSIT = 1;
    RUN.DTM = 1.0e-6f;
    RESULTS.VAR.allocate(18, 1);
    CELLS.CELL_DATA(CELL_SIGMA_CR_MAX, 1) = 1.0f;
    RESULTS.VAR(VAR_COLL_TIME, 1) = 1.0e38f;  // no speed and no temperature: no transit limit
    Array<int, 1> usable;
    usable.allocate(1);
    usable(1) = 1;
    adapt_time_steps(usable);
    EXPECT_EQ(CELLS.CELL_DATA(CELL_TIME_STEP, 1), CELL_STEP_MOST);
    EXPECT_EQ(RUN.MEAN_CELL_STEP, CELL_STEP_MOST);
    EXPECT_EQ(RUN.DTM, static_cast<float>(2.0 * static_cast<float>(CELL_STEP_MOST / 10.0)));
}

}  // namespace

namespace {

// One solid triangle of area 2 over 10 s of sample with FNUM 1: every flux is the sum / 20.
TEST_F(OutputTest, SurfaceResultsFromTheSampleSums)
{
    make_store(10, 1, INDEX_NORMAL);
    GAS.SPECIES_COUNT = 2;
    BOX.SCALE_FACTOR = 1.0f;
    RUN.FNUM = 1.0f;
    RUN.TIME = 10.0;
    SAMPLES = SampleSums{};
    SAMPLES.SURF_SAMPLE.allocate(6, 2, 2);
    SAMPLES.ADIABATIC_SAMPLE.allocate(2, 2);
    SURFACE = SurfaceState{};
    auto& SF = SURFACE;
    SF.SURFACE_COUNT = 1;
    SF.SOLID_TRIANGLE_COUNT = 2;
    SF.TRIANGLE.allocate(6, 2);
    SF.TRIANGLE_GEOMETRY.allocate(5, 2);
    SF.SOLID_TRIANGLE.allocate(2, 2);
    SF.SOLID_PROPERTIES.allocate(4, 2);
    for (int t = 1; t <= 2; ++t) {
        SF.SOLID_TRIANGLE(1, t) = t;
        SF.TRIANGLE(4, t) = t;
        SF.TRIANGLE_GEOMETRY(5, t) = 2.0f;
    }
    SF.SOLID_PROPERTIES(1, 1) = 350.0f;   // a wall at 350 K
    SF.SOLID_PROPERTIES(1, 2) = -200.0f;  // adiabatic, at least 200 K
    for (int f = 1; f <= 6; ++f) {
        SAMPLES.SURF_SAMPLE(f, 1, 1) = 10.0 * f;
        SAMPLES.SURF_SAMPLE(f, 1, 2) = 30.0 * f;
    }
    RESULTS.VARS.allocate(11, 2);
    RESULTS.VARS(10, 2) = 0.25f;  // kept: triangle 2 has no incident molecule
    surface_properties();
    const auto& V = RESULTS.VARS;
    EXPECT_EQ(RUN.OUTPUT_COUNT, 1);
    EXPECT_FLOAT_EQ(V(VARS_SAMPLE_SIZE, 1), 40.0f);
    EXPECT_FLOAT_EQ(V(VARS_NUMBER_FLUX, 1), 2.0f);
    EXPECT_FLOAT_EQ(V(VARS_PRESSURE, 1), 4.0f);
    EXPECT_FLOAT_EQ(V(VARS_NET_HEAT, 1), 10.0f + 12.0f);
    EXPECT_FLOAT_EQ(V(VARS_SURFACE_TEMP, 1), 350.0f);
    EXPECT_FLOAT_EQ(V(VARS_FRACTION + 1, 1), 0.25f);
    EXPECT_FLOAT_EQ(V(VARS_FRACTION + 2, 1), 0.75f);
    EXPECT_EQ(V(VARS_NUMBER_FLUX, 2), 0.0f);
    EXPECT_EQ(V(VARS_SURFACE_TEMP, 2), 200.0f) << "an adiabatic wall without sample shows its minimum";
    EXPECT_EQ(V(10, 2), 0.25f);
    // With incident energy: 2/k x energy / degrees of freedom.
    SAMPLES.ADIABATIC_SAMPLE(1, 2) = 5.0;
    SAMPLES.ADIABATIC_SAMPLE(2, 2) = 5.0 * 1.3806e-23 * 500.0 / 2.0;
    surface_properties();
    EXPECT_NEAR(V(VARS_SURFACE_TEMP, 2), 500.0f, 0.01f);
}

}  // namespace

namespace {

// The sample reset at the end of an output, one case per row: unsteady sampling starts a new sample
// at every output; steady sampling before the steady start time too; after it the sample goes on unless
// NM has moved from its value at the sample's start by more than 8 sqrt(NM) (here 100 molecules, so
// by more than 80), which also puts the reason into field 1020 of the log dialog.
TEST_F(OutputTest, SampleResetFollowsTheSamplingModeAndTheMoleculeCount)
{
    struct Row {
        int mode;      // SAMPLING_MODE
        double time;   // TIME, against STEADY_START_TIME 10
        int nm_start;  // NM_SAMPLE_START (NM is 100)
        bool reset;    // a new sample begins
        bool message;  // field 1020 says why
    };
    const Row rows[] = {
        {0, 20.0, 100, true, false},   // unsteady: always
        {1, 5.0, 100, true, false},    // steady, before the steady start
        {1, 20.0, 100, false, false},  // steady: the sample goes on
        {1, 20.0, 20, false, false},   // a change of 80 is not more than 8 sqrt(100)
        {1, 20.0, 19, true, true},     // 81 is
        {1, 20.0, 181, true, true},    // in either direction
        {1, 5.0, 181, true, true},     // both rules
    };
    for (const Row& row : rows) {
        one_cell_gas(100, 0, 0.0f);
        draw_equilibrium(300.0, 0.0f);
        RUN.SAMPLING_MODE = row.mode;
        RUN.STEADY_START_TIME = 10.0f;
        RUN.MOVES_PER_COLL_TIME = RUN.MOVES_PER_TRANSIT = 2;
        RUN.TIME = row.time;
        SAMPLES.NM_SAMPLE_START = row.nm_start;
        HEADLESS.reset();
        SAMPLE_FLOWFIELD();
        const RandomState before = RANDOM_STATE;
        OUTPUT_PROPERTIES();
        const std::string what = "mode " + std::to_string(row.mode) + ", time " + std::to_string(row.time) +
                                 ", NM at start " + std::to_string(row.nm_start);
        EXPECT_EQ(SAMPLES.SAMPLE_COUNT, row.reset ? 0 : 1) << what;
        EXPECT_EQ(SAMPLES.CELL_SAMPLE(CS_COUNT, 1, 1), row.reset ? 0.0 : 100.0) << what;
        EXPECT_EQ(SAMPLES.NM_SAMPLE_START, row.reset ? 100 : row.nm_start) << what;
        EXPECT_EQ(RESULTS.VAR(VAR_SAMPLE_SIZE, 1), 100.0f) << "the results stay: " << what;
        const auto text = HEADLESS.texts.find({120, 1020});
        EXPECT_EQ(text != HEADLESS.texts.end(), row.message) << what;
        if (row.message && text != HEADLESS.texts.end()) {
            EXPECT_EQ(text->second.substr(0, 52), "Sample reset due to excessive molecule number change")
                << what;
        }
        // The output, its display calls included, draws no random number.
        EXPECT_EQ(RANDOM_STATE.s1, before.s1) << what;
        EXPECT_EQ(RANDOM_STATE.s2, before.s2) << what;
    }
}

}  // namespace
