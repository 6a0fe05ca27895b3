// Nothing lies behind the moving wall: pistons into a gas at rest, run through the kernel's phases until
// the time-step loop's end rule would finish the run, with stream and constant-pressure sides beside the
// wall and a body in its path. After every pass no molecule lies behind the wall at its own clock, and no
// cell that the wall has passed at every clock a molecule can hold gains a sample. And where the wall's
// travel ends: the far side, or the first surface in its path.
#include "tests/kernel_physics/physics_case.h"

#include "tests/kernel_physics/run_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using BehindMovingWall = KernelRunTest;

// What a run of a piston left behind its wall.
struct BehindWall {
    int first_pass = 0;    // the first pass that ended with a molecule behind the wall (0: none)
    int molecules = 0;     // the most molecules behind the wall at the end of a pass
    int sampled_pass = 0;  // the first pass that sampled a cell the wall had passed (0: none)
    int passes = 0;        // passes made
};

// Runs passes of the case set up until the time-step loop's end rule finishes the run (a pass could let
// a molecule meet the wall at the end of its travel), or until the wall stands at `until` (scaled), and
// watches what lies behind the wall after each pass.
BehindWall run_piston(float until)
{
    BehindWall b;
    std::vector<double> counts(CELLS.CELL_COUNT + 1, 0.0);
    PhaseRun r;
    auto watch = [&](int) {
        const int behind = molecules_behind_moving_wall();
        if (behind > 0 && b.first_pass == 0)
            b.first_pass = r.passes;
        b.molecules = std::max(b.molecules, behind);
        // A cell wholly behind the wall at every clock a molecule can hold (the clocks lie within a cell
        // step of the flow time) holds no molecule: its sample must not grow.
        const float wall = moving_wall_position(RUN.TIME - largest_cell_step());
        for (int c = 1; c <= CELLS.CELL_COUNT; ++c) {
            const double count = SAMPLES.CELL_SAMPLE(CS_COUNT, c, 1);
            if (CELLS.CELL_DATA(CELL_HIGH_X, c) < wall && count > counts[c] && b.sampled_pass == 0)
                b.sampled_pass = r.passes;
            counts[c] = count;
        }
    };
    while (!moving_wall_met_at_far_side(RUN.TIME + RUN.DTM) && moving_wall_position(RUN.TIME) < until &&
           r.passes < 2000)
        r.run(1, watch);
    b.passes = r.passes;
    return b;
}

// Argon at rest in a box of 0.2 x 0.1 x 0.1 m, some 2000 molecules, a wall at 1000 m/s from x = 0 (twice
// and a half the gas's mean speed), unsteady sampling; planes of symmetry but for side `side`, of code
// `code`.
PhysicsCase piston_case(int side, int code)
{
    PhysicsCase c;
    c.high[0] = 0.2, c.high[1] = 0.1, c.high[2] = 0.1;
    c.divisions[0] = 4;
    c.fnum = 1.0e14;
    c.codes[0] = BOUNDARY_MOVING_WALL;
    c.codes[side - 1] = code;
    c.wall_speed = 1000.0;
    c.sampling_mode = 0;
    c.output_interval = 0.5;
    c.samples_per_output = 5;
    return c;
}

