// The gas region that one-sided walls bound: open surfaces whose free sides lie on the box faces, each
// triangle facing into the gas, so that the solid lies behind them (a duct, a pipe, a half duct open on a
// plane of symmetry, a chamber with its normals in, a ground plate, a floor and a ceiling), bodies sunk
// into such a solid, two-sided sheets whose two sides are meshed apart, and a closed body whose vertex
// lies on a lattice line. Each set-up runs in every listing order of its surfaces; its flow volume must be
// the exact one (within half a tenth of an element on each face off the element planes) and every
// element must agree with the count of its sub-element centres against the solid the set-up means
// (sub_element_count.h): the solids and the outsides of the regions the walls face into.
#include "sub_element_count.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

namespace {

struct OpenCase {
    std::string what;
    MetreBox box;
    std::vector<Body> surfaces;     // (m) as the surface data lists them, run in every order
    std::vector<Body> solids;       // (m) the closed solids among them or that they bound
    std::vector<Body> gas_regions;  // (m) the regions the walls face into, reaching beyond the box
    double flow;                    // the exact flow volume (m^3)
};

// The faces `faces` (1..6 as the box sides) of the block x0..x1, y0..y1, z0..z1 as one surface of walls
// facing into the block.
Body walls_in(float x0, float x1, float y0, float y1, float z0, float z1, std::vector<int> faces)
{
    return reversed(block_faces(x0, x1, y0, y1, z0, z1, std::move(faces)));
}

class OpenSurfacesTest : public SubElementTest {
protected:
    // Every order of the case's surfaces: read, with its exact flow volume, and its elements in agreement
    // with the count. Where no solid lies in the box the whole box is gas and its volume is exact.
    void expect_case(const OpenCase& c)
    {
        const bool no_solid = c.solids.empty() && c.gas_regions.empty();
        const double allowance = no_solid ? 0.0 : flow_allowance(c.box, c.surfaces);
        set_box_in_metres(c.box);
        const SubElementCount count(in_scaled_units(c.solids), in_scaled_units(c.gas_regions));
        expect_every_order(c.what, c.box, c.surfaces, count, c.flow, allowance, true);
    }

