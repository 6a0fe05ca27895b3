// The molecules that enter at the stream and constant-pressure sides of the box against the counts kept
// of them: the entry count and the constant-pressure balance count the molecules that entered, not the
// entrants drawn where a body or a wall on the face takes them back; a face division wholly under a
// plate on the face draws nothing, and a constant-pressure side closed by solid off its face draws no
// more than an open one while one partly closed admits its owed count through its opening.
#include "tests/kernel_physics/physics_case.h"
#include "tests/kernel_physics/run_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

using SideEntryCounts = KernelRunTest;

// What stands on side 1 (x = 0) of the box 2 x 1 x 1 m.
enum class OnSide {
    NOTHING,
    PLATE_WITH_HOLE,  // a wall plate of 10 x 10 squares facing into the box, the squares of y, z 0.3-0.7 left
                      // out
    WHOLE_PLATE,      // the same plate with no hole
    PIPE,             // a pipe of 32 flat walls facing in from face to face about y = z = 0.5, corners at r
};
constexpr double PIPE_RADIUS = 0.37;  // m
constexpr int PIPE_SIDES = 32;

// The share of side 1 that lets gas in (the face is 1 m^2).
double open_share(OnSide on)
{
    switch (on) {
    case OnSide::NOTHING: return 1.0;
    case OnSide::PLATE_WITH_HOLE: return 0.16;
    case OnSide::WHOLE_PLATE: return 0.0;
    case OnSide::PIPE:  // the polygon's area
        return 0.5 * PIPE_SIDES * PIPE_RADIUS * PIPE_RADIUS * std::sin(2.0 * std::numbers::pi / PIPE_SIDES);
    }
    return 0.0;
}

// Whether a molecule at (y, z) (m) can have entered through the open part of side 1 and moved on for up
// to `reach` (m) since.
bool open_near(OnSide on, double y, double z, double reach)
{
    switch (on) {
    case OnSide::NOTHING: return true;
    case OnSide::PLATE_WITH_HOLE:
        return std::fabs(y - 0.5) <= 0.2 + reach && std::fabs(z - 0.5) <= 0.2 + reach;
    case OnSide::WHOLE_PLATE: return false;
    case OnSide::PIPE: return std::hypot(y - 0.5, z - 0.5) <= PIPE_RADIUS + reach;
    }
    return false;
}

// A wall plate over the whole of side 1, `at` (m) inside it, facing into the box, with the square y, z lo..hi
// left out: four strips around the hole, meshed unlike each other and the divisions (their squares meet
// mid-side), so that a division's face is covered by triangles of several strips.
Body plate_with_hole(float at, float lo, float hi)
{
    return joined({plate(0, at, {0, 0.0f, 0}, {0, lo, 1}, true, 3),
                   plate(0, at, {0, hi, 0}, {0, 1.0f, 1}, true, 4),
                   plate(0, at, {0, lo, 0.0f}, {0, hi, lo}, true, 7),
                   plate(0, at, {0, lo, hi}, {0, hi, 1.0f}, true, 6)});
}

// The box 2 x 1 x 1 m, empty at the start, argon at 1E20 per m^3 and 300 K, FNUM 2.5E15, planes of
// symmetry at y and z, and on side 1 what `on` says.
PhysicsCase side_case(OnSide on)
{
    PhysicsCase c;
    c.high[0] = 2.0, c.high[1] = 1.0, c.high[2] = 1.0;
    c.initial_state = 0;
    c.fnum = 2.5e15;
    if (on == OnSide::NOTHING)
        return c;
    c.body = true;
    if (on == OnSide::PIPE) {
        c.shape = reversed(tube(0, 0.0f, 2.0f, {0.0f, 0.5f, 0.5f}, float(PIPE_RADIUS), PIPE_SIDES));
        return c;
    }
    if (on == OnSide::WHOLE_PLATE) {
        c.shape = plate(0, 0.0f, {0, 0, 0}, {0, 1, 1}, true, 10);
        return c;
    }
    c.shape = plate_with_hole(0.0f, 0.3f, 0.7f);
    return c;
}