// Fault: the y and z sides admitted molecules over their whole x range, the part behind the moving wall
// too; there they stayed behind the wall (49 of 528 molecules at the end of a piston's run), in cells
// the wall had emptied and that were sampled, and the wall step sent one at rest through the wall into
// the gas at twice the wall's speed. Now only the part ahead of the wall at the entry time admits
// molecules. The wall crosses 0.7 of the box; molecules do enter. The entry count (the log dialog, the
// summary) counts the molecules admitted, each of which is in the box or has left it: it counted those
// taken back too.
TEST_F(BehindMovingWall, SidesBesideTheWallAdmitOnlyAheadOfIt)
{
    struct Row {
        const char* name;
        int side, code;
    };
    const Row rows[] = {
        {"stream at min y", 3, BOUNDARY_STREAM},
        {"constant pressure at max y", 4, BOUNDARY_PRESSURE},
        {"stream at max z", 6, BOUNDARY_STREAM},
        {"constant pressure at min z", 5, BOUNDARY_PRESSURE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        set_up_case(piston_case(row.side, row.code));
        const int nm0 = MOLECULES.NM;
        const double entered0 = RUN.ENTRY_COUNT, removed0 = RUN.REMOVAL_COUNT;
        const int lost0 = RUN.ROUNDOFF_COUNT;
        const BehindWall b = run_piston(static_cast<float>(BOX.XMIN + 0.7 * (BOX.XMAX - BOX.XMIN)));
        EXPECT_EQ(b.first_pass, 0) << "molecules behind the wall from pass " << b.first_pass << " of "
                                   << b.passes << ", at most " << b.molecules;
        EXPECT_EQ(b.sampled_pass, 0) << "a cell the wall had passed was sampled in pass " << b.sampled_pass;
        EXPECT_GT(RUN.ENTRY_COUNT, 100.0);
        EXPECT_EQ(RUN.ENTRY_COUNT - entered0,
                  double(MOLECULES.NM - nm0) + (RUN.REMOVAL_COUNT - removed0) + (RUN.ROUNDOFF_COUNT - lost0))
            << "entered, against those in the box and those that left it";
        EXPECT_GT(b.passes, 20);
    }
}

// Fault: the wall passed through a body in its path. The molecules on the body's front face stayed there
// behind the wall for the rest of the run and were sampled there (157 on a tetrahedron's face, a metre
// behind the wall), and those caught between the wall and an adiabatic face gained twice the wall's speed
// at every pass. The wall's travel ends where it meets the body, and the run with it, as at the far side.
// A tetrahedron from x = 0.10 to 0.14 m in a closed box of 0.2 x 0.1 x 0.4 m, its front face across x;
// diffuse walls at the gas temperature, or adiabatic. One element a division: a molecule that meets the
// face is kept up to 9 mm short of it, beyond the end rule's margin (a wall whose travel ended at the
// face's x left one or two of them behind it).
TEST_F(BehindMovingWall, RunEndsWhereTheWallMeetsABody)
{
    for (double wall_temperature : {300.0, -300.0}) {
        SCOPED_TRACE(wall_temperature > 0.0 ? "diffuse body at 300 K" : "adiabatic body");
        PhysicsCase c;
        c.high[0] = 0.2, c.high[1] = 0.1, c.high[2] = 0.4;
        c.divisions[0] = 4, c.divisions[1] = 2, c.divisions[2] = 8;
        c.elements[0] = c.elements[1] = c.elements[2] = 1;
        c.fnum = 1.0e14;
        c.codes[0] = BOUNDARY_MOVING_WALL;
        c.wall_speed = 1000.0;
        c.body = true;
        c.wall_temperature = wall_temperature;
        c.shape.points = {
            {0.10f, 0.03f, 0.15f}, {0.14f, 0.03f, 0.15f}, {0.10f, 0.07f, 0.15f}, {0.10f, 0.03f, 0.25f}};
        c.shape.triangles = {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}};
        set_up_case(c);
        const float front = static_cast<float>(0.10 * BOX.SCALE_FACTOR);
        const BehindWall b = run_piston(BOX.XMAX);
        EXPECT_EQ(b.first_pass, 0) << "molecules behind the wall from pass " << b.first_pass << " of "
                                   << b.passes << ", at most " << b.molecules;
        EXPECT_EQ(b.sampled_pass, 0) << "a cell the wall had passed was sampled in pass " << b.sampled_pass;
        // The run ended with the wall short of the body, on its way there.
        const float wall = moving_wall_position(RUN.TIME);
        EXPECT_LT(wall, front) << "the run ended with the wall at " << wall / BOX.SCALE_FACTOR << " m";
        EXPECT_GT(wall, 0.5f * front) << "the run ended with the wall at " << wall / BOX.SCALE_FACTOR << " m";
    }
}

// Fault: the wall's travel ended where a tube's wall modelled as diffuse triangles on a y or z side of
// the box began (a strip from x = 1 to 1.5 m ended the run with the wall at 0.91 m; one over the whole
// side ended it before its first pass). The wall slides along such a strip and crosses the box. A molecule
// that meets the strip in the same sub-step as the wall, or that the stop short of the strip puts back
// behind the wall, stays ahead of the wall. Diffuse strips at the gas temperature from x = 0.05 to
// 0.15 m, or over the whole side, on each y and z side of the piston's box, facing into it.
TEST_F(BehindMovingWall, PistonPassesATubesWallsOnTheSides)
{
    struct Row {
        int side;      // of the box 0.2 x 0.1 x 0.1 m
        float x0, x1;  // the strip's extent in x (m)
    };
    const Row rows[] = {
        {3, 0.05f, 0.15f}, {4, 0.05f, 0.15f}, {5, 0.05f, 0.15f}, {6, 0.05f, 0.15f}, {3, 0, 0.2f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "strip on side " << row.side << " from x = " << row.x0 << " m to " << row.x1 << " m");
        PhysicsCase c = piston_case(3, BOUNDARY_PLANE);
        c.body = true;
        c.shape = side_rectangle(row.side, row.side % 2 == 1 ? 0.0f : 0.1f, {row.x0, 0, 0},
                                 {row.x1, 0.1f, 0.1f}, true);
        set_up_case(c);
        EXPECT_FLOAT_EQ(moving_wall_end_x(), BOX.XMAX);
        const BehindWall b = run_piston(BOX.XMAX);
        EXPECT_EQ(b.first_pass, 0) << "molecules behind the wall from pass " << b.first_pass << " of "
                                   << b.passes << ", at most " << b.molecules;
        EXPECT_EQ(b.sampled_pass, 0) << "a cell the wall had passed was sampled in pass " << b.sampled_pass;
        // The run ended with the wall within an element of XMAX, past the strip, which the gas met.
        const float wall = moving_wall_position(RUN.TIME);
        EXPECT_GT(wall, BOX.XMAX - moving_wall_margin())
            << "the run ended with the wall at " << wall / BOX.SCALE_FACTOR << " m";
        EXPECT_GT(RUN.SURFACE_HIT_COUNT, 100.0);
    }
}

