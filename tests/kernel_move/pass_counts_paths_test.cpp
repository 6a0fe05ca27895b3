// The counts of the molecules a pass passes by (MOL_SKIP) on the two paths that change the store in the
// middle of a pass: a molecule added as a copy of another, whose count is the original's and is counted
// down when the pass comes to it; and a store that grows while counts are outstanding, whose counts must
// survive the new arrays. Each pass with counts must leave the store, the clocks and the counters as a
// pass that reads every clock (MOL_SKIP dropped before it).
#include "move_fixture.h"

#include <vector>

namespace {

constexpr float DTC = 1e-4f;  // cell time step of the fixture: DTM / 2

using PassCountsTest = MoveTest;

// What a pass leaves: the counters and every molecule's clock, point and cell.
struct AfterPass {
    int molecules;
    double moves, removals;
    int roundoffs, capacity;
    std::vector<double> clocks;
    std::vector<float> points;
    std::vector<int> cells;
    bool outstanding;  // a molecule of the store passed by: a count above 0 after the pass

    bool operator==(const AfterPass&) const = default;
};

AfterPass after_pass()
{
    const auto& M = MOLECULES;
    AfterPass a{M.NM, RUN.MOVE_COUNT, RUN.REMOVAL_COUNT, RUN.ROUNDOFF_COUNT, RUN.MNM, {}, {}, {}, false};
    for (int n = 1; n <= M.NM; ++n) {
        a.clocks.push_back(M.MOL_TIME(n));
        for (int i = 1; i <= 3; ++i)
            a.points.push_back(M.MOL_POS(i, n));
        a.cells.push_back(M.IP(IP_CELL, n));
    }
    return a;
}

// The case of both paths: 400 molecules in the box of 5 x 5 x 5 divisions around a block in division
// (3, 3, 3) whose every hit makes two molecules, cells of random steps of 1 to 80 DTC so that most
// molecules are passed by in most passes. `copies`: the division of the block has no cell, so that each
// product is given up and replaced by a copy of a molecule of its cell (and a molecule that moves into it
// is given up). `full`: the store has no room beyond the 400, the sides are planes of symmetry and the
// reaction starts in the second pass, after which the store grows in passes with counts outstanding.
struct Scenario {
    bool copies, full;
};

void make_scenario(MoveTest& test, const Scenario& s)
{
    constexpr int MOLECULES_IN_BOX = 400;
    CaseBox box;
    for (int& e : box.elements)
        e = 1;
    test.make_case(box, {block(4.3f, 5.7f, 4.3f, 5.7f, 4.3f, 5.7f)},
                   s.full ? MOLECULES_IN_BOX : 4 * MOLECULES_IN_BOX, INDEX_NORMAL, DTC,
                   s.full ? BOUNDARY_PLANE : BOUNDARY_VACUUM);
    if (!s.full)
        set_surface_reaction(2);
    test.add_gas(MOLECULES_IN_BOX, 2 * vmp_of(300.0), 0.0f, 10.0f);
    if (s.copies)
        DIVISIONS.ELEMENT_CELL(3, 3, 3, 1, 1, 1) = 0;
    for (int cell = 1; cell <= CELLS.CELL_COUNT; ++cell)
        CELLS.CELL_DATA(CELL_TIME_STEP, cell) = static_cast<float>(DTC * (1.0 + 79.0 * random_uniform()));
    auto& M = MOLECULES;
    for (int n = 1; n <= M.NM; ++n)
        M.MOL_TIME(n) = -80.0 * DTC * random_uniform();
}

// `passes` passes of the scenario from the random state `start`, with counts or reading every clock.
std::vector<AfterPass> run(MoveTest& test, const Scenario& s, const RandomState& start, bool counts,
                           int passes)
{
    RANDOM_STATE = start;
    make_scenario(test, s);
    std::vector<AfterPass> passes_made;
    for (int p = 1; p <= passes; ++p) {
        if (s.full && p == 2)
            set_surface_reaction(2);
        if (!counts)
            MOLECULES.MOL_SKIP.deallocate();
        test.pass();
        passes_made.push_back(after_pass());
        const auto& skip = MOLECULES.MOL_SKIP;
        for (int n = 1; n <= MOLECULES.NM && counts; ++n)
            passes_made.back().outstanding = passes_made.back().outstanding || skip(n) > 0;
    }
    return passes_made;
}

TEST_F(PassCountsTest, MoleculesAddedInAPassAreCountedAsEveryClockReadFinds)
{
    constexpr int PASSES = 60;
    const struct {
        const char* what;
        Scenario scenario;
    } cases[] = {
        {"copies of molecules passed by, added in passes with counts", {true, false}},
        {"a store that grows in passes with counts", {false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const RandomState start = RANDOM_STATE;
        const std::vector<AfterPass> counted = run(*this, c.scenario, start, true, PASSES);
        const std::string log = diag();
        TearDown();
        SetUp();
        const std::vector<AfterPass> every_clock = run(*this, c.scenario, start, false, PASSES);
        TearDown();

        // The paths were taken in passes with counts outstanding before them.
        int outstanding = 0;
        for (int p = 1; p < PASSES; ++p)
            outstanding += counted[std::size_t(p - 1)].outstanding;
        EXPECT_GT(outstanding, PASSES / 2);
        if (c.scenario.copies) {
            // Copies made in the passes after the first, while most molecules are passed by.
            EXPECT_GT(counted.back().roundoffs - counted.front().roundoffs, 5);
            EXPECT_NE(log.find(" REMOVED DURING REFL, CHANGE "), std::string::npos);
        } else {
            // The store grew in a pass that followed one leaving counts outstanding.
            int grown = 0;
            for (int p = 2; p <= PASSES && grown == 0; ++p)
                if (counted[std::size_t(p - 1)].capacity > counted[std::size_t(p - 2)].capacity)
                    grown = p;
            ASSERT_GT(grown, 0);
            EXPECT_TRUE(counted[std::size_t(grown - 2)].outstanding);
            EXPECT_EQ(counted.front().capacity, 400);
            EXPECT_NE(log.find("Maximum number of molecules is to be extended from"), std::string::npos);
        }
        for (int p = 1; p <= PASSES; ++p) {
            AfterPass a = counted[std::size_t(p - 1)];
            a.outstanding = false;
            ASSERT_TRUE(a == every_clock[std::size_t(p - 1)]) << "pass " << p;
        }
    }
}

}  // namespace