// Fault: an entrant drawn where the solid beside an inlet lies on a stream side (the solid around a
// pipe of walls facing in) was counted and then taken back: the pipe's side counted 10247 entries in 150
// passes, the whole side's rate, while 4362 molecules entered. Now the entry count is the molecules that
// entered: the molecules in the box and those removed since, and the open part's flux times the time
// within its binomial noise.
TEST_F(SideEntryCounts, AStreamSideCountsTheMoleculesThatEnteredNotThoseTakenBack)
{
    struct Row {
        const char* name;
        OnSide on;
    };
    const Row rows[] = {{"a pipe of walls facing in", OnSide::PIPE},
                        {"a plate with a hole y, z 0.3-0.7", OnSide::PLATE_WITH_HOLE}};
    constexpr int PASSES = 150;
    for (const Row& k : rows) {
        PhysicsCase c = side_case(k.on);
        c.divisions[0] = 4, c.divisions[1] = 2, c.divisions[2] = 2;
        c.velocity[0] = 300.0;
        c.codes[0] = 3, c.codes[1] = 4;  // a stream at side 1, a vacuum at side 2
        set_up_case(c);
        const double rate = entry_rates().sides[0];  // the whole face's
        const double start = RUN.TIME;
        PhaseRun r;
        r.run(PASSES);
        const double due = rate * (RUN.TIME - start), p = open_share(k.on);
        const double expected = due * p, sigma = std::sqrt(due * p * (1.0 - p));
        std::printf("%s: %.0f entries, %d molecules, %.0f removed, %.0f expected of %.0f due\n", k.name,
                    RUN.ENTRY_COUNT, MOLECULES.NM, RUN.REMOVAL_COUNT, expected, due);
        ASSERT_GT(expected, 500.0) << k.name;
        EXPECT_EQ(RUN.ENTRY_COUNT - RUN.REMOVAL_COUNT, MOLECULES.NM) << k.name;
        EXPECT_EQ(RUN.ROUNDOFF_COUNT, 0) << k.name;
        // To the one molecule each face division and species carries.
        EXPECT_NEAR(RUN.ENTRY_COUNT, expected, 4.0 * sigma + BOX.division_faces(1)) << k.name;
    }
}

// The random numbers drawn since the state `before`: the steps of the first generator since then.
long draws_since(const RandomState& before)
{
    long n = 0;
    for (int32_t s = before.s1; s != RANDOM_STATE.s1 && n < 100000000; ++n)
        s = random_detail::lcg_step(s, 40014, 85);
    return n;
}

