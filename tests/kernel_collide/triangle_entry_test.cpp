// ENTER_MOLECULES at the surfaces: molecules entering from a flow-entry triangle (count, side,
// normal-velocity distribution in the triangle's frame), a triangle whose molecules find no cell, and
// outgassing from a solid triangle with its surface sample and the adiabatic wall's degrees of freedom.
#include "app/kernel/enter_molecules.h"
#include "app/kernel/kernel_move.h"

#include "app/geometry/line_sides.h"
#include "app/geometry/locate.h"
#include "tests/kernel_collide/collide_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {

// The triangles of these tests stand alone in the box, one-sided, bounding no region: the lines read
// each from its own least, so that the side a triangle faces is the gas.
class LoneTriangles : public ::testing::Environment {
public:
    void SetUp() override { read_lone_triangles_for_tests(true); }
    void TearDown() override { read_lone_triangles_for_tests(false); }
};
[[maybe_unused]] ::testing::Environment* const LONE_TRIANGLES =
    ::testing::AddGlobalTestEnvironment(new LoneTriangles);

constexpr double K = double(BOLTZ);
const double SQRT_PI_D = std::sqrt(std::numbers::pi);
const TestSpecies NITROGEN{4.17e-10, 273.0, 0.74, 4.65e-26, 1.0, 2, 5, 3371.0, 9.1, 220.0};

struct Vec {
    double x, y, z;
};
double dot(Vec a, Vec b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Triangle 1 (kind +1 solid or -1 flow-entry) in the box of the fixture (scaled 0..10 on each axis): a
// right triangle with legs of `leg` from `corner` along the unit vectors t1 = (0, nz, -ny) / |.|
// (or y for a normal along x) and t2 = n x t1, unit normal n into the flow.
void set_triangle(int kind, Vec n, Vec corner, double leg)
{
    auto& S = SURFACE;
    const double A = std::sqrt(n.y * n.y + n.z * n.z);
    const Vec t1 = A > 1e-6 ? Vec{0, n.z / A, -n.y / A} : Vec{0, 1, 0};
    const Vec t2 = {n.y * t1.z - n.z * t1.y, n.z * t1.x - n.x * t1.z, n.x * t1.y - n.y * t1.x};
    const Vec p[3] = {corner,
                      {corner.x + leg * t1.x, corner.y + leg * t1.y, corner.z + leg * t1.z},
                      {corner.x + leg * t2.x, corner.y + leg * t2.y, corner.z + leg * t2.z}};
    S.POINT_COUNT = 3;
    S.TRIANGLE_COUNT = 1;
    S.POINT_X.allocate(3), S.POINT_Y.allocate(3), S.POINT_Z.allocate(3);
    for (int i = 1; i <= 3; ++i) {
        S.POINT_X(i) = float(p[i - 1].x);
        S.POINT_Y(i) = float(p[i - 1].y);
        S.POINT_Z(i) = float(p[i - 1].z);
    }
    S.TRIANGLE.allocate(6, 1);
    S.TRIANGLE(1, 1) = 1, S.TRIANGLE(2, 1) = 2, S.TRIANGLE(3, 1) = 3, S.TRIANGLE(TRIANGLE_KIND, 1) = kind;
    S.TRIANGLE_GEOMETRY.allocate(5, 1);
    S.TRIANGLE_GEOMETRY(1, 1) = float(n.x), S.TRIANGLE_GEOMETRY(2, 1) = float(n.y);
    S.TRIANGLE_GEOMETRY(3, 1) = float(n.z);
    S.TRIANGLE_GEOMETRY(4, 1) = float(-dot(n, corner));
    S.TRIANGLE_GEOMETRY(5, 1) = float(0.5 * leg * leg);
    const int ns = GAS.SPECIES_COUNT;
    if (kind < 0) {
        S.ENTRY_TRIANGLE_COUNT = 1;
        S.ENTRY_TRIANGLE.allocate(1);
        S.ENTRY_TRIANGLE(1) = 1;
        S.ENTRY_PROPERTIES.allocate(5, 1);
        S.ENTRY_SPECIES_PROPERTIES.allocate(7, ns, 1);
        S.ENTRY_SPECIES_PROPERTIES(1, 1, 1) = 1.0f;  // species fraction
    } else {
        S.SOLID_TRIANGLE_COUNT = 1;
        S.SOLID_TRIANGLE.allocate(2, 1);
        S.SOLID_TRIANGLE(1, 1) = 1;
        S.SOLID_PROPERTIES.allocate(4, 1);
        S.SOLID_SPECIES_PROPERTIES.allocate(3, ns, 1);
    }
}

// An empty box of nitrogen (all sides vacuum) holding one triangle set by `set`.
void make_surface_case(const std::function<void()>& set, double fnum)
{
    TestCase c;
    c.initial_state = 2;
    c.fnum = fnum;
    c.mnm = 100000;
    c.species = {NITROGEN};
    c.before_initialise = [&] {
        for (int k = 1; k <= 6; ++k)
            BOX.BOUNDARY_CODE(k) = BOUNDARY_VACUUM;
        set();
    };
    make_case(c);
}

// The empty box with one flow-entry triangle of normal +x (corner and legs as set_triangle takes them)
// at the edge of a gas at rest at 300 K and 1E21 per cubic metre; FNUM 1E14.
void make_entry_case(Vec corner, double leg)
{
    make_surface_case(
        [&] {
            set_triangle(-1, {1, 0, 0}, corner, leg);
            SURFACE.ENTRY_PROPERTIES(4, 1) = 300.0f;
            SURFACE.ENTRY_PROPERTIES(5, 1) = 1.0e21f;
        },
        1.0e14);
}

Vec velocity(int m)
{
    return {MOLECULES.PV(1, m), MOLECULES.PV(2, m), MOLECULES.PV(3, m)};
}

Vec position(int m)
{
    return {MOLECULES.MOL_POS(1, m), MOLECULES.MOL_POS(2, m), MOLECULES.MOL_POS(3, m)};
}

struct EntryTriangleCase {
    Vec normal;
    double s;  // speed ratio of the gas along the normal
};

class FlowEntryTriangle : public ::testing::TestWithParam<EntryTriangleCase> {};

}  // namespace

