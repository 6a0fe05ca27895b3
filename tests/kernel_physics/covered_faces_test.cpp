// Faces that put gas into the box where a body or a wall covers them: outgassing walls with a block
// standing on them or touching each other, and a stream side under a wall plate with an opening. The gas
// put in is the rate times the uncovered part, and none of it starts inside a body.
#include "tests/kernel_physics/physics_case.h"

#include "tests/kernel_physics/run_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using CoveredFaces = KernelRunTest;

// An axis-aligned block: its limits (m).
struct Box3 {
    double lo[3], hi[3];
    double area() const
    {
        const double a = hi[0] - lo[0], b = hi[1] - lo[1], c = hi[2] - lo[2];
        return 2.0 * (a * b + b * c + c * a);
    }
    Body body() const
    {
        return block(float(lo[0]), float(hi[0]), float(lo[1]), float(hi[1]), float(lo[2]), float(hi[2]));
    }
};

// The molecules strictly inside one of the blocks, within their 4-byte limits (positions are scaled).
int molecules_inside(const std::vector<Box3>& blocks)
{
    const auto& M = MOLECULES;
    const double sf = BOX.SCALE_FACTOR;
    int inside = 0;
    for (int n = 1; n <= M.NM; ++n)
        for (const Box3& b : blocks) {
            bool in = true;
            for (int a = 0; a < 3; ++a) {
                const float p = M.MOL_POS(a + 1, n);
                in = in && p > float(b.lo[a] * sf) && p < float(b.hi[a] * sf);
            }
            inside += in ? 1 : 0;
        }
    return inside;
}

// One case of outgassing walls: the surface, its whole area and the part of it that no body covers (m^2),
// and the blocks no molecule may enter.
struct OutgassingCase {
    const char* name;
    Body shape;
    double area, exposed;
    std::vector<Box3> blocks;
};

// A box 1 m on each axis, 3 divisions of 3 elements, planes of symmetry all round, empty at the start;
// argon's properties for the cells' steps; every triangle of the shape a diffuse wall at 300 K outgassing
// 2E-5 kg/(m^2 s), FNUM 1E15: some 3E5 simulated molecules a square metre a second.
PhysicsCase outgassing_case(const Body& shape)
{
    PhysicsCase c;
    for (int a = 0; a < 3; ++a) {
        c.high[a] = 1.0;
        c.divisions[a] = 3;
        c.elements[a] = 3;
    }
    c.initial_state = 0;
    c.fnum = 1.0e15;
    c.mnm = 20000;
    c.body = true;
    c.shape = shape;
    c.outgas_flux = 2.0e-5;
    return c;
}

// Fault: a point drawn on an outgassing triangle where a body covered it was drawn again until its
// molecule found a cell, so the exposed part emitted the whole triangle's rate (a floor with a block
// standing on it 19 % above its rate times its exposed area, two outgassing blocks touching face to face
// 25 % above theirs), and the molecules that found a cell in an element the body cuts started inside it
// (7 inside the block on a floor of 2 triangles, 35 on one of 200, 475 inside the touching blocks).
// Now a covered point emits nothing: the walls emit their rate per area times the exposed area.
TEST_F(CoveredFaces, OutgassingWallsEmitOnlyWhereNoBodyCoversThem)
{
    const Box3 standing{{0.313, 0.0, 0.287}, {0.687, 0.4, 0.713}};  // on the floor y = 0
    const double footprint = (standing.hi[0] - standing.lo[0]) * (standing.hi[2] - standing.lo[2]);
    const Box3 left{{0.213, 0.3, 0.3}, {0.513, 0.7, 0.7}}, right{{0.513, 0.3, 0.3}, {0.813, 0.7, 0.7}};
    const double touching = 0.4 * 0.4;  // the face they share
    auto floor = [](int squares) { return plate(1, 0.0f, {0, 0, 0}, {1, 1, 1}, true, squares); };
    const OutgassingCase cases[] = {
        {"a block standing on a floor of 2 triangles",
         joined({floor(1), standing.body()}),
         1.0 + standing.area(),
         1.0 + standing.area() - 2.0 * footprint,
         {standing}},
        {"a block standing on a floor of 200 triangles",
         joined({floor(10), standing.body()}),
         1.0 + standing.area(),
         1.0 + standing.area() - 2.0 * footprint,
         {standing}},
        {"two blocks touching face to face",
         joined({left.body(), right.body()}),
         left.area() + right.area(),
         left.area() + right.area() - 2.0 * touching,
         {left, right}},
    };
    for (const OutgassingCase& k : cases) {
        set_up_case(outgassing_case(k.shape));
        double rate = 0.0;  // simulated molecules per unit time, every triangle's whole area
        for (int j = 1; j <= SURFACE.SOLID_TRIANGLE_COUNT; ++j)
            rate += SURFACE.SOLID_SPECIES_PROPERTIES(2, 1, j);
        // Passes until some 2000 molecules and 20 a triangle are due (the smaller cells of the finer
        // floor take shorter steps).
        const double start = RUN.TIME, wanted = 2000.0 + 20.0 * SURFACE.SOLID_TRIANGLE_COUNT;
        PhaseRun r;
        while (rate * (RUN.TIME - start) < wanted && r.passes < 5000)
            r.run(50);
        // Each triangle's molecules due are its rate times the time (to the one it carries); each is kept
        // where its point is exposed: binomial about the exposed share (the triangles' own shares, 0, 1 or
        // between, vary less).
        const double due = rate * (RUN.TIME - start), share = k.exposed / k.area;
        const double expected = due * share, sigma = std::sqrt(due * share * (1.0 - share));
        std::printf("%s: %.0f admitted, %.0f expected (%.0f by the whole area), %d inside, %d given up\n",
                    k.name, RUN.ENTRY_COUNT, expected, due, molecules_inside(k.blocks), RUN.ROUNDOFF_COUNT);
        ASSERT_GT(expected, 1000.0) << k.name;
        EXPECT_NEAR(RUN.ENTRY_COUNT, expected, 4.0 * sigma + SURFACE.SOLID_TRIANGLE_COUNT) << k.name;
        EXPECT_EQ(molecules_inside(k.blocks), 0) << k.name;
        EXPECT_EQ(RUN.ROUNDOFF_COUNT, 0) << k.name;
    }
}

