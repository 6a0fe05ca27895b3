// A triangle whose corners are listed the other way round, and the refusals of the connectivity stage that
// name a triangle: each counts the triangle within its surface, as the surface data number it.
#include "sub_element_count.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// A set-up whose surfaces all face the gas as they should, and the surfaces whose triangles are turned in
// it one at a time.
struct TurnedCase {
    std::string what;
    MetreBox box;
    std::vector<Body> bodies;          // (m) as the surface data list them, run in every order
    double flow;                       // the exact flow volume of the sound set-up (m^3)
    std::vector<std::size_t> turning;  // the bodies whose triangles are turned
};

// Triangle j (from 1) of the body listed the other way round: its second and third corners swapped for
// odd j, its first and second for even j (the same turn, begun at another corner).
Body turned(Body b, int j)
{
    auto& t = b.triangles[std::size_t(j - 1)];
    if (j % 2 == 1)
        std::swap(t[1], t[2]);
    else
        std::swap(t[0], t[1]);
    return b;
}

// The faces `faces` of the block x0..x1, y0..y1, z0..z1 as one surface of walls facing into the block.
Body walls_in(float x0, float x1, float y0, float y1, float z0, float z1, std::vector<int> faces)
{
    return reversed(block_faces(x0, x1, y0, y1, z0, z1, std::move(faces)));
}

using TurnedTrianglesTest = SubElementTest;