// The molecules entered per step equal the one-sided flux of the gas behind the triangle x its area x
// DTM / FNUM within 1 %; each lies in front of the triangle, moves into the flow, and the mean normal
// speed ratio and the tangential velocity match the drifting Maxwellian within 4 standard errors (which
// they do only when the triangle-frame velocity is turned into x, y, z correctly).
TEST_P(FlowEntryTriangle, AdmitsTheOneSidedFluxInFrontOfTheTriangle)
{
    RandomGuard keep;
    DiagLog log;
    const EntryTriangleCase ec = GetParam();
    const Vec n = ec.normal;
    const double vmp = std::sqrt(2.0 * K * 300.0 / NITROGEN.mass);
    const double F = std::exp(-ec.s * ec.s) + SQRT_PI_D * ec.s * (1.0 + std::erf(ec.s));
    make_surface_case(
        [&] {
            set_triangle(-1, n, {5, 5, 5}, 3.0);
            auto& EP = SURFACE.ENTRY_PROPERTIES;
            EP(1, 1) = float(ec.s * vmp * n.x), EP(2, 1) = float(ec.s * vmp * n.y),
                  EP(3, 1) = float(ec.s * vmp * n.z);
            EP(4, 1) = 300.0f;
            EP(5, 1) = 1.0e21f;
        },
        1.0e10 * F);
    const int steps = 5;
    const int entered = run_entry(steps);
    const double sf = BOX.SCALE_FACTOR;
    const double area = 4.5 / (sf * sf);
    const double flux = 1.0e21 * vmp / (2.0 * SQRT_PI_D) * F;
    const double expected = flux * area * (RUN.DTM / sf) / RUN.FNUM * steps;
    ASSERT_GT(expected, 3000.0);
    EXPECT_NEAR(entered / expected, 1.0, 0.01) << entered << " of " << expected;
    EXPECT_EQ(RUN.ENTRY_COUNT, entered);

    double sum_n = 0, sq_n = 0, sum_t = 0;
    const Vec corner{5, 5, 5};
    for (int m = 1; m <= entered; ++m) {
        const Vec v = velocity(m), p = position(m);
        const double vn = dot(v, n);
        ASSERT_GT(vn, 0.0);
        ASSERT_GE(dot({p.x - corner.x, p.y - corner.y, p.z - corner.z}, n), -1e-5);
        ASSERT_GE(MOLECULES.IP(IP_CELL, m), 1);
        sum_n += vn / vmp;
        sq_n += vn * vn / (vmp * vmp);
        const Vec vt{v.x - vn * n.x, v.y - vn * n.y, v.z - vn * n.z};
        sum_t += (vt.x + vt.y + vt.z) / vmp;
    }
    const double mean_ratio = mean_entry_ratio(ec.s);
    const double mean = sum_n / entered;
    const double sd = std::sqrt(sq_n / entered - mean * mean);
    EXPECT_NEAR(mean, mean_ratio, 4.0 * sd / std::sqrt(double(entered)));
    // The sum of the three tangential components is the tangential velocity along the projection of
    // (1, 1, 1) on the triangle's plane: variance vmp^2 / 2 x the projection's squared length.
    const double projection = 3.0 - dot(n, {1, 1, 1}) * dot(n, {1, 1, 1});
    EXPECT_NEAR(sum_t / entered, 0.0, 4.0 * std::sqrt(projection / 2.0 / entered));
}