    // Every order of the surfaces is refused with a message that names a surface or a triangle.
    void expect_refused(const std::string& what, const MetreBox& box, const std::vector<Body>& surfaces)
    {
        for (const std::vector<int>& order : every_order(int(surfaces.size()))) {
            SCOPED_TRACE(what + ", " + listed(order));
            const std::string refused = set_up(box, surfaces, order);
            EXPECT_NE(refused, "") << "read: " << total_flow_volume(diag()) << " m^3";
            EXPECT_TRUE(refused.find("surface") != std::string::npos ||
                        refused.find("triangle") != std::string::npos)
                << refused;
        }
    }
};

// A region that no straight line along an axis crosses a wall in takes the side of the walls that bound
// it. A square duct along x of four walls facing in (y and z 0.2-0.8) in the box 2 x 1 x 1 (5) read
// 1.520015 where it holds 0.72 m^3, every element of the solid around it wholly in the flow; walls at 0.25
// and 0.75 on 10 elements 1.800274 for 0.5; the duct with a post from its floor to its ceiling 1.504014
// for 0.696; a post between a floor wall and a ceiling wall across the box 1.584018 for 1.176 (1 cm short
// of either: right); the square pipe on 2 elements 1.03125 for 0.72; an octagonal pipe along y with its
// flats along the axes 1.6325 for 0.3872 (turned a corner towards z: right); a half duct (a U open on the
// plane of symmetry z = 0) 1.640021 for 0.72; a chamber (a closed block with its normals in) 1.709624 for
// 0.42. All with status 0 and no word. The duct off the element planes (0.23-0.77) reads 0.5903973 for
// 0.5832, its corner strips gas, which lies within the count's allowance for the walls' faces (the strips
// are 90 of the 1000 sub-elements of a corner element, whose centres within half a tenth of a wall may
// go either way): kept as a case that must stay read.
TEST_F(OpenSurfacesTest, ARegionThatNoLineCrossesTakesTheSideOfItsWalls)
{
    const Point3 lo = {0.0f, 0.0f, 0.0f}, hi = {2.0f, 1.0f, 1.0f};
    const Body post = block(0.9f, 1.1f, 0.2f, 0.8f, 0.4f, 0.6f);
    const Body floor_wall = plate(1, 0.2f, lo, hi, true, 1), ceiling_wall = plate(1, 0.8f, lo, hi, false, 1);
    const Body between = block(-1.0f, 3.0f, 0.2f, 0.8f, -1.0f, 2.0f);  // the gas between floor and ceiling
    auto post_between = [&](const char* what, float y0, float y1) {
        const Body p = block(0.9f, 1.1f, y0, y1, 0.4f, 0.6f);
        return OpenCase{what, box_2_1_1(5), {floor_wall, ceiling_wall, p},
                        {p},  {between},    1.2 - volume(0.9f, 1.1f, y0, y1, 0.4f, 0.6f)};
    };
    auto duct = [](float a, float b) { return walls_in(0.0f, 2.0f, a, b, a, b, {3, 4, 5, 6}); };
    auto inside_duct = [](float a, float b) { return block(-1.0f, 3.0f, a, b, a, b); };
    // Octagons of corner radius 0.37 about y along y.
    auto octagon_case = [](Point3 axis_y, double turn) {
        std::ostringstream what;
        what << "an octagonal pipe along y of corner radius 0.37 about x " << axis_y[0] << ", z " << axis_y[2]
             << " turned " << turn << " on 2 elements a division";
        return OpenCase{what.str(),
                        box_2_1_1(2),
                        {reversed(tube(1, 0.0f, 1.0f, axis_y, 0.37f, 8, turn))},
                        {},
                        {tube(1, -1.0f, 2.0f, axis_y, 0.37f, 8, turn, true)},
                        closed_volume(tube(1, 0.0f, 1.0f, axis_y, 0.37f, 8, turn, true))};
    };
    const std::vector<OpenCase> cases = {
        {"a square duct along x, walls at 0.2 and 0.8",
         box_2_1_1(5),
         {duct(0.2f, 0.8f)},
         {},
         {inside_duct(0.2f, 0.8f)},
         0.72},
        {"the square pipe on 2 elements a division",
         box_2_1_1(2),
         {duct(0.2f, 0.8f)},
         {},
         {inside_duct(0.2f, 0.8f)},
         0.72},
        {"a square duct along x, walls at 0.25 and 0.75 on 10 elements",
         box_2_1_1(10),
         {duct(0.25f, 0.75f)},
         {},
         {inside_duct(0.25f, 0.75f)},
         0.5},
        {"the duct with a post x 0.9-1.1, z 0.4-0.6 from its floor to its ceiling",
         box_2_1_1(5),
         {duct(0.2f, 0.8f), post},
         {post},
         {inside_duct(0.2f, 0.8f)},
         0.72 - volume(0.9f, 1.1f, 0.2f, 0.8f, 0.4f, 0.6f)},
        {"a square duct along x off the element planes, 0.23-0.77",
         box_2_1_1(5),
         {duct(0.23f, 0.77f)},
         {},
         {inside_duct(0.23f, 0.77f)},
         2.0 * 0.54 * 0.54},
        post_between("a post between a floor wall y = 0.2 and a ceiling wall y = 0.8 across the box", 0.2f,
                     0.8f),
        post_between("a post 1 cm short of the ceiling wall", 0.2f, 0.79f),
        post_between("a post 1 cm short of the floor wall", 0.21f, 0.8f),
        octagon_case({1.0f, 0.0f, 0.5f}, 0.0),
        octagon_case({1.0f, 0.0f, 0.5f}, 0.39269908169872414),
        octagon_case({1.0f, 0.0f, 0.45f}, 0.39269908169872414),
        {"a half duct: a U of three walls y 0.2-0.8, z 0-0.6, open on the plane of symmetry z = 0",
         box_2_1_1(5),
         {walls_in(0.0f, 2.0f, 0.2f, 0.8f, 0.0f, 0.6f, {3, 4, 6})},
         {},
         {block(-1.0f, 3.0f, 0.2f, 0.8f, -1.0f, 0.6f)},
         0.72},
        {"a chamber: the block x 0.3-1.7, y 0.2-0.8, z 0.25-0.75 with its normals in",
         box_2_1_1(5),
         {reversed(block(0.3f, 1.7f, 0.2f, 0.8f, 0.25f, 0.75f))},
         {},
         {block(0.3f, 1.7f, 0.2f, 0.8f, 0.25f, 0.75f)},
         0.42},
    };
    for (const OpenCase& c : cases)
        expect_case(c);
}

// Every line's depth counts from a point whose side is known: where a body lies in a solid that the line
// never crosses, the start guessed so that the depth never falls below 0 turned that solid into gas. A
// ground plate across the box at y = 0.33 facing +y and a block sunk 5 cm into it read 1.870359 for 1.292
// (2426 molecules in the ground); the plate at y = 0.3 and the block sunk 0.1 m, listed the other way,
// 1.788019 for 1.352; the duct off the planes with a block sunk 5 cm into its floor 1.856995 for 0.5764;
// a slab open at its ends with a block sunk into its top 1.712024 for 1.624; a floor slab given by its
// top face alone with a bump sunk 5 cm into it 1.410397 for 1.376. A block resting on the ground or the
// duct's floor, and the floor slab closed by its end faces, were right.
TEST_F(OpenSurfacesTest, ABodySunkIntoTheSolidBehindAWallLeavesNoGasThere)
{
    const Point3 lo = {0.0f, 0.0f, 0.0f}, hi = {2.0f, 1.0f, 1.0f};
    auto ground = [&](float y) { return plate(1, y, lo, hi, true, 1); };
    auto above = [](float y) { return block(-1.0f, 3.0f, y, 2.0f, -1.0f, 2.0f); };  // the gas above a ground
    const Body duct = walls_in(0.0f, 2.0f, 0.23f, 0.77f, 0.23f, 0.77f, {3, 4, 5, 6});
    const Body inside_duct = block(-1.0f, 3.0f, 0.23f, 0.77f, 0.23f, 0.77f);
    const double duct_flow = 2.0 * 0.54 * 0.54;
    const Body sunk_block = block(0.8f, 1.2f, 0.28f, 0.63f, 0.3f, 0.7f),
               deeper_block = block(0.8f, 1.2f, 0.2f, 0.6f, 0.3f, 0.7f),
               resting_block = block(0.8f, 1.2f, 0.33f, 0.63f, 0.3f, 0.7f);
    const Body sunk_in_duct = block(0.9f, 1.1f, 0.18f, 0.4f, 0.4f, 0.6f),
               on_duct_floor = block(0.9f, 1.1f, 0.23f, 0.4f, 0.4f, 0.6f);
    const Body open_slab = block_faces(0.0f, 2.0f, 0.2f, 0.5f, 0.2f, 0.8f, {3, 4, 5, 6});
    const Body slab = block(-1.0f, 3.0f, 0.2f, 0.5f, 0.2f, 0.8f);
    const Body on_slab = block(0.8f, 1.2f, 0.4f, 0.7f, 0.4f, 0.6f);
    const Body bump = block(0.9f, 1.1f, 0.25f, 0.9f, 0.4f, 0.6f);
    const Body floor_slab = block(0.0f, 2.0f, 0.0f, 0.3f, 0.0f, 1.0f);
    const std::vector<OpenCase> cases = {
        {"a ground plate at y = 0.33 facing +y, a block sunk 5 cm into it",
         box_2_1_1(5),
         {ground(0.33f), sunk_block},
         {sunk_block},
         {above(0.33f)},
         2.0 * 0.67 - volume(0.8f, 1.2f, 0.33f, 0.63f, 0.3f, 0.7f)},
        {"a ground plate at y = 0.3, a block sunk 0.1 m into it",
         box_2_1_1(5),
         {deeper_block, ground(0.3f)},
         {deeper_block},
         {above(0.3f)},
         2.0 * 0.7 - volume(0.8f, 1.2f, 0.3f, 0.6f, 0.3f, 0.7f)},
        {"a ground plate at y = 0.33, a block resting on it",
         box_2_1_1(5),
         {ground(0.33f), resting_block},
         {resting_block},
         {above(0.33f)},
         2.0 * 0.67 - volume(0.8f, 1.2f, 0.33f, 0.63f, 0.3f, 0.7f)},
        {"the duct 0.23-0.77, a block sunk 5 cm into its floor",
         box_2_1_1(5),
         {duct, sunk_in_duct},
         {sunk_in_duct},
         {inside_duct},
         duct_flow - volume(0.9f, 1.1f, 0.23f, 0.4f, 0.4f, 0.6f)},
        {"the duct 0.23-0.77, a block standing on its floor",
         box_2_1_1(5),
         {duct, on_duct_floor},
         {on_duct_floor},
         {inside_duct},
         duct_flow - volume(0.9f, 1.1f, 0.23f, 0.4f, 0.4f, 0.6f)},
        {"a slab y 0.2-0.5, z 0.2-0.8 open on the faces x = 0 and 2, a block sunk into its top",
         box_2_1_1(5),
         {open_slab, on_slab},
         {slab, on_slab},
         {},
         2.0 - 2.0 * 0.3 * 0.6 - volume(0.8f, 1.2f, 0.5f, 0.7f, 0.4f, 0.6f)},
        {"a floor slab given by its top face y = 0.3 alone, a bump sunk 5 cm into it",
         box_2_1_1(5),
         {ground(0.3f), bump},
         {bump},
         {above(0.3f)},
         1.4 - volume(0.9f, 1.1f, 0.3f, 0.9f, 0.4f, 0.6f)},
        {"the floor slab closed by its end faces on the box faces, the bump sunk into it",
         box_2_1_1(5),
         {floor_slab, bump},
         {floor_slab, bump},
         {},
         1.4 - volume(0.9f, 1.1f, 0.3f, 0.9f, 0.4f, 0.6f)},
    };
    for (const OpenCase& c : cases)
        expect_case(c);
}

// A two-sided sheet is a sheet however its two sides are meshed: two coincident open surfaces facing
// apart across the box, one of 2 triangles and the other of a grid, leave the whole box gas. At
// y = 0.4407 - 0.02 x the box 2 x 1 x 1 read 1.800111 of 2 with the grid of 4 x 4 quads facing up, its
// element layer y 0.4-0.5 lost, and with the grid facing down 10 elements of that layer set up 990 of
// 1000 in the flow; at z = 0.4692 - 0.0393 x with the box at z -119 m 1.861994 and 1.927961. Where a line
// meets the sheet at a shallow angle, its two sides' crossings, from different triangles, lay farther
// apart than the grouping tolerance. Both sides of 2 triangles, the sheets across x and across z at the
// origin and those 0.29 degrees off an axis (as an exported flat wall may lie) were right.
TEST_F(OpenSurfacesTest, ATwoSidedSheetIsReadAsASheetHoweverItsSidesAreMeshed)
{
    struct Row {
        const char* what;
        int axis;      // the axis the sheet lies across
        float at;      // where it meets the axis at the box's low corner (m, from the box's low corner)
        Point3 slope;  // its rise along the axis per metre along the others
        int cells[2];  // squares along each edge of its side facing up the axis and of its side facing down
        float z_out;   // the box moved along z (m)
    };
    const float off_axis = 0.0050616f;  // tan(0.29 degrees)
    const Row rows[] = {
        {"y = 0.4407 - 0.02 x, 2 triangles up, 4 x 4 quads down", 1, 0.4407f, {-0.02f, 0, 0}, {1, 4}, 0},
        {"y = 0.4407 - 0.02 x, 4 x 4 quads up, 2 triangles down", 1, 0.4407f, {-0.02f, 0, 0}, {4, 1}, 0},
        {"y = 0.4407 - 0.02 x, 2 triangles each side", 1, 0.4407f, {-0.02f, 0, 0}, {1, 1}, 0},
        {"x = 0.8551 - 0.05 y, 2 and 128 triangles", 0, 0.8551f, {0, -0.05f, 0}, {1, 8}, 0},
        {"x = 0.8551 - 0.05 y, 128 and 2 triangles", 0, 0.8551f, {0, -0.05f, 0}, {8, 1}, 0},
        {"z = 0.4692 - 0.0393 x, 2 and 128 triangles", 2, 0.4692f, {-0.0393f, 0, 0}, {1, 8}, 0},
        {"z = 0.4692 - 0.0393 x, 128 and 2 triangles", 2, 0.4692f, {-0.0393f, 0, 0}, {8, 1}, 0},
        {"z = 0.4692 - 0.0393 x, 2 and 128 triangles, the box at z -119 m",
         2,
         0.4692f,
         {-0.0393f, 0, 0},
         {1, 8},
         -119.0f},
        {"z = 0.4692 - 0.0393 x, 128 and 2 triangles, the box at z -119 m",
         2,
         0.4692f,
         {-0.0393f, 0, 0},
         {8, 1},
         -119.0f},
        {"y = 0.4407 + x tan 0.29 degrees, 2 and 32 triangles", 1, 0.4407f, {off_axis, 0, 0}, {1, 4}, 0},
        {"y = 0.5233 - z tan 0.29 degrees, 32 and 2 triangles", 1, 0.5233f, {0, 0, -off_axis}, {4, 1}, 0},
        {"x = 1.0371 + y tan 0.29 degrees, 2 and 128 triangles", 0, 1.0371f, {0, off_axis, 0}, {1, 8}, 0},
        {"z = 0.3517 + x tan 0.29 degrees, 2 and 32 triangles", 2, 0.3517f, {off_axis, 0, 0}, {1, 4}, 0},
    };
    for (const Row& r : rows) {
        MetreBox box = box_2_1_1(5);
        box.lo[2] += r.z_out, box.hi[2] += r.z_out;
        const Point3 lo = {box.lo[0], box.lo[1], box.lo[2]}, hi = {box.hi[0], box.hi[1], box.hi[2]};
        const float at = lo[std::size_t(r.axis)] + r.at;
        expect_case({std::string("a two-sided sheet at ") + r.what,
                     box,
                     {plate(r.axis, at, lo, hi, true, r.cells[0], r.slope),
                      plate(r.axis, at, lo, hi, false, r.cells[1], r.slope)},
                     {},
                     {},
                     2.0});
    }
}

// A line through a vertex that the surface only touches crosses nothing: counting the vertex's fan of
// triangles by their number gave +1 or -1 where the fan is split unevenly between the two ways it faces
// (a tetrahedron's outline corner splits 2 : 1), and that count shifted the line's depth. A tetrahedron in
// the box 1 (2, 4), whose lattice lines lie on 4-byte reals, with its outline corner on a line along x:
// the element that holds it set up 902 of 1000 in the flow where the count finds 976 in the flow and 24
// near a face (952 with the corner 1E-5 m off along y alone), and that of another corner on a lattice
// line 905 where the count finds 974 to 1000; its mirror twin alike.
TEST_F(OpenSurfacesTest, ALineThroughAVertexThatTheSurfaceOnlyTouchesCrossesNothing)
{
    // The vertex whose fan splits 2 : 1 seen along x: its line along x touches only it.
    struct Row {
        const char* what;
        float dy, dz;  // the vertex moved off the lattice line (m)
    };
    const Row rows[] = {{"on a lattice line", 0.0f, 0.0f},
                        {"1E-5 m off a lattice line", 1e-5f, 1e-5f},
                        {"1E-5 m off a lattice line along y alone", 1e-5f, 0.0f}};
    for (const Row& r : rows)
        for (const bool mirrored : {false, true}) {
            std::vector<Point3> corners = {{0.3125f, 0.4375f + r.dy, 0.4375f + r.dz},
                                           {0.6125f, 0.6375f, 0.4775f},
                                           {0.5625f, 0.4875f, 0.6875f},
                                           {0.7625f, 0.5975f, 0.5875f}};
            if (mirrored)
                for (Point3& p : corners)
                    p[0] = 1.0f - p[0];
            Body tetrahedron;
            tetrahedron.points = corners;
            tetrahedron.triangles = {{1, 2, 3}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}};
            tetrahedron = facing_out(tetrahedron);
            expect_case(
                {std::string("a tetrahedron") + (mirrored ? "'s mirror twin" : "") + ", its vertex " + r.what,
                 box_1(2, 4),
                 {tetrahedron},
                 {tetrahedron},
                 {},
                 1.0 - closed_volume(tetrahedron)});
        }
}

