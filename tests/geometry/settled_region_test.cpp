// The flow region that the set-up settles is the one every later reader of the lines sees: lines made
// after the set-up (the run's checks of covered faces, the empty fill's advice on other lattices) read
// the lines that lowered the set-up's probes and then hold their anchor, whatever they read later.
#include "app/geometry/line_sides.h"
#include "app/geometry/settled_region.h"
#include "sub_element_count.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SettledRegionTest : public SubElementTest {};

// Whether the point (m) lies in the flow as lines L read it.
bool in_flow_at(SurfaceLines& L, double x, double y, double z)
{
    const double s = BOX.SCALE_FACTOR;
    const double p[3] = {x * s, y * s, z * s};
    return L.side_of(p) > 0;
}

// A square pipe along x of walls facing in, at 0.47 and 0.52 across it (between the probe lines of the
// unit box on 2 divisions of 5), with blocks sunk across it over its walls' centroids (x 0.28-0.38 and
// 0.62-0.72): the lines across the triangles, which the probes read first, meet no gas of the pipe, and
// the set-up finds the pipe with its element lines. Lines made anew, settled on the set-up's region, read
// it as the set-up does (held on their own probes alone they read the solid around the pipe as gas), and
// nothing they read then moves it.
TEST_F(SettledRegionTest, LinesSettledOnTheSetUpsRegionReadItAndNeverMoveIt)
{
    const Body walls = reversed(block_faces(0.0f, 1.0f, 0.47f, 0.52f, 0.47f, 0.52f, {3, 4, 5, 6}));
    const Body sunk_1 = block(0.28f, 0.38f, 0.4f, 0.6f, 0.4f, 0.6f),
               sunk_2 = block(0.62f, 0.72f, 0.4f, 0.6f, 0.4f, 0.6f);
    ASSERT_EQ(set_up(box_1(2, 5), {walls, sunk_1, sunk_2}, {0, 1, 2}), "");
    // (x, y, z) m and whether it lies in the gas: in the pipe at its ends and between the blocks; in the
    // solid around it, in a corner of the box and beside it; inside a block.
    struct Point {
        double x, y, z;
        bool gas;
    };
    const Point points[] = {{0.1, 0.495, 0.495, true},  {0.5, 0.495, 0.495, true}, {0.9, 0.495, 0.495, true},
                            {0.05, 0.05, 0.05, false},  {0.5, 0.2, 0.8, false},    {0.9, 0.495, 0.3, false},
                            {0.33, 0.495, 0.495, false}};

    SurfaceLines settled;
    settle_on_set_up_region(settled);
    EXPECT_TRUE(settled.settled());
    const std::uint64_t anchor = settled.generation();
    for (int pass = 0; pass < 2; ++pass)
        for (const Point& q : points)
            EXPECT_EQ(in_flow_at(settled, q.x, q.y, q.z), q.gas)
                << "(" << q.x << ", " << q.y << ", " << q.z << ") m, reading " << pass + 1;
    // A line lying in the pipe's wall plane reads the solid and the gas on either side of it by the
    // rounding; whatever it reads, the anchor stays.
    LineSides line;
    const double s = BOX.SCALE_FACTOR;
    settled.along(0, {0.47 * s, 0.495 * s}, line);
    settled.along(2, {0.1 * s, 0.52 * s}, line);
    EXPECT_EQ(settled.generation(), anchor) << "a line read after the settling moved the anchor";
}

}  // namespace