INSTANTIATE_TEST_SUITE_P(Normals, FlowEntryTriangle,
                         ::testing::Values(EntryTriangleCase{{1, 0, 0}, 0.0},
                                           EntryTriangleCase{{-1, 0, 0}, 1.0},
                                           EntryTriangleCase{{0.48, 0.6, 0.64}, 0.0},
                                           EntryTriangleCase{{0.48, -0.6, 0.64}, 2.0}));

// A flow-entry triangle whose molecules find no cell (its elements belong to none) gives up every
// molecule due after the draws: one " Stream entry element, no cell" line and one ROUNDOFF_COUNT step
// each, and no molecule.
TEST(FlowEntryTriangleEdge, MoleculesWithoutACellAreGivenUpAndReported)
{
    RandomGuard keep;
    DiagLog log;
    make_entry_case({5, 3, 3}, 4.0);
    DIVISIONS.ELEMENT_CELL.fill(0);
    SURFACE.ENTRY_SPECIES_PROPERTIES(2, 1, 1) = static_cast<float>(2.5 / RUN.DTM);
    run_entry(1);
    EXPECT_EQ(MOLECULES.NM, 0);
    EXPECT_EQ(RUN.ROUNDOFF_COUNT, 2);
    EXPECT_EQ(RUN.ENTRY_COUNT, 0.0);
    EXPECT_EQ(log.count(" Stream entry element, no cell"), 2);
    EXPECT_NEAR(SURFACE.ENTRY_SPECIES_PROPERTIES(3, 1, 1), 0.5f, 1e-5f);
}

// Fault: a molecule placed a random part of 0.01 DTM along its velocity from a triangle that touches a
// side of the box could lie beyond the side, outside the box, and was kept there (the cell search gave
// it the cell at the side). The triangle here, normal +x, has an edge on z = 0, and the step is long
// enough to put about a twentieth of the molecules beyond it: at a plane of symmetry their mirror images
// enter, at a vacuum side they are placed again; either way every molecule due enters inside the box.
TEST(FlowEntryTriangleEdge, MoleculesAreKeptInsideTheBox)
{
    for (int code : {BOUNDARY_PLANE, BOUNDARY_VACUUM}) {
        SCOPED_TRACE(code);
        RandomGuard keep;
        DiagLog log;
        make_entry_case({5, 5, 0}, 3.0);
        BOX.BOUNDARY_CODE(5) = code;
        const double vmp = std::sqrt(2.0 * K * 300.0 / NITROGEN.mass);
        RUN.DTM = static_cast<float>(50.0 / vmp);  // 0.01 DTM vmp = 0.5
        SURFACE.ENTRY_SPECIES_PROPERTIES(2, 1, 1) = static_cast<float>(500.25 / RUN.DTM);
        const int n = run_entry(4);
        EXPECT_EQ(n, 2001);
        EXPECT_EQ(RUN.ENTRY_COUNT, n);
        int mirrored = 0;
        for (int m = 1; m <= n; ++m) {
            const Vec p = position(m);
            ASSERT_GE(p.z, 0.0) << "molecule " << m;
            ASSERT_TRUE(p.x > 5.0 && p.x < 10.0 && p.y > 0.0 && p.y < 10.0 && p.z < 10.0) << "molecule " << m;
            // A molecule that moves away from z = 0 lies no further from it than its velocity took it
            // from the triangle, unless it is a mirror image.
            const Vec v = velocity(m);
            if (v.z > 0.0 && p.z > 0.0 && (p.x - 5.0) / v.x < p.z / v.z - 1e-9)
                ++mirrored;
        }
        if (code == BOUNDARY_PLANE) {
            EXPECT_GT(mirrored, 0);
        }
    }
}

