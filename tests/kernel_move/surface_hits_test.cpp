// Paths that meet surface triangles: the hit, the stop short of the triangle, what the interaction does
// to the molecule and to the counters, and a closed body that no molecule enters.
#include "move_fixture.h"

namespace {

using SurfaceHitsTest = MoveTest;

// Box 0..10, 5 divisions of 10 elements; a block x 5.0..5.9, y and z 4.5..5.5 inside division (3, 3, 3).
// Its first two triangles are the low x face (normal -x).
void small_block(MoveTest& t, int index_mode = INDEX_CONTINUOUS)
{
    CaseBox box;
    box.elements[0] = box.elements[1] = box.elements[2] = 10;
    t.make_case(box, {block(5.0f, 5.9f, 4.5f, 5.5f, 4.5f, 5.5f)}, 16, index_mode);
}

// Sum of every SURF_SAMPLE field of every triangle.
double surface_sample_total()
{
    double s = 0.0;
    for (double v : SAMPLES.SURF_SAMPLE)
        s += std::fabs(v);
    return s;
}

// A molecule that meets the low x face, from within the block's division (path 4.1 .. 5.1) and from the
// division below (3.95 .. 5.05): the kinds of triangle and what they do.
TEST_F(SurfaceHitsTest, WhatAHitDoes)
{
    enum Kind {
        ENTRY,
        STICKING,
        SPECULAR,
        DIFFUSE
    };
    struct Case {
        const char* what;
        Kind kind;
    } cases[] = {
        {"flow-entry triangle absorbs", ENTRY},
        {"sticking fraction 1", STICKING},
        {"specular fraction 1", SPECULAR},
        {"diffuse at 300 K", DIFFUSE},
    };
    struct Start {
        float x0, u;
    } starts[] = {{4.1f, 5000.0f}, {3.95f, 5500.0f}};
    for (const Start& st : starts)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (st.x0 < 4.0f ? ", division change" : ", same division"));
            SetUp();
            small_block(*this);
            auto& S = SURFACE;
            for (int t = 1; t <= S.TRIANGLE_COUNT; ++t) {
                if (c.kind == ENTRY)
                    S.TRIANGLE(TRIANGLE_KIND, t) = -t;
                S.SOLID_SPECIES_PROPERTIES(1, 1, t) = c.kind == STICKING ? 1.0f : 0.0f;
                S.SOLID_PROPERTIES(2, t) = c.kind == SPECULAR ? 1.0f : 0.0f;
            }
            add(st.x0, 5.0f, 5.0f, st.u, 300.0f, -200.0f);
            add(1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f);
            RESET_CONTINUOUS_INDEXING();
            pass();

            const auto& M = MOLECULES;
            const double m = ARGON_MASS;
            const bool removed = c.kind == ENTRY || c.kind == STICKING;
            EXPECT_EQ(M.NM, removed ? 1 : 2);
            EXPECT_EQ(RUN.REMOVAL_COUNT, removed ? 1.0 : 0.0);
            EXPECT_EQ(RUN.SURFACE_HIT_COUNT, c.kind == ENTRY ? 0.0 : 1.0);
            EXPECT_EQ(RUN.ROUNDOFF_COUNT, 0);
            if (c.kind == ENTRY) {
                EXPECT_EQ(surface_sample_total(), 0.0);
            } else {
                // One incident molecule on the face (the path meets it on the diagonal of its two
                // triangles).
                EXPECT_EQ(SAMPLES.SURF_SAMPLE(1, 1, 1) + SAMPLES.SURF_SAMPLE(1, 2, 1), 1.0);
            }
            if (c.kind == SPECULAR) {
                // The normal component reversed, the others kept; normal momentum 2 m |u| to the
                // surface, the energy sums cancel.
                const int n = M.MOL_POS(1, 1) > 2.0f ? 1 : 2;
                EXPECT_EQ(M.PV(1, n), -st.u);
                EXPECT_EQ(M.PV(2, n), 300.0f);
                EXPECT_EQ(M.PV(3, n), -200.0f);
                double normal = 0.0, energy = 0.0;
                for (int tr = 1; tr <= 2; ++tr) {
                    normal += SAMPLES.SURF_SAMPLE(2, tr, 1);
                    energy += SAMPLES.SURF_SAMPLE(5, tr, 1) + SAMPLES.SURF_SAMPLE(6, tr, 1);
                }
                EXPECT_NEAR(normal, 2.0 * m * st.u, 1e-6 * m * st.u);
                EXPECT_NEAR(energy, 0.0, 1e-6 * m * st.u * st.u);
                EXPECT_NEAR(SAMPLES.SURF_FORCE_SAMPLE(1, 1), 2.0 * m * st.u, 1e-6 * m * st.u);
            }
            if (!removed) {
                // Stopped short of the face, in the cell of its point.
                const int n = M.MOL_POS(1, 1) > 2.0f ? 1 : 2;
                EXPECT_LT(M.MOL_POS(1, n), 5.0f);
                EXPECT_GT(M.MOL_POS(1, n), st.x0);
                EXPECT_LT(M.PV(1, n), 0.0f);
                int cell = 0;
                FIND_CELL(cell, M.MOL_POS(1, n), M.MOL_POS(2, n), M.MOL_POS(3, n));
                EXPECT_EQ(M.IP(IP_CELL, n), cell);
            }
            EXPECT_TRUE(index_consistent());
            TearDown();
        }
}

