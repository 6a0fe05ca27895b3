// The flow region that the set-up settles is the one every later reader of the lines sees: lines made
// after the set-up (the run's checks of covered faces, the empty fill's advice on other lattices) read
// the lines that lowered the set-up's probes and then hold their anchor, whatever they read later. A
// process that ran no set-up (a run continued from the restart set) forms the same region again from
// the cells of the lattice.
#include "app/geometry/line_sides.h"
#include "app/geometry/settled_region.h"
#include "sub_element_count.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class SettledRegionTest : public SubElementTest {};

// The current folder set to a folder while the object lives.
struct InFolder {
    std::filesystem::path before = std::filesystem::current_path();
    explicit InFolder(const std::filesystem::path& p) { std::filesystem::current_path(p); }
    ~InFolder() { std::filesystem::current_path(before); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
};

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

// Sunk blocks across a square pipe of walls facing in, along each axis, which only the element lines
// find: with the region the set-up kept forgotten, as in a process that read the set-up's lattice and
// cells from the restart set, lines settle on the region formed again from the cells, and read every
// point of a lattice through the box as lines settled on the set-up's region do; the region formed is
// kept, and read alike by the lines made after it.
TEST_F(SettledRegionTest, TheRegionFormedAgainFromTheCellsIsTheSetUps)
{
    struct Case {
        const char* what;
        std::vector<int> walls;  // the faces of a block along the pipe's axis
        int axis;
    };
    const Case cases[] = {
        {"along x", {3, 4, 5, 6}, 0}, {"along y", {1, 2, 5, 6}, 1}, {"along z", {1, 2, 3, 4}, 2}};
    // The cells' set-up writes "NODES.TXT" into the current folder: the scratch folder while the test runs.
    const InFolder in_scratch(scratch.path(""));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Across the pipe 0.47-0.52 m; along it the box, or a block sunk across it.
        auto limits = [&](float along_lo, float along_hi, float lo, float hi) {
            std::array<float, 6> l{};
            for (int a = 0; a < 3; ++a) {
                l[std::size_t(2 * a)] = a == c.axis ? along_lo : lo;
                l[std::size_t(2 * a + 1)] = a == c.axis ? along_hi : hi;
            }
            return l;
        };
        const auto p = limits(0.0f, 1.0f, 0.47f, 0.52f), b1 = limits(0.28f, 0.38f, 0.4f, 0.6f),
                   b2 = limits(0.62f, 0.72f, 0.4f, 0.6f);
        const Body walls = reversed(block_faces(p[0], p[1], p[2], p[3], p[4], p[5], c.walls));
        const Body sunk_1 = block(b1[0], b1[1], b1[2], b1[3], b1[4], b1[5]),
                   sunk_2 = block(b2[0], b2[1], b2[2], b2[3], b2[4], b2[5]);
        ASSERT_EQ(set_up(box_1(2, 5), {walls, sunk_1, sunk_2}, {0, 1, 2}), "");
        SET_UP_CELLS();

        // A lattice of points through the box, and points along the pipe's axis.
        std::vector<std::array<double, 3>> points;
        for (int i = 0; i < 24; ++i)
            for (int j = 0; j < 24; ++j)
                for (int k = 0; k < 24; ++k)
                    points.push_back({(i + 0.37) / 24, (j + 0.61) / 24, (k + 0.23) / 24});
        for (int i = 0; i < 24; ++i) {
            std::array<double, 3> q = {0.495, 0.495, 0.495};
            q[std::size_t(c.axis)] = (i + 0.5) / 24;
            points.push_back(q);
        }
        auto sides = [&](SurfaceLines& L) {
            std::vector<bool> gas;
            for (const auto& q : points)
                gas.push_back(in_flow_at(L, q[0], q[1], q[2]));
            return gas;
        };
        // The points that two readings read on different sides: their count and the first.
        auto differences = [&](const std::vector<bool>& a, const std::vector<bool>& b) {
            std::string first;
            int n = 0;
            for (std::size_t m = 0; m < points.size(); ++m)
                if (a[m] != b[m] && n++ == 0)
                    first = ", the first (" + std::to_string(points[m][0]) + ", " +
                            std::to_string(points[m][1]) + ", " + std::to_string(points[m][2]) + ") m read " +
                            (a[m] ? "gas" : "solid");
            return n == 0 ? std::string() : std::to_string(n) + " points read otherwise" + first;
        };
        SurfaceLines set_up_region;
        settle_on_set_up_region(set_up_region);
        const std::vector<bool> expected = sides(set_up_region);
        ASSERT_TRUE(expected.back()) << "the set-up found no gas in the pipe";

        forget_settled_region();
        SurfaceLines formed;
        settle_on_set_up_region(formed);
        EXPECT_EQ(differences(sides(formed), expected), "") << "the region formed from the cells";
        SurfaceLines later;
        settle_on_set_up_region(later);
        EXPECT_EQ(differences(sides(later), expected), "") << "lines made after the region was formed";
    }
}