namespace {

// The fold of keep_placement_in_box, one row per overshoot, in a box whose three spans differ (x 0 to 10,
// y -1 to 1, z 100 to 104). A coordinate that lies past a side moves outward there (its velocity
// component +1 past a max side, -1 past a min side, +1 inside); `turned` names the components the fold
// reverses.
struct FoldCase {
    const char* what;
    int codes[6];  // BOUNDARY_CODE of the six sides
    float in[3];   // placement
    bool kept;     // false: the placement leaves the flow and is made again
    float out[3];  // the position kept; NAN: anywhere in the span, the component either way
    const char* turned;
};

constexpr int P = BOUNDARY_PLANE, V = BOUNDARY_VACUUM, Q = BOUNDARY_PERIODIC, W = BOUNDARY_MOVING_WALL;

const FoldCase FOLD_CASES[] = {
    {"inside", {P, P, P, P, P, P}, {5, 0, 101}, true, {5, 0, 101}, ""},
    {"on a face of each span", {P, V, V, P, P, V}, {10, -1, 104}, true, {10, -1, 104}, ""},
    // Between two planes of symmetry.
    {"under a width past", {P, P, P, P, P, P}, {13, 0, 101}, true, {7, 0, 101}, "x"},
    {"widths past max x", {P, P, P, P, P, P}, {47, 0, 101}, true, {7, 0, 101}, ""},
    {"widths past min x", {P, P, P, P, P, P}, {-37, 0, 101}, true, {3, 0, 101}, ""},
    {"odd faces met past min x", {P, P, P, P, P, P}, {-23, 0, 101}, true, {3, 0, 101}, "x"},
    {"onto the far face", {P, P, P, P, P, P}, {20, 0, 101}, true, {0, 0, 101}, "x"},
    {"onto the near face", {P, P, P, P, P, P}, {30, 0, 101}, true, {10, 0, 101}, ""},
    {"onto the near face, below", {P, P, P, P, P, P}, {-20, 0, 101}, true, {0, 0, 101}, ""},
    {"into a corner", {V, V, P, P, P, P}, {5, 1.5f, 91}, true, {5, 0.5f, 101}, "yz"},
    {"into a corner, widths past", {V, V, P, P, P, P}, {5, -9.5f, 133}, true, {5, -0.5f, 101}, "y"},
    {"1E30 widths past", {P, P, P, P, P, P}, {1.0e31f, 0, 101}, true, {NAN, 0, 101}, ""},
    // One plane, a side of another code opposite.
    {"under a width, vacuum opposite", {V, P, P, P, P, P}, {13, 0, 101}, true, {7, 0, 101}, "x"},
    {"on through vacuum opposite", {V, P, P, P, P, P}, {23, 0, 101}, false, {}, ""},
    {"on through periodic opposite", {Q, P, P, P, P, P}, {25, 0, 101}, true, {5, 0, 101}, "x"},
    {"under a width, wall opposite", {W, P, P, P, P, P}, {13, 0, 101}, true, {7, 0, 101}, "x"},
    {"on through the wall's side", {W, P, P, P, P, P}, {23, 0, 101}, false, {}, ""},
    // Periodic x sides.
    {"widths past periodic max x", {Q, Q, P, P, P, P}, {37, 0, 101}, true, {7, 0, 101}, ""},
    {"widths past periodic min x", {Q, Q, P, P, P, P}, {-27, 0, 101}, true, {3, 0, 101}, ""},
    {"two widths past periodic x", {Q, Q, P, P, P, P}, {30, 0, 101}, true, {10, 0, 101}, ""},
    // Sides that take the molecule out of the flow.
    {"past vacuum min y", {P, P, V, P, P, P}, {5, -1.5f, 101}, false, {}, ""},
    {"past stream max z", {P, P, P, P, P, BOUNDARY_STREAM}, {5, 0, 104.5f}, false, {}, ""},
    {"past min y of code 5", {P, P, Q, Q, P, P}, {5, -1.5f, 101}, false, {}, ""},
    {"behind the wall's side", {W, P, P, P, P, P}, {-0.5f, 0, 101}, false, {}, ""},
    {"overflowed", {P, P, P, P, P, P}, {INFINITY, 0, 101}, false, {}, ""},
};

}  // namespace

// Fault: a placement carried past a plane of symmetry by more than the box's width was mirrored once and
// kept outside the box, and the restart set written then could not be read ("MOL_POS(2, 830): value
// -18.86195: outside 0 to 10"). The fold brings it into the box however far it went, as the straight
// path would reflect at the planes and wrap at periodic x sides, or gives it up where the path leaves
// the flow.
TEST(PlacementFold, FoldsEveryOvershootIntoTheBox)
{
    const float lo[3] = {0, -1, 100}, hi[3] = {10, 1, 104};
    for (const FoldCase& row : FOLD_CASES) {
        SCOPED_TRACE(row.what);
        BOX = BoxState{};
        BOX.XMIN = lo[0], BOX.XMAX = hi[0], BOX.YMIN = lo[1], BOX.YMAX = hi[1], BOX.ZMIN = lo[2],
        BOX.ZMAX = hi[2];
        for (int k = 1; k <= 6; ++k)
            BOX.BOUNDARY_CODE(k) = row.codes[k - 1];
        float pos[3], vel[3];
        for (int a = 0; a < 3; ++a) {
            pos[a] = row.in[a];
            vel[a] = row.in[a] < lo[a] ? -1.0f : 1.0f;
        }
        const bool kept = keep_placement_in_box(pos, vel);
        ASSERT_EQ(kept, row.kept);
        if (!kept)
            continue;
        for (int a = 0; a < 3; ++a) {
            SCOPED_TRACE("xyz"[a]);
            EXPECT_GE(pos[a], lo[a]);
            EXPECT_LE(pos[a], hi[a]);
            if (std::isnan(row.out[a]))
                continue;
            EXPECT_EQ(pos[a], row.out[a]);
            const bool turned = std::string(row.turned).find("xyz"[a]) != std::string::npos;
            EXPECT_EQ(vel[a], (row.in[a] < lo[a] ? -1.0f : 1.0f) * (turned ? -1.0f : 1.0f));
        }
    }
}

