// COLLIDE_MOLECULES passes by the cells that surely are not due in a pass without reading their clocks:
// the cells whose clocks it advances must be exactly those that the time rule (TIME - CELL_TIME > DTC)
// finds due in every pass, also where the rule is met with equality, where the flow time's sums are
// inexact, after more passes than a count can hold, and after the steps, DTM or the flow time changed.
// The due cells select their pairs in turn, with the draws in the same order, whatever the pass's loops:
// short runs of shaped cases are pinned to their results.
#include "app/kernel/collide_molecules.h"

#include "tests/kernel_collide/collide_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

const TestSpecies ARGON{4.17e-10, 273.0, 0.81, 6.63e-26, 1.0};

// Runs `passes` passes (flow time on by DTM, then the collisions) and compares each cell's clock with
// the time rule applied to the clocks before the pass. Returns the number of cells found due.
int run_and_compare(int passes, const std::string& what)
{
    auto& CT = CELLS.CELL_TIME;
    const auto& CD = CELLS.CELL_DATA;
    const int cells = CELLS.CELL_COUNT;
    std::vector<double> before(cells + 1);
    int due_count = 0;
    for (int pass = 1; pass <= passes; ++pass) {
        RUN.TIME += RUN.DTM;
        for (int j = 1; j <= cells; ++j)
            before[j] = CT(j);
        COLLIDE_MOLECULES();
        for (int j = 1; j <= cells; ++j) {
            const float dtc = CD(CELL_TIME_STEP, j);
            const bool due = RUN.TIME - before[j] > dtc;
            due_count += due;
            const double expected = due ? before[j] + 2.0 * dtc : before[j];
            if (CT(j) != expected) {
                ADD_FAILURE() << what << ": pass " << pass << ", cell " << j << (due ? " due" : " not due")
                              << ", clock " << CT(j) << " instead of " << expected;
                return due_count;
            }
        }
    }
    return due_count;
}

// Steps of every kind: whole multiples of DTM / 2 (the rule then meets equality at some passes), odd
// fractions of DTM, steps below DTM / 2 (due every pass), and steps so long that a cell waits beyond
// 255 passes; clocks behind the flow time by up to several steps (due in several passes running).
void set_steps(float dtm, double time, int variant)
{
    auto& CD = CELLS.CELL_DATA;
    for (int j = 1; j <= CELLS.CELL_COUNT; ++j) {
        float dtc = 0.0f;
        switch ((j + variant) % 4) {
        case 0: dtc = 0.5f * dtm * float(1 + (j + variant) % 7); break;
        case 1: dtc = dtm * (0.37f + 1.91f * float((j + variant) % 5)); break;
        case 2: dtc = dtm * (j % 3 == 0 ? 0.3f : 400.0f); break;
        default: dtc = dtm * (0.5f + 0.125f * float(j % 9)); break;
        }
        CD(CELL_TIME_STEP, j) = dtc;
        CELLS.CELL_TIME(j) = time - double(dtc) * (j % 5) * 0.75;
    }
}

// FNV-1a over the bytes of n values.
template <class T>
void hash_values(uint64_t& h, const T* v, std::size_t n)
{
    const auto* b = reinterpret_cast<const unsigned char*>(v);
    for (std::size_t i = 0; i < n * sizeof(T); ++i) {
        h ^= b[i];
        h *= 0x100000001B3ULL;
    }
}

// Everything that the collisions write or draw: the molecules (positions, velocities, index columns),
// each cell's clock, remainder, bound, collision count and separation sum, the run's collision count and
// the random state.
uint64_t collision_state_hash()
{
    uint64_t h = 0xCBF29CE484222325ULL;
    const auto& M = MOLECULES;
    hash_values(h, M.MOL_POS.data(), 3 * std::size_t(M.NM));
    hash_values(h, M.PV.data(), std::size_t(M.PV.extent(1)) * M.NM);
    hash_values(h, M.IP.data(), std::size_t(M.IP.extent(1)) * M.NM);
    for (int j = 1; j <= CELLS.CELL_COUNT; ++j) {
        const float cell[2] = {CELLS.CELL_DATA(CELL_REMAINDER, j), CELLS.CELL_DATA(CELL_SIGMA_CR_MAX, j)};
        const double sums[3] = {CELLS.CELL_TIME(j), SAMPLES.CELL_COLL_COUNT(j), SAMPLES.CELL_SEP_SUM(j)};
        hash_values(h, cell, 2);
        hash_values(h, sums, 3);
    }
    hash_values(h, &RUN.COLLISION_COUNT, 1);
    hash_values(h, &RANDOM_STATE, 1);
    return h;
}

// A dissociation AB + M -> A + A + M (species 1, 2, 3) without activation energy; its steric constant,
// which INITIALIZE_FLOW forms from the rate, is set afterwards to DISSOCIATION_STERIC.
constexpr float DISSOCIATION_STERIC = 1.0e-7f;  // some tens of dissociations in a run

void set_dissociation_tables()
{
    auto& G = GAS;
    allocate_one_reaction(3);
    G.REACTION_REACTANTS(1, 1) = 1;
    G.REACTION_REACTANTS(2, 1) = 2;
    G.REACTION_PRODUCT_COUNT(1, 1) = 2;
    G.REACTION_PRODUCT_COUNT(2, 1) = 1;
    G.REACTION_PRODUCTS(1, 1, 1) = 3;
    G.REACTION_PRODUCTS(2, 1, 1) = 2;
    G.REACTION_PRODUCTS(1, 1, 2) = 3;
    G.REACTION_CONSTANTS(3, 1) = 1.0f;
    G.REACTION_PAIR_COUNT(1, 2) = G.REACTION_PAIR_COUNT(2, 1) = 1;
    G.REACTION_PAIR_LIST(1, 1, 2) = 1;
}

