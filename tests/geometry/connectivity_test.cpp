// Triangle connectivity and surface closure, and the refusal of surfaces the set-up cannot use.
#include "app/geometry/geometry.h"

#include "geometry_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ConnectivityTest = GeometryTest;

TEST_F(ConnectivityTest, HalfBodyOnTheLowYFaceIsOpen)
{
    set_box(0.0f, 50.0f, 5, 5);
    // The block's low y face lies on the box's YMIN face and is left out.
    set_surfaces({block(23.4f, 26.6f, 0.0f, 1.5f, 23.5f, 26.5f, 3)});
    SET_DIVISIONS_AND_ELEMENTS();
    EXPECT_TRUE(has_line(diag(), {"Surface ", 1, " is an open surface"})) << diag();
    EXPECT_EQ(SURFACE.SURFACE_CLOSED(1), 0);
    int on_ymin = 0;
    for (int t = 1; t <= SURFACE.TRIANGLE_COUNT; ++t)
        for (int k = 1; k <= 3; ++k)
            on_ymin += DIVISIONS.TRIANGLE_NEIGHBOURS(t, k) == -3;
    EXPECT_EQ(on_ymin, 4);  // one cut side on each of the four side faces
}

TEST_F(ConnectivityTest, ClosedBodyGeometry)
{
    set_box(0.0f, 50.0f, 5, 5);
    set_surfaces({block(23.4f, 26.6f, 23.5f, 26.5f, 23.5f, 26.5f)});
    SET_DIVISIONS_AND_ELEMENTS();
    EXPECT_EQ(SURFACE.SURFACE_CLOSED(1), 1);
    const auto& G = SURFACE.TRIANGLE_GEOMETRY;
    // Triangle 1 lies in the low x face x = 23.4: normal -x, plane constant 23.4, area 3 x 3 / 2.
    EXPECT_FLOAT_EQ(G(1, 1), -1.0f);
    EXPECT_FLOAT_EQ(G(4, 1), 23.4f);
    EXPECT_NEAR(G(5, 1), 4.5f, 1e-5f);
    EXPECT_EQ(SURFACE.TRIANGLE(TRIANGLE_PLANE, 1), 1);
    EXPECT_EQ(SURFACE.TRIANGLE(TRIANGLE_PLANE, 9), 3);  // a z face
    EXPECT_EQ(SURFACE.TRIANGLE(TRIANGLE_PLANE, 5), 2);  // a y face
    // Every side has a partner of the same surface.
    for (int t = 1; t <= 12; ++t)
        for (int k = 1; k <= 3; ++k)
            EXPECT_GT(DIVISIONS.TRIANGLE_NEIGHBOURS(t, k), 0);
    EXPECT_EQ(SURFACE.POINT_TRIANGLE_COUNT(1), 6);  // corner (x0, y0, z0) is in six triangles
}

// Fault mended: a corner beyond a box face by less than the geometric tolerance (data rounded at a plane
// of symmetry) was refused, while the box-face test of the same stage counts the side as on the face.
// One tolerance now holds for both; a corner beyond it is still refused.
TEST_F(ConnectivityTest, CornerWithinTheToleranceBeyondAFaceIsOnIt)
{
    struct Case {
        float low_y;
        bool taken;
    };
    for (const Case c : {Case{-5.0e-6f, true}, Case{-9.0e-6f, true}, Case{-2.0e-5f, false}}) {
        set_box(0.0f, 50.0f, 5, 5);
        set_surfaces({block(23.4f, 26.6f, c.low_y, 1.5f, 23.5f, 26.5f, 3)});
        try {
            SET_DIVISIONS_AND_ELEMENTS();
            EXPECT_TRUE(c.taken) << c.low_y << ": not refused";
            EXPECT_EQ(SURFACE.SURFACE_CLOSED(1), 0) << c.low_y;
            int on_ymin = 0;
            for (int t = 1; t <= SURFACE.TRIANGLE_COUNT; ++t)
                for (int k = 1; k <= 3; ++k)
                    on_ymin += DIVISIONS.TRIANGLE_NEIGHBOURS(t, k) == -3;
            EXPECT_EQ(on_ymin, 4) << c.low_y;
        } catch (const FatalStop& stop) {
            EXPECT_FALSE(c.taken) << c.low_y << ": " << stop.message;
            EXPECT_NE(stop.message.find("outside the flowfield box"), std::string::npos) << stop.message;
        }
    }
}