namespace {

// A row of the placements from a triangle: the step carries them `reach` (0.01 DTM vmp, in scaled units,
// the box 10 wide) along their velocities, the box's sides as `codes` give them.
// Triangle 1 (kind -1 flow-entry, +1 solid) at 300 K: the entry gas at 1E21 per cubic metre, or an
// outgassing flux of species 1 (its rate set by set_rate once the case is made).
void set_gas_at_300_k(int kind)
{
    if (kind < 0) {
        SURFACE.ENTRY_PROPERTIES(4, 1) = 300.0f;
        SURFACE.ENTRY_PROPERTIES(5, 1) = 1.0e21f;
    } else {
        SURFACE.SOLID_PROPERTIES(1, 1) = 300.0f;
        SURFACE.SOLID_SPECIES_PROPERTIES(2, 1, 1) = 1.0e-3f;
    }
}

// The molecules per unit time that triangle 1 of `kind` enters or outgasses.
void set_rate(int kind, float rate)
{
    if (kind < 0)
        SURFACE.ENTRY_SPECIES_PROPERTIES(2, 1, 1) = rate;
    else
        SURFACE.SOLID_SPECIES_PROPERTIES(2, 1, 1) = rate;
}

struct OvershootCase {
    const char* what;
    Vec normal, corner;
    double leg;
    int codes[6];
    double reach;
};

const OvershootCase OVERSHOOT_CASES[] = {
    // A triangle at the edge of two planes (y = 0, z = 0), facing +x.
    {"under a width, into a corner", {1, 0, 0}, {5, 0, 0}, 3.0, {V, V, P, V, P, V}, 2.0},
    {"widths, every side a plane", {1, 0, 0}, {5, 0, 0}, 3.0, {P, P, P, P, P, P}, 30.0},
    {"widths, into a corner, vacuum beyond", {1, 0, 0}, {5, 0, 0}, 3.0, {P, P, P, V, P, V}, 30.0},
    {"widths, periodic x sides", {1, 0, 0}, {5, 0, 0}, 3.0, {Q, Q, P, P, P, P}, 30.0},
    // A triangle lying in the plane z = 0, facing into the box: every placement starts on that face.
    {"widths, from a plane of symmetry", {0, 0, 1}, {6, 3, 0}, 4.0, {P, P, P, P, P, P}, 30.0},
    // A slanted triangle near max y, towards which its molecules go.
    {"widths, slanted near a plane", {0.48, 0.6, 0.64}, {4, 8.5, 2}, 2.0, {P, P, P, P, P, P}, 30.0},
};

}  // namespace

// Fault: the molecules of flow-entry and outgassing triangles whose step reached more than the box's
// width past a plane of symmetry were kept outside the box. For each kind of triangle and each row,
// every molecule due enters (none given up), inside the box and in the cell that its position finds.
TEST(PlacementFold, TriangleMoleculesOfEveryOvershootLieInTheBox)
{
    const double vmp = std::sqrt(2.0 * K * 300.0 / NITROGEN.mass);
    for (const int kind : {-1, +1}) {
        for (const OvershootCase& row : OVERSHOOT_CASES) {
            SCOPED_TRACE(std::string(kind < 0 ? "flow entry: " : "outgassing: ") + row.what);
            RandomGuard keep;
            DiagLog log;
            make_surface_case(
                [&] {
                    set_triangle(kind, row.normal, row.corner, row.leg);
                    for (int k = 1; k <= 6; ++k)
                        BOX.BOUNDARY_CODE(k) = row.codes[k - 1];
                    set_gas_at_300_k(kind);
                },
                1.0e14);
            RUN.DTM = static_cast<float>(100.0 * row.reach / vmp);
            const float rate = static_cast<float>(500.25 / RUN.DTM);
            set_rate(kind, rate);
            const int n = run_entry(4);
            EXPECT_GE(n, 2000);
            EXPECT_EQ(RUN.ROUNDOFF_COUNT, 0);  // no molecule given up
            int outside = 0, wrong_cell = 0;
            for (int m = 1; m <= n; ++m) {
                const Vec p = position(m);
                if (!(p.x >= BOX.XMIN && p.x <= BOX.XMAX && p.y >= BOX.YMIN && p.y <= BOX.YMAX &&
                      p.z >= BOX.ZMIN && p.z <= BOX.ZMAX)) {
                    if (++outside == 1)
                        ADD_FAILURE() << "molecule " << m << " at " << p.x << ", " << p.y << ", " << p.z;
                    continue;
                }
                int cell = 0;
                FIND_CELL(cell, float(p.x), float(p.y), float(p.z));
                wrong_cell += MOLECULES.IP(IP_CELL, m) != cell;
            }
            EXPECT_EQ(outside, 0) << "of " << n;
            EXPECT_EQ(wrong_cell, 0);
        }
    }
}

