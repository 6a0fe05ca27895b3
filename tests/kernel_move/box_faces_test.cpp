// The six box faces and the moving wall: every side with every code, through the move of one molecule,
// and the order rules of the sides.
#include "move_fixture.h"

#include <limits>

namespace {

using BoxFacesTest = MoveTest;

constexpr float TOL = 1e-5f;      // GEOMETRY_TOLERANCE
constexpr float SPEED = 5000.0f;  // with DTIM = 2e-4 a path of 1.0 (division width 2)

// Box 0..10 cubed, 5 divisions of 2 elements; every side plane of symmetry except those given.
void faces_case(MoveTest& t, int side, int code)
{
    t.make_case(CaseBox{}, {}, 10, INDEX_CONTINUOUS, 1e-4f, BOUNDARY_VACUUM);
    BOX.BOUNDARY_CODE(side) = code;
    // Periodic x sides come in pairs.
    if (code == BOUNDARY_PERIODIC && side <= 2)
        BOX.BOUNDARY_CODE(1) = BOX.BOUNDARY_CODE(2) = BOUNDARY_PERIODIC;
}

// A molecule 0.5 inside side `side`, moving out through it (a path of 1.0), in the middle of the face.
int add_leaving(MoveTest& t, int side)
{
    const int axis = (side - 1) / 2;
    const bool low = side % 2 == 1;
    float p[3] = {5.0f, 5.0f, 5.0f};
    float v[3] = {0.0f, 0.0f, 0.0f};
    p[axis] = low ? 0.5f : 9.5f;
    v[axis] = low ? -SPEED : SPEED;
    return t.add(p[0], p[1], p[2], v[0], v[1], v[2]);
}

// Every side with every code: where the molecule ends and what is counted.
TEST_F(BoxFacesTest, EverySideEveryCode)
{
    for (int side = 1; side <= 6; ++side) {
        for (int code = BOUNDARY_AXIS; code <= BOUNDARY_MOVING_WALL; ++code) {
            if (code == BOUNDARY_MOVING_WALL && side != 1)
                continue;
            SCOPED_TRACE("side " + std::to_string(side) + " code " + std::to_string(code));
            SetUp();
            faces_case(*this, side, code);
            const int axis = (side - 1) / 2;
            const bool low = side % 2 == 1;
            add_leaving(*this, side);
            RESET_CONTINUOUS_INDEXING();
            pass();

            const auto& M = MOLECULES;
            EXPECT_EQ(RUN.MOVE_COUNT, 1.0);
            const bool x_side = side <= 2;
            const bool removed = code == BOUNDARY_AXIS || code == BOUNDARY_STREAM ||
                                 code == BOUNDARY_VACUUM || code == BOUNDARY_PRESSURE ||
                                 (code == BOUNDARY_PERIODIC && !x_side);
            EXPECT_EQ(GAS.CP_LEFT_MIN_X(1), side == 1 && code == BOUNDARY_PRESSURE ? 1.0 : 0.0);
            EXPECT_EQ(GAS.CP_LEFT_MAX_X(1), side == 2 && code == BOUNDARY_PRESSURE ? 1.0 : 0.0);
            if (removed) {
                EXPECT_EQ(M.NM, 0);
                EXPECT_EQ(RUN.REMOVAL_COUNT, 1.0);
                EXPECT_EQ(CELLS.ICELL(ICELL_COUNT, 1) + CELLS.ICELL(ICELL_COUNT, 3), 0);
                TearDown();
                continue;
            }
            ASSERT_EQ(M.NM, 1);
            EXPECT_EQ(RUN.REMOVAL_COUNT, 0.0);
            float expected_pos = 0.0f, expected_speed = 0.0f;
            switch (code) {
            case BOUNDARY_PLANE:  // reflected at the face (less the tolerance), on for the rest of the step
                expected_pos = low ? 0.5f + 2.0f * TOL : 9.5f - 2.0f * TOL;
                expected_speed = low ? SPEED : -SPEED;
                break;
            case BOUNDARY_PERIODIC:  // back in at the opposite side, velocity unchanged
                expected_pos = low ? 10.0f - TOL : TOL;
                expected_speed = low ? -SPEED : SPEED;
                break;
            case BOUNDARY_MOVING_WALL:  // a wall at rest at XMIN: met half-way, reflected, on for the rest
                expected_pos = 0.5f;
                expected_speed = SPEED;
                break;
            }
            EXPECT_NEAR(M.MOL_POS(axis + 1, 1), expected_pos, 2e-6);
            EXPECT_EQ(M.PV(axis + 1, 1), expected_speed);
            for (int a = 0; a < 3; ++a)
                if (a != axis) {
                    EXPECT_EQ(M.MOL_POS(a + 1, 1), 5.0f);
                    EXPECT_EQ(M.PV(a + 1, 1), 0.0f);
                }
            int cell = 0;
            FIND_CELL(cell, M.MOL_POS(1, 1), M.MOL_POS(2, 1), M.MOL_POS(3, 1));
            EXPECT_EQ(M.IP(IP_CELL, 1), cell);
            EXPECT_TRUE(index_consistent());
            TearDown();
        }
    }
}

// Fault: far from the origin the 4-byte reals lie wider apart than the tolerance, and a plane of
// symmetry put its molecule at float(face + tol), which rounded back onto the face: the molecule, on
// the face, was reflected again at every later sub-step until its budget was used up (the box of a
// stream held 15 % more molecules than at the origin); a periodic x side's wrap to the far face less the
// tolerance landed on that face too. A box 1E5 out on every axis, where the spacing is 2^-7: the
// molecule is put one spacing inside, with its velocity component reversed at a plane and kept at a
// periodic side, and no move is cut short.
TEST_F(BoxFacesTest, FacesFarFromTheOriginPutMoleculesInside)
{
    constexpr float OFF = 1.0e5f;
    constexpr float SPACING = 1.0f / 128.0f;  // of the 4-byte reals from 65536 to 131072
    struct Case {
        int side;
        int code;
        float expected;  // the coordinate across the side, less OFF: a plane puts the molecule a spacing
                         // inside, from where it moves on for the rest of its step, half its path and a
                         // spacing
    } cases[] = {
        {1, BOUNDARY_PLANE, 0.5f + 2.0f * SPACING}, {2, BOUNDARY_PLANE, 9.5f - 2.0f * SPACING},
        {3, BOUNDARY_PLANE, 0.5f + 2.0f * SPACING}, {4, BOUNDARY_PLANE, 9.5f - 2.0f * SPACING},
        {5, BOUNDARY_PLANE, 0.5f + 2.0f * SPACING}, {6, BOUNDARY_PLANE, 9.5f - 2.0f * SPACING},
        {1, BOUNDARY_PERIODIC, 10.0f - SPACING},    {2, BOUNDARY_PERIODIC, SPACING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("side " + std::to_string(c.side) + " code " + std::to_string(c.code));
        SetUp();
        CaseBox box;
        for (int a = 0; a < 3; ++a)
            box.lo[a] = OFF, box.hi[a] = OFF + 10.0f;
        make_case(box, {}, 10, INDEX_CONTINUOUS, 1e-4f, BOUNDARY_PLANE);
        BOX.BOUNDARY_CODE(c.side) = c.code;
        if (c.code == BOUNDARY_PERIODIC)
            BOX.BOUNDARY_CODE(1) = BOX.BOUNDARY_CODE(2) = BOUNDARY_PERIODIC;
        const int axis = (c.side - 1) / 2;
        const bool low = c.side % 2 == 1;
        float p[3] = {OFF + 5.0f, OFF + 5.0f, OFF + 5.0f};
        float v[3] = {0.0f, 0.0f, 0.0f};
        p[axis] = OFF + (low ? 0.5f : 9.5f);
        v[axis] = low ? -SPEED : SPEED;
        add(p[0], p[1], p[2], v[0], v[1], v[2]);
        RESET_CONTINUOUS_INDEXING();
        pass();
        const auto& M = MOLECULES;
        ASSERT_EQ(M.NM, 1);
        EXPECT_EQ(RUN.cut_short_moves, 0);
        EXPECT_NEAR(M.MOL_POS(axis + 1, 1) - OFF, c.expected, 0.5f * SPACING);
        const float speed = c.code == BOUNDARY_PLANE ? -v[axis] : v[axis];
        EXPECT_EQ(M.PV(axis + 1, 1), speed);
        TearDown();
    }
}

// The order of the sides within one sub-step, on APPLY_BOX_FACES directly: a reflection at side 1
// keeps a later stream side from removing the molecule, but a removal at side 1 stands against a
// later reflection.
TEST_F(BoxFacesTest, SideOrder)
{
    struct Case {
        int side1, side3;
        float expected_sdmin;  // -1 removal, else the side-1 crossing fraction
        float expected_y;      // the y that comes back
        float expected_v;
    } cases[] = {
        {BOUNDARY_PLANE, BOUNDARY_STREAM, (1.5f - TOL) / 2.0f, -0.5f, -100.0f},
        {BOUNDARY_VACUUM, BOUNDARY_PLANE, -1.0f, TOL, 100.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        make_case(CaseBox{}, {}, 4);
        BOX.BOUNDARY_CODE(1) = c.side1;
        BOX.BOUNDARY_CODE(3) = c.side3;
        const int n = add(0.5f, 0.5f, 5.0f, -100.0f, -100.0f, 0.0f);
        // The sub-step from (1.5, 0.5) by (-2, -1) ends at (-0.5, -0.5): x = XMIN + tol at (1.5 - tol) / 2.
        float X = -0.5f, Y = -0.5f, Z = 5.0f, SDMIN = 0.0f;
        APPLY_BOX_FACES(n, X, -2.0f, Y, -1.0f, Z, 0.0f, SDMIN);
        EXPECT_NEAR(SDMIN, c.expected_sdmin, 1e-6);
        EXPECT_FLOAT_EQ(Y, c.expected_y);
        EXPECT_EQ(MOLECULES.PV(2, n), c.expected_v);
        TearDown();
    }
}

// Fault: a periodic min-x side set the x division of the far side, then a plane of symmetry at min y
// met earlier in the same sub-step pulled the end point back inside the near division; the molecule
// was given a cell at the other end of the box. Here y is met at 0.2 of the path, x at 0.3: the
// molecule is reflected at y = 0 with x = 0.1, and goes on for the rest of its step (0.8, to x = -0.7,
// y = 0.4), through the periodic side to x = XMAX - tol, in the far division and its cell.
TEST_F(BoxFacesTest, PeriodicWrapUndoneByEarlierReflection)
{
    make_case(CaseBox{}, {}, 4, INDEX_CONTINUOUS);
    BOX.BOUNDARY_CODE(1) = BOX.BOUNDARY_CODE(2) = BOUNDARY_PERIODIC;
    add(0.3f, 0.1f, 5.0f, -5000.0f, -2500.0f, 0.0f);
    RESET_CONTINUOUS_INDEXING();
    pass();
    const auto& M = MOLECULES;
    ASSERT_EQ(M.NM, 1);
    EXPECT_NEAR(M.MOL_POS(1, 1), 10.0 - TOL, 1e-5);
    EXPECT_NEAR(M.MOL_POS(2, 1), 0.4, 1e-4);
    EXPECT_EQ(M.PV(1, 1), -5000.0f);
    EXPECT_EQ(M.PV(2, 1), 2500.0f);
    int cell = 0;
    FIND_CELL(cell, M.MOL_POS(1, 1), M.MOL_POS(2, 1), M.MOL_POS(3, 1));
    EXPECT_EQ(M.IP(IP_CELL, 1), cell);
    EXPECT_EQ(DIVISIONS.CURRENT_DIVISION_X, 5);
    EXPECT_TRUE(index_consistent());
}

// Fault: a molecule that left through a periodic max-x side and a vacuum max-z side in one sub-step was
// wrapped to the min-x side (a wrap reports 1.0, which keeps a later side from removing) and kept with
// its z beyond ZMAX, outside the box. It has left the flow through the z side: it is removed.
TEST_F(BoxFacesTest, PeriodicWrapDoesNotKeepAMoleculeBeyondARemovingSide)
{
    make_case(CaseBox{}, {}, 4, INDEX_CONTINUOUS, 1e-4f, BOUNDARY_VACUUM);
    BOX.BOUNDARY_CODE(1) = BOX.BOUNDARY_CODE(2) = BOUNDARY_PERIODIC;
    add(9.8f, 5.0f, 9.9f, 2500.0f, 0.0f, 2500.0f);  // ends at (10.3, 5, 10.4)
    add(5.0f, 5.0f, 5.0f, 0.0f, 0.0f, 0.0f);
    RESET_CONTINUOUS_INDEXING();
    pass();
    ASSERT_EQ(MOLECULES.NM, 1);
    EXPECT_EQ(MOLECULES.MOL_POS(3, 1), 5.0f);
    EXPECT_EQ(RUN.REMOVAL_COUNT, 1.0);
    EXPECT_TRUE(index_consistent());
}

// A face crossed at the very start of the sub-step reports at least 1e-5.
TEST_F(BoxFacesTest, ReflectionFractionFloor)
{
    make_case(CaseBox{}, {}, 4);
    const int n = add(5.0f, 5.0f, 5.0f, 0.0f, -100.0f, 0.0f);
    float X = 5.0f, Y = -1.0f, Z = 5.0f, SDMIN = 0.0f;
    APPLY_BOX_FACES(n, X, 0.0f, Y, -1.0f, Z, 0.0f, SDMIN);  // starts at y = 0, on the face
    EXPECT_EQ(SDMIN, MIN_FACE_FRACTION);
    EXPECT_EQ(MOLECULES.PV(2, n), 100.0f);
}

// The wall moving at 1000 from x = 0: during the pass (clock 0 to 2e-4) it goes from 0 to 0.2. A
// molecule at 0.3 with u = -1000 meets it at f = 0.3 / 0.4 = 0.75, at x = 0.15, and leaves with
// u' = 2 x 1000 + 1000, which takes it on to 0.3 in the rest of the step. One that stays ahead of the
// wall is left alone.
TEST_F(BoxFacesTest, MovingWallReflects)
{
    struct Case {
        float x0, u;
        float expected_x, expected_u;
    } cases[] = {
        {0.3f, -1000.0f, 0.3f, 3000.0f},   // meets the wall
        {0.5f, -1000.0f, 0.3f, -1000.0f},  // ends at 0.3, ahead of the wall at 0.2
    };
    for (const Case& c : cases) {
        SetUp();
        make_case(CaseBox{}, {}, 4);
        BOX.BOUNDARY_CODE(1) = BOUNDARY_MOVING_WALL;
        BOX.WALL_SPEED = 1000.0f;
        add(c.x0, 5.0f, 5.0f, c.u, 0.0f, 0.0f);
        pass();
        ASSERT_EQ(MOLECULES.NM, 1);
        EXPECT_NEAR(MOLECULES.MOL_POS(1, 1), c.expected_x, 2e-6);
        EXPECT_FLOAT_EQ(MOLECULES.PV(1, 1), c.expected_u);
        TearDown();
    }
}

// Fault: the moving wall was not applied to a path within one division that has no surfaces, so the
// piston let molecules through, which were then removed at XMIN. Here a piston compresses the gas of a
// closed box for 400 passes: no molecule is lost and none falls behind the wall by more than the
// wall's travel in one pass.
TEST_F(BoxFacesTest, PistonKeepsEveryMolecule)
{
    make_case(CaseBox{}, {}, 1000, INDEX_CONTINUOUS);
    BOX.BOUNDARY_CODE(1) = BOUNDARY_MOVING_WALL;
    BOX.WALL_SPEED = 50.0f;  // 4 of the 10 units in 400 passes of 2e-4
    add_gas(500, vmp_of(300.0), 0.01f, 9.99f);
    RESET_CONTINUOUS_INDEXING();
    double worst = 0.0;
    for (int k = 0; k < 400; ++k) {
        pass();
        const double wall = BOX.WALL_SPEED * RUN.TIME;
        for (int n = 1; n <= MOLECULES.NM; ++n)
            worst = std::max(worst, wall - MOLECULES.MOL_POS(1, n));
    }
    // Every molecule moves in every pass for the whole pass, a reflected one on from the wall for the
    // rest of it, so none lies behind the wall at the end of a pass (but for rounding).
    EXPECT_LE(worst, 0.01 * BOX.WALL_SPEED * double(RUN.DTM));
    EXPECT_EQ(MOLECULES.NM, 500);
    EXPECT_EQ(RUN.REMOVAL_COUNT, 0.0);
    EXPECT_TRUE(index_consistent());
}

// Fault: far from the origin the wall's 4-byte position moves in jumps (3.1 mm at x = 52000 m), and a
// molecule it had reflected, moving on faster than the wall, could round back onto or behind it: the
// wall met it again and turned it back into itself, and so at every sub-step until its move used up its
// budget (a piston cut 6192 moves short at 52000 m, 1 at the origin). A molecule no slower than the wall
// is now put on it instead. The piston of PistonKeepsEveryMolecule at offsets along x where the wall's
// travel in a pass (0.01) is below the spacing of the 4-byte reals (1/32 from 2^18 to 2^19; the box
// moved along every axis): no move is
// cut short, no molecule is lost, and none lies behind the wall by more than a spacing.
TEST_F(BoxFacesTest, PistonFarFromTheOriginCutsNoMove)
{
    const struct {
        float offset;
        float spacing;  // of the 4-byte reals there
    } rows[] = {{0.0f, 1.0e-6f}, {1.0e4f, 1.0f / 1024.0f}, {5.2e5f, 1.0f / 32.0f}};
    for (const auto& row : rows) {
        SCOPED_TRACE("offset " + std::to_string(row.offset));
        SetUp();
        CaseBox box;
        for (int a = 0; a < 3; ++a)
            box.lo[a] = row.offset, box.hi[a] = row.offset + 10.0f;
        make_case(box, {}, 1000, INDEX_CONTINUOUS);
        BOX.BOUNDARY_CODE(1) = BOUNDARY_MOVING_WALL;
        BOX.WALL_SPEED = 50.0f;
        add_gas(500, vmp_of(300.0), row.offset + 0.01f, row.offset + 9.99f);
        RESET_CONTINUOUS_INDEXING();
        double worst = 0.0;
        for (int k = 0; k < 400; ++k) {
            pass();
            for (int n = 1; n <= MOLECULES.NM; ++n)
                worst = std::max(worst, double(moving_wall_position(MOLECULES.MOL_TIME(n))) -
                                            MOLECULES.MOL_POS(1, n));
        }
        EXPECT_EQ(RUN.cut_short_moves, 0);
        EXPECT_EQ(MOLECULES.NM, 500);
        EXPECT_LE(worst, row.spacing + 0.01 * BOX.WALL_SPEED * double(RUN.DTM));
        EXPECT_TRUE(index_consistent());
        TearDown();
    }
}

// Fault: a periodic max-x side beside the moving wall brought a molecule back in at XMIN + tol, behind
// the wall, and the wall step then formed its meeting fraction from the sub-step's start at the far side
// (1.046 in a gas of 3E6 K): it reversed the molecule's velocity where it met no wall, and put molecules
// behind the wall or beyond XMAX ("MOL_POS(1, 286): value 20.05867: outside 0 to 20" in the final set).
// Now such a molecule comes in at the wall, unreflected when it outruns the wall. Here a hot gas
// streaming against the wall at 4E4 (planes at y and z): after every pass every molecule lies in the box
// and ahead of the wall at its own time, and none is lost.
TEST_F(BoxFacesTest, PeriodicFarSideBringsMoleculesInAtTheMovingWall)
{
    make_case(CaseBox{}, {}, 1000, INDEX_CONTINUOUS, 1e-5f);
    BOX.BOUNDARY_CODE(1) = BOUNDARY_MOVING_WALL;
    BOX.BOUNDARY_CODE(2) = BOUNDARY_PERIODIC;
    BOX.WALL_SPEED = 4.0e4f;  // 0.8 of the 10 units in each pass of 2e-5: at 8 after 10 passes
    add_gas(500, vmp_of(3.0e6), 0.01f, 9.99f, -3.0e4f);
    RESET_CONTINUOUS_INDEXING();
    const auto& M = MOLECULES;
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE("pass " + std::to_string(k + 1));
        pass();
        ASSERT_EQ(M.NM, 500);
        int outside = 0, behind = 0;
        for (int n = 1; n <= M.NM; ++n) {
            const float x = M.MOL_POS(1, n);
            if (!(x >= BOX.XMIN && x < BOX.XMAX))
                ++outside;
            if (x < moving_wall_position(M.MOL_TIME(n)))
                ++behind;
        }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(behind, 0);
    }
    EXPECT_EQ(RUN.REMOVAL_COUNT, 0.0);
    EXPECT_EQ(RUN.cut_short_moves, 0);
    EXPECT_TRUE(index_consistent());
}

// The molecule that the periodic side brings back: in at the wall's position at its time, its velocity
// kept where it outruns the wall, reflected as the wall reflects where the wall overtakes it. The step
// of 2e-4 at 5000 crosses XMAX (from 9.5) at half the step, the clock of the step's end is 2e-4.
TEST_F(BoxFacesTest, MoleculeBroughtInBehindTheMovingWallComesInAtTheWall)
{
    const struct {
        const char* what;
        float wall_speed, u;
        float expected_u;
    } cases[] = {
        {"outruns the wall", 200.0f, 5000.0f, 5000.0f},
        {"overtaken by the wall", 3000.0f, 2800.0f, 3200.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        make_case(CaseBox{}, {}, 4, INDEX_CONTINUOUS);
        BOX.BOUNDARY_CODE(1) = BOUNDARY_MOVING_WALL;
        BOX.BOUNDARY_CODE(2) = BOUNDARY_PERIODIC;
        BOX.WALL_SPEED = c.wall_speed;
        add(10.0f - 0.5f * c.u * 2e-4f, 5.0f, 5.0f, c.u, 0.0f, 0.0f);
        RESET_CONTINUOUS_INDEXING();
        pass();
        ASSERT_EQ(MOLECULES.NM, 1);
        EXPECT_EQ(MOLECULES.MOL_POS(1, 1), moving_wall_position(MOLECULES.MOL_TIME(1)));
        EXPECT_EQ(MOLECULES.PV(1, 1), c.expected_u);
        EXPECT_TRUE(index_consistent());
        TearDown();
    }
}

// Fault: the wall step replaced the verdict of the other sides, so a molecule that left through a
// vacuum side in the same sub-step went on outside the box. It is removed.
TEST_F(BoxFacesTest, MovingWallKeepsRemovalAtOtherSides)
{
    make_case(CaseBox{}, {}, 4);
    BOX.BOUNDARY_CODE(1) = BOUNDARY_MOVING_WALL;
    BOX.BOUNDARY_CODE(3) = BOUNDARY_VACUUM;
    BOX.WALL_SPEED = 1000.0f;
    add(0.3f, 0.1f, 5.0f, -1000.0f, -1000.0f, 0.0f);  // ends at (0.1, -0.1): behind the wall, below YMIN
    pass();
    EXPECT_EQ(MOLECULES.NM, 0);
    EXPECT_EQ(RUN.REMOVAL_COUNT, 1.0);
}

// Fault: the wall step dropped the verdict of the other sides whenever the molecule did not meet the
// wall, so a molecule that a plane of symmetry at min y reflected, in a sub-step in which it had already
// left through a removing z side (which the reflection keeps from removing it), went on with its end
// point outside the box (a wall at rest and periodic z sides: z -0.079 in a restart set). The verdict of
// the faces stands where the wall is not met first. Here z = 0 is crossed at 0.5 of the path, y = 0 at
// 0.75: the molecule is removed. And a molecule that meets the wall before a plane keeps the velocity
// the plane would have reversed: the wall at rest is met at 0.25 of the path, y = 0 at 0.75.
TEST_F(BoxFacesTest, MovingWallKeepsTheVerdictOfTheFaces)
{
    struct Case {
        const char* what;
        float x0, u;  // start x and velocity x (y 0.45, z 0.3; v -3000)
        float w;
        bool removed;
        float expected_x, expected_u, expected_v;
    } cases[] = {
        {"leaves through z before the y plane", 5.0f, 0.0f, -3000.0f, true, 0, 0, 0},
        {"meets the wall before the y plane", 0.15f, -3000.0f, 0.0f, false, 0.45f, 3000.0f, 3000.0f},
        // The y plane at 0.75 of the path (x 0.09), the wall later in the same sub-step (at 0.9): the
        // plane reflects, and the wall is met in the rest of the step (at x 0, y 0.09), on to x 0.06,
        // y 0.15. When the wall's later hit replaced the plane's verdict, the end point was pulled back
        // to the wall's fraction, beyond the plane (y -0.09) with v reversed already, and the molecule
        // went on from outside the box (to y 0.06, or y = tol moving down).
        {"meets the y plane before the wall", 0.54f, -3000.0f, 0.0f, false, 0.06f, 3000.0f, 3000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        make_case(CaseBox{}, {}, 4, INDEX_CONTINUOUS);
        BOX.BOUNDARY_CODE(1) = BOUNDARY_MOVING_WALL;
        BOX.WALL_SPEED = 0.0f;
        BOX.BOUNDARY_CODE(5) = BOX.BOUNDARY_CODE(6) = BOUNDARY_PERIODIC;  // remove at y and z sides
        add(c.x0, 0.45f, 0.3f, c.u, -3000.0f, c.w);
        RESET_CONTINUOUS_INDEXING();
        pass();
        const auto& M = MOLECULES;
        if (c.removed) {
            EXPECT_EQ(M.NM, 0);
            EXPECT_EQ(RUN.REMOVAL_COUNT, 1.0);
        } else {
            ASSERT_EQ(M.NM, 1);
            // Row 2: back from the wall (met at x 0, y 0.3) to x 0.45, reflected at y = 0 on the way:
            // y 0.15.
            EXPECT_NEAR(M.MOL_POS(1, 1), c.expected_x, 1e-5);
            EXPECT_EQ(M.PV(1, 1), c.expected_u);
            EXPECT_EQ(M.PV(2, 1), c.expected_v);
            EXPECT_NEAR(M.MOL_POS(2, 1), 0.15f, 1e-4);
        }
        for (int n = 1; n <= M.NM; ++n)
            for (int a = 0; a < 3; ++a) {
                const float lo[3] = {BOX.XMIN, BOX.YMIN, BOX.ZMIN}, hi[3] = {BOX.XMAX, BOX.YMAX, BOX.ZMAX};
                EXPECT_GT(M.MOL_POS(a + 1, n), lo[a]);
                EXPECT_LT(M.MOL_POS(a + 1, n), hi[a]);
            }
        EXPECT_TRUE(index_consistent());
        TearDown();
    }
}

// Fault: the faces reversed the velocity component of every plane of symmetry that the end point lay
// beyond, while the molecule was pulled back to the face met first, so it went on from there with the
// component of a plane it had not reached reversed as well. From (5, 0.3, 0.1) with v = w = -5000 the
// path of the step (DTIM 2e-4) meets z = 0 at 0.1 and y = 0 at 0.3: the molecule is pulled back to
// z = 0 (y 0.2) and reflected there only, meets y = 0 in the rest of the step and ends at y 0.7, z 0.9,
// the mirror image of its path (it ended at y 1.1). Likewise a plane met before the min-x plane, which
// the faces see first. Both corners of the box sides' order, and the verdict of the faces on the end
// point of the first sub-step.
TEST_F(BoxFacesTest, ReflectsOnlyAtThePlaneMetFirst)
{
    struct Case {
        const char* what;
        float start[3], velocity[3];
        float end[3];                // the mirror image of the straight path (0.5 if not moved)
        float faces_sdmin;           // the first face met, on the first sub-step's end point
        int first_axis, other_axis;  // the axis reflected there, the one that is not
    } cases[] = {
        {"z met before y", {5.0f, 0.3f, 0.1f}, {0.0f, -SPEED, -SPEED}, {5.0f, 0.7f, 0.9f}, 0.1f - TOL, 2, 1},
        {"y met before x", {0.5f, 0.2f, 5.0f}, {-SPEED, -SPEED, 0.0f}, {0.5f, 0.8f, 5.0f}, 0.2f - TOL, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        make_case(CaseBox{}, {}, 4, INDEX_CONTINUOUS);
        const int n = add(c.start[0], c.start[1], c.start[2], c.velocity[0], c.velocity[1], c.velocity[2]);

        // The faces alone, on the end point of the whole path (1.0 along each moving axis).
        float P[3], d[3];
        for (int a = 0; a < 3; ++a) {
            d[a] = c.velocity[a] * 2e-4f;
            P[a] = c.start[a] + d[a];
        }
        float SDMIN = 0.0f;
        APPLY_BOX_FACES(n, P[0], d[0], P[1], d[1], P[2], d[2], SDMIN);
        EXPECT_NEAR(SDMIN, c.faces_sdmin, 1e-6);
        EXPECT_FLOAT_EQ(P[c.first_axis], TOL);
        EXPECT_EQ(MOLECULES.PV(c.first_axis + 1, n), SPEED);
        EXPECT_EQ(P[c.other_axis], c.start[c.other_axis] + d[c.other_axis]);
        EXPECT_EQ(MOLECULES.PV(c.other_axis + 1, n), -SPEED);

        // The pass: the whole step, both planes met in turn.
        for (int a = 0; a < 3; ++a)
            MOLECULES.PV(a + 1, n) = c.velocity[a];
        RESET_CONTINUOUS_INDEXING();
        pass();
        const auto& M = MOLECULES;
        ASSERT_EQ(M.NM, 1);
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(M.MOL_POS(a + 1, 1), c.end[a], 1e-4) << "axis " << a;
            EXPECT_EQ(M.PV(a + 1, 1), std::fabs(c.velocity[a])) << "axis " << a;
        }
        EXPECT_TRUE(index_consistent());
        TearDown();
    }
}

// Fault: a path that starts within the tolerance of a plane of symmetry, moving out, crosses the
// reflection point (the face plus the tolerance) at once; its reflection is reported at the smallest
// fraction, 1e-5, and the end point was pulled back there, beyond the face by up to 1e-5 of the path:
// the sub-step ended outside the box. (Such a start is the end of a path cut at the division width from
// the opposite face, on an axis of one division.) Each sub-step ends inside the box: here 5e-6 from a
// face, a path of 1.0 out through it.
TEST_F(BoxFacesTest, SubStepFromWithinTheToleranceEndsInside)
{
    struct Case {
        int axis;
        float c0, speed;
    } cases[] = {
        {0, 5e-6f, -SPEED},
        {1, 10.0f - 5e-6f, SPEED},
        {2, 5e-6f, -SPEED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("axis " + std::to_string(c.axis));
        SetUp();
        make_case(CaseBox{}, {}, 4, INDEX_CONTINUOUS);
        float p[3] = {5.0f, 5.0f, 5.0f}, v[3] = {0.0f, 0.0f, 0.0f};
        p[c.axis] = c.c0;
        v[c.axis] = c.speed;
        int N = add(p[0], p[1], p[2], v[0], v[1], v[2]);
        RESET_CONTINUOUS_INDEXING();
        int NCI = MOLECULES.IP(IP_CELL, N), II = MOVE_PENDING;
        float DTIM = 2e-4f;
        MOVE_ONE_MOLECULE(N, NCI, DTIM, II);
        ASSERT_EQ(II, MOVE_KEPT);
        const auto& M = MOLECULES;
        EXPECT_EQ(M.PV(c.axis + 1, N), -c.speed);
        EXPECT_GT(M.MOL_POS(c.axis + 1, N), 0.0f);
        EXPECT_LT(M.MOL_POS(c.axis + 1, N), 10.0f);
        EXPECT_NEAR(DTIM, 2e-4 * (1.0 - MIN_FACE_FRACTION), 1e-9);  // the rest of the sub-step
        EXPECT_TRUE(index_consistent());
        TearDown();
    }
}

// Fault: a step of many box widths (a cell's step formed from a heavy trace species: some 25 widths)
// meets dozens of faces; the move gave up the rest of the step after 100 sub-steps, and one that ended
// that sub-step pulled back beyond a face stayed outside the box. Here the box is one division of 10
// on each axis, planes all round, and a gas moves for a step of some 30 box widths: every molecule
// moves for its whole step, to the mirror image of its straight path (folded at the planes 0 + tol,
// 10 - tol), and ends inside the box.
TEST_F(BoxFacesTest, LongStepMeetsManyFaces)
{
    CaseBox box;
    for (int a = 0; a < 3; ++a)
        box.divisions[a] = 1;
    const float dtc = 0.75f;  // 2 dtc 1.5: some 300 units along each axis at the gas's speeds
    make_case(box, {}, 200, INDEX_CONTINUOUS, dtc);
    add_gas(200, vmp_of(300.0), 0.01f, 9.99f);
    RESET_CONTINUOUS_INDEXING();
    const auto& M = MOLECULES;
    std::vector<float> start(3 * M.NM), velocity(3 * M.NM);
    for (int n = 1; n <= M.NM; ++n)
        for (int a = 0; a < 3; ++a) {
            start[3 * (n - 1) + a] = M.MOL_POS(a + 1, n);
            velocity[3 * (n - 1) + a] = M.PV(a + 1, n);
        }
    const double step = double(static_cast<float>(2.0 * dtc));
    // The coordinate after a straight flight from c0 for t, folded back at the planes TOL, 10 - TOL.
    auto folded = [](double c0, double v, double t) {
        const double span = 10.0 - 2.0 * TOL;
        double s = std::fmod(c0 - TOL + v * t, 2.0 * span);
        if (s < 0.0)
            s += 2.0 * span;
        return TOL + (s > span ? 2.0 * span - s : s);
    };
    pass();
    ASSERT_EQ(M.NM, 200);
    EXPECT_EQ(RUN.REMOVAL_COUNT, 0.0);
    int far_travellers = 0;
    for (int n = 1; n <= M.NM; ++n) {
        SCOPED_TRACE("molecule " + std::to_string(n));
        double widths = 0.0;
        for (int a = 0; a < 3; ++a) {
            const float v = velocity[3 * (n - 1) + a];
            widths += std::fabs(v) * step / 10.0;
            // A path cut at the division width from one face ends within the tolerance of the
            // opposite one, and its next path meets that face at once: the reflection is reported at
            // the smallest fraction, 1e-5 of a path of up to 10, which holds the molecule back by up to
            // 1e-4 on each axis, dozens of times in the step (6.5e-3 at most here). A step cut short
            // misses whole box widths.
            EXPECT_NEAR(M.MOL_POS(a + 1, n), folded(start[3 * (n - 1) + a], v, step), 2e-2) << "axis " << a;
            EXPECT_GT(M.MOL_POS(a + 1, n), 0.0f) << "axis " << a;
            EXPECT_LT(M.MOL_POS(a + 1, n), 10.0f) << "axis " << a;
            EXPECT_EQ(std::fabs(M.PV(a + 1, n)), std::fabs(v)) << "axis " << a;
        }
        if (widths > 60.0)
            ++far_travellers;
    }
    // The case does reach past the 100 sub-steps: many molecules cross the box over 60 times, and no
    // move uses up its budget.
    EXPECT_GT(far_travellers, 50);
    EXPECT_EQ(RUN.cut_short_moves, 0);
    EXPECT_TRUE(index_consistent());
}

// A move that used up its sub-step budget dropped the rest of its step without a word. The moving wall
// that passes the far side within a step (as molecules whose clocks lead the flow time saw it in a run's
// last passes, before the run ended short of that) drives the molecules between it and the plane at XMAX
// faster at every hit, past the budget that their speed at the 100th sub-step gives: each such move is
// counted, once, for the output to say.
TEST_F(BoxFacesTest, MovesThatUseUpTheirBudgetAreCounted)
{
    make_case(CaseBox{}, {}, 10);
    BOX.BOUNDARY_CODE(1) = BOUNDARY_MOVING_WALL;
    BOX.WALL_SPEED = 60000.0f;  // at XMAX = 10 after 1.7e-4 of the step of 2e-4
    add(9.0f, 5.0f, 5.0f, 100.0f, 0.0f, 0.0f);
    add(9.5f, 5.0f, 5.0f, -100.0f, 0.0f, 0.0f);
    add(5.0f, 5.0f, 5.0f, 0.0f, 100.0f, 0.0f);
    pass();
    EXPECT_EQ(RUN.cut_short_moves, 3);
    // The count stops at the largest 4-byte integer.
    RUN.cut_short_moves = std::numeric_limits<int>::max() - 1;
    pass();
    EXPECT_EQ(RUN.cut_short_moves, std::numeric_limits<int>::max());
}

}  // namespace