// The projection axis compares |nz| with |nx| alone.
TEST_F(ConnectivityTest, ProjectionAxisComparesWithXOnly)
{
    set_box(0.0f, 50.0f, 5, 5);
    // A lone triangle whose normal is along (0.1, 0.9, 0.42): edges e1 = (9, -1, 0), e2 = (0.42, 0, -0.1),
    // e1 x e2 = (0.1, 0.9, 0.42). Its sides have no partner, so the set-up stops after its geometry.
    Body b;
    b.points = {{20, 20, 20}, {29, 19, 20}, {20.42f, 20, 19.9f}};
    b.triangles = {{1, 2, 3}};
    set_surfaces({b});
    EXPECT_THROW(SET_DIVISIONS_AND_ELEMENTS(), FatalStop);
    const auto& G = SURFACE.TRIANGLE_GEOMETRY;
    EXPECT_NEAR(G(2, 1) / G(1, 1), 9.0f, 1e-4f);
    EXPECT_EQ(SURFACE.TRIANGLE(TRIANGLE_PLANE, 1), 3);
    EXPECT_TRUE(has_line(diag(), {"Side", 1, "of triangle", 1, " has no connectivity"})) << diag();
}

struct RefusedCase {
    const char* what;
    Body body;
    const char* message;  // part of the stop message
};

std::vector<RefusedCase> refused_cases()
{
    Body three = block(23.4f, 26.6f, 23.5f, 26.5f, 23.5f, 26.5f);
    three.points.push_back({30.0f, 30.0f, 30.0f});
    three.triangles.push_back({1, 2, 9});  // a fin on the side 1-2 of the block: three triangles share it
    Body flat = block(23.4f, 26.6f, 23.5f, 26.5f, 23.5f, 26.5f);
    flat.points[7] = flat.points[6];  // corner 8 on corner 7: a triangle using both has no area
    Body outside = block(23.4f, 26.6f, 23.5f, 26.5f, 23.5f, 56.5f);
    Body loose = block(23.4f, 26.6f, 23.5f, 26.5f, 23.5f, 26.5f, 2);  // high x face missing
    return {
        {"a side shared by three triangles", three, "shared by more than two triangles"},
        {"a triangle of zero area", flat, "has zero area"},
        {"a corner outside the box", outside,
         "item 5 (coordinates of point 5 of surface 1): value 23.4 23.5 56.5: the point, "
         "corner 2 of triangle 1, lies outside the flowfield box, x 0 to 50 m, y 0 to 50 m, z 0 to 50 m"},
        {"a side without partner", loose, "no other triangle of the surface shares the side"},
    };
}

class RefusedSurfaceTest : public ConnectivityTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedSurfaceTest, RefusedSurfaces)
{
    const RefusedCase& c = GetParam();
    set_box(0.0f, 50.0f, 5, 5);
    set_surfaces({c.body});
    try {
        SET_DIVISIONS_AND_ELEMENTS();
        ADD_FAILURE() << c.what << ": not refused";
    } catch (const FatalStop& stop) {
        EXPECT_NE(stop.message.find(c.message), std::string::npos) << c.what << ": " << stop.message;
        EXPECT_NE(stop.message.find("surface 1"), std::string::npos) << stop.message;
    }
}
INSTANTIATE_TEST_SUITE_P(Faults, RefusedSurfaceTest, ::testing::ValuesIn(refused_cases()));

TEST_F(ConnectivityTest, FailureLinesOfTheLog)
{
    set_box(0.0f, 50.0f, 5, 5);
    Body three = block(23.4f, 26.6f, 23.5f, 26.5f, 23.5f, 26.5f);
    three.points.push_back({30.0f, 30.0f, 30.0f});
    three.triangles.push_back({1, 2, 9});
    set_surfaces({three});
    EXPECT_THROW(SET_DIVISIONS_AND_ELEMENTS(), FatalStop);
    // Side 1 of triangle 5 (1-2 of the low y face) meets triangle 13 and the fin: more than one.
    EXPECT_TRUE(has_line(diag(), {"Side", 1, " of triangle", 5, " connects with more than one triangle"}))
        << diag();
}