// Fault: a triangle whose corners were listed the other way round was read with status 0 and no word, its
// flow side facing the solid: a ground plate across the box at y = 0.3 facing +y (8 triangles) with
// triangle 4 listed 1 3 2 read 0.9999238 m^3 for 0.7, 2194 of 7999 molecules below the ground; a chamber
// (a closed block with its normals in) with triangle 5 turned 0.9799600 for 0.18; a square duct of walls
// facing in holding a closed block whose first triangle was turned 1.989716 for 0.492; and the box-face
// check refused a block stacked on another on the floor with one triangle turned by blaming two sound
// triangles and asking to turn one of them. Every triangle of a wall, a ground, a chamber, a pipe and
// closed bodies, turned one at a time in every listing order of the surfaces and two orders of a block's
// faces, is refused by its corners item within its surface, with the side it runs the same way as the
// triangle across and what to change; the same set-ups unturned, two-sided sheets and touching bodies
// among them, are read with their flow volume.
TEST_F(TurnedTrianglesTest, ATurnedTriangleIsRefusedByNameAndTheSoundSetUpIsRead)
{
    const Point3 lo = {0.0f, 0.0f, 0.0f}, hi = {2.0f, 1.0f, 1.0f};
    const Body ground = plate(1, 0.3f, lo, hi, true, 2);  // 8 triangles
    const Body on_ground = block(0.8f, 1.2f, 0.3f, 0.63f, 0.3f, 0.7f);
    const std::array<int, 6> faces_back = {6, 5, 4, 3, 2, 1};
    const Body chamber = reversed(block(0.3f, 1.7f, 0.2f, 0.8f, 0.25f, 0.75f));
    const Body chamber_back = reversed(block(0.3f, 1.7f, 0.2f, 0.8f, 0.25f, 0.75f, 0, faces_back));
    const Body pipe = reversed(tube(0, 0.0f, 2.0f, {0.0f, 0.5f, 0.5f}, 0.4f, 8));  // 16 triangles
    const double pipe_flow = closed_volume(tube(0, 0.0f, 2.0f, {0.0f, 0.5f, 0.5f}, 0.4f, 8, 0.0, true));
    const Body duct = walls_in(0.0f, 2.0f, 0.25f, 0.75f, 0.25f, 0.75f, {3, 4, 5, 6});
    const Body in_duct = block(0.8f, 1.2f, 0.35f, 0.65f, 0.35f, 0.65f);
    const double cube = volume(0.6f, 1.4f, 0.3f, 0.7f, 0.3f, 0.7f);
    // Two blocks stacked on the floor y = 0, each a surface of its own.
    const Body lower = block(0.8f, 1.2f, 0.0f, 0.5f, 0.3f, 0.7f),
               upper = block(0.8f, 1.2f, 0.5f, 0.9f, 0.3f, 0.7f);
    // Two blocks face to face along x as one surface of two pieces, each with points of its own.
    const Body touching = joined({block(0.4f, 1.0f, 0.3f, 0.7f, 0.3f, 0.7f, 0, faces_back),
                                  block(1.0f, 1.6f, 0.3f, 0.7f, 0.3f, 0.7f)});
    const std::vector<TurnedCase> cases = {
        {"a ground plate at y = 0.3 facing +y", box_2_1_1(5), {ground}, 1.4, {0}},
        {"the ground plate and a block resting on it",
         box_2_1_1(5),
         {ground, on_ground},
         1.4 - volume(0.8f, 1.2f, 0.3f, 0.63f, 0.3f, 0.7f),
         {0, 1}},
        {"a chamber x 0.3-1.7, y 0.2-0.8, z 0.25-0.75 with its normals in",
         box_2_1_1(5),
         {chamber},
         0.42,
         {0}},
        {"the chamber, its faces listed the other way", box_2_1_1(5), {chamber_back}, 0.42, {0}},
        {"an octagonal pipe along x of walls facing in", box_2_1_1(5), {pipe}, pipe_flow, {0}},
        {"a closed block", box_2_1_1(5), {block(0.6f, 1.4f, 0.3f, 0.7f, 0.3f, 0.7f)}, 2.0 - cube, {0}},
        {"a closed block, its faces listed the other way",
         box_2_1_1(5),
         {block(0.6f, 1.4f, 0.3f, 0.7f, 0.3f, 0.7f, 0, faces_back)},
         2.0 - cube,
         {0}},
        {"a square duct of walls facing in holding a closed block",
         box_2_1_1(5),
         {duct, in_duct},
         0.5 - volume(0.8f, 1.2f, 0.35f, 0.65f, 0.35f, 0.65f),
         {1}},
        {"a two-sided sheet at y = 0.4407, 8 triangles facing up and 2 facing down",
         box_2_1_1(5),
         {plate(1, 0.4407f, lo, hi, true, 2), plate(1, 0.4407f, lo, hi, false, 1)},
         2.0,
         {0, 1}},
        {"two blocks stacked on the floor",
         box_2_1_1(5),
         {lower, upper},
         2.0 - volume(0.8f, 1.2f, 0.0f, 0.9f, 0.3f, 0.7f),
         {0, 1}},
        {"two blocks touching along x as one surface",
         box_2_1_1(5),
         {touching},
         2.0 - volume(0.4f, 1.6f, 0.3f, 0.7f, 0.3f, 0.7f),
         {0}},
    };
    for (const TurnedCase& c : cases) {
        const double allowance = flow_allowance(c.box, c.bodies);
        for (const std::vector<int>& order : every_order(int(c.bodies.size()))) {
            SCOPED_TRACE(c.what + ", " + listed(order));
            const std::string refused = set_up(c.box, c.bodies, order);
            EXPECT_EQ(refused, "");
            if (refused.empty()) {
                EXPECT_NEAR(total_flow_volume(diag()), c.flow, allowance + sum_rounding(c.box))
                    << "the flow volume (m^3)";
            }
            for (const std::size_t b : c.turning) {
                // The surface number of body b in this order.
                const int s = int(std::find(order.begin(), order.end(), int(b)) - order.begin()) + 1;
                const std::string surface = " of surface " + std::to_string(s);
                const int count = int(c.bodies[b].triangles.size());
                for (int j = 1; j <= count; ++j) {
                    SCOPED_TRACE("triangle " + std::to_string(j) + surface + " turned");
                    std::vector<Body> bodies = c.bodies;
                    bodies[b] = turned(bodies[b], j);
                    const std::string message = set_up(c.box, bodies, order);
                    if (message.empty()) {
                        ADD_FAILURE() << "read: " << total_flow_volume(diag()) << " m^3";
                        continue;
                    }
                    const std::string item = "QR4SD.DAT item 6 (corner points of triangle ";
                    if (count == 2) {
                        // Two triangles alone: either may be the turned one, and both are named.
                        for (int k : {1, 2})
                            EXPECT_NE(message.find("triangle " + std::to_string(k) + surface),
                                      std::string::npos)
                                << message;
                        EXPECT_NE(message.find("1 faces as triangle"), std::string::npos) << message;
                    } else {
                        EXPECT_NE(message.find(item + std::to_string(j) + surface + ")"), std::string::npos)
                            << message;
                        EXPECT_NE(message.find("list triangle " + std::to_string(j) +
                                               "'s corners in the other order"),
                                  std::string::npos)
                            << message;
                    }
                    EXPECT_NE(message.find("the same way as triangle "), std::string::npos) << message;
                }
            }
        }
    }
}

