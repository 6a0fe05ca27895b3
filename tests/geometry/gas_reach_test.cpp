// The flow region of bodies that fill most of a division: blocks in the corners, along the edges, on the
// faces and floating in the box, and slabs across it, on lattices of one to eight divisions of one to ten
// elements, with their free faces a quarter to one element inside their division's faces. The set-up
// must find the gas on every lattice: its flow volume is the box less the block (to the resolution of
// the cut elements' sub-elements), and every division and element holds flow where the triangles alone
// put its centre in the flow, and no flow where they put it in the block.
// Fault: a block that filled its division but for a layer of cut elements left the level rules
// nowhere to start, and every other division was taken for the inside of a body (a corner cube of 0.4 m
// in the box 1 x 1 x 1 m of 2 divisions of 5 elements: 0.061 m^3 of flow instead of 0.936).
#include "app/geometry/geometry.h"

#include "flow_cover.h"
#include "geometry_fixture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using GasReachTest = GeometryTest;

// One set-up: the box 0..BOX_SIZE on every axis, `divisions` divisions of `elements` elements.
struct Lattice {
    int divisions, elements;
};

constexpr float BOX_SIZE = 40.0f;  // no scale factor (the x extent is not below 10)

// The shapes, as the box sides that the block rests on (the others are free) or a slab across the box.
enum class Shape {
    CORNER_HIGH_X,
    CORNER_HIGH_XYZ,
    EDGE,
    FACE,
    FLOATING,
    SLAB
};

const char* shape_name(Shape s)
{
    switch (s) {
    case Shape::CORNER_HIGH_X: return "corner (high x, low y, low z)";
    case Shape::CORNER_HIGH_XYZ: return "corner (high x, high y, high z)";
    case Shape::EDGE: return "edge (low y, low z)";
    case Shape::FACE: return "face (low z)";
    case Shape::FLOATING: return "floating";
    case Shape::SLAB: return "slab across the box";
    }
    return "";
}

// The block of a shape on a lattice, with `gap` element widths between each free face and the face of
// its division (of the last division on a box side, the middle one of a floating block): the block fills
// its division but for that layer. A slab across the box is one element thick, starting `gap` elements
// beyond the low face of the middle division in x. (The low x side is left to other tests: the cut
// elements beside it lose their flow to a fault of the element analysis of their own.)
struct Block {
    float lo[3], hi[3];
};

Block block_of(Shape shape, const Lattice& l, double gap)
{
    const double division = double(BOX_SIZE) / l.divisions, element = division / l.elements;
    const double g = gap * element;
    const int middle = (l.divisions - 1) / 2;  // a division from 0
    // rests[a]: -1 on the low box side of axis a, +1 on the high one, 0 free in the middle division.
    int rests[3] = {0, 0, 0};
    switch (shape) {
    case Shape::CORNER_HIGH_X: rests[0] = 1, rests[1] = -1, rests[2] = -1; break;
    case Shape::CORNER_HIGH_XYZ: rests[0] = 1, rests[1] = 1, rests[2] = 1; break;
    case Shape::EDGE: rests[1] = -1, rests[2] = -1; break;
    case Shape::FACE: rests[2] = -1; break;
    case Shape::FLOATING:
    case Shape::SLAB: break;
    }
    Block b{};
    for (int a = 0; a < 3; ++a) {
        double lo = middle * division + g, hi = (middle + 1) * division - g;
        if (rests[a] < 0)
            lo = 0.0, hi = division - g;
        else if (rests[a] > 0)
            lo = BOX_SIZE - division + g, hi = BOX_SIZE;
        b.lo[a] = static_cast<float>(lo);
        b.hi[a] = static_cast<float>(hi);
    }
    if (shape == Shape::SLAB) {
        b.hi[0] = static_cast<float>(middle * division + g + element);
        for (int a : {1, 2})
            b.lo[a] = 0.0f, b.hi[a] = BOX_SIZE;
    }
    return b;
}