// Where the wall's travel ends: the least x of the part of a surface triangle inside the box's y-z
// section (a plane across the section meets it there), less the reach of the stop short of a surface
// (0.015 of a division width and 0.1 of an element diagonal), at least XMIN; XMAX where no surface lies
// nearer. A box of 0 to 10 on every axis, divisions 5 wide, elements of diagonal 2: a reach of 0.275.
// Fault: a triangle lying on a y or z side of the box ended the travel at its least x, so that a piston
// down a tube whose walls are modelled as triangles on those sides stopped where they begin.
TEST(MovingWallEnd, FirstSurfaceInTheSectionOrTheFarSide)
{
    struct Row {
        const char* name;
        std::vector<std::vector<Point3>> triangles;  // one surface each
        double surface;                              // its least x in the section (none: +inf)
        float end;
    };
    const double none = HUGE_VAL;
    const Row rows[] = {
        {"no surface", {}, none, 10.0f},
        {"a triangle inside the box", {{{6, 2, 2}, {4, 3, 2}, {5, 2, 3}}}, 4.0, 3.725f},
        // Its corner at x 2 lies below y 0: the part inside begins where y = 0, at x 4.
        {"a triangle reaching out of the section", {{{2, -4, 5}, {6, 4, 5}, {6, 4, 6}}}, 4.0, 3.725f},
        {"a triangle beside the section", {{{2, 11, 5}, {6, 12, 5}, {6, 12, 6}}}, none, 10.0f},
        // Triangles parallel to x: the wall slides along them (a tube's walls on the y and z sides, a
        // plate along the flow), facing either way.
        {"a triangle on the face y = 0", {{{3, 0, 2}, {7, 0, 2}, {5, 0, 8}}}, none, 10.0f},
        {"a triangle on the face y = 0, facing out", {{{3, 0, 2}, {5, 0, 8}, {7, 0, 2}}}, none, 10.0f},
        {"a triangle on the face y = 10", {{{3, 10, 2}, {5, 10, 8}, {7, 10, 2}}}, none, 10.0f},
        {"a triangle on the face y = 10, facing out", {{{3, 10, 2}, {7, 10, 2}, {5, 10, 8}}}, none, 10.0f},
        {"a triangle on the face z = 0", {{{3, 2, 0}, {5, 8, 0}, {7, 2, 0}}}, none, 10.0f},
        {"a triangle on the face z = 0, facing out", {{{3, 2, 0}, {7, 2, 0}, {5, 8, 0}}}, none, 10.0f},
        {"a triangle on the face z = 10", {{{3, 2, 10}, {7, 2, 10}, {5, 8, 10}}}, none, 10.0f},
        {"a triangle on the face z = 10, facing out", {{{3, 2, 10}, {5, 8, 10}, {7, 2, 10}}}, none, 10.0f},
        {"a plate along x across the section", {{{3, 2, 2}, {7, 2, 2}, {5, 8, 8}}}, none, 10.0f},
        // Tilted out of x: a shadow 0.5 wide on the section.
        {"a plate tilted out of x", {{{3, 5, 2}, {7, 5.5f, 2}, {5, 5, 8}}}, 3.0, 2.725f},
        {"a plate along x before a body",
         {{{1, 0, 2}, {9, 0, 2}, {5, 0, 8}}, {{6, 2, 2}, {4, 3, 2}, {5, 2, 3}}},
         4.0,
         3.725f},
        {"a triangle reaching behind XMIN", {{{-1, 2, 2}, {4, 3, 2}, {5, 2, 3}}}, -1.0, 0.0f},
        {"a triangle within the reach of XMIN", {{{0.1f, 2, 2}, {4, 3, 2}, {5, 2, 3}}}, 0.1, 0.0f},
        {"a triangle on the far side", {{{10, 2, 2}, {10, 3, 2}, {10, 2, 3}}}, 10.0, 9.725f},
        {"a triangle beyond XMAX", {{{12, 2, 2}, {14, 3, 2}, {13, 2, 3}}}, 12.0, 10.0f},
        {"the nearer of two surfaces",
         {{{7, 2, 2}, {8, 3, 2}, {9, 2, 3}}, {{6, 5, 5}, {8, 5, 6}, {9, 6, 5}}},
         6.0,
         5.725f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        set_box(0.0f, 10.0f, 2, 2);
        DIVISIONS.DIVISION_WIDTH_X = 5.0f;
        DIVISIONS.ELEMENT_DIAGONAL = 2.0f;
        std::vector<Body> bodies;
        for (const auto& t : row.triangles)
            bodies.push_back(Body{t, {{1, 2, 3}}});
        set_surfaces(bodies);
        EXPECT_FLOAT_EQ(static_cast<float>(moving_wall_surface_x()), static_cast<float>(row.surface));
        EXPECT_FLOAT_EQ(moving_wall_end_x(), row.end);
    }
}

}  // namespace