// Fault: an open surface lying on a box face with its flow side facing out of the box was taken. The gas
// of the box lay on its solid side: a strip on y = 0 in a box of 2 x 1 x 4 m was filled with 6492
// molecules where the other order of its corners fills 8000, and molecules that reached the elements it
// marked were lost. Such a triangle is refused, naming the surface, the triangle and the face; the
// strip facing into the box is taken, on every face, and so is a closed body resting a face on a box
// face (its solid side there is its inside).
TEST_F(ConnectivityTest, OpenSurfaceOnABoxFaceFacingOutIsRefused)
{
    const char* const faces[6] = {"x = XMIN (side 1)", "x = XMAX (side 2)", "y = YMIN (side 3)",
                                  "y = YMAX (side 4)", "z = ZMIN (side 5)", "z = ZMAX (side 6)"};
    struct Row {
        int side;    // the strip of 20 x 20 lies on this side of the box 0..50
        bool into;   // facing into the box (taken) or out of it (refused)
        bool block;  // a closed block standing on the side instead, its face there facing out
    };
    std::vector<Row> rows;
    for (int side = 1; side <= 6; ++side)
        for (bool into : {true, false})
            rows.push_back({side, into, false});
    rows.push_back({3, false, true});
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.block ? "closed block" : "strip") << " on side " << row.side
                                        << (row.into ? ", facing into the box" : ", facing out"));
        const float at = row.side % 2 == 1 ? 0.0f : 50.0f;
        set_box(0.0f, 50.0f, 5, 5);
        set_surfaces({row.block ? block(10, 30, 0, 5, 20, 40)
                                : side_rectangle(row.side, at, {10, 10, 20}, {30, 30, 40}, row.into)});
        const bool refuse = !row.into && !row.block;
        try {
            SET_DIVISIONS_AND_ELEMENTS();
            EXPECT_FALSE(refuse) << "the set-up took it";
        } catch (const FatalStop& stop) {
            ASSERT_TRUE(refuse) << stop.message;
            for (const std::string& part :
                 {std::string("item 6 (corner points of triangle 1 of surface 1)"),
                  std::string("the open surface 1 lies on the box face ") + faces[row.side - 1],
                  std::string(
                      "its flow side facing out of the box, and its solid side toward the gas of the box, "
                      "which no surface closes off there: list its corners in the other order")})
                EXPECT_NE(stop.message.find(part), std::string::npos) << stop.message;
        }
    }
}

// The triangles of a body lying in the plane `axis` = `at` with their corners listed the other way.
void reverse_triangles_in_plane(Body& b, int axis, float at)
{
    for (auto& t : b.triangles) {
        bool in = true;
        for (int c : t)
            in = in && b.points[std::size_t(c - 1)][std::size_t(axis)] == at;
        if (in)
            std::swap(t[1], t[2]);
    }
}

// A half-model of a block 10 wide on box side `floor` (its bottom there, facing out of the block and
// the box) and cut by the plane of symmetry on box side `plane` (no face there), in the box 0..50. Its
// extent along the plane's axis is 15, along the floor's 10.
struct HalfModel {
    Point3 lo{20, 20, 20}, hi{30, 30, 30};
    Body shell;  // the block without its face on the plane
};

HalfModel half_model(int floor, int plane)
{
    HalfModel h;
    const auto put = [&h](int side, float depth) {
        const std::size_t axis = std::size_t((side - 1) / 2);
        if (side % 2 == 1)
            h.lo[axis] = 0, h.hi[axis] = depth;
        else
            h.lo[axis] = 50 - depth, h.hi[axis] = 50;
    };
    put(floor, 10);
    put(plane, 15);
    h.shell = block(h.lo[0], h.hi[0], h.lo[1], h.hi[1], h.lo[2], h.hi[2], plane);
    return h;
}

// A closed tetrahedron resting a face on box side `side` of the box 0..50, its apex inside the box: its
// corners are no sums of a few powers of two, so that its planes' constants round in 4-byte reals, and
// its triangles face out of it.
Body tetrahedron_on(int side, float size)
{
    const std::size_t axis = std::size_t((side - 1) / 2), u = (axis + 1) % 3, v = (axis + 2) % 3;
    const float at = side % 2 == 1 ? 0.0f : 50.0f, in = side % 2 == 1 ? 6.7f : -6.7f;
    Body b;
    for (const std::array<float, 3>& c :
         {std::array<float, 3>{0.1f, 0.4f, 0.0f}, {7.4f, 0.4f, 0.0f}, {0.1f, 9.5f, 0.0f}, {2.3f, 3.1f, in}}) {
        Point3 p;
        p[u] = 20.1f + size * c[0], p[v] = 20.4f + size * c[1], p[axis] = at + size * c[2];
        b.points.push_back(p);
    }
    // Each face's corners ordered so that (P2 - P1) x (P3 - P1) points away from the fourth corner.
    for (std::array<int, 4> f : {std::array<int, 4>{1, 2, 3, 4}, {1, 2, 4, 3}, {1, 3, 4, 2}, {2, 3, 4, 1}}) {
        const auto& P = b.points;
        const auto d = [&P](int i, int j, std::size_t a) {
            return double(P[std::size_t(j - 1)][a] - P[std::size_t(i - 1)][a]);
        };
        const double n[3] = {d(f[0], f[1], 1) * d(f[0], f[2], 2) - d(f[0], f[1], 2) * d(f[0], f[2], 1),
                             d(f[0], f[1], 2) * d(f[0], f[2], 0) - d(f[0], f[1], 0) * d(f[0], f[2], 2),
                             d(f[0], f[1], 0) * d(f[0], f[2], 1) - d(f[0], f[1], 1) * d(f[0], f[2], 0)};
        if (n[0] * d(f[0], f[3], 0) + n[1] * d(f[0], f[3], 1) + n[2] * d(f[0], f[3], 2) > 0.0)
            std::swap(f[1], f[2]);
        b.triangles.push_back({f[0], f[1], f[2]});
    }
    return b;
}