// The box 2 x 1 x 1 m of 4 x 2 x 2 divisions of 2 elements, empty at the start; a stream of argon at
// 1E20 per m^3 and 300 K moving into it at 300 m/s through side 1 (min x), side 2 a vacuum, planes of
// symmetry elsewhere, FNUM 2.5E15; on side 1 a wall plate of 10 x 10 squares facing into the box, with
// the squares within `hole` (y and z from hole[0] to hole[1]) left out, or none.
PhysicsCase plated_stream_case(bool with_plate, const double hole[2])
{
    PhysicsCase c;
    c.high[0] = 2.0, c.high[1] = 1.0, c.high[2] = 1.0;
    c.divisions[0] = 4, c.divisions[1] = 2, c.divisions[2] = 2;
    c.velocity[0] = 300.0;
    c.codes[0] = 3, c.codes[1] = 4;
    c.initial_state = 0;
    c.fnum = 2.5e15;
    if (!with_plate)
        return c;
    c.body = true;
    const Body plate_all = plate(0, 0.0f, {0, 0, 0}, {0, 1, 1}, true, 10);
    c.shape.points = plate_all.points;
    for (const auto& t : plate_all.triangles) {
        double y = 0.0, z = 0.0;
        for (int p : t)
            y += plate_all.points[std::size_t(p - 1)][1] / 3.0,
                z += plate_all.points[std::size_t(p - 1)][2] / 3.0;
        if (!(y > hole[0] && y < hole[1] && z > hole[0] && z < hole[1]))
            c.shape.triangles.push_back(t);
    }
    return c;
}

// Fault: a stream side admitted its whole rate through a wall plate lying on it, which faces into the
// box: its entrants' face points lie just inside the face in the flow (3184 entries in 60 passes with no
// plate, 2626 with a plate over all but a square hole of 0.16 of the face, at the same 1.30E7 a second,
// 2744 with the plate over the whole face). Now gas enters through the uncovered part only.
TEST_F(CoveredFaces, StreamSideAdmitsGasOnlyThroughTheOpeningOfAPlateOnIt)
{
    struct PlateCase {
        const char* name;
        bool plate;
        double hole[2];
        double open;  // the uncovered share of the face
    };
    const PlateCase cases[] = {{"no plate", false, {0.0, 0.0}, 1.0},
                               {"a plate with a hole y, z 0.3-0.7", true, {0.3, 0.7}, 0.16},
                               {"a plate over the whole face", true, {0.0, 0.0}, 0.0}};
    constexpr int PASSES = 60;
    for (const PlateCase& k : cases) {
        set_up_case(plated_stream_case(k.plate, k.hole));
        const double rate = entry_rates().sides[0];  // the whole face's
        const double start = RUN.TIME;
        PhaseRun r;
        r.run(PASSES);
        const double due = rate * (RUN.TIME - start);
        const double expected = due * k.open, sigma = std::sqrt(due * k.open * (1.0 - k.open));
        std::printf("%s: %.0f entries, %.0f expected of %.0f due\n", k.name, RUN.ENTRY_COUNT, expected, due);
        ASSERT_GT(due, 1000.0) << k.name;
        // To the one molecule each face division and species carries.
        EXPECT_NEAR(RUN.ENTRY_COUNT, expected, 4.0 * sigma + BOX.division_faces(1)) << k.name;
    }
}

}  // namespace