// Walls whose free sides lie off the box faces bound no region: the four walls of a duct or the three of a
// U each given as a surface of its own, and a one-sided plate floating in the box.
TEST_F(OpenSurfacesTest, WallsWhoseFreeSidesLieOffTheBoxFacesAreRefused)
{
    expect_refused("a duct's four walls as four surfaces", box_2_1_1(5),
                   {walls_in(0.0f, 2.0f, 0.2f, 0.8f, 0.2f, 0.8f, {3}),
                    walls_in(0.0f, 2.0f, 0.2f, 0.8f, 0.2f, 0.8f, {4}),
                    walls_in(0.0f, 2.0f, 0.2f, 0.8f, 0.2f, 0.8f, {5}),
                    walls_in(0.0f, 2.0f, 0.2f, 0.8f, 0.2f, 0.8f, {6})});
    expect_refused("a U's three walls as three surfaces", box_2_1_1(5),
                   {walls_in(0.0f, 2.0f, 0.2f, 0.8f, 0.0f, 0.6f, {3}),
                    walls_in(0.0f, 2.0f, 0.2f, 0.8f, 0.0f, 0.6f, {4}),
                    walls_in(0.0f, 2.0f, 0.2f, 0.8f, 0.0f, 0.6f, {6})});
    expect_refused("a one-sided plate floating in the box", box_2_1_1(5),
                   {plate(1, 0.5f, {0.5f, 0.0f, 0.2f}, {1.5f, 0.0f, 0.8f}, true, 2)});
}

}  // namespace