// Fault: a constant-pressure side counted the entrants taken back in the solid beside an inlet as
// entered in its balance and in the entry count, so that they were owed no longer (of 1000 owed through
// the side of a pipe of walls facing in, 9 entered and 1000 were counted). Now the side admits what it owes
// through its open part, all of it in the step, and counts what entered.
TEST_F(SideEntryCounts, AConstantPressureSideAdmitsItsOwedCountThroughItsOpenPart)
{
    struct Row {
        const char* name;
        OnSide on;
    };
    const Row rows[] = {{"nothing on the side", OnSide::NOTHING},
                        {"a plate with a hole y, z 0.3-0.7", OnSide::PLATE_WITH_HOLE},
                        {"a pipe of walls facing in", OnSide::PIPE},
                        {"a plate over the whole side", OnSide::WHOLE_PLATE}};
    constexpr int OWED = 1000;  // molecules that left at side 1
    long bare_draws = 0;        // drawn by the entrants through the bare side
    for (const Row& k : rows) {
        // Sides 1 and 2 at constant pressure, the secondary gas of 1E19 beyond x = 1 m; 4 x 10 x 10
        // divisions of one element.
        PhysicsCase c = side_case(k.on);
        c.divisions[0] = 4, c.divisions[1] = 10, c.divisions[2] = 10;
        c.elements[0] = c.elements[1] = c.elements[2] = 1;
        c.codes[0] = c.codes[1] = 6;
        c.separation_x = 1.0, c.secondary_density = 1.0e19;
        set_up_case(c);
        ASSERT_EQ(GAS.INITIAL_GAS, 1) << k.name;
        GAS.CP_LEFT_MIN_X(1) += OWED;
        RUN.TIME += RUN.DTM;
        const int nm = MOLECULES.NM;
        const double entries = RUN.ENTRY_COUNT;
        const RandomState before = RANDOM_STATE;
        enter_at_box_sides();
        const int entered = MOLECULES.NM - nm;
        const long draws = draws_since(before);
        // Molecules entered where the side lets no gas in: an entrant moves on from its face point for
        // part of the step, at far less than 2000 m/s (argon at 300 K: 353 m/s most probable).
        const double sf = BOX.SCALE_FACTOR, reach = 2000.0 * RUN.DTM / sf;
        int outside = 0;
        for (int n = nm + 1; n <= MOLECULES.NM; ++n)
            if (!open_near(k.on, MOLECULES.MOL_POS(2, n) / sf, MOLECULES.MOL_POS(3, n) / sf, reach))
                ++outside;
        const int owed = open_share(k.on) > 0.0 ? OWED : 0;
        std::printf("%s: %d entered (%d outside the open part), %.0f counted, balance %.0f, %ld draws\n",
                    k.name, entered, outside, RUN.ENTRY_COUNT - entries, GAS.CP_ENTERED_MIN_X(1), draws);
        EXPECT_EQ(entered, owed) << k.name;
        EXPECT_EQ(outside, 0) << k.name;
        EXPECT_EQ(RUN.ENTRY_COUNT - entries, entered) << k.name;
        EXPECT_EQ(GAS.CP_ENTERED_MIN_X(1), entered) << k.name;
        // The holed plate's divisions under the plate draw nothing: its entrants draw about as many random
        // numbers as those through the bare side, far from the 2 face-point numbers of each owed molecule
        // in each of the 33 divisions under the plate before the hole.
        if (k.on == OnSide::NOTHING)
            bare_draws = draws;
        if (k.on == OnSide::PLATE_WITH_HOLE) {
            EXPECT_LT(draws, 1.5 * bare_draws) << k.name;
        }
    }
}

// Fault: a face division wholly under a wall plate lying on the side drew a face point for every
// molecule due there, at every step, to find it covered; at a constant-pressure side every such division
// drew the side's whole owed count again (0.12 s a pass after 600 passes under a plate over the whole
// side, and more at each). Now such a division draws no random number at a stream side, or at a
// constant-pressure side that owes molecules, and owes its count back to the balance.
TEST_F(SideEntryCounts, AFaceDivisionWhollyUnderAPlateDrawsNothing)
{
    struct Row {
        const char* name;
        int code;  // of sides 1 and 2
    };
    const Row rows[] = {{"a stream side", 3}, {"a constant-pressure side", 6}};
    for (const Row& k : rows) {
        PhysicsCase c = side_case(OnSide::WHOLE_PLATE);
        c.divisions[0] = 4, c.divisions[1] = 10, c.divisions[2] = 10;
        c.elements[0] = c.elements[1] = c.elements[2] = 1;
        c.velocity[0] = k.code == 3 ? 300.0 : 0.0;
        c.codes[0] = k.code;
        c.codes[1] = k.code == 3 ? 4 : 6;
        if (k.code == 6)
            c.separation_x = 1.0, c.secondary_density = 1.0e19;
        set_up_case(c);
        // A step in which side 1 is due some 100 molecules by its rate, or owes 1000.
        RUN.DTM = static_cast<float>(100.0 / entry_rates().sides[0]);
        if (k.code == 6)
            GAS.CP_LEFT_MIN_X(1) += 1000;
        RUN.TIME += RUN.DTM;
        const RandomState before = RANDOM_STATE;
        enter_at_box_sides();
        EXPECT_EQ(MOLECULES.NM, 0) << k.name;
        EXPECT_TRUE(RANDOM_STATE.s1 == before.s1 && RANDOM_STATE.s2 == before.s2)
            << k.name << ": random numbers drawn under the plate";
        if (k.code == 6) {
            EXPECT_EQ(GAS.CP_ENTERED_MIN_X(1), 0.0) << k.name << ": the owed count is owed still";
        }
    }
}