// The flow volume the set-up logged last.
double logged_flow_volume(const std::string& log)
{
    const std::string key = " Total Flow Volume is";
    const auto at = log.rfind(key);
    return at == std::string::npos ? -1.0 : std::strtod(log.c_str() + at + key.size(), nullptr);
}

// Fault: a triangle lying on a box face with its flow side facing out of the box was refused for every
// open surface, whether or not a body lay on the box's side of it: the bottom of a half-model resting
// on a floor and cut by a plane of symmetry was refused ("... where there is no gas: list its corners in
// the other order"), and listing its corners in the other order, as advised, made a case that was read
// with the inside of the body in the flow (65 molecules inside the solid block after 20 passes). A
// triangle on a box face is now judged by the region the surfaces close together with the box's faces:
// the half-model with its bottom on each box face, a body closed by a cap on the plane that has points of
// its own, a bottom given as a surface of its own, and a column open at the ceiling are read, with the
// flow volume of the box less the body; the cap or a bottom of its own facing into the body, a strip
// facing out under a body that stands off the floor, and a floor plate reaching out from under the body
// are refused, each with what lies on the box's side of the triangle. A bottom of the shell's own points
// facing into the body faces against the shell's other triangles across their shared sides: it is
// refused as a surface facing two ways before any triangle on a box face is judged.
// Fault: far from the origin the paths from a triangle on a box face met the triangle itself (its 4-byte
// plane passes its corners only to within a spacing or two) or another triangle on the same face: a
// closed tetrahedron resting a face on a box face 2.97E4 m out was refused ("... on the flow side of
// triangle 1 of surface 1"), and so was a tube's wall 1E6 m out. Every case is judged the same with the
// box moved 2.97E4, 1E5 and 1E6 m along each axis.
TEST_F(ConnectivityTest, TriangleOnABoxFaceIsJudgedByTheBodyTheSurfacesClose)
{
    struct Row {
        std::string what;
        std::vector<Body> surfaces;
        double body_volume;        // read, with this volume out of the flow; or refused with:
        std::string refused = "";  // a part of the message
        double slack = 0.0;        // the flow volume's error beyond 2 % of the body's and 2 m^3
    };
    const std::string into = "with its flow side facing into the box, where a body lies: ";
    std::vector<Row> rows;
    for (int floor = 1; floor <= 6; ++floor) {
        // The plane of symmetry on a face of the next axis, low or high.
        const int plane = 2 * (((floor - 1) / 2 + 1) % 3) + 1 + floor % 2;
        const HalfModel h = half_model(floor, plane);
        const std::string where =
            " on side " + std::to_string(floor) + ", cut on side " + std::to_string(plane);
        rows.push_back({"half-model" + where, {h.shell}, 10.0 * 10.0 * 15.0});
        Body reversed = h.shell;
        const int axis = (floor - 1) / 2;
        reverse_triangles_in_plane(reversed, axis, floor % 2 == 1 ? 0.0f : 50.0f);
        // Its bottom's two triangles then face against the other eight across their shared sides.
        rows.push_back({"half-model, bottom facing into it" + where,
                        {reversed},
                        0.0,
                        "of the 10 triangles joined through shared sides, 2 face as triangle "});
    }
    {
        // The half-model of the layout on the floor y = 0, cut at z = 0: its bottom as surface 2.
        const HalfModel h = half_model(3, 5);
        Body shell = block(h.lo[0], h.hi[0], h.lo[1], h.hi[1], h.lo[2], h.hi[2], 5, {1, 2, 4, 6, 3, 5});
        Body bottom = side_rectangle(3, 0.0f, h.lo, h.hi, false);
        shell.triangles.resize(8);  // the bottom (face 3, listed after the others) left out
        rows.push_back({"two surfaces: shell and bottom", {shell, bottom}, 10.0 * 10.0 * 15.0});
        rows.push_back(
            {"two surfaces, the bottom facing into the shell",
             {shell, side_rectangle(3, 0.0f, h.lo, h.hi, true)},
             0.0,
             "the open surface 2 lies on the box face y = YMIN (side 3) at 0 m " + into + "triangle"});
    }
    {
        // A block standing off the floor, cut by z = 0 and closed there by a cap of points of its own:
        // the cap's sides are not the shell's, so the surface is open.
        Body shell = block(20, 30, 20, 30, 0, 15, 5);
        Body with_cap = shell;
        Body cap = block_face(20, 30, 20, 30, 0, 15, 5);
        const int n = static_cast<int>(with_cap.points.size());
        for (const Point3& p : cap.points)
            with_cap.points.push_back(p);
        for (auto t : cap.triangles) {
            for (int& c : t)
                c += n;
            with_cap.triangles.push_back(t);
        }
        rows.push_back({"a cap on the plane of points of its own", {with_cap}, 10.0 * 10.0 * 15.0});
        Body reversed = with_cap;
        reverse_triangles_in_plane(reversed, 2, 0.0f);
        rows.push_back({"the cap facing into the body", {reversed}, 0.0, into + "triangle"});
        // The cap alone, without the shell: it encloses nothing.
        rows.push_back({"a cap without its body", {cap}, 0.0, "which no surface closes off there"});
    }
    // A column from the floor to the ceiling, open there: a path straight up from its bottom meets none
    // of its walls.
    rows.push_back({"a column open at the ceiling", {block(20, 30, 0, 50, 20, 30, 4)}, 10.0 * 50.0 * 10.0});
    // A tube along x: its walls on the box's y and z sides, facing into the box, each of four strips
    // (every path straight in from one wall meets the one across).
    {
        std::vector<Body> walls;
        for (int side = 3; side <= 6; ++side)
            for (float x0 : {0.0f, 25.0f})
                for (float a0 : {0.0f, 25.0f}) {
                    Point3 lo{x0, a0, a0}, hi{x0 + 25.0f, a0 + 25.0f, a0 + 25.0f};
                    walls.push_back(side_rectangle(side, side % 2 == 1 ? 0.0f : 50.0f, lo, hi, true));
                }
        rows.push_back({"a tube on the box's y and z sides", walls, 0.0});
    }
    // A closed block resting on the floor, and a closed tetrahedron resting a face on each side.
    rows.push_back({"a closed block on the floor", {block(20, 30, 0, 10, 20, 30)}, 10.0 * 10.0 * 10.0});
    for (int side = 1; side <= 6; ++side)
        for (float size : {1.73f, 1.18f})
            rows.push_back(
                {"a closed tetrahedron on side " + std::to_string(side) + " size " + std::to_string(size),
                 {tetrahedron_on(side, size)},
                 size * size * size * 7.3 * 9.1 * 6.7 / 6.0,
                 "",
                 // The elements its slanted faces cut are counted by their sub-elements: up to a third
                 // of its volume more is taken out of the flow.
                 0.4 * size * size * size * 7.3 * 9.1 * 6.7 / 6.0});
    // A strip on the floor facing out, a closed block standing over it off the floor: gas between.
    rows.push_back(
        {"a strip facing out under a block off the floor",
         {side_rectangle(3, 0.0f, {20, 0, 20}, {30, 0, 30}, false), block(18, 32, 10, 20, 18, 32)},
         0.0,
         "with its flow side facing out of the box, and its solid side toward the gas of the box, on "
         "the flow side of triangle "});
    // A floor plate facing out, reaching out from under the half-model's shell (given without a bottom):
    // listed the other way it would face into the shell, so that is not what the message advises.
    {
        const HalfModel h = half_model(3, 5);
        Body shell = block(h.lo[0], h.hi[0], h.lo[1], h.hi[1], h.lo[2], h.hi[2], 5, {1, 2, 4, 6, 3, 5});
        shell.triangles.resize(8);
        rows.push_back(
            {"a floor plate reaching out from under the shell",
             {shell, side_rectangle(3, 0.0f, {16, 0, 0}, {34, 0, 19}, false)},
             0.0,
             "which no surface closes off there: it reaches out from under a body into the gas; end "
             "it where the body's face on the box face ends"});
    }

    // Each case at the origin and with the box and the bodies moved far out along each axis: along the
    // axis across the box face of the triangles judged, and along an axis in it.
    std::vector<Point3> moves = {{0, 0, 0}};
    // Coordinates there whose products with the normals round in 4-byte reals: a triangle's plane
    // constant passes its corners only to within a spacing or two.
    for (float distance : {29698.383f, 99871.27f, 1002345.7f})
        for (std::size_t axis = 0; axis < 3; ++axis) {
            Point3 m{0, 0, 0};
            m[axis] = distance;
            moves.push_back(m);
        }
    std::vector<double> at_origin(rows.size());  // the flow volume of each case at the origin
    for (const Point3& m : moves)
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const Row& row = rows[r];
            SCOPED_TRACE(testing::Message()
                         << row.what << ", moved by " << m[0] << " " << m[1] << " " << m[2]);
            set_box(0.0f, 50.0f, 5, 5);
            set_surfaces(move_box(row.surfaces, m));
            try {
                SET_DIVISIONS_AND_ELEMENTS();
                EXPECT_TRUE(row.refused.empty()) << "the set-up took it";
                const double volume = logged_flow_volume(diag());
                if (&m == &moves.front()) {
                    at_origin[r] = volume;
                    EXPECT_NEAR(volume, 50.0 * 50.0 * 50.0 - row.body_volume,
                                0.02 * row.body_volume + 2.0 + row.slack)
                        << diag();
                } else {
                    // Far out the sub-elements' counts take up to 250 m^3 more out of the flow (of
                    // 125000) than at the origin in these cases; a body's inside left in the flow is
                    // more.
                    EXPECT_NEAR(volume, at_origin[r], 300.0) << diag();
                }
            } catch (const FatalStop& stop) {
                if (row.refused.empty()) {
                    ADD_FAILURE() << "refused: " << stop.message;
                    continue;
                }
                // The face y = YMIN named at 0 m is named where the box now lies.
                std::string refused = row.refused;
                const std::string at_zero = " at 0 m ";
                if (const auto at = refused.find(at_zero); at != std::string::npos)
                    refused.replace(at, at_zero.size(), " at " + value_text(double(m[1])) + " m ");
                EXPECT_NE(stop.message.find(refused), std::string::npos) << stop.message;
                EXPECT_NE(stop.message.find("QR4SD.DAT item 6 (corner points of triangle "),
                          std::string::npos)
                    << stop.message;
                // Beyond a periodic or stream side there is gas: the message does not say what lies beyond.
                EXPECT_EQ(stop.message.find("no gas"), std::string::npos) << stop.message;
            }
        }
}