// Fault: a triangle's molecule starts a part of a step along its velocity from the triangle, which
// carried it past a moving wall standing close to the body, and it stayed behind the wall. A flow-entry
// and an outgassing triangle facing the wall half a unit ahead of it, their molecules reaching two units
// in that part: none kept lies behind the wall at its own clock, some were taken back, and the entry
// count counts only those kept.
TEST(PlacementFold, NoTriangleMoleculeIsPlacedBehindTheMovingWall)
{
    const double vmp = std::sqrt(2.0 * K * 300.0 / NITROGEN.mass);
    for (const int kind : {-1, +1}) {
        SCOPED_TRACE(kind < 0 ? "flow entry" : "outgassing");
        RandomGuard keep;
        DiagLog log;
        make_surface_case(
            [&] {
                set_triangle(kind, {-1, 0, 0}, {5, 3, 3}, 3.0);
                BOX.BOUNDARY_CODE(1) = BOUNDARY_MOVING_WALL;
                set_gas_at_300_k(kind);
            },
            1.0e14);
        RUN.TIME = 0.0;
        RUN.DTM = static_cast<float>(100.0 * 2.0 / vmp);
        BOX.WALL_SPEED = static_cast<float>(4.5 / RUN.DTM);  // at x = 4.5 after the step
        const float rate = static_cast<float>(1000.25 / RUN.DTM);
        set_rate(kind, rate);
        const int n = run_entry(1);
        int behind = 0;
        for (int m = 1; m <= n; ++m)
            behind += MOLECULES.MOL_POS(1, m) < moving_wall_position(MOLECULES.MOL_TIME(m));
        EXPECT_EQ(behind, 0) << "of " << n;
        EXPECT_GT(n, 100);
        EXPECT_LT(n, 950);  // the wall took some back
        EXPECT_EQ(RUN.ENTRY_COUNT, double(n));
    }
}