// A shaped case and the hash of its state after its passes, as the collisions made it when every cell
// was tested and selected its pairs in one loop.
struct PinnedRun {
    const char* name;
    int index_mode;     // INDEX_NORMAL or INDEX_CONTINUOUS
    int subcell_mode;   // SUBCELLS_NONE or SUBCELLS_TRANSIENT
    bool dissociation;  // a mixture that dissociates (its products listed in the cell in turn)
    uint64_t hash;      // collision_state_hash at the end
};

const PinnedRun PINNED_RUNS[] = {
    {"argon, sub-cells", INDEX_NORMAL, SUBCELLS_TRANSIENT, false, 0x6F5735FB3FFDC0A6ULL},
    {"argon, whole cells", INDEX_NORMAL, SUBCELLS_NONE, false, 0x033D034A5F7EBD6FULL},
    // Continuous indexing: a product joins the list of the cell in turn, after the pass has found the
    // later cells due.
    {"dissociation, continuous index, sub-cells", INDEX_CONTINUOUS, SUBCELLS_TRANSIENT, true,
     0x8920492C9389489EULL},
    {"dissociation, normal index", INDEX_NORMAL, SUBCELLS_NONE, true, 0xF550C705264D9103ULL},
};

void PrintTo(const PinnedRun& run, std::ostream* out)
{
    *out << run.name;
}

class PinnedPasses : public ::testing::TestWithParam<PinnedRun> {};

// Cells per side: 4^3 = 64 cells, and 5^3 = 125, whose counts the pass also scans through the tails of
// its scan (after blocks of 16 counts, one block of 8 and single counts).
class CellTurns : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(CellTurns, ExactlyTheDueCellsCollide)
{
    RandomGuard keep;
    DiagLog log;
    TestCase c;
    c.nx = c.ny = c.nz = GetParam();  // about 150 molecules a cell
    c.subcell_mode = SUBCELLS_TRANSIENT;
    c.species = {ARGON};
    make_case(c);
    INDEX_MOLECULES();
    // A step of 1e-8 s (scaled by 100): a few collisions per molecule in the whole test. The flow time
    // starts far from 0, so that its sums with DTM round.
    RUN.DTM = 1.0e-6f * 1.3f;
    RUN.TIME = 12345.678 * RUN.DTM;
    set_steps(RUN.DTM, RUN.TIME, 0);
    const double collisions0 = RUN.COLLISION_COUNT;

    int due = run_and_compare(300, "first steps");
    EXPECT_GT(due, 300) << "cells are due";
    EXPECT_LT(due, 300 * CELLS.CELL_COUNT / 2) << "most cells wait";

    // An output adapts the steps and moves OUTPUT_TIME on.
    set_steps(RUN.DTM, RUN.TIME, 1);
    RUN.OUTPUT_TIME += 1.0f;
    due = run_and_compare(60, "after new steps");
    EXPECT_GT(due, 60);

    // Another DTM, then a flow time set anew (as a restart does).
    RUN.DTM *= 0.75f;
    run_and_compare(40, "after another DTM");
    RUN.TIME -= 7.5 * RUN.DTM;
    run_and_compare(40, "after another flow time");
    EXPECT_GT(RUN.COLLISION_COUNT, collisions0) << "the due cells collide";
}

INSTANTIATE_TEST_SUITE_P(Grids, CellTurns, ::testing::Values(4, 5));

// 30 passes under steps of every kind (cells waiting and due at once), then an output (new steps) and 20
// more: the counts of collisions, dissociations and the state are those of the pinned run.
TEST_P(PinnedPasses, SameResults)
{
    const PinnedRun& run = GetParam();
    RandomGuard keep;
    DiagLog log;
    RANDOM_STATE = RandomState{};
    TestCase c;
    c.nx = c.ny = c.nz = 4;
    c.index_mode = run.index_mode;
    c.subcell_mode = run.subcell_mode;
    c.mnm = 30000;
    if (run.dissociation) {
        c.temperature = 3000.0;
        c.species = {{4.0e-10, 273.0, 0.75, 4.6e-26, 0.5},
                     {4.0e-10, 273.0, 0.75, 6.63e-26, 0.5},
                     {3.0e-10, 273.0, 0.75, 2.3e-26, 0.0}};
        c.before_initialise = set_dissociation_tables;
    } else {
        c.species = {ARGON};
    }
    make_case(c);
    if (run.dissociation)
        GAS.REACTION_CONSTANTS(6, 1) = DISSOCIATION_STERIC;
    RUN.DTM = 1.0e-6f * 1.3f;
    RUN.TIME = 12345.678 * RUN.DTM;
    set_steps(RUN.DTM, RUN.TIME, 0);
    const int nm0 = MOLECULES.NM;
    for (int pass = 1; pass <= 30; ++pass)
        one_collision_step();
    set_steps(RUN.DTM, RUN.TIME, 1);
    RUN.OUTPUT_TIME += 1.0f;
    for (int pass = 1; pass <= 20; ++pass)
        one_collision_step();

    EXPECT_GT(RUN.COLLISION_COUNT, 1000.0);
    if (run.dissociation) {
        EXPECT_GT(GAS.REACTION_COUNT(1), 20.0) << "molecules dissociate";
        EXPECT_EQ(MOLECULES.NM, nm0 + GAS.REACTION_COUNT(1));
    }
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%016llX", static_cast<unsigned long long>(collision_state_hash()));
    EXPECT_EQ(collision_state_hash(), run.hash) << run.name << ": state hash " << hex;
}

INSTANTIATE_TEST_SUITE_P(Cases, PinnedPasses, ::testing::ValuesIn(PINNED_RUNS));
