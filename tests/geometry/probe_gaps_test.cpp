// Where a line's depth is anchored: the probe lines through the box fix it, so a set of surfaces that
// gives the probe lines two depths at one point is refused, naming the point and a surface near it, and
// a gas region that no probe line meets (a pipe or a chamber narrower than the probes' step, between
// them) is found and read as the gas, never the solid around it.
#include "app/geometry/line_sides.h"
#include "app/geometry/setup.h"
#include "sub_element_count.h"

#include <gtest/gtest.h>

#include <regex>
#include <utility>

namespace {

// The faces `faces` (1..6 as the box sides) of the block x0..x1, y0..y1, z0..z1 as one surface of walls
// facing into the block.
Body walls_in(float x0, float x1, float y0, float y1, float z0, float z1, std::vector<int> faces)
{
    return reversed(block_faces(x0, x1, y0, y1, z0, z1, std::move(faces)));
}

// Triangle `n` (from 1) of the body listed the other way round, as a slip in the data makes it.
Body turned(Body b, int n)
{
    std::swap(b.triangles[std::size_t(n - 1)][1], b.triangles[std::size_t(n - 1)][2]);
    return b;
}

// Every triangle's plane (TRIANGLE_GEOMETRY rows 1-4: unit normal and plane constant), as the
// connectivity stage leaves it, formed here so that the lines see the surfaces as listed, whatever that
// stage would say of them.
void set_planes()
{
    auto& S = SURFACE;
    for (int t = 1; t <= S.TRIANGLE_COUNT; ++t) {
        double p[3][3];
        for (int c = 0; c < 3; ++c) {
            const int q = S.TRIANGLE(c + 1, t);
            p[c][0] = S.POINT_X(q), p[c][1] = S.POINT_Y(q), p[c][2] = S.POINT_Z(q);
        }
        const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int a = 0; a < 3; ++a)
            S.TRIANGLE_GEOMETRY(a + 1, t) = static_cast<float>(n[a] / length);
        S.TRIANGLE_GEOMETRY(4, t) =
            static_cast<float>(-(n[0] * p[0][0] + n[1] * p[0][1] + n[2] * p[0][2]) / length);
    }
}

class ProbeGapsTest : public SubElementTest {};

// A surface one of whose triangles lists its corners the other way round gives the region beside that
// triangle two depths: the probe lines meet at points where they disagree. The set-up counted each line
// from its own least then, and read on with status 0: a chamber 0.2-0.8 x 0.2-0.8 x 0.25-0.75 with its
// normals in and its triangle 5 turned read 0.9799600 m^3 for 0.18 (the solid around it as gas), a
// ground plate at y = 0.3 with triangle 4 turned 0.9999238 for 0.7. The refusal names the point, in the
// units of the data (far out too, where the scaled coordinates are ten times the data's), and a triangle
// of the surface nearest it; the lines are made here from the surfaces as listed, so that the message is
// the lines' own whatever the reading of the surfaces says of the slip first.
TEST_F(ProbeGapsTest, SurfacesThatGiveARegionTwoDepthsAreRefusedNamingThePointAndASurface)
{
    struct Row {
        std::string what;
        MetreBox box;
        std::vector<Body> surfaces;
    };
    const Point3 lo = {0.0f, 0.0f, 0.0f}, hi = {1.0f, 1.0f, 1.0f};
    const Body chamber = walls_in(0.2f, 0.8f, 0.2f, 0.8f, 0.25f, 0.75f, {1, 2, 3, 4, 5, 6});
    MetreBox far_box = box_1(2, 5);
    for (int a = 0; a < 3; ++a)
        far_box.lo[a] += 1000.0f, far_box.hi[a] += 1000.0f;
    Body far_chamber = chamber;
    for (Point3& p : far_chamber.points)
        for (float& v : p)
            v += 1000.0f;
    const std::vector<Row> rows = {
        {"a chamber with its normals in, triangle 5 turned", box_1(2, 5), {turned(chamber, 5)}},
        {"the chamber, triangle 12 turned", box_1(2, 5), {turned(chamber, 12)}},
        {"a closed block, triangle 1 turned",
         box_1(2, 5),
         {turned(block(0.3f, 0.6f, 0.3f, 0.7f, 0.2f, 0.5f), 1)}},
        {"a ground plate at y = 0.3 facing +y, triangle 4 turned",
         box_1(2, 5),
         {turned(plate(1, 0.3f, lo, hi, true, 2), 4)}},
        {"the chamber at x, y, z +1000 m, triangle 5 turned", far_box, {turned(far_chamber, 5)}},
    };
    const std::regex at(R"(two sides at x (\S+), y (\S+), z (\S+) m)");
    const std::regex named(R"(surface 1, triangle (\d+))");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        clear_every_state_group();
        GAS.SPECIES_COUNT = 1;
        set_box_in_metres(r.box);
        set_surfaces(in_scaled_units(r.surfaces));
        set_lattice_scalars();
        coordinates_stage();
        set_planes();
        std::string message;
        try {
            set_up_lines();
        } catch (const FatalStop& stop) {
            message = stop.message;
        }
        std::smatch point, triangle;
        ASSERT_TRUE(std::regex_search(message, point, at)) << "refusal: \"" << message << "\"";
        for (int a = 0; a < 3; ++a) {
            const double v = std::stod(point[a + 1].str());
            EXPECT_GE(v, r.box.lo[a]) << "coordinate " << a << " of the point named";
            EXPECT_LE(v, r.box.hi[a]) << "coordinate " << a << " of the point named";
        }
        ASSERT_TRUE(std::regex_search(message, triangle, named)) << message;
        const int n = std::stoi(triangle[1].str());
        EXPECT_GE(n, 1);
        EXPECT_LE(n, int(r.surfaces[0].triangles.size()));
        EXPECT_NE(diag().find("two sides at x"), std::string::npos) << "the refusal is in DIAG.TXT";
    }
    // The whole set-up of the turned chamber stops (on the reading of the surfaces or on the lines),
    // naming the surface and a triangle of it.
    const std::string refused = set_up(box_1(2, 5), {turned(chamber, 5)}, {0});
    EXPECT_NE(refused, "") << "read: " << total_flow_volume(diag()) << " m^3";
    EXPECT_NE(refused.find("surface 1"), std::string::npos) << refused;
    EXPECT_NE(refused.find("triangle"), std::string::npos) << refused;
}