// The two stops short of a triangle: in one division one hundredth of the path and one tenth of an
// element diagonal; across divisions 0.015 of the path.
TEST_F(SurfaceHitsTest, StopShortOfTheTriangle)
{
    struct Case {
        float x0, u;
        double expected_x;
    } cases[] = {
        // Path 4.1 .. 5.1 (length 1), face at fraction 0.9.
        {4.1f, 5000.0f, 4.1 + (0.9 - 0.01 - 0.1 * std::sqrt(3.0 * 0.2 * 0.2) / 1.0) * 1.0},
        // Path 3.95 .. 5.05 (length 1.1), face at fraction 1.05 / 1.1.
        {3.95f, 5500.0f, 3.95 + (1.05 / 1.1 - 0.015) * 1.1},
    };
    for (const Case& c : cases) {
        SetUp();
        small_block(*this);
        for (int t = 1; t <= SURFACE.TRIANGLE_COUNT; ++t)
            SURFACE.SOLID_PROPERTIES(2, t) = 1.0f;
        add(c.x0, 5.0f, 5.0f, c.u, 0.0f, 0.0f);
        pass();
        EXPECT_NEAR(MOLECULES.MOL_POS(1, 1), c.expected_x, 1e-5);
        TearDown();
    }
}

// Fault: a short path that meets a surface near a box side stops short of the surface behind its own
// start, which can lie outside the box; from there its next path can pass a surface that meets the side
// (the crossing lies outside the triangles) and the molecule is lost behind it. The stop point is kept
// inside the box. Here a plate at x = 1.05 spans the box; the molecule starts 0.002 above y = 0 and
// would stop at y = -0.007.
// Fault: the products of a surface reaction were released at that stop point, outside the box (a
// restart set then holds a position outside it); they are released at the stop point kept inside.
TEST_F(SurfaceHitsTest, StopPointStaysInsideTheBox)
{
    for (int products : {0, 2}) {
        SCOPED_TRACE(std::to_string(products) + " products");
        SetUp();
        CaseBox box;
        box.elements[0] = box.elements[1] = box.elements[2] = 10;
        Body plate;
        plate.points = {{1.05f, 0, 0}, {1.05f, 10, 0}, {1.05f, 10, 10}, {1.05f, 0, 10}};
        plate.triangles = {{1, 2, 3}, {1, 3, 4}};  // normal +x
        make_case(box, {plate}, 4);
        set_surface_reaction(products);
        add(1.06f, 0.002f, 5.0f, -100.0f, 40.0f, 0.0f);
        // One move of the molecule, so that the products are seen where they are released (a pass
        // moves them on, from their clock at the hit).
        RUN.TIME = MOLECULES.MOL_TIME(1) = 2e-4;
        int N = 1, NCI = MOLECULES.IP(IP_CELL, 1), II = MOVE_PENDING;
        float DTIM = 2e-4f;
        MOVE_ONE_MOLECULE(N, NCI, DTIM, II);
        ASSERT_EQ(MOLECULES.NM, products == 0 ? 1 : products);
        EXPECT_EQ(RUN.SURFACE_HIT_COUNT, 1.0);
        for (int n = 1; n <= MOLECULES.NM; ++n) {
            EXPECT_GT(MOLECULES.MOL_POS(2, n), 0.0f);
            EXPECT_GT(MOLECULES.MOL_POS(1, n), 1.05f);
        }
        TearDown();
    }
}