// A square pipe along x of walls facing in, at 0.47 and 0.5 across it, with blocks sunk across it over its
// walls' centroids (as above), on two lattices: the element lines of 2 divisions of 5
// find its gas, and with it the solid around it; those of 2 divisions of 1 (0.05 m apart, 0.45 m and
// 0.5 m on its wall) do not, and lines settled on that lattice's region read the solid around the pipe as
// gas. A process that formed the region from the cells of one lattice and then holds the cells of the other
// (read from the restart set) reads the region as a fresh process that read the other's cells does,
// either way round.
TEST_F(SettledRegionTest, TheRegionKeptForOneLatticeIsNotReadOnAnother)
{
    const InFolder in_scratch(scratch.path(""));
    const Body walls = reversed(block_faces(0.0f, 1.0f, 0.47f, 0.5f, 0.47f, 0.5f, {3, 4, 5, 6}));
    const Body sunk_1 = block(0.28f, 0.38f, 0.41f, 0.56f, 0.41f, 0.56f),
               sunk_2 = block(0.62f, 0.72f, 0.41f, 0.56f, 0.41f, 0.56f);
    const std::vector<Body> bodies = {walls, sunk_1, sunk_2};
    // Points of the solid around the pipe, along it, that lines L read as gas.
    auto solid_read_as_gas = [&](SurfaceLines& L) {
        int gas = 0;
        for (double x : {0.1, 0.5, 0.9})
            gas += in_flow_at(L, x, 0.8, 0.15) ? 1 : 0;
        return gas;
    };
    // The lattice's set-up and cells, as the restart set hands them to a continued run.
    struct Lattice {
        BoxState box;
        Divisions divisions;
    };
    auto set_up_lattice = [&](const MetreBox& box) {
        EXPECT_EQ(set_up(box, bodies, {0, 1, 2}), "");
        SET_UP_CELLS();
        return Lattice{std::move(BOX), std::move(DIVISIONS)};
    };
    struct Case {
        const char* what;
        MetreBox first, second;
        int gas_first, gas_second;  // points of the solid read as gas on each lattice alone
    };
    const Case cases[] = {{"fine, then coarse", box_1(2, 5), box_1(2, 1), 0, 3},
                          {"coarse, then fine", box_1(2, 1), box_1(2, 5), 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lattice first = set_up_lattice(c.first), second = set_up_lattice(c.second);
        // A run continued on the first lattice: no region kept, formed again from its cells.
        BOX = std::move(first.box), DIVISIONS = std::move(first.divisions);
        forget_settled_region();
        SurfaceLines on_first;
        settle_on_set_up_region(on_first);
        ASSERT_EQ(solid_read_as_gas(on_first), c.gas_first) << "on the first lattice";
        // The second lattice replaces the first in the same process, its region not yet read.
        BOX = std::move(second.box), DIVISIONS = std::move(second.divisions);
        SurfaceLines on_second;
        settle_on_set_up_region(on_second);
        EXPECT_EQ(solid_read_as_gas(on_second), c.gas_second) << "on the second lattice after the first";
        forget_settled_region();
        SurfaceLines fresh;
        settle_on_set_up_region(fresh);
        EXPECT_EQ(solid_read_as_gas(fresh), c.gas_second) << "on the second lattice in a fresh process";
    }
}

}  // namespace
