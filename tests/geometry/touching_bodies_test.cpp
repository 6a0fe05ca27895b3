// The flow region where faces meet or nearly meet, on the set-ups of the faults found: bodies touching or
// a gap inside one element apart along x, a body standing on another, a model on a sting, sheets with gas
// on both sides, a strut between floor and ceiling plates, a prism's edge along a lattice line, a lattice of
// one element along x and blocks on the box faces. Each is set up in every listing order of its bodies; its
// flow volume must be the box less the solids (within half a tenth of an element on each face that does
// not lie on an element plane), no element wholly in the flow may hold a point deeper than a tenth inside a
// solid (the fill places molecules in such elements), and where the faces all lie along the axes every
// element must agree with the count of its sub-element centres (sub_element_count.h).
#include "sub_element_count.h"

#include <gtest/gtest.h>

#include <sstream>
#include <utility>

namespace {

// The boxes (m): "the box 2 x 1 x 1" of 4 x 2 x 2 divisions of 5 elements (0.1 m), and the box 2 x 1.5 x 1.5
// of 4 x 3 x 3 divisions of 5.
const MetreBox BOX_2_1_1 = box_2_1_1(5);
const MetreBox BOX_2_15_15 = {{0.0f, 0.0f, 0.0f}, {2.0f, 1.5f, 1.5f}, {4, 3, 3}, {5, 5, 5}};

struct Case {
    std::string what;
    MetreBox box;
    std::vector<Body> bodies;  // (m) as the surface data lists them, run in every order
    std::vector<Body> solids;  // (m) the closed solids they make
    double flow;               // the box less the solids (m^3)
    bool counts;               // every element against the count (every face along an axis)
};

// A case whose bodies are all closed: they are the solids.
Case of_closed(std::string what, const MetreBox& box, std::vector<Body> bodies, double flow, bool counts)
{
    return {std::move(what), box, bodies, bodies, flow, counts};
}

class TouchingBodiesTest : public SubElementTest {
protected:
    // Every order of the case's bodies: read, with the flow volume of the box less the solids, and its
    // elements in agreement with the count.
    void expect_case(const Case& c)
    {
        const double allowance = flow_allowance(c.box, c.solids);
        set_box_in_metres(c.box);
        const SubElementCount count(in_scaled_units(c.solids));
        expect_every_order(c.what, c.box, c.bodies, count, c.flow, allowance, c.counts);
    }
};

// Bodies that meet or nearly meet are solid in every listing order: two blocks face to face along x off
// the element planes (listed B, A: 1.934916 m^3 against 1.872, 304 of 7739 molecules inside), three in a
// row (listed C, B, A: 1.906882 against 1.808), two blocks 5 cm apart inside one element along x (1.891625
// against 1.88, molecules in the first block's uncut elements), a one-sided wall across the box and a block
// beyond it (the whole metre behind the wall filled: 1.926815 against 0.9272), two thick walls across the
// box (1.441610 against 1.25), a smaller block standing on a larger one (0.9477032 against 0.9228 in both
// orders) and a model on a sting listed sting first (0.9295912 against 0.8438767, 806 of 7302 molecules
// inside).
TEST_F(TouchingBodiesTest, BodiesThatMeetOrNearlyMeetAreSolidInEveryOrder)
{
    const float y0 = 0.213f, y1 = 0.613f, z0 = 0.313f, z1 = 0.713f;
    const double pi = 3.14159265358979323846;
    const double sting_section = 24.0 * 0.1 * 0.1 * std::sin(2.0 * pi / 48.0);  // the 48-gon of radius 0.1
    const Body wall = block_face(1.02f, 1.02f, 0.0f, 1.0f, 0.0f, 1.0f, 2);      // facing +x, gas beyond
    const Body beyond_wall = block(1.07f, 1.4f, 0.3f, 0.7f, 0.3f, 0.7f);
    const std::vector<Case> cases = {
        of_closed("blocks touching along x off the element planes", BOX_2_1_1,
                  {block(0.613f, 1.013f, y0, y1, z0, z1), block(1.013f, 1.413f, y0, y1, z0, z1)},
                  2.0 - volume(0.613f, 1.413f, y0, y1, z0, z1), true),
        of_closed("three blocks touching in a row along x", BOX_2_1_1,
                  {block(0.413f, 0.813f, y0, y1, z0, z1), block(0.813f, 1.213f, y0, y1, z0, z1),
                   block(1.213f, 1.613f, y0, y1, z0, z1)},
                  2.0 - volume(0.413f, 1.613f, y0, y1, z0, z1), true),
        of_closed("blocks 5 cm apart inside one element along x", BOX_2_1_1,
                  {block(0.6f, 1.02f, 0.3f, 0.7f, 0.3f, 0.7f), beyond_wall},
                  2.0 - volume(0.6f, 1.02f, 0.3f, 0.7f, 0.3f, 0.7f) -
                      volume(1.07f, 1.4f, 0.3f, 0.7f, 0.3f, 0.7f),
                  true),
        {"a one-sided wall across the box facing +x and a block 5 cm beyond it",
         BOX_2_1_1,
         {wall, beyond_wall},
         {block(0.0f, 1.02f, 0.0f, 1.0f, 0.0f, 1.0f), beyond_wall},  // the wall closed by the box faces
         2.0 - 1.02 - volume(1.07f, 1.4f, 0.3f, 0.7f, 0.3f, 0.7f),
         true},
        of_closed("two thick walls across the box 5 cm apart", BOX_2_1_1,
                  {block(0.6f, 1.02f, 0.0f, 1.0f, 0.0f, 1.0f), block(1.07f, 1.4f, 0.0f, 1.0f, 0.0f, 1.0f)},
                  2.0 - 0.42 - 0.33, true),
        of_closed("a smaller block standing on a larger one on the floor", box_1(2, 5),
                  {block(0.313f, 0.813f, 0.0f, 0.326f, 0.313f, 0.713f),
                   block(0.413f, 0.713f, 0.326f, 0.526f, 0.413f, 0.613f)},
                  1.0 - volume(0.313f, 0.813f, 0.0f, 0.326f, 0.313f, 0.713f) -
                      volume(0.413f, 0.713f, 0.326f, 0.526f, 0.413f, 0.613f),
                  true),
        of_closed("a model on a sting of 48 sides from its back face to the box face", box_1(3, 4),
                  {block(0.213f, 0.613f, 0.213f, 0.813f, 0.213f, 0.813f),
                   cylinder_along_x(0.613f, 1.0f, 0.513f, 0.513f, 0.1f, 48)},
                  1.0 - volume(0.213f, 0.613f, 0.213f, 0.813f, 0.213f, 0.813f) -
                      sting_section * (1.0 - 0.613),
                  false),
    };
    for (const Case& c : cases)
        expect_case(c);
}

// A sheet, a plate and a strut are judged by what lies on each side. A two-sided sheet (two coincident
// open surfaces of 8 triangles facing apart, free sides on the box faces) across the box at x = 1.037,
// the surface facing +x listed first, lost the gas on its low-x side and its element layer (0.8999965 of
// 2.0; at x = 0.537, 1.400002). A partition of the same kind at y = 0.7 with a floor plate at y = 0
// facing in was refused in every order ("... the open surface 1 lies on the box face y = YMIN (side 3)
// ... with its flow side facing into the box, where a body lies ..."). An open square tube from floor to
// ceiling (walls facing out) with a floor and a ceiling plate facing in was read, 4.298903 where the solid
// tube leaves 4.2, with molecules inside the tube.
TEST_F(TouchingBodiesTest, SheetsPlatesAndStrutsAreJudgedByWhatLiesOnEachSide)
{
    const Point3 lo = {0.0f, 0.0f, 0.0f}, hi_2_1_1 = {2.0f, 1.0f, 1.0f}, hi = {2.0f, 1.5f, 1.5f};
    const Body floor_plate = side_rectangle(3, 0.0f, lo, hi, true);
    const Body ceiling_plate = side_rectangle(4, 1.5f, lo, hi, true);
    const Body tube = block_faces(0.8f, 1.2f, 0.0f, 1.5f, 0.5f, 1.0f, {1, 2, 5, 6});
    const std::vector<Case> cases = {
        {"a two-sided sheet across the box at x = 1.037",
         BOX_2_1_1,
         {plate(0, 1.037f, lo, hi_2_1_1, true, 2), plate(0, 1.037f, lo, hi_2_1_1, false, 2)},
         {},
         2.0,
         true},
        {"a two-sided sheet across the box at x = 0.537",
         BOX_2_1_1,
         {plate(0, 0.537f, lo, hi_2_1_1, true, 2), plate(0, 0.537f, lo, hi_2_1_1, false, 2)},
         {},
         2.0,
         true},
        {"a two-sided partition at y = 0.7 over a floor plate facing in",
         BOX_2_15_15,
         {plate(1, 0.7f, lo, hi, true, 2), plate(1, 0.7f, lo, hi, false, 2), floor_plate},
         {},
         2.0 * 1.5 * 1.5,
         true},
        {"a strut from the floor plate to the ceiling plate, closed with its own end faces",
         BOX_2_15_15,
         {block(0.8f, 1.2f, 0.0f, 1.5f, 0.5f, 1.0f), floor_plate, ceiling_plate},
         {block(0.8f, 1.2f, 0.0f, 1.5f, 0.5f, 1.0f)},
         2.0 * 1.5 * 1.5 - 0.4 * 1.5 * 0.5,
         true},
    };
    for (const Case& c : cases)
        expect_case(c);

    // The open tube's inside is solid by its walls, and the plates face into it there: with both plates,
    // in every order, it is refused as with one (a shell closed only by a plate), where it was read with
    // gas inside the tube; a line from a plate that meets only the plate on the opposite face says nothing
    // of what stands between them.
    for (const std::vector<int>& order : every_order(3)) {
        SCOPED_TRACE(listed(order));
        EXPECT_NE(set_up(BOX_2_15_15, {tube, floor_plate, ceiling_plate}, order).find("no face of the body"),
                  std::string::npos);
    }
    // With one plate the tube's inside opens into the box's gas below it: refused.
    EXPECT_NE(set_up(BOX_2_15_15, {tube, ceiling_plate}, {0, 1}), "");
}

// A closed prism along x whose edge lies along an x-line of the lattice, on the floor (y = 0.5, 0.4, 0.3)
// or floating (at y = 0.5, z = 0.2), in the box 2 x 1 x 1: read 1.966972 against 1.964, with some 85
// molecules inside at the fill; off the lattice lines (y = 0.45, 0.513) right.
TEST_F(TouchingBodiesTest, APrismsEdgeAlongALatticeLineLeavesNoGasInside)
{
    struct Row {
        float y, z;  // the edge
    };
    const Row rows[] = {{0.5f, 0.0f}, {0.4f, 0.0f},  {0.3f, 0.0f},
                        {0.5f, 0.2f}, {0.45f, 0.0f}, {0.513f, 0.0f}};
    for (const Row& r : rows) {
        // The cross-section (y, z): the edge, and 0.2 either side of it 0.3 higher.
        const Body prism =
            prism_along_x(0.7f, 1.3f, {{{r.y, r.z}, {r.y + 0.2f, r.z + 0.3f}, {r.y - 0.2f, r.z + 0.3f}}});
        std::ostringstream what;
        what << "a prism along x, its edge at y " << r.y << ", z " << r.z;
        expect_case(of_closed(what.str(), BOX_2_1_1, {prism}, 2.0 - 0.6 * 0.4 * 0.3 / 2.0, false));
    }
}

// A lattice of one element along x: the box x 0 to 1.265, y 0 to YMAX, z -0.063 to 0.063 m of one
// division holding a closed block of 2.5 % of it read the whole box ("Total Flow Volume is
// 4.7990335E-03" for YMAX = 0.03), the same for most YMAX from 0.026 to 0.050 and for 1 x 8 x 8
// elements; with 2 elements along x right. The block is resolved to within half a tenth of an element on
// each face: what the box loses must be the block's volume within that.
TEST_F(TouchingBodiesTest, ALatticeOfOneElementAlongXHoldsItsBlock)
{
    struct Row {
        float y_max;
        int elements[3];
    };
    std::vector<Row> rows;
    for (int k = 0; k <= 12; ++k)
        rows.push_back({0.026f + 0.002f * k, {1, 1, 1}});
    for (const float y_max : {0.026f, 0.03f})
        for (const int across : {5, 8})
            rows.push_back({y_max, {1, across, across}});
    rows.push_back({0.026f, {2, 1, 1}});
    const float lo[3] = {0.56925f, 0.009486f, -0.0253f}, hi[3] = {0.759f, 0.022134f, 0.0253f};
    for (const Row& r : rows) {
        const MetreBox box = {{0.0f, 0.0f, -0.063f},
                              {1.265f, r.y_max, 0.063f},
                              {1, 1, 1},
                              {r.elements[0], r.elements[1], r.elements[2]}};
        std::ostringstream what;
        what << "YMAX " << r.y_max << ", " << r.elements[0] << " x " << r.elements[1] << " x "
             << r.elements[2] << " elements";
        SCOPED_TRACE(what.str());
        // The block's extent in elements along each axis, each face within half a tenth.
        double least = 1.0, most = 1.0, element = 1.0, box_volume = 1.0;
        for (int a = 0; a < 3; ++a) {
            const double w = (double(box.hi[a]) - box.lo[a]) / r.elements[a];
            const double extent = (double(hi[a]) - lo[a]) / w;
            least *= extent - 0.1;
            most *= extent + 0.1;
            element *= w;
            box_volume *= double(box.hi[a]) - box.lo[a];
        }
        const std::vector<Body> bodies = {block(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2])};
        ASSERT_EQ(set_up(box, bodies, {0}), "");
        const double lost = box_volume - total_flow_volume(diag());
        EXPECT_GE(lost, least * element)
            << "the block's volume " << volume(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
        EXPECT_LE(lost, most * element)
            << "the block's volume " << volume(lo[0], hi[0], lo[1], hi[1], lo[2], hi[2]);
        set_box_in_metres(box);
        const SubElementCount count(in_scaled_units(bodies));
        std::ostringstream where;
        EXPECT_EQ(elements_against_the_count(count, true, where), 0) << where.str();
    }
}

// Faces on the element planes are exact at every box face: a 0.2 m block on the floor of the box 1 (2, 5)
// read 0.9916053 against 0.992, and a 0.5 m cube in a corner at x = 0 of the box 1 (1, 2) 0.85125
// against 0.875, a whole element's molecules missing in 2 of the 4 corners; at the high faces exact.
TEST_F(TouchingBodiesTest, FacesOnTheElementPlanesAreExactAtEveryBoxFace)
{
    std::vector<Case> cases;
    const float box_faces[3][2] = {{0.0f, 0.2f}, {0.8f, 1.0f}, {0.4f, 0.6f}};  // low side, high side, middle
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            float r[3][2];
            for (int a = 0; a < 3; ++a)
                for (int k = 0; k < 2; ++k)
                    r[a][k] = box_faces[a == axis ? side : 2][k];
            std::ostringstream what;
            what << "a 0.2 m block on the box face "
                 << "xyz"[axis] << " = " << (side ? "1" : "0");
            const Body b = block(r[0][0], r[0][1], r[1][0], r[1][1], r[2][0], r[2][1]);
            cases.push_back(of_closed(what.str(), box_1(2, 5), {b}, 1.0 - 0.008, true));
        }
    for (int corner = 0; corner < 8; ++corner) {
        const float x0 = corner & 1 ? 0.5f : 0.0f, y0 = corner & 2 ? 0.5f : 0.0f,
                    z0 = corner & 4 ? 0.5f : 0.0f;
        std::ostringstream what;
        what << "a 0.5 m cube in the corner at x = " << 2 * x0 << ", y = " << 2 * y0 << ", z = " << 2 * z0;
        const Body b = block(x0, x0 + 0.5f, y0, y0 + 0.5f, z0, z0 + 0.5f);
        cases.push_back(of_closed(what.str(), box_1(1, 2), {b}, 1.0 - 0.125, true));
    }
    for (const Case& c : cases)
        expect_case(c);
}

}  // namespace