// Fault: the stop short of a triangle behind the start of a short path can lie behind another surface:
// a molecule near the corner of a wall and a floor meets the wall and stops below the floor, out of the
// flow (the Vacuum System lost molecules under its floor so, near its walls and its plane of symmetry).
// The molecule stops at its start instead. A floor at y = 5.3 (normal +y) meets a wall at x = 5.5
// (normal -x); the molecule starts 0.001 before the wall and 0.005 above the floor, and would stop 0.0064
// (0.012 on the plane) below it. On the plane of symmetry z = 0, the stop beyond the plane is kept on it,
// so its stretch below the floor crosses the floor beyond the triangles only where the plane is ignored.
TEST_F(SurfaceHitsTest, StopPointStaysOnTheFlowSideOfOtherSurfaces)
{
    struct Case {
        const char* what;
        float z0, w;
    } cases[] = {
        {"in the open", 5.0f, 0.0f},
        {"on the plane of symmetry z = 0", 1e-4f, 1000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        CaseBox box;
        box.elements[0] = box.elements[1] = box.elements[2] = 10;
        Body corner;
        corner.points = {{0, 5.3f, 0},    {0, 5.3f, 10},  {5.5f, 5.3f, 10},
                         {5.5f, 5.3f, 0}, {5.5f, 10, 10}, {5.5f, 10, 0}};
        // The floor (normal +y), then the wall (normal -x).
        corner.triangles = {{1, 2, 3}, {1, 3, 4}, {4, 3, 5}, {4, 5, 6}};
        make_case(box, {corner}, 4);
        for (int t = 1; t <= SURFACE.TRIANGLE_COUNT; ++t)
            SURFACE.SOLID_PROPERTIES(2, t) = 1.0f;  // specular
        add(5.499f, 5.305f, c.z0, 1000.0f, 500.0f, c.w);
        pass();
        const auto& M = MOLECULES;
        ASSERT_EQ(M.NM, 1);
        EXPECT_EQ(RUN.SURFACE_HIT_COUNT, 1.0);
        EXPECT_EQ(M.MOL_POS(1, 1), 5.499f);
        EXPECT_EQ(M.MOL_POS(2, 1), 5.305f);
        EXPECT_EQ(M.MOL_POS(3, 1), c.z0);
        EXPECT_EQ(M.PV(1, 1), -1000.0f);
    }
}

// A closed cube body across 27 divisions, fast molecules, part diffuse at a hot wall and part specular
// triangles: no molecule ever ends a pass inside the body, none is lost, and every molecule is in the
// cell of its point. The move keeps no triangle work list (a triangle met in several divisions of a path
// is marked once tested): ICHECK missing changes nothing, and the move leaves it so.
TEST_F(SurfaceHitsTest, ClosedBodyIsNeverEntered)
{
    CaseBox box;
    box.elements[0] = box.elements[1] = box.elements[2] = 5;
    const float lo = 3.3f, hi = 6.7f;
    make_case(box, {block(lo, hi, lo, hi, lo, hi)}, 1200, INDEX_CONTINUOUS);
    DIVISIONS.ICHECK.deallocate();  // the move needs no work list
    for (int t = 1; t <= SURFACE.TRIANGLE_COUNT; ++t) {
        SURFACE.SOLID_PROPERTIES(1, t) = 30000.0f;             // re-emits at about 3500 m/s
        SURFACE.SOLID_PROPERTIES(2, t) = t % 2 ? 0.0f : 0.5f;  // every other triangle half specular
    }
    const double vmp = vmp_of(30000.0);
    while (MOLECULES.NM < 1000) {
        float c[4];
        SAMPLE_MAXWELLIAN_PAIR(c[0], c[1], static_cast<float>(vmp));
        SAMPLE_MAXWELLIAN_PAIR(c[2], c[3], static_cast<float>(vmp));
        float p[3];
        bool inside = true;
        for (float& x : p) {
            x = static_cast<float>(0.05 + 9.9 * random_uniform());
            inside = inside && x > lo - 0.05f && x < hi + 0.05f;
        }
        if (!inside)
            add(p[0], p[1], p[2], c[0], c[1], c[2]);
    }
    RESET_CONTINUOUS_INDEXING();
    for (int k = 0; k < 150; ++k) {
        pass();
        const auto& M = MOLECULES;
        for (int n = 1; n <= M.NM; ++n) {
            bool inside = true;
            for (int a = 1; a <= 3; ++a)
                inside = inside && M.MOL_POS(a, n) > lo + 1e-4f && M.MOL_POS(a, n) < hi - 1e-4f;
            ASSERT_FALSE(inside) << "pass " << k << " molecule " << n << " at " << M.MOL_POS(1, n) << " "
                                 << M.MOL_POS(2, n) << " " << M.MOL_POS(3, n);
        }
    }
    EXPECT_EQ(MOLECULES.NM, 1000);
    EXPECT_FALSE(DIVISIONS.ICHECK.allocated());
    EXPECT_GT(RUN.SURFACE_HIT_COUNT, 1000.0);
    EXPECT_EQ(RUN.REMOVAL_COUNT + RUN.ROUNDOFF_COUNT, 0.0);
    EXPECT_TRUE(index_consistent());
}

// Fault: with a tube's wall modelled as a diffuse strip on the box's side y = 0, a molecule whose path
// met the moving wall and then the strip in one sub-step was given the strip's hit, at a point behind the
// wall (the triangles of a surface division were settled first, and the wall never), and a molecule that
// met the strip just ahead of the wall was kept where it met it until its clock, by which time the wall
// had passed it. The wall moves at 1000 from x = 0: during the pass (clock 0 to 2e-4) from 0 to 0.2.
//  - From (0.1, 0.1) with u = -500, v = -1000 the path meets the wall at a third of the sub-step (x =
//    0.0667) and the strip, at half of it, at x = 0.05, behind the wall at 0.1. The wall reflects it
//    (u' = 2000 + 500) and it crosses y = 0 at x = 0.15, beyond the strip's end at 0.12, where the plane
//    of symmetry reflects it (less the tolerance 1e-5): no hit, at (0.4, 0.1) at its clock.
//  - From (0.15, 0.02) with v = -1000 it meets the strip (x 0 to 0.3) at a tenth of the sub-step, ahead of
//    the wall at 0.02, and stays there, while the wall at its clock stands at 0.2: it is put on the wall.
TEST_F(SurfaceHitsTest, StripOnASideAndTheMovingWall)
{
    struct Case {
        const char* what;
        float strip_end;    // the strip on y = 0 spans x 0 to this, z 4 to 6, facing +y
        float x0, y0, u;    // start (z 5), velocity (u, -1000, 0)
        double hits;        // SURFACE_HIT_COUNT after the pass
        float x, y, u_end;  // the molecule after the pass (NAN: not pinned, as after a diffuse hit)
    } cases[] = {
        {"wall met before the strip", 0.12f, 0.1f, 0.1f, -500.0f, 0.0, 0.4f, 0.1f + 2.0f * 1e-5f, 2500.0f},
        {"strip met ahead of the wall", 0.3f, 0.15f, 0.02f, 0.0f, 1.0, 0.2f, NAN, NAN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        make_case(CaseBox{}, {side_rectangle(3, 0, {0, 0, 4}, {c.strip_end, 0, 6}, true)}, 4);
        BOX.BOUNDARY_CODE(1) = BOUNDARY_MOVING_WALL;
        BOX.WALL_SPEED = 1000.0f;
        add(c.x0, c.y0, 5.0f, c.u, -1000.0f, 0.0f);
        pass();
        const auto& M = MOLECULES;
        ASSERT_EQ(M.NM, 1);
        EXPECT_EQ(RUN.SURFACE_HIT_COUNT, c.hits);
        EXPECT_GE(M.MOL_POS(1, 1), moving_wall_position(M.MOL_TIME(1)));
        EXPECT_NEAR(M.MOL_POS(1, 1), c.x, 1e-5);
        if (!std::isnan(c.y)) {
            EXPECT_NEAR(M.MOL_POS(2, 1), c.y, 1e-5);
        }
        if (!std::isnan(c.u_end)) {
            EXPECT_FLOAT_EQ(M.PV(1, 1), c.u_end);
            EXPECT_FLOAT_EQ(M.PV(2, 1), 1000.0f);
        } else {
            // Not moving into the wall.
            EXPECT_GE(M.PV(1, 1), BOX.WALL_SPEED);
        }
        EXPECT_EQ(RUN.REMOVAL_COUNT + RUN.ROUNDOFF_COUNT, 0.0);
        EXPECT_TRUE(index_consistent());
        TearDown();
    }
}

}  // namespace