// A wall plate across the box `at` (m) inside side 1, facing into the box, with the opening y0..y1,
// z0..z1, and the opening's four walls facing into it from the face to the plate: the solid behind the
// plate closes the side but for the opening (a flange about an inlet, a plate with a hole standing off
// the face, a valve's slot). The plate is 8 triangles about the opening, each wall 2; they share their
// corners.
Body plate_with_opening(float at, float y0, float y1, float z0, float z1)
{
    Body b;
    b.points = {{at, 0, 0},   {at, 1, 0},   {at, 1, 1},   {at, 0, 1},    // the plate's outer corners
                {at, y0, z0}, {at, y1, z0}, {at, y1, z1}, {at, y0, z1},  // its inner corners
                {0, y0, z0},  {0, y1, z0},  {0, y1, z1},  {0, y0, z1}};  // the walls' corners on the face
    for (int k = 0; k < 4; ++k) {
        const int o = 1 + k, o1 = 1 + (k + 1) % 4, i = 5 + k, i1 = 5 + (k + 1) % 4, f = 9 + k,
                  f1 = 9 + (k + 1) % 4;
        b.triangles.push_back({o, o1, i1});  // counter-clockwise in (y, z): facing +x
        b.triangles.push_back({o, i1, i});
        b.triangles.push_back({i, i1, f1});  // facing into the opening
        b.triangles.push_back({i, f1, f});
    }
    return b;
}
Body plate_with_opening(float at, float lo, float hi)
{
    return plate_with_opening(at, lo, hi, lo, hi);
}

// Side 1 of the constant-pressure case (4 x 10 x 10 divisions of one element, the secondary gas beyond
// x = 1 m) with `shape` on it; an empty shape leaves it open.
void set_up_pressure_sides(const Body& shape)
{
    PhysicsCase c = side_case(OnSide::NOTHING);
    c.divisions[0] = 4, c.divisions[1] = 10, c.divisions[2] = 10;
    c.elements[0] = c.elements[1] = c.elements[2] = 1;
    c.codes[0] = c.codes[1] = 6;
    c.separation_x = 1.0, c.secondary_density = 1.0e19;
    c.body = !shape.triangles.empty();
    c.shape = shape;
    set_up_case(c);
}

// One step of the entry at the box sides after OWED more molecules left at side 1: the random numbers it
// drew and the molecules it put in.
struct EntryStep {
    long draws;
    int entered;
};
EntryStep owed_step(int owed)
{
    GAS.CP_LEFT_MIN_X(1) += owed;
    RUN.TIME += RUN.DTM;
    const int nm = MOLECULES.NM;
    const RandomState before = RANDOM_STATE;
    enter_at_box_sides();
    return {draws_since(before), MOLECULES.NM - nm};
}