namespace {

// Two solid triangles at 300 K meeting at a right angle along their edge from (2, 3, 3) to (8, 3, 3),
// the inner corner of two walls: triangle 1 in the plane z = 3 facing +z, which outgasses species 1,
// and triangle 2 in the plane y = 3 facing +y, both with legs of 6 along x and 5 across.
void set_corner_walls()
{
    auto& S = SURFACE;
    const float X[4] = {2, 8, 2, 2}, Y[4] = {3, 3, 8, 3}, Z[4] = {3, 3, 3, 8};
    S.POINT_COUNT = 4;
    S.POINT_X.allocate(4), S.POINT_Y.allocate(4), S.POINT_Z.allocate(4);
    for (int i = 1; i <= 4; ++i)
        S.POINT_X(i) = X[i - 1], S.POINT_Y(i) = Y[i - 1], S.POINT_Z(i) = Z[i - 1];
    S.TRIANGLE_COUNT = 2;
    S.TRIANGLE.allocate(6, 2);
    S.TRIANGLE_GEOMETRY.allocate(5, 2);
    const int corners[2][3] = {{1, 2, 3}, {1, 4, 2}};
    for (int t = 1; t <= 2; ++t) {
        for (int c = 1; c <= 3; ++c)
            S.TRIANGLE(c, t) = corners[t - 1][c - 1];
        S.TRIANGLE(TRIANGLE_KIND, t) = t;
        S.TRIANGLE(6, t) = t == 1 ? 3 : 2;              // projected on x, y or on z, x
        S.TRIANGLE_GEOMETRY(t == 1 ? 3 : 2, t) = 1.0f;  // the normal, +z or +y
        S.TRIANGLE_GEOMETRY(4, t) = -3.0f;
        S.TRIANGLE_GEOMETRY(5, t) = 15.0f;
    }
    const int ns = GAS.SPECIES_COUNT;
    S.SOLID_TRIANGLE_COUNT = 2;
    S.SOLID_TRIANGLE.allocate(2, 2);
    S.SOLID_TRIANGLE(1, 1) = 1, S.SOLID_TRIANGLE(1, 2) = 2;
    S.SOLID_PROPERTIES.allocate(4, 2);
    S.SOLID_PROPERTIES(1, 1) = 300.0f, S.SOLID_PROPERTIES(1, 2) = 300.0f;
    S.SOLID_SPECIES_PROPERTIES.allocate(3, ns, 2);
    S.SOLID_SPECIES_PROPERTIES(2, 1, 1) = 1.0e-3f;
}

// Every division of the case made one surface division that lists both triangles, as the path step
// reads them (the fixture's divisions have none).
void list_corner_walls_in_every_division()
{
    auto& D = DIVISIONS;
    D.SURFACE_DIVISION_COUNT = 1;
    D.SURFACE_INDEX.allocate(2, 1);
    D.SURFACE_INDEX(SURFACE_INDEX_COUNT, 1) = 2;
    D.SURFACE_INDEX(SURFACE_INDEX_START, 1) = 0;
    D.TOTAL_SURFACE_INDEX_SIZE = 2;
    D.TOTAL_SURFACE_INDEX.allocate(2);
    D.TOTAL_SURFACE_INDEX(1) = 1, D.TOTAL_SURFACE_INDEX(2) = 2;
    for (int iz = 1; iz <= BOX.DIVISIONS_Z; ++iz)
        for (int iy = 1; iy <= BOX.DIVISIONS_Y; ++iy)
            for (int ix = 1; ix <= BOX.DIVISIONS_X; ++ix)
                D.DIVISION_INFO(DIVISION_CODE, iz, iy, ix) = -1;
}

}  // namespace

// Fault: a molecule outgassed near the inner corner of two walls, moving towards the other wall, was
// carried through that wall's plane by the part of a step with which it starts, and was kept behind it;
// its moves then started behind the plane, met no wall and left through the solid (about one molecule
// in 100,000 from a square pipe's walls). Triangle 1 outgasses with a start reaching one unit: no
// molecule lies behind triangle 2 (y below 3 where its (x, z) lies within triangle 2, so that the
// straight step from triangle 1 crossed triangle 2), while a tenth of them start within a unit of it,
// moving towards it.
TEST(Outgassing, NoMoleculeStartsBehindAnotherWallAtACorner)
{
    RandomGuard keep;
    DiagLog log;
    make_surface_case(set_corner_walls, 1.0e14);
    list_corner_walls_in_every_division();
    const double vmp = std::sqrt(2.0 * K * 300.0 / NITROGEN.mass);
    RUN.DTM = static_cast<float>(100.0 * 1.0 / vmp);
    set_rate(+1, static_cast<float>(500.25 / RUN.DTM));
    SURFACE.SOLID_SPECIES_PROPERTIES(2, 1, 2) = 0.0f;
    const int n = run_entry(4);
    EXPECT_GE(n, 2000);
    int behind = 0, near = 0;
    for (int m = 1; m <= n; ++m) {
        const Vec p = position(m);
        near += p.y < 4.0 && MOLECULES.PV(2, m) < 0.0f;
        const bool over_wall = p.x > 2.0 && p.z > 3.0 && (p.x - 2.0) / 6.0 + (p.z - 3.0) / 5.0 < 1.0;
        if (p.y < 3.0 && over_wall && ++behind == 1)
            ADD_FAILURE() << "molecule " << m << " at " << p.x << ", " << p.y << ", " << p.z;
    }
    EXPECT_EQ(behind, 0) << "of " << n;
    EXPECT_GT(near, n / 10);
}