// After the set-up: whether each division without triangles holds flow exactly when the parity of the
// triangles puts its centre in the flow, and each element of a surface division holds some flow when
// its centre lies in the flow and some body when it does not; the number of those that do not.
int regions_on_the_wrong_side(std::ostringstream& where)
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    const std::vector<Corners> triangles = all_corners();
    const int ne[3] = {B.ELEMENTS_PER_DIVISION_X, B.ELEMENTS_PER_DIVISION_Y, B.ELEMENTS_PER_DIVISION_Z};
    const double dw[3] = {D.DIVISION_WIDTH_X, D.DIVISION_WIDTH_Y, D.DIVISION_WIDTH_Z};
    const double ew[3] = {D.ELEMENT_WIDTH_X, D.ELEMENT_WIDTH_Y, D.ELEMENT_WIDTH_Z};
    int wrong = 0;
    for (int iz = 1; iz <= B.DIVISIONS_Z; ++iz)
        for (int iy = 1; iy <= B.DIVISIONS_Y; ++iy)
            for (int ix = 1; ix <= B.DIVISIONS_X; ++ix) {
                const int d[3] = {ix, iy, iz};
                const int code = D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix);
                if (code >= 0) {
                    double p[3];
                    for (int a = 0; a < 3; ++a)
                        p[a] = (d[a] - 0.5) * dw[a];
                    if (in_flow_by_parity(p, triangles, false) != (code > 0) && wrong++ < 3)
                        where << " division " << ix << " " << iy << " " << iz << " (code " << code << ")";
                    continue;
                }
                for (int ez = 1; ez <= ne[2]; ++ez)
                    for (int ey = 1; ey <= ne[1]; ++ey)
                        for (int ex = 1; ex <= ne[0]; ++ex) {
                            const int e[3] = {ex, ey, ez};
                            double p[3];
                            for (int a = 0; a < 3; ++a)
                                p[a] = (d[a] - 1) * dw[a] + (e[a] - 0.5) * ew[a];
                            const int count = D.SUB_ELEMENTS_IN_FLOW(-code, ez, ey, ex);
                            const bool flow = in_flow_by_parity(p, triangles, false);
                            if ((flow ? count == 0 : count == D.SUB_ELEMENTS) && wrong++ < 3)
                                where << " element " << ex << " " << ey << " " << ez << " of division " << ix
                                      << " " << iy << " " << iz << " (" << count << ")";
                        }
            }
    return wrong;
}

// The lattices (divisions, elements per division): one to eight divisions of one to ten elements.
const Lattice LATTICES[] = {{1, 4}, {1, 10}, {2, 1}, {2, 2}, {2, 5}, {3, 3}, {4, 1}, {5, 3}, {8, 1}, {8, 2}};

// The free faces' distance from their division's faces, in elements: off the element planes (a quarter,
// a half) and on one (a whole element, where a division has two or more).
const double GAPS[] = {0.25, 0.5, 1.0};

TEST_F(GasReachTest, BlocksFillingTheirDivisionLeaveTheGasEverywhere)
{
    const Shape shapes[] = {Shape::CORNER_HIGH_X, Shape::CORNER_HIGH_XYZ, Shape::EDGE,
                            Shape::FACE,          Shape::FLOATING,        Shape::SLAB};
    int cases = 0;
    for (const Lattice& l : LATTICES)
        for (Shape shape : shapes)
            for (double gap : GAPS) {
                const bool free_sides = shape != Shape::CORNER_HIGH_X && shape != Shape::CORNER_HIGH_XYZ;
                if (gap >= l.elements || (free_sides && 2.0 * gap >= l.elements))
                    continue;  // no block left between the gaps
                SCOPED_TRACE(::testing::Message()
                             << shape_name(shape) << ", " << l.divisions << " divisions of " << l.elements
                             << " elements, gap " << gap << " elements");
                clear_every_state_group();
                GAS.SPECIES_COUNT = 1;
                set_box(0.0f, BOX_SIZE, l.divisions, l.elements);
                const Block b = block_of(shape, l, gap);
                set_surfaces({block(b.lo[0], b.hi[0], b.lo[1], b.hi[1], b.lo[2], b.hi[2])});
                unit_close(UNIT_DIAG);  // a fresh log for each set-up
                unit_open(UNIT_DIAG, diag_path, UnitMode::WRITE_TEXT);
                ASSERT_NO_THROW(SET_DIVISIONS_AND_ELEMENTS());
                ++cases;

                const std::string log = diag();
                const auto at = log.find(" Total Flow Volume is");
                ASSERT_NE(at, std::string::npos) << log;
                const double flow = std::stod(log.substr(at + 21));
                double body = 1.0;
                for (int a = 0; a < 3; ++a)
                    body *= double(b.hi[a]) - b.lo[a];
                const double box = double(BOX_SIZE) * BOX_SIZE * BOX_SIZE;
                const double element =
                    double(DIVISIONS.ELEMENT_WIDTH_X) * DIVISIONS.ELEMENT_WIDTH_Y * DIVISIONS.ELEMENT_WIDTH_Z;
                // Each cut element's flow is counted in tenths of its width along each axis.
                EXPECT_NEAR(flow, box - body, 0.1 * element * DIVISIONS.SURFACE_ELEMENT_COUNT)
                    << "flow volume against the box less the block";
                std::ostringstream where;
                EXPECT_EQ(regions_on_the_wrong_side(where), 0) << "on the wrong side:" << where.str();
            }
    EXPECT_EQ(cases, 142);
}

}  // namespace