// Fault: a constant-pressure side closed by solid that does not lie on its face (a wall plate a little
// inside it or tilted across it, a duct whose mouth a plate on the face closes) drew the side's whole
// owed count again in every face division at every step, every entrant taken back, while the count grew
// with the gas that left: 200 passes of such a case took 43 s against 0.74 s with the side open, and
// more at each pass. Now such a side draws no more random numbers in a step than the open side does
// for the same owed count; the count stays owed.
TEST_F(SideEntryCounts, AConstantPressureSideClosedOffItsFaceDrawsNoMoreThanAnOpenOne)
{
    struct Row {
        const char* name;
        Body shape;
    };
    const Row rows[] = {
        {"a plate 1 cm inside the face", plate(0, 0.01f, {0, 0, 0}, {0, 1, 1}, true, 10)},
        {"a plate 1 mm inside the face", plate(0, 0.001f, {0, 0, 0}, {0, 1, 1}, true, 10)},
        // Off the face by up to 20 times its reach (1E-6 m here): on it at y = 0, 2E-5 m inside at y = 1.
        {"a plate on the face at y = 0 and 2E-5 m inside at y = 1",
         plate(0, 0.0f, {0, 0, 0}, {0, 1, 1}, true, 10, {0, 2.0e-5f, 0})},
        {"a plate tilted across the face, 5 mm inside at its middle",
         plate(0, 0.0f, {0, 0, 0}, {0, 1, 1}, true, 10, {0, 0.004f, 0.006f})},
        {"a duct of walls facing in, y, z 0.25-0.75, closed at its mouth by a plate on the face",
         joined({reversed(block_faces(0.0f, 2.0f, 0.25f, 0.75f, 0.25f, 0.75f, {3, 4, 5, 6})),
                 plate(0, 0.0f, {0, 0.25f, 0.25f}, {0, 0.75f, 0.75f}, true, 5)})},
    };
    constexpr int OWED = 1000, STEPS = 3;  // molecules that leave at side 1 before each step
    set_up_pressure_sides({});
    const EntryStep open = owed_step(OWED);
    ASSERT_EQ(open.entered, OWED);
    std::printf("the open side: %ld draws for %d entrants\n", open.draws, open.entered);
    for (const Row& k : rows) {
        set_up_pressure_sides(k.shape);
        for (int step = 1; step <= STEPS; ++step) {
            const EntryStep e = owed_step(OWED);
            std::printf("%s, step %d: %d entered, %ld draws, side 1 owes %.0f\n", k.name, step, e.entered,
                        e.draws,
                        GAS.CP_LEFT_MIN_X(1) + GAS.SEPARATION_CROSSINGS(1) - GAS.CP_ENTERED_MIN_X(1));
            EXPECT_EQ(e.entered, 0) << k.name << ", step " << step;
            EXPECT_LE(e.draws, open.draws) << k.name << ", step " << step;
        }
        EXPECT_EQ(GAS.CP_ENTERED_MIN_X(1), 0.0) << k.name << ": the owed count is owed still";
    }
}

// A side partly closed by solid off its face, a flange about an inlet whose edges cross face divisions
// or a plate whose hole the divisions' lines bound, admits its whole owed count in the step through the
// opening, as before; the divisions that the solid closes draw nothing (on the code before, each of the 33
// before the opening drew the owed count again).
TEST_F(SideEntryCounts, AConstantPressureSidePartlyClosedOffItsFaceAdmitsItsOwedCountThroughItsOpening)
{
    struct Row {
        const char* name;
        float at;      // the plate's depth inside the face (m)
        float lo, hi;  // the opening y, z lo..hi (m)
    };
    const Row rows[] = {{"a flange 1 cm inside about an inlet y, z 0.25-0.75", 0.01f, 0.25f, 0.75f},
                        {"a flange 1 mm inside about an inlet y, z 0.25-0.75", 0.001f, 0.25f, 0.75f},
                        {"a plate 1 cm inside with a hole y, z 0.3-0.7", 0.01f, 0.3f, 0.7f},
                        {"a plate 1 mm inside with a hole y, z 0.3-0.7", 0.001f, 0.3f, 0.7f}};
    constexpr int OWED = 1000;
    set_up_pressure_sides({});
    const EntryStep open = owed_step(OWED);
    for (const Row& k : rows) {
        set_up_pressure_sides(plate_with_opening(k.at, k.lo, k.hi));
        const int nm = MOLECULES.NM;
        const double entries = RUN.ENTRY_COUNT;
        const EntryStep e = owed_step(OWED);
        // Entrants move on from their face points for part of the step, at far less than 2000 m/s.
        const double sf = BOX.SCALE_FACTOR, reach = 2000.0 * RUN.DTM / sf;
        int outside = 0;
        for (int n = nm + 1; n <= MOLECULES.NM; ++n) {
            const double y = MOLECULES.MOL_POS(2, n) / sf, z = MOLECULES.MOL_POS(3, n) / sf;
            if (y < k.lo - reach || y > k.hi + reach || z < k.lo - reach || z > k.hi + reach)
                ++outside;
        }
        std::printf("%s: %d entered (%d outside the opening), %ld draws (%ld at the open side)\n", k.name,
                    e.entered, outside, e.draws, open.draws);
        EXPECT_EQ(e.entered, OWED) << k.name;
        EXPECT_EQ(outside, 0) << k.name;
        EXPECT_EQ(RUN.ENTRY_COUNT - entries, e.entered) << k.name;
        EXPECT_EQ(GAS.CP_ENTERED_MIN_X(1), e.entered) << k.name;
        // The flange's first divisions along the opening are a quarter and a half open: the count they
        // take back is drawn again by the next, some 2.4 times the owed count in all.
        EXPECT_LT(e.draws, 3.0 * open.draws) << k.name;
    }
}