// A solid triangle at 500 K outgasses its mass flux / m x area x DTM / FNUM molecules per step (1 %),
// diffusely: every one leaves into the flow with mean translational energy 2kT (Gamma(2) in kT, 4
// standard errors); the surface sample holds them as reflected molecules, to rounding.
TEST(Outgassing, EmitsDiffuselyAndSamplesTheReflectedFlux)
{
    RandomGuard keep;
    DiagLog log;
    const double mass_flux = 2.5e-3;  // kg / m^2 / s
    make_surface_case(
        [&] {
            set_triangle(+1, {1, 0, 0}, {5, 3, 3}, 4.0);
            SURFACE.SOLID_PROPERTIES(1, 1) = 500.0f;
            SURFACE.SOLID_SPECIES_PROPERTIES(2, 1, 1) = float(mass_flux);
        },
        1.0e10);
    ASSERT_GT(RUN.OUTGAS_TOTAL, 0.01f);
    const int steps = 5;
    const int n = run_entry(steps);
    const double sf = BOX.SCALE_FACTOR;
    const double expected = mass_flux / NITROGEN.mass * (8.0 / (sf * sf)) * (RUN.DTM / sf) / RUN.FNUM * steps;
    ASSERT_GT(expected, 3000.0);
    EXPECT_NEAR(n / expected, 1.0, 0.01);

    const double m = NITROGEN.mass;
    double normal = 0, tangent_y = 0, tangent_z = 0, energy = 0, trans = 0;
    for (int i = 1; i <= n; ++i) {
        const Vec v = velocity(i);
        ASSERT_GT(v.x, 0.0);
        ASSERT_LE(MOLECULES.MOL_TIME(i), RUN.TIME);  // the flow time of its step
        ASSERT_GE(MOLECULES.MOL_TIME(i), RUN.TIME - (steps - 1) * RUN.DTM - 1e-12);
        normal += m * v.x;
        tangent_y += m * v.y;
        tangent_z += m * v.z;
        const double e = 0.5 * m * dot(v, v);
        trans += e;
        energy += e + MOLECULES.PV(PV_ROTATION, i) + MOLECULES.MOL_VIB_LEVEL(1, i) * K * 3371.0;
    }
    const auto& SS = SAMPLES.SURF_SAMPLE;
    EXPECT_NEAR(SS(2, 1, 1) / normal, 1.0, 1e-5);
    EXPECT_NEAR(SS(3, 1, 1), -tangent_y, 1e-5 * normal);
    EXPECT_NEAR(SS(4, 1, 1), -tangent_z, 1e-5 * normal);
    EXPECT_NEAR(SS(6, 1, 1) / -energy, 1.0, 1e-5);
    EXPECT_NEAR(trans / n / (K * 500.0), 2.0, 4.0 * std::sqrt(2.0 / n));
}

// Fault avoided: an adiabatic wall added the vibrational degrees of freedom of an outgassed molecule at
// every placement draw, discarded draws included. Here half the triangle lies where no cell is, so about
// half the draws are discarded; the sample must gain dof(T) once per molecule placed, T being the
// wall's temperature from its sample at that moment (at least its minimum, 200 K).
TEST(Outgassing, AdiabaticWallGainsVibrationalDofOncePerMolecule)
{
    RandomGuard keep;
    DiagLog log;
    make_surface_case(
        [&] {
            set_triangle(+1, {1, 0, 0}, {5, 3, 3}, 4.0);
            SURFACE.SOLID_PROPERTIES(1, 1) = -200.0f;
            SURFACE.SOLID_SPECIES_PROPERTIES(2, 1, 1) = 2.5e-3f;
        },
        1.0e11);
    // Divisions with y above 5 hold no cell.
    for (int iz = 1; iz <= 2; ++iz)
        for (int ix = 1; ix <= 2; ++ix)
            DIVISIONS.ELEMENT_CELL(iz, 2, ix, 1, 1, 1) = 0;
    auto& AS = SAMPLES.ADIABATIC_SAMPLE;
    AS(1, 1) = 10.0;
    AS(2, 1) = 1000.0 * 10.0 / double(TWO_OVER_BOLTZ);  // the wall at 1000 K
    const double energy = AS(2, 1);
    const int n = run_entry(3);
    ASSERT_GT(n, 20);
    double dof = 10.0;
    for (int i = 1; i <= n; ++i) {
        const double T = std::max(double(float(energy * double(TWO_OVER_BOLTZ) / dof)), 200.0);
        const double x = 3371.0 / double(float(T));
        dof += 2.0 * x / (std::exp(x) - 1.0);
    }
    EXPECT_NEAR(AS(1, 1), dof, 1e-9 * dof);
    EXPECT_EQ(RUN.ROUNDOFF_COUNT, 0);
}

// With OUTGAS_TOTAL at most 0.01 no solid triangle outgasses, whatever its own rate.
TEST(Outgassing, NoneWhenTheTotalIsSmall)
{
    RandomGuard keep;
    DiagLog log;
    make_surface_case(
        [&] {
            set_triangle(+1, {1, 0, 0}, {5, 3, 3}, 4.0);
            SURFACE.SOLID_PROPERTIES(1, 1) = 500.0f;
            SURFACE.SOLID_SPECIES_PROPERTIES(2, 1, 1) = 1.0e-5f;
        },
        1.0e10);
    RUN.OUTGAS_TOTAL = 0.01f;
    EXPECT_EQ(run_entry(3), 0);
}
