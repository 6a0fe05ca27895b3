// A piston closes its box to within an element of the far side on any x lattice, with any gas and wall
// speed, and far from the origin too: after every pass no molecule lies behind the wall at its own clock,
// to the last unit of its 4-byte position, and no move has used up its sub-step budget.
#include "tests/kernel_physics/physics_case.h"

#include "tests/kernel_physics/run_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using PistonGap = KernelRunTest;

// What a piston's run left behind its wall and cut short.
struct PistonRun {
    int first_pass = 0;  // the first pass that ended with a molecule behind the wall (0: none)
    int behind = 0;      // the most molecules behind the wall at the end of a pass
    double cut = 0;      // moves that used up their sub-step budget, over the whole run
    int passes = 0;      // passes made
};

// The moves that used up their sub-step budget, as the outputs said them in the log, and those since the
// last output.
double cut_short_moves(const DiagLog& log)
{
    const std::string said = "Moves that used up their sub-step budget since the last output:";
    double cut = RUN.cut_short_moves;
    for (const std::string& line : log.lines())
        if (const auto at = line.find(said); at != std::string::npos)
            cut += std::stod(line.substr(at + said.size()));
    return cut;
}

// Runs the case set up until the time-step loop's end rule finishes it (a pass could let a molecule meet
// the wall within half the end margin of XMAX), watching what lies behind the wall after each pass.
PistonRun run_to_the_end(const DiagLog& log)
{
    PistonRun p;
    PhaseRun r;
    auto watch = [&](int) {
        const int behind = molecules_behind_moving_wall();
        if (behind > 0 && p.first_pass == 0)
            p.first_pass = r.passes;
        p.behind = std::max(p.behind, behind);
    };
    while (!moving_wall_met_at_far_side(RUN.TIME + RUN.DTM) && r.passes < 20000)
        r.run(1, watch);
    p.passes = r.passes;
    p.cut = cut_short_moves(log);
    return p;
}

// Fault: a move's sub-step budget counted the crossings of the box, not the hits in the gap closing
// ahead of the wall. There a rarefied gas runs to and fro between the wall and the far side, gaining twice
// the wall's speed at every hit, and its moves used up their budget and stayed behind the wall at their
// clocks: 800 elements along x in a gas of 1E16 /m^3 with a wall of 1E4 m/s cut 4302 moves and left 1956
// of 7999 molecules behind it (16 x 100 elements: 10,972 cut), and a 1 K or a 3E6 K gas with a wall of
// 3E6 m/s some 100. And a molecule that the wall met in the last rounding of a sub-step (a fraction just
// beyond 1, where the 4-byte positions of a box 10 km along x lie 8 mm apart) was put a spacing or two
// behind the wall: 44 of 8000 with no move cut.
// A box of 2 x 1 x 4 m, one division across y and z, planes of symmetry around the wall, some 400
// molecules; the coarse lattice and the box 100 m out show the rule over the whole range. 10 km out the
// wall's travel bounds the cells' steps so that a gas at 300 K moves a quarter of a spacing in them and
// stands still where the wall has not yet met it: the run stops at its first output, naming the step
// (the same case at the origin runs on); a gas at 3000 K moves 0.8 of a spacing there and runs to the end.
TEST_F(PistonGap, NoMoleculeBehindTheWallAndNoMoveCutOnAnyLattice)
{
    struct Row {
        const char* name;
        double low;                   // XMIN (m)
        int divisions, elements;      // along x
        double density, temperature;  // of the gas at rest (1/m^3, K)
        double wall_speed;            // m/s
        bool stops = false;           // the cells' adapted steps are too short for the far box
    };
    const Row rows[] = {
        {"4 elements, 300 K, 1E4 m/s", 0.0, 4, 1, 1.0e16, 300.0, 1.0e4},
        {"80 elements, 300 K, 1E4 m/s", 0.0, 16, 5, 1.0e20, 300.0, 1.0e4},
        {"800 elements, rarefied 300 K, 1E4 m/s", 0.0, 16, 50, 1.0e16, 300.0, 1.0e4},
        {"800 elements, 1 K, 3E6 m/s", 0.0, 16, 50, 1.0e20, 1.0, 3.0e6},
        {"1600 elements, 3E6 K, 3E6 m/s", 0.0, 16, 100, 1.0e20, 3.0e6, 3.0e6},
        {"the box 100 m along x, 80 elements", 100.0, 16, 5, 1.0e20, 300.0, 1.0e4},
        {"the box 10 km along x, 80 elements, 300 K", 10000.0, 16, 5, 1.0e20, 300.0, 1.0e4, true},
        {"the box 10 km along x, 80 elements, 3000 K", 10000.0, 16, 5, 1.0e20, 3000.0, 1.0e4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        log_.reset();  // a fresh log for each row
        log_ = std::make_unique<DiagLog>();
        PhysicsCase c;
        c.low[0] = row.low;
        c.high[0] = row.low + 2.0, c.high[1] = 1.0, c.high[2] = 4.0;
        c.divisions[0] = row.divisions, c.divisions[1] = c.divisions[2] = 1;
        c.elements[0] = row.elements, c.elements[1] = c.elements[2] = 1;
        // Nitrogen-like molecules.
        c.diameter = 3.5e-10, c.omega = 0.75, c.mass = 4.65e-26, c.rotation = 2;
        c.density = row.density;
        c.temperature = row.temperature;
        c.fnum = row.density * 8.0 / 400.0;
        c.codes[0] = BOUNDARY_MOVING_WALL;
        c.wall_speed = row.wall_speed;
        c.ref_time = 1.0e-5;
        c.output_interval = 4.0;
        c.samples_per_output = 5;
        c.steady_after = 3;
        set_up_case(c);
        if (row.stops) {
            std::string stop;
            try {
                run_to_the_end(*log_);
            } catch (const FatalStopped& e) {
                stop = e.what();
            }
            EXPECT_NE(stop.find("The cells' time steps adapted at output 1 "), std::string::npos) << stop;
            EXPECT_NE(
                stop.find(" less than 0.5 spacings at QR4TD.DAT item 2 (XMAX) = 10002, where the 4-byte "
                          "reals that hold positions lie 0.00078125 m apart; such moves round back to "
                          "where they start and the gas stands still; the same case is read with every "
                          "limit of the box within 6553.6 m of the origin"),
                std::string::npos)
                << stop;
            continue;
        }
        const PistonRun p = run_to_the_end(*log_);
        EXPECT_EQ(p.first_pass, 0) << "molecules behind the wall from pass " << p.first_pass << " of "
                                   << p.passes << ", at most " << p.behind << " of " << MOLECULES.NM;
        EXPECT_EQ(p.cut, 0.0) << "moves cut short at their sub-step budget in " << p.passes << " passes";
        // The run went on until the wall had closed the box to within an element or two of its far side.
        const float wall = moving_wall_position(RUN.TIME);
        EXPECT_GT(wall, BOX.XMAX - 2.0f * moving_wall_margin())
            << "the run ended with the wall at " << wall / BOX.SCALE_FACTOR << " m";
    }
}

}  // namespace