// A wall plate lying on side 1 (x = 0), facing into the box, over all of it but the opening y0..y1,
// z0..z1: up to four strips about the opening, each of `cells` x `cells` squares.
Body plate_around(float at, float y0, float y1, float z0, float z1, int cells)
{
    std::vector<Body> strips;
    if (y0 > 0.0f)
        strips.push_back(plate(0, at, {0, 0, 0}, {0, y0, 1}, true, cells));
    if (y1 < 1.0f)
        strips.push_back(plate(0, at, {0, y1, 0}, {0, 1, 1}, true, cells));
    if (z0 > 0.0f)
        strips.push_back(plate(0, at, {0, y0, 0}, {0, y1, z0}, true, cells));
    if (z1 < 1.0f)
        strips.push_back(plate(0, at, {0, y0, z1}, {0, y1, 1}, true, cells));
    return joined(strips);
}

// What closes side 1 but for one opening.
enum class Closing {
    PLATE_ON_FACE,  // a wall plate on the face about it (a slit, a hole)
    DUCT,           // a duct of walls facing in from the face to a plate 0.5 m inside about its end, the
                    // solid between the face and the plate around it
    VALVE,          // a plate 1 cm inside with walls facing into the opening from the face to it
};

// An opening of side 1 (m): its middle and its widths along y and z.
struct Opening {
    double y, z;    // middle
    double wy, wz;  // widths
    double area() const { return wy * wz; }
};

Body closing_with(Closing how, const Opening& o)
{
    const float y0 = float(o.y - o.wy / 2), y1 = float(o.y + o.wy / 2), z0 = float(o.z - o.wz / 2),
                z1 = float(o.z + o.wz / 2);
    switch (how) {
    case Closing::PLATE_ON_FACE: return plate_around(0.0f, y0, y1, z0, z1, 3);
    case Closing::DUCT: return plate_with_opening(0.5f, y0, y1, z0, z1);
    case Closing::VALVE: return plate_with_opening(0.01f, y0, y1, z0, z1);
    }
    return {};
}