// A floor plate on y = `at`, x0..x1 by z0..z1, as nx x nz squares of two triangles each, facing into
// the box (up y).
Body floor_plate(float at, float x0, float x1, float z0, float z1, int nx, int nz)
{
    Body b;
    for (int k = 0; k <= nz; ++k)
        for (int i = 0; i <= nx; ++i)
            b.points.push_back(
                {x0 + (x1 - x0) * float(i) / float(nx), at, z0 + (z1 - z0) * float(k) / float(nz)});
    const auto p = [nx](int i, int k) { return 1 + i + (nx + 1) * k; };
    for (int k = 0; k < nz; ++k)
        for (int i = 0; i < nx; ++i) {
            b.triangles.push_back({p(i, k), p(i, k + 1), p(i + 1, k + 1)});
            b.triangles.push_back({p(i, k), p(i + 1, k + 1), p(i + 1, k)});
        }
    return b;
}

// The round trip's case 16182 as its data files give it, in metres, with its box's low x limit moved to
// `xmin` as a user moving it would write it: a box of 0.182 x 0.0045 x 0.018 m, a closed tetrahedron
// resting a face on the floor z = ZMIN, a second one floating, and a strip of two triangles on the
// same floor 2.7 cm beside the first, facing into the box. Returns the surfaces, scaled as the readers
// scale them, and sets the box.
std::vector<Body> case_16182(double xmin)
{
    const double drawn = -14.8220692;  // the low x limit it was drawn with
    const double limits[6] = {drawn, -14.6401873, 0.0, 0.00454705115, -0.00909410231, 0.00909410231};
    float box[6];
    for (int k = 0; k < 6; ++k)
        box[k] = static_cast<float>(k < 2 ? limits[k] - drawn + xmin : limits[k]);
    const float scale = static_cast<float>(10.0 / double(static_cast<float>(double(box[3]) - box[2])));
    const auto scaled = [scale](float v) { return static_cast<float>(double(v) * scale); };
    set_box(0.0f, 1.0f, 1, 2);
    BOX.SCALE_FACTOR = scale;
    float* const limit[6] = {&BOX.XMIN, &BOX.XMAX, &BOX.YMIN, &BOX.YMAX, &BOX.ZMIN, &BOX.ZMAX};
    for (int k = 0; k < 6; ++k)
        *limit[k] = scaled(box[k]);
    BOX.DIVISIONS_X = 30, BOX.DIVISIONS_Y = 3, BOX.DIVISIONS_Z = 6;
    const double y1 = 0.000909410242, y4 = 0.00363764097, y5 = 0.00454705115;
    const double z0 = -0.00909410231, z2 = -0.00454705115, z9 = 0.00454705115;
    struct Given {
        std::vector<std::array<double, 3>> points;
        std::vector<std::array<int, 3>> triangles;
    };
    const Given given[3] = {
        {{{-14.8129749, y1, z0}, {-14.8038807, y1, z0}, {-14.8129749, y4, z0}, {-14.8129749, y1, z9}},
         {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {1, 4, 3}}},
        {{{-14.7765989, y1, z2}, {-14.7675047, y1, z2}, {-14.7765989, y4, z2}, {-14.7765989, y1, z9}},
         {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}}},
        {{{-14.7765989, 0.0, z0}, {-14.6856575, 0.0, z0}, {-14.6856575, y5, z0}, {-14.7765989, y5, z0}},
         {{1, 2, 3}, {1, 3, 4}}},
    };
    std::vector<Body> bodies;
    for (const Given& g : given) {
        Body b;
        for (const auto& p : g.points)
            b.points.push_back({scaled(static_cast<float>(p[0] - drawn + xmin)),
                                scaled(static_cast<float>(p[1])), scaled(static_cast<float>(p[2]))});
        b.triangles = g.triangles;
        bodies.push_back(b);
    }
    return bodies;
}