// The turned triangles of a piece of a surface are named where several face one way: a closed block
// with both triangles of one face turned names a triangle of that face and one across a side of it, and
// how many face as each.
TEST_F(TurnedTrianglesTest, SeveralTurnedTrianglesAreNamedWithHowManyFaceEachWay)
{
    Body b = block(0.6f, 1.4f, 0.3f, 0.7f, 0.3f, 0.7f);
    b = turned(turned(b, 9), 10);  // the low z face
    const std::string message = set_up(box_2_1_1(5), {b}, {0});
    ASSERT_NE(message, "") << "read: " << total_flow_volume(diag()) << " m^3";
    EXPECT_NE(message.find("QR4SD.DAT item 6 (corner points of triangle 9 of surface 1)"), std::string::npos)
        << message;
    EXPECT_NE(
        message.find("of the 12 triangles joined through shared sides, 2 face as triangle 9 does and 10 "
                     "as triangle "),
        std::string::npos)
        << message;
    EXPECT_NE(message.find("list the corners of those that face the wrong way in the other order"),
              std::string::npos)
        << message;
}

// A surface that going round turns over (the band of five triangles (i, i + 1, i + 2) about a pentagon on
// the box face x = 0, whose free sides all lie on that face) has no side that faces the gas, whichever
// way its triangles are listed: it is refused as such.
TEST_F(TurnedTrianglesTest, ASurfaceThatTurnsOverOnItselfIsRefused)
{
    Body band;
    for (int i = 0; i < 5; ++i) {
        const double angle = 2.0 * 3.14159265358979323846 * i / 5.0;
        band.points.push_back({0.0f, static_cast<float>(0.5 + 0.3 * std::cos(angle)),
                               static_cast<float>(0.5 + 0.3 * std::sin(angle))});
    }
    for (int i = 0; i < 5; ++i)
        band.triangles.push_back({1 + i, 1 + (i + 1) % 5, 1 + (i + 2) % 5});
    for (int j = 0; j <= 5; ++j) {
        SCOPED_TRACE("triangle " + std::to_string(j) + " turned");
        const std::string message = set_up(box_2_1_1(5), {j == 0 ? band : turned(band, j)}, {0});
        EXPECT_NE(message.find("cannot all face one way: going round them turns the surface over"),
                  std::string::npos)
            << message;
    }
}

// Fault: the connectivity refusals counted the triangle through the whole file under its surface's name:
// a plate of 2 triangles listed after a block of 12 was refused as "surface 2, triangle 13". Each now
// names the corners item of the triangle within its surface, the side's points as the surface numbers
// them, and the line; the log line of the connectivity failure keeps the triangle's number in the file.
TEST_F(TurnedTrianglesTest, ConnectivityRefusalsCountTheTriangleWithinItsSurface)
{
    const Body first = block(0.1f, 0.3f, 0.1f, 0.3f, 0.1f, 0.3f);  // surface 1, triangles 1 to 12
    Body fin = block(0.6f, 1.4f, 0.3f, 0.7f, 0.3f, 0.7f);
    fin.points.push_back({1.8f, 0.9f, 0.9f});
    fin.triangles.push_back({1, 2, 9});  // on the side 1-2 of the block: three triangles share it
    Body flat = block(0.6f, 1.4f, 0.3f, 0.7f, 0.3f, 0.7f);
    flat.points[7] = flat.points[6];  // corner 8 on corner 7
    struct Row {
        std::string what;
        Body second;           // surface 2
        std::string refused;   // the message from its item on
        std::string log_line;  // the program's own log line of the failure, if it has one
    };
    const std::vector<Row> rows = {
        {"a plate floating in the box", plate(1, 0.5f, {0.5f, 0.0f, 0.2f}, {1.5f, 0.0f, 0.8f}, true, 1),
         "QR4SD.DAT item 6 (corner points of triangle 1 of surface 2): value 1 2 4: its side 1 (from point 1 "
         "to point 2): no other triangle of the surface shares the side, and it lies on no box face",
         list_directed_text({"Side", 1, "of triangle", 13, " has no connectivity"})},
        {"a fin on a block's side", fin,
         "QR4SD.DAT item 6 (corner points of triangle 5 of surface 2): value 1 2 6: its side 1 (from point 1 "
         "to point 2): the side is shared by more than two triangles",
         list_directed_text({"Side", 1, " of triangle", 17, " connects with more than one triangle"})},
        {"a block with two corners on one point", flat,
         "QR4SD.DAT item 6 (corner points of triangle 7 of surface 2): value 3 7 8: the triangle has zero "
         "area",
         ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string message = set_up(box_2_1_1(5), {first, r.second}, {0, 1});
        EXPECT_NE(message.find(r.refused), std::string::npos) << message;
        if (!r.log_line.empty()) {
            EXPECT_NE(diag().find(r.log_line), std::string::npos) << diag();
        }
    }
}

}  // namespace