// Fault: a face division of a constant-pressure side was taken as closed where an entrant was taken back at
// every point of a 24 x 24 lattice over its face: an opening that held none of the lattice's points, the
// side's only one, admitted nothing for the whole run, while the same opening moved onto a point admitted
// the side's whole owed count, redrawn in every division at every step. Now a division is closed only where
// that is exact, and one a surface reaches draws no more than its own share of the side's flux: an opening
// admits what falls in it, its share by area of the flux, wherever it lies. Each opening is narrower than a
// 24th of a face division and lies between the lattice's points (its worst place), beside the same opening
// moved onto a point and one wider; the side owes more than it can admit at every step.
TEST_F(SideEntryCounts, EveryOpeningOfAConstantPressureSideAdmitsItsShareByArea)
{
    struct Row {
        const char* name;
        Closing how;
        int across;    // face divisions along y and z
        int elements;  // per division along y and z
        int depth;     // divisions along x (0.5 m or more: the face layer's elements reach the duct's plate)
        Opening between;  // the opening between the lattice's points
        double moved;     // its shift onto a point along y (and z where it is narrow there)
        double wider;     // the wider one's widths, as a multiple
    };
    // The lattice's points lie at the middles of 24 equal parts of a division: between two of them at a
    // 24th, a half-part off each.
    constexpr double P1 = 1.0 / 24, P2 = 0.5 / 24;
    const Row rows[] = {
        {"a slit along z in a plate on the face, 1 face division of 10 elements",
         Closing::PLATE_ON_FACE,
         1,
         10,
         2,
         {11 * P1, 0.5, P1 / 2, 1.0},
         P1 / 2,
         4.0},
        {"a slit along z in a plate on the face, 2 x 2 face divisions of 50 elements",
         Closing::PLATE_ON_FACE,
         2,
         50,
         2,
         {0.5 + 11 * P2, 0.5, P2 / 2, 1.0},
         P2 / 2,
         4.0},
        {"a 0.04 m hole in a plate on the face, 1 face division of 20 elements",
         Closing::PLATE_ON_FACE,
         1,
         20,
         2,
         {11 * P1, 11 * P1, 0.04, 0.04},
         P1 / 2,
         2.0},
        {"a duct one element wide through a slab to a plate at x = 0.5, 2 x 2 face divisions of 25 elements",
         Closing::DUCT,
         2,
         25,
         4,
         {0.5 + 11 * P2, 0.5 + 11 * P2, 0.02, 0.02},
         P2 / 2,
         2.0},
        {"a valve plate 1 cm inside, open along a slot across the face, 1 face division of 5 elements",
         Closing::VALVE,
         1,
         5,
         2,
         {11 * P1, 0.5, P1 / 2, 0.8},
         P1 / 2,
         4.0},
    };
    // Short steps: an entrant moves on for part of its step, the narrow opening's share of each a few.
    constexpr int STEPS = 30;
    constexpr double EXPECTED = 300.0;  // entries through the narrow opening, about
    for (const Row& k : rows) {
        const Opening& b = k.between;
        const bool slit = b.wz > 0.5;  // narrow along y alone
        const Opening variants[] = {b,
                                    {b.y + k.moved, slit ? b.z : b.z + k.moved, b.wy, b.wz},
                                    {b.y, b.z, b.wy * k.wider, slit ? b.wz : b.wz * k.wider}};
        const char* labels[] = {"between the lattice's points", "moved onto a point", "wider"};
        for (int v = 0; v < 3; ++v) {
            const Opening& o = variants[v];
            PhysicsCase c = side_case(OnSide::NOTHING);
            c.divisions[0] = k.depth, c.divisions[1] = c.divisions[2] = k.across;
            c.elements[0] = 1, c.elements[1] = c.elements[2] = k.elements;
            c.codes[0] = c.codes[1] = 6;
            c.separation_x = 1.0, c.secondary_density = 1.0e19;
            c.body = true, c.shape = closing_with(k.how, o);
            set_up_case(c);
            // A step in which the narrow opening's share of the side's flux is EXPECTED / STEPS, the side
            // owing more than the whole side's at each.
            const double rate = GAS.EFACE(EFACE_RATE, 1, 1, 1), division = 1.0 / (k.across * k.across);
            RUN.DTM = static_cast<float>(EXPECTED / STEPS / (rate * b.area() / division));
            const double side_step = rate * RUN.DTM * k.across * k.across;
            for (int step = 1; step <= STEPS; ++step) {
                GAS.CP_LEFT_MIN_X(1) =
                    GAS.CP_ENTERED_MIN_X(1) - GAS.SEPARATION_CROSSINGS(1) + std::ceil(1.2 * side_step);
                RUN.TIME += RUN.DTM;
                enter_at_box_sides();
            }
            const double entered = GAS.CP_ENTERED_MIN_X(1), p = o.area() / division;
            // Binomial over the draws of the opening's divisions: at most sqrt(due).
            const double due = rate * RUN.DTM * STEPS * p, sigma = std::sqrt(due);
            std::printf("%s, %s: %.0f entered, %.1f its share by area\n", k.name, labels[v], entered, due);
            // To the one draw that each face division's remainder carries.
            EXPECT_NEAR(entered, due, 4.0 * sigma + 2.0) << k.name << ", " << labels[v];
        }
    }
}