// A gas region that no probe line meets is the gas, not the solid around it. Where the only gas lies
// between the probe lines (narrower than a probe step across two axes), every probe line lay in the solid
// and its depth was taken for the gas's: a square pipe of walls facing in along x, its walls at y and z =
// 0.47 and 0.52 (unit box, 2 x 2 x 2 divisions of 5), read 0.9999506 m^3 for 0.0025, the whole box; a
// chamber 0.45-0.55 with its normals in on 4 divisions of 2 read 0.9999843 for 0.001; past 64 elements
// along an axis a probe step spans several elements, and a pipe 1.5 elements wide on 128 elements across
// read as the whole box. The same pipe 5 cm up, and a chamber 0.40-0.60, hold a probe line and were read
// right. A far twin (the box at +-1000 m) reads as its origin twin (off the tenth planes: far out a
// lattice line on a wall's plane lies a rounding to either side of it, and walls on tenth planes read a
// tenth wider or narrower). A flat chamber thinner than a tenth
// of an element holds no line of the element analysis: only the lines across its triangles meet it. A pipe
// whose walls' centroids lie in blocks sunk across it is met by no line across a triangle, only by the
// element analysis's lines: the stages that read lines before then run again on the lowered anchor.
TEST_F(ProbeGapsTest, AGasRegionBetweenTheProbeLinesIsFound)
{
    struct Row {
        std::string what;
        MetreBox box;
        std::vector<Body> surfaces;
        std::vector<Body> solids;
        std::vector<Body> gas_regions;
        double flow;  // m^3
    };
    // A square pipe along `axis` whose walls lie at a and b across it, ends on the box faces (lo..hi along
    // it), and the gas inside it reaching beyond them.
    auto pipe = [](int axis, float lo, float hi, float a, float b) {
        float l[3] = {a, a, a}, h[3] = {b, b, b};
        l[axis] = lo, h[axis] = hi;
        std::vector<int> faces;
        for (int side = 1; side <= 6; ++side)
            if ((side - 1) / 2 != axis)
                faces.push_back(side);
        Body walls = walls_in(l[0], h[0], l[1], h[1], l[2], h[2], faces);
        l[axis] -= 1.0f, h[axis] += 1.0f;
        return std::pair<Body, Body>{walls, block(l[0], h[0], l[1], h[1], l[2], h[2])};
    };
    auto pipe_row = [&](std::string what, MetreBox box, int axis, float a, float b) {
        const auto [walls, inside] = pipe(axis, box.lo[axis], box.hi[axis], a, b);
        const double length = double(box.hi[axis]) - box.lo[axis];
        return Row{std::move(what), box, {walls}, {}, {inside}, length * (double(b) - a) * (double(b) - a)};
    };
    auto chamber_row = [](std::string what, MetreBox box, float a, float b) {
        const Body inside = block(a, b, a, b, a, b);
        const double side = double(b) - a;
        return Row{std::move(what), box, {reversed(inside)}, {}, {inside}, side * side * side};
    };
    // The box moved by m along every axis, and a pipe along x in it at a..b from its low corner.
    auto far_pipe_row = [&](std::string what, float m, float a, float b) {
        MetreBox box = box_1(2, 5);
        for (int k = 0; k < 3; ++k)
            box.lo[k] += m, box.hi[k] += m;
        return pipe_row(std::move(what), box, 0, m + a, m + b);
    };
    // 4 elements along `axis`, 128 across it: the probe step is two elements across.
    auto fine_across = [](int axis) {
        MetreBox box = box_1(16, 8);
        box.divisions[axis] = 2, box.elements[axis] = 2;
        return box;
    };
    // 1.5 elements of 1/128 m, between the probes at 0.50722 and 0.52284.
    const float fa = 0.509f, fb = 0.509f + 1.5f / 128.0f;
    Row fine_chamber =
        chamber_row("a chamber 1.5 elements across y and z on 128 elements", fine_across(0), fa, fb);
    fine_chamber.surfaces = {reversed(block(0.3f, 0.7f, fa, fb, fa, fb))};
    fine_chamber.gas_regions = {block(0.3f, 0.7f, fa, fb, fa, fb)};
    fine_chamber.flow = 0.4 * double(fb - fa) * double(fb - fa);
    // Blocks sunk across the pipe at 0.47-0.52 along x, over its walls' centroids (x 1/3 and 2/3): their
    // own faces' centroids lie outside the pipe.
    const Body sunk_1 = block(0.28f, 0.38f, 0.4f, 0.6f, 0.4f, 0.6f),
               sunk_2 = block(0.62f, 0.72f, 0.4f, 0.6f, 0.4f, 0.6f);
    Row covered = pipe_row("the pipe along x at 0.47-0.52, blocks sunk across it over its walls' centroids",
                           box_1(2, 5), 0, 0.47f, 0.52f);
    covered.surfaces.push_back(sunk_1);
    covered.surfaces.push_back(sunk_2);
    covered.solids = {sunk_1, sunk_2};
    covered.flow -= 2.0 * 0.1 * 0.05 * 0.05;
    const std::vector<Row> rows = {
        pipe_row("a pipe along x, walls at 0.47 and 0.52, between the probe lines", box_1(2, 5), 0, 0.47f,
                 0.52f),
        pipe_row("a pipe along y, walls at 0.47 and 0.52", box_1(2, 5), 1, 0.47f, 0.52f),
        pipe_row("a pipe along z, walls at 0.47 and 0.52", box_1(2, 5), 2, 0.47f, 0.52f),
        pipe_row("the pipe along x 5 cm up, 0.52-0.57, holding a probe line", box_1(2, 5), 0, 0.52f, 0.57f),
        pipe_row("the pipe along z 5 cm up, holding a probe line", box_1(2, 5), 2, 0.52f, 0.57f),
        chamber_row("a chamber 0.45-0.55 with its normals in, 4 divisions of 2", box_1(4, 2), 0.45f, 0.55f),
        chamber_row("a chamber 0.40-0.60, holding a probe point", box_1(4, 2), 0.40f, 0.60f),
        pipe_row("a pipe along x at 0.4735-0.5185, off the tenth planes", box_1(2, 5), 0, 0.4735f, 0.5185f),
        far_pipe_row("the pipe along x at 0.4735-0.5185, the box at +1000 m", 1000.0f, 0.4735f, 0.5185f),
        far_pipe_row("the pipe along x at 0.4735-0.5185, the box at -1000 m", -1000.0f, 0.4735f, 0.5185f),
        far_pipe_row("the pipe along x at 0.52-0.57, the box at +1000 m", 1000.0f, 0.52f, 0.57f),
        pipe_row("a pipe along x 1.5 elements wide on 128 elements across", fine_across(0), 0, fa, fb),
        pipe_row("a pipe along y 1.5 elements wide on 128 elements across", fine_across(1), 1, fa, fb),
        pipe_row("a pipe along z 1.5 elements wide on 128 elements across", fine_across(2), 2, fa, fb),
        fine_chamber,
        {"a flat chamber x, z 0.45-0.55, y 0.501-0.509, thinner than a tenth, 4 divisions of 2",
         box_1(4, 2),
         {reversed(block(0.45f, 0.55f, 0.501f, 0.509f, 0.45f, 0.55f))},
         {},
         {block(0.45f, 0.55f, 0.501f, 0.509f, 0.45f, 0.55f)},
         0.1 * 0.1 * (double(0.509f) - 0.501f)},
        covered,
    };
    for (const Row& r : rows) {
        set_box_in_metres(r.box);
        const SubElementCount count(in_scaled_units(r.solids), in_scaled_units(r.gas_regions));
        expect_every_order(r.what + ", " + described(r.box), r.box, r.surfaces, count, r.flow,
                           flow_allowance(r.box, r.surfaces), true);
    }
}

}  // namespace
