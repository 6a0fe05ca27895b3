// A half-model resting on a box face, run as a whole case: the block x 0.8-1.2 m, y 0-0.5 m, z 0-1 m cut
// by the plane of symmetry z = 0 (no face there), its bottom on the floor y = 0, in the box of 2 x 1 x 4
// m of the headless run's case (nitrogen at rest, every side a plane of symmetry). Read from the data
// files by the program's readers and set up as a new run, it keeps its gas outside the body.
#include "tests/kernel_physics/physics_case.h"

#include "tests/kernel_physics/run_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

namespace {

using HalfModelRun = KernelRunTest;

// The headless run's case (tests/run_headless/QR4TD.DM1) with the gas at rest, planes of symmetry on
// every side and a reference time of 4E-9 s, and the half-model as its one surface of 8 points and 10
// solid diffuse 300 K triangles. With `bottom_reversed` the bottom's corners run the other way.
PhysicsCase half_model_case(bool bottom_reversed)
{
    PhysicsCase c = headless_run_case();
    c.fnum = 1.0e17;
    c.ref_time = 4.0e-9;
    c.mnm = 100001;
    c.body = true;
    c.shape.points = {{0.8f, 0, 0}, {1.2f, 0, 0}, {1.2f, 0.5f, 0}, {0.8f, 0.5f, 0},
                      {0.8f, 0, 1}, {1.2f, 0, 1}, {1.2f, 0.5f, 1}, {0.8f, 0.5f, 1}};
    c.shape.triangles = {{1, 5, 8}, {1, 8, 4}, {2, 3, 7}, {2, 7, 6}, {4, 8, 7},
                         {4, 7, 3}, {5, 6, 7}, {5, 7, 8}, {1, 2, 6}, {1, 6, 5}};
    if (bottom_reversed)
        for (int t = 8; t <= 9; ++t)
            std::swap(c.shape.triangles[std::size_t(t)][1], c.shape.triangles[std::size_t(t)][2]);
    return c;
}

// The molecules inside the block (scaled: the box's scale factor is 10), strictly within its faces.
int molecules_inside_block()
{
    const auto& M = MOLECULES;
    int inside = 0;
    for (int n = 1; n <= M.NM; ++n)
        inside += M.MOL_POS(1, n) > 8.0f && M.MOL_POS(1, n) < 12.0f && M.MOL_POS(2, n) > 0.0f &&
                  M.MOL_POS(2, n) < 5.0f && M.MOL_POS(3, n) > 0.0f && M.MOL_POS(3, n) < 10.0f;
    return inside;
}

// Fault: the half-model's bottom, on the floor with its flow side facing out of the box (down, out of
// the body), was refused as an open surface's triangle facing out of the box "where there is no gas",
// and listing its corners in the other order, as the message advised, made a case that was read and put
// 65 molecules inside the block after 20 passes. The half-model is read: its gas, 7800 molecules for the
// 7.8 m^3 outside the body, stays outside the body, and no molecule is removed from the move. The bottom
// listed the other way is refused, naming its item, its corners and its line, and how many triangles
// face each way.
TEST_F(HalfModelRun, HalfModelOnTheFloorIsReadAndKeepsItsGasOutside)
{
    set_up_case(half_model_case(false));
    // The fill's count is Poisson about 7800 at most: four standard deviations.
    EXPECT_NEAR(MOLECULES.NM, 7800, 4.0 * std::sqrt(7800.0));
    EXPECT_EQ(molecules_inside_block(), 0);
    PhaseRun r;
    int inside = 0;
    r.run(40, [&inside](int) { inside = std::max(inside, molecules_inside_block()); });
    EXPECT_EQ(inside, 0) << "molecules inside the block after a pass";
    EXPECT_EQ(log_->count("REMOVED DURING MOVE"), 0) << log_->text();
    EXPECT_GT(MOLECULES.NM, 7500);
}

TEST_F(HalfModelRun, HalfModelWithItsBottomFacingIntoItIsRefused)
{
    try {
        set_up_case(half_model_case(true));
        ADD_FAILURE() << "read; " << molecules_inside_block() << " molecules inside the block";
    } catch (const FatalStopped& stop) {
        const std::string m = stop.what();
        // Triangle 10 starts on line 67: four lines of counts, eight of points, six per triangle before it.
        // The bottom's two triangles run their sides the same way as the triangles across them.
        for (const char* part :
             {"QR4SD.DAT item 6 (corner points of triangle 10 of surface 1): value 1 5 6: ",
              "of the 10 triangles joined through shared sides, 2 face as triangle 10 does and 8 as "
              "triangle ",
              ", line 67"})
            EXPECT_NE(m.find(part), std::string::npos) << m;
    }
}

// Fault: a corner outside the box was refused in scaled units, with no item or line ("QR4SD.DAT: surface
// 1, triangle 1: corner point 1 at (10.000000, 0.000000, -10.000000) lies outside the flowfield box" for
// a corner at (1, 0, -1) m). The point's item, its line and its coordinates as written are named now.
TEST_F(HalfModelRun, CornerOutsideTheBoxIsRefusedByItsItemAndLine)
{
    PhysicsCase c = half_model_case(false);
    c.shape.points[0] = {1.0f, 0.0f, -1.0f};
    try {
        set_up_case(c);
        ADD_FAILURE() << "read";
    } catch (const FatalStopped& stop) {
        EXPECT_NE(
            std::string(stop.what())
                .find("QR4SD.DAT item 5 (coordinates of point 1 of surface 1): value 1 0 -1: the point, "
                      "corner 1 of triangle 1, lies outside the flowfield box, x 0 to 2 m, y 0 to 1 m, "
                      "z 0 to 4 m, line 5"),
            std::string::npos)
            << stop.what();
    }
}

}  // namespace