// Fault: a stream side counted as entry whatever lay on it, so a set-up whose fill placed nothing ran on
// empty with status 0 where the side's whole face lay in solid (the solid around a chamber of walls facing
// in, the only gas) or under a wall plate on it or inside it. Then a side was taken as closed where no point
// of a lattice over its face divisions let an entrant in, so that a stream into a duct whose mouth lay
// between the lattice's points was refused as if no gas could enter. Now a side admits gas unless each of
// its face divisions is known to admit nothing, decided from the set-up before any pass: wholly under
// triangles lying on the face, or in solid across the face where not so covered (a plate at the far limit
// of the elements at the face). Where the set-up's tables cannot tell (a plate 1 cm inside the elements
// at the face, a duct whose walls cut them), the side counts as admitting and the run goes on.
TEST_F(SideEntryCounts, ASideAdmitsGasOnlyWhereSomeFaceDivisionIsOpen)
{
    struct Row {
        const char* name;
        OnSide on;   // with `shape` empty
        Body shape;  // stands on side 1 when it has triangles
        bool admits;
    };
    const Row rows[] = {
        {"the open face", OnSide::NOTHING, {}, true},
        {"a plate on the face over y 0-0.5", OnSide::NOTHING,
         plate(0, 0.0f, {0, 0, 0}, {0, 0.5f, 1}, true, 4), true},
        {"a plate with a hole y, z 0.3-0.7", OnSide::PLATE_WITH_HOLE, {}, true},
        {"a pipe of walls facing in", OnSide::PIPE, {}, true},
        {"a plate on the whole face", OnSide::WHOLE_PLATE, {}, false},
        {"a plate 1 cm inside the face, within its elements", OnSide::NOTHING,
         plate(0, 0.01f, {0, 0, 0}, {0, 1, 1}, true, 10), true},
        {"a plate 0.25 m inside the face, at the far limit of its elements", OnSide::NOTHING,
         plate(0, 0.25f, {0, 0, 0}, {0, 1, 1}, true, 10), false},
        {"a duct of walls facing in along x, y, z 0.512-0.527, its mouth between the points of a 24 x 24 "
         "lattice over the face divisions, the only gas",
         OnSide::NOTHING, reversed(block_faces(0.0f, 2.0f, 0.512f, 0.527f, 0.512f, 0.527f, {3, 4, 5, 6})),
         true},
        {"a chamber of walls facing in, x 1-1.06, y, z 0.5-0.56, the only gas", OnSide::NOTHING,
         reversed(block_faces(1.0f, 1.06f, 0.5f, 0.56f, 0.5f, 0.56f, {1, 2, 3, 4, 5, 6})), false},
    };
    for (const Row& k : rows) {
        PhysicsCase c = side_case(k.on);
        if (!k.shape.triangles.empty())
            c.body = true, c.shape = k.shape;
        c.divisions[0] = 4, c.divisions[1] = 2, c.divisions[2] = 2;
        c.velocity[0] = 300.0;
        c.codes[0] = 3, c.codes[1] = 4;  // a stream at side 1, a vacuum at side 2
        set_up_case(c);
        const RandomState before = RANDOM_STATE;
        EXPECT_EQ(side_admits_gas(1), k.admits) << k.name;
        EXPECT_EQ(gas_can_enter_box(), k.admits) << k.name;
        EXPECT_TRUE(RANDOM_STATE.s1 == before.s1 && RANDOM_STATE.s2 == before.s2)
            << k.name << ": the decision drew random numbers";
    }
    const Row pressure[] = {
        {"the open face", OnSide::NOTHING, {}, true},
        {"a flange 1 cm inside about an inlet y, z 0.25-0.75", OnSide::NOTHING,
         plate_with_opening(0.01f, 0.25f, 0.75f), true},
        {"a plate 1 cm inside the face, within its elements", OnSide::NOTHING,
         plate(0, 0.01f, {0, 0, 0}, {0, 1, 1}, true, 10), true},
        {"a duct of walls facing in, y, z 0.25-0.75, its walls within elements, closed at its mouth by a "
         "plate on the face",
         OnSide::NOTHING,
         joined({reversed(block_faces(0.0f, 2.0f, 0.25f, 0.75f, 0.25f, 0.75f, {3, 4, 5, 6})),
                 plate(0, 0.0f, {0, 0.25f, 0.25f}, {0, 0.75f, 0.75f}, true, 5)}),
         true},
        {"a plate 0.5 m inside the face, at the far limit of its elements", OnSide::NOTHING,
         plate(0, 0.5f, {0, 0, 0}, {0, 1, 1}, true, 10), false},
    };
    for (const Row& k : pressure) {
        set_up_pressure_sides(k.shape);
        EXPECT_EQ(side_admits_gas(1), k.admits) << "constant pressure: " << k.name;
    }
}

}  // namespace