// Thin floating slabs (1 and 5 % of an element thick, 0.6 of the box wide) and a sheet with gas on both
// sides (two coincident open rectangles across the box facing opposite ways), on and off the element
// planes. From the element beyond a thin slab or beyond the sheet, the surfaces look like two blocks
// touching; the elements there must still get their flow: the set-up lost an element layer under the
// slab (0.964-0.980 of the box instead of 0.9996) and under the sheet (0.9 instead of 1).
TEST_F(GasReachTest, ThinSlabsAndTwoSidedSheetsLoseNoLayer)
{
    struct Row {
        const char* what;
        Lattice lattice;
        std::vector<Body> bodies;
        double body_volume;
    };
    const float b = BOX_SIZE, lo = 0.2f * b, hi = 0.8f * b;
    std::vector<Row> rows;
    for (const Lattice l : {Lattice{2, 5}, Lattice{2, 2}})
        for (const double at : {0.5, 0.537, 0.65})
            for (const double thickness : {0.01, 0.05}) {
                const float y0 = static_cast<float>(at * b);
                const float y1 = static_cast<float>(y0 + thickness * b / (l.divisions * l.elements));
                rows.push_back({"thin slab",
                                l,
                                {block(lo, hi, y0, y1, lo, hi)},
                                (double(hi) - lo) * (double(hi) - lo) * (double(y1) - y0)});
            }
    for (const Lattice l : {Lattice{2, 5}, Lattice{2, 2}})
        for (const double at : {0.5, 0.537}) {
            const float y = static_cast<float>(at * b);
            rows.push_back({"two-sided sheet across the box",
                            l,
                            {block_face(0.0f, b, y, y, 0.0f, b, 4), block_face(0.0f, b, y, y, 0.0f, b, 3)},
                            0.0});
        }
    for (const Row& r : rows) {
        SCOPED_TRACE(::testing::Message()
                     << r.what << " at y " << r.bodies[0].points[0][1] << ", " << r.lattice.divisions
                     << " divisions of " << r.lattice.elements << " elements");
        clear_every_state_group();
        GAS.SPECIES_COUNT = 1;
        set_box(0.0f, BOX_SIZE, r.lattice.divisions, r.lattice.elements);
        set_surfaces(r.bodies);
        unit_close(UNIT_DIAG);
        unit_open(UNIT_DIAG, diag_path, UnitMode::WRITE_TEXT);
        ASSERT_NO_THROW(SET_DIVISIONS_AND_ELEMENTS());
        const std::string log = diag();
        const auto at = log.find(" Total Flow Volume is");
        ASSERT_NE(at, std::string::npos) << log;
        const double flow = std::stod(log.substr(at + 21));
        const double box = double(BOX_SIZE) * BOX_SIZE * BOX_SIZE;
        const double element =
            double(DIVISIONS.ELEMENT_WIDTH_X) * DIVISIONS.ELEMENT_WIDTH_Y * DIVISIONS.ELEMENT_WIDTH_Z;
        EXPECT_NEAR(flow, box - r.body_volume, 0.1 * element * DIVISIONS.SURFACE_ELEMENT_COUNT)
            << "flow volume against the box less the slab";
    }
}