// Fault: a triangle on a box face was judged at four points of it, by paths that started a few 4-byte
// spacings off the face: the verdict hung on the triangulation, the order of the surfaces and where the
// box stood. A closed block standing on a floor plate of 200 triangles was refused ("... where a body
// lies: triangle 7 of surface 2 closes it off there ...") where the same plate of 2 triangles was read;
// the block without its bottom on the plate of 2 triangles was read with gas inside it; two blocks
// stacked on the floor were read listed one way and refused the other; a closed slab 0.5 mm thick resting
// on the floor 3000 m out was refused (the paths started 0.78 mm off the face, above it), and with its
// bottom listed the other way, as advised, read; the round trip's case 16182 was refused with its box at
// x = -2, -3, -4, -6 and -14.82 m. Each triangle is now judged over all of it, from the face itself: the
// closed block on either plate is read with the box less the block, the shell on either plate refused
// (advised to reverse only the triangle wholly under it), the stacked pair read in both orders, the slab
// read and its reversed bottom refused both at the origin and 3000 m out, case 16182 read everywhere.
TEST_F(ConnectivityTest, TriangleOnABoxFaceIsJudgedOverAllOfIt)
{
    // A case: sets the box and gives the surfaces.
    using Case = std::function<std::vector<Body>()>;
    struct Row {
        std::string what;
        Case set_up;
        double flow_volume = -1.0;  // read, with this flow volume (m^3) where not negative; or
        std::string refused = "";   // refused with this part of the message
        double within = 1e-3;       // the flow volume's tolerance (m^3)
    };
    // The box 2 x 1 x 1 m, scaled by 10, of 4 x 2 x 2 divisions of 5 elements.
    const auto box_2_1_1 = [](std::vector<Body> surfaces) -> Case {
        return [surfaces] {
            set_box(0.0f, 10.0f, 2, 5);
            BOX.XMAX = 20.0f, BOX.DIVISIONS_X = 4, BOX.SCALE_FACTOR = 10.0f;
            return surfaces;
        };
    };
    // The fixture's box 2 x 1 x 4 m, scaled by 10, of 4 x 2 x 8 divisions of 5 elements, at y = `y`.
    const auto box_2_1_4 = [](float y, std::vector<Body> surfaces) -> Case {
        return [y, surfaces] {
            set_box(0.0f, 40.0f, 8, 5);
            BOX.XMAX = 20.0f, BOX.DIVISIONS_X = 4;
            BOX.YMIN = y, BOX.YMAX = y + 10.0f, BOX.DIVISIONS_Y = 2, BOX.SCALE_FACTOR = 10.0f;
            return surfaces;
        };
    };
    // The block x 0.8-1.2, y 0-0.5, z 0.3-0.7 m, closed and without its bottom, on the floor.
    const Body the_block = block(8, 12, 0, 5, 3, 7), shell = block(8, 12, 0, 5, 3, 7, 3);
    const std::string under_a_body = "with its flow side facing into the box, where a body lies";
    std::vector<Row> rows;
    for (int squares : {1, 10}) {
        const Body plate = floor_plate(0.0f, 0.0f, 20.0f, 0.0f, 10.0f, squares, squares);
        const std::string of = " on a plate of " + std::to_string(plate.triangles.size()) + " triangles";
        rows.push_back({"the block" + of, box_2_1_1({plate, the_block}), 2.0 - 0.08});
        // Listed first its flow volume is not the box less the block: the marking of its bottom on the
        // plate, which this check does not decide.
        rows.push_back({"the block listed first" + of, box_2_1_1({the_block, plate})});
        // A plate triangle wholly under the shell may face out, a bottom of the shell; one reaching out
        // from under it may not.
        const std::string advice = squares == 1
                                       ? "where a body lies over part of it: triangle 5 of surface 1 "
                                         "closes it off there, its solid side toward this triangle, "
                                         "and no face of the body on the box face closes it off: give "
                                         "the body its own face there, facing out of the box"
                                       : "where a body lies: triangle 5 of surface 1 closes it off "
                                         "there, its solid side toward this triangle; list the "
                                         "corners of whichever of the two faces the wrong way";
        rows.push_back({"the block without its bottom" + of, box_2_1_1({plate, shell}), -1.0, under_a_body});
        rows.push_back(
            {"the block without its bottom listed first" + of, box_2_1_1({shell, plate}), -1.0, advice});
    }
    // Two blocks stacked, the lower on the floor: the top of the lower and the bottom of the upper are
    // met at the same distance from the floor. Their flow volume is that of bodies touching, not checked
    // here.
    const Body lower = block(8, 12, 0, 5, 10, 20), upper = block(8, 12, 5, 9, 10, 20);
    rows.push_back({"the stacked pair, the lower first", box_2_1_4(0.0f, {lower, upper})});
    rows.push_back({"the stacked pair, the upper first", box_2_1_4(0.0f, {upper, lower})});
    // A closed slab 0.5 mm thick (0.005 scaled, three 4-byte spacings 3000 m out) resting on the floor,
    // and the same with its bottom (triangles 5 and 6) listed the other way. Its flow volume is that of
    // a slab thinner than an element, not checked here.
    for (float y : {0.0f, 30000.0f}) {
        Body slab = block(8, 12, y, y + 0.005f, 10, 20);
        const std::string where = " at y = " + value_text(double(y) / 10.0) + " m";
        rows.push_back({"the thin slab" + where, box_2_1_4(y, {slab})});
        std::swap(slab.triangles[4][1], slab.triangles[4][2]);
        std::swap(slab.triangles[5][1], slab.triangles[5][2]);
        rows.push_back({"the thin slab, its bottom the other way" + where, box_2_1_4(y, {slab}), -1.0,
                        "of the 12 triangles joined through shared sides, 2 face as triangle "});
    }
    for (double xmin : {0.0, -1.0, -2.0, -3.0, -4.0, -6.0, -8.0, -12.0, -14.8220692, 2.0, 4.0, 14.82})
        rows.push_back({"case 16182 at x = " + value_text(xmin) + " m", [xmin] { return case_16182(xmin); }});

    // The round trip's case 21: a box 233 x 58.2 x 233 m of 2 x 1 x 1 divisions of one element, a
    // tetrahedron standing on the floor (its own face there facing out of the box) and one floating, both
    // in the first division, their corners on the planes of the element's tenths at the origin. The
    // lines along x pass through each tetrahedron within two tenths, where their crossings merge away;
    // the element was then judged by its centre, which lies on the floating one's edge: wholly solid at
    // the origin, wholly flow 491 m out. Its flow volume is the box less the tetrahedra (1.2 % of the
    // element, lost where the lines pass through them) within a tenth of the element.
    const auto case_21 = [](float dx) -> Case {
        return [dx] {
            set_box(0.0f, 1.0f, 1, 1);
            BOX.XMIN = dx, BOX.XMAX = 232.94754f + dx, BOX.YMAX = 58.2368851f;
            BOX.ZMIN = -116.47377f, BOX.ZMAX = 116.47377f, BOX.DIVISIONS_X = 2;
            const auto tetrahedron = [dx](float x, float y, float top) {
                Body t;
                t.points = {{x + dx, y, -58.2368851f},
                            {x + 11.647377f + dx, y, -58.2368851f},
                            {x + dx, top, -58.2368851f},
                            {x + dx, y, 58.2368851f}};
                t.triangles = {{1, 3, 2}, {1, 2, 4}, {2, 3, 4}, {1, 4, 3}};
                return t;
            };
            return std::vector<Body>{tetrahedron(11.647377f, 0.0f, 46.5895081f),
                                     tetrahedron(58.2368851f, 11.647377f, 46.5895081f)};
        };
    };
    const double bodies = 11.647377 * (46.5895081 + 34.9421311) * 116.4737702 / 6.0;
    const double box_21 = 232.94754 * 58.2368851 * 232.94754;
    for (float dx : {0.0f, 490.600861f})
        rows.push_back({"case 21 at x = " + value_text(double(dx)) + " m", case_21(dx), box_21 - bodies, "",
                        0.1 * box_21 / 2.0});

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        set_surfaces(row.set_up());
        try {
            SET_DIVISIONS_AND_ELEMENTS();
            EXPECT_TRUE(row.refused.empty()) << "the set-up took it";
            if (row.flow_volume >= 0.0) {
                EXPECT_NEAR(logged_flow_volume(diag()), row.flow_volume, row.within) << diag();
            }
        } catch (const FatalStop& stop) {
            EXPECT_FALSE(row.refused.empty()) << "refused: " << stop.message;
            if (!row.refused.empty()) {
                EXPECT_NE(stop.message.find(row.refused), std::string::npos) << stop.message;
            }
        }
    }
}

// A side along an edge of the box keeps the code of XMIN; the later face test logs without stopping.
TEST_F(ConnectivityTest, SideOnTwoBoxFaces)
{
    set_box(0.0f, 50.0f, 5, 5);
    // A wall on the XMIN face: every outer side lies on XMIN and on one of the y or z faces.
    Body wall;
    wall.points = {{0, 0, 0}, {0, 50, 0}, {0, 50, 50}, {0, 0, 50}};
    wall.triangles = {{1, 2, 3}, {1, 3, 4}};  // normal +x
    set_surfaces({wall});
    SET_DIVISIONS_AND_ELEMENTS();
    const std::string log = diag();
    EXPECT_EQ(DIVISIONS.TRIANGLE_NEIGHBOURS(1, 1), -1);  // side 1-2 lies on XMIN and ZMIN
    EXPECT_TRUE(has_line(log, {"Side", 1, " of triangle", 1, " more than one connectivity"})) << log;
    EXPECT_TRUE(has_line(log, {"Surface ", 1, " is an open surface"})) << log;
}

}  // namespace
