// Faces that put gas into the box, wherever the box and the faces lie: a slanted outgassing or flow-entry
// face that nothing covers puts in its whole rate, a face that a body covers puts in none, in a slab a
// centimetre thick and in boxes reaching 1 and 10 km; a plate over a stream side admits no gas wherever
// it lies within the tolerance of the face; and a face under a body's face that is parallel to an axis
// only up to the rounding of 4-byte reals puts in its whole rate for the whole run.
#include "app/kernel/covered_faces.h"

#include "tests/kernel_physics/physics_case.h"
#include "tests/kernel_physics/run_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using CoveredFacesAtScale = KernelRunTest;

// What a triangle of a case's surface does.
enum class Kind {
    WALL,        // a diffuse wall at 300 K that puts nothing in
    OUTGASSING,  // the same wall outgassing OUTGAS_FLUX
    ENTRY,       // a flow-entry triangle of the stream's gas (property code 3)
};
constexpr double OUTGAS_FLUX = 2.2e-4;  // kg/(m^2 s)

// One surface of a case: its triangles' kinds, the share of each that no body covers, and the flux of
// its outgassing triangles.
struct Part {
    Body body;
    std::vector<Kind> kind;
    std::vector<double> exposed;
    double flux = OUTGAS_FLUX;  // kg/(m^2 s)
};

// A body whose triangles are all of one kind and all exposed, but for the triangles listed in `covered`
// (0-based), which a body covers wholly.
Part part(Body b, Kind kind, std::vector<int> covered = {})
{
    Part p{b, std::vector<Kind>(b.triangles.size(), kind), std::vector<double>(b.triangles.size(), 1.0)};
    for (int t : covered)
        p.exposed[std::size_t(t)] = 0.0;
    return p;
}

// The body turned about the line x = y = z so that x goes to y, y to z and z to x, `turns` times (a
// rotation: the triangles keep facing out of the body).
Body turned(Body b, int turns)
{
    for (Point3& p : b.points) {
        Point3 q{};
        for (int a = 0; a < 3; ++a)
            q[std::size_t((a + turns) % 3)] = p[std::size_t(a)];
        p = q;
    }
    return b;
}

// A closed tetrahedron with corners at `low` and a step `size` from it along each axis, normals out:
// three faces across the axes and one slanted across all of them, its normal (1, 1, 1) / sqrt 3 (the
// fourth triangle).
Body tetrahedron(const Point3& low, float size)
{
    Body b;
    b.points = {low,
                {low[0] + size, low[1], low[2]},
                {low[0], low[1] + size, low[2]},
                {low[0], low[1], low[2] + size}};
    b.triangles = {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}};
    return facing_out(b);
}

// Writes the surface-data file of the case's parts, one surface each.
void write_parts(const std::vector<Part>& parts)
{
    std::ofstream f("QR4SD.DAT", std::ios::binary);
    f.precision(9);
    f << parts.size() << "\r\n";
    for (const Part& p : parts) {
        int entries = 0;
        for (Kind k : p.kind)
            entries += k == Kind::ENTRY ? 1 : 0;
        f << p.body.points.size() << "\r\n"
          << int(p.body.triangles.size()) - entries << "\r\n"
          << entries << "\r\n";
    }
    for (const Part& p : parts) {
        for (const Point3& x : p.body.points)
            f << x[0] << " " << x[1] << " " << x[2] << "\r\n";
        for (std::size_t j = 0; j < p.body.triangles.size(); ++j) {
            const auto& t = p.body.triangles[j];
            f << t[0] << " " << t[1] << " " << t[2] << "\r\n";
            if (p.kind[j] == Kind::ENTRY)
                f << "3\r\n";  // the stream's gas
            else
                f << "1\r\n300.\r\n0.\r\n0.\r\n" << (p.kind[j] == Kind::OUTGASSING ? p.flux : 0.0) << "\r\n";
        }
    }
}

// Sets up the case `c` with the surfaces `parts` as a new run does (set_up_case with a surface file of
// several surfaces and kinds).
void set_up_parts(const PhysicsCase& c, const std::vector<Part>& parts)
{
    clear_every_state_group();
    HEADLESS.reset();
    write_flow_data(c);
    write_parts(parts);
    READ_FLOW_DATA();
    READ_SURFACE_DATA();
    SET_DIVISIONS_AND_ELEMENTS();
    SET_UP_CELLS();
    INITIALIZE_FLOW();
}

// A point of triangle t drawn as the entry draws it, rounded to 4-byte reals.
void draw_point(int t, float P[3])
{
    const auto& S = SURFACE;
    float X[3][3];
    for (int c = 0; c < 3; ++c) {
        const int p = S.TRIANGLE(c + 1, t);
        X[c][0] = S.POINT_X(p), X[c][1] = S.POINT_Y(p), X[c][2] = S.POINT_Z(p);
    }
    const double a = random_uniform();
    float q[3];
    for (int i = 0; i < 3; ++i)
        q[i] = static_cast<float>(X[0][i] + (double(X[1][i]) - X[0][i]) * a);
    const double b = std::sqrt(random_uniform());
    for (int i = 0; i < 3; ++i)
        P[i] = static_cast<float>(X[2][i] + (double(q[i]) - X[2][i]) * b);
}

// One case: the box (m), its lattice, the stream's density (1/m^3) and the gas's scale, the surfaces.
struct ScaleCase {
    std::string name;
    double low[3], high[3];
    int divisions[3], elements[3];
    double density, fnum;
    std::vector<Part> parts;
};

// The slab 1 x 1 x 0.01 m turned `turns` times (thin along z, x, y), 3 x 3 x 1 divisions of 3 x 3 x 1
// elements, holding through its thickness: a wedge of the x-y triangle (0.4, 0.4) (0.6, 0.4) (0.4, 0.6) m
// whose three side faces outgas, with a block beside it touching its face x = 0.4 (both faces covered,
// the block's other side faces outgassing); a second wedge of (0.15, 0.15) (0.35, 0.15) (0.15, 0.35) m
// whose slanted face lets the stream's gas in. The slanted faces run across 512 and 256 scaled units,
// where the spacing of the 4-byte reals doubles (on a face x + y = constant that lies within one octave
// both coordinates round on one grid, and their sum stays exact). The wedges' and the block's ends lie on
// the slab's faces, facing out of the box: plain walls.
ScaleCase slab(int turns)
{
    const char* thin[3] = {"z", "x", "y"};
    ScaleCase c{};
    c.name = std::string("slab thin along ") + thin[turns];
    c.density = 1.0e20, c.fnum = 2.0e13;
    const double high[3] = {1.0, 1.0, 0.01};
    const int divisions[3] = {3, 3, 1};
    for (int a = 0; a < 3; ++a) {
        const int to = (a + turns) % 3;
        c.low[to] = 0.0, c.high[to] = high[a];
        c.divisions[to] = c.elements[to] = divisions[a];
    }
    // Prisms along x with the section in (y, z), turned to lie along z with it in (x, y): the ends
    // are triangles 0 and 1, the sides 2-3 (from the first section corner to the second), 4-5 (the slanted
    // face), 6-7 (from the third corner back to the first).
    const Body outgassing =
        turned(prism_along_x(0.0f, 0.01f, {{{0.4f, 0.4f}, {0.6f, 0.4f}, {0.4f, 0.6f}}}), 2);
    const Body inlet =
        turned(prism_along_x(0.0f, 0.01f, {{{0.15f, 0.15f}, {0.35f, 0.15f}, {0.15f, 0.35f}}}), 2);
    // The block's high x face (triangles 2 and 3) touches the wedge; its z faces (8 to 11) are its ends.
    const Body beside = block(0.3f, 0.4f, 0.4f, 0.6f, 0.0f, 0.01f);
    Part wedge = part(turned(outgassing, turns), Kind::OUTGASSING, {0, 1, 6, 7});
    Part touching = part(turned(beside, turns), Kind::OUTGASSING, {2, 3, 8, 9, 10, 11});
    Part entry = part(turned(inlet, turns), Kind::WALL, {0, 1});
    wedge.kind[0] = wedge.kind[1] = Kind::WALL;
    for (int t = 8; t < 12; ++t)
        touching.kind[std::size_t(t)] = Kind::WALL;
    entry.kind[4] = entry.kind[5] = Kind::ENTRY;
    c.parts = {wedge, touching, entry};
    return c;
}

// The box 0 .. L m on every axis, or `from` .. `from` + L (standing off the origin), 3 divisions of 3
// elements, a stream density of 1E18 per m^3 (a denser one's steps would move its molecules less than the
// 4-byte spacing 9000 m out), holding a tetrahedron whose faces all outgas at (0.4 .. 0.6) L from its low
// corner, a second one at (0.65 .. 0.85) L whose slanted face lets the stream's gas in, and a floor plate of
// 2 outgassing triangles on the box face y = low with an outgassing block standing on it over x, z (0.1 ..
// 0.3) L, split in halves by the plate's diagonal: each floor triangle 0.96 exposed, the block's bottom on
// the box face puts nothing in.
ScaleCase cube(double from, double L, double fnum)
{
    ScaleCase c{};
    c.name = "box " + std::to_string(int(from)) + " .. " + std::to_string(int(from + L)) + " m";
    c.density = 1.0e18, c.fnum = fnum;
    for (int a = 0; a < 3; ++a) {
        c.low[a] = from, c.high[a] = from + L;
        c.divisions[a] = c.elements[a] = 3;
    }
    auto at = [from, L](double f) { return static_cast<float>(from + f * L); };
    Part tetra = part(tetrahedron({at(0.4), at(0.4), at(0.4)}, float(0.2 * L)), Kind::OUTGASSING);
    Part inlet = part(tetrahedron({at(0.65), at(0.65), at(0.65)}, float(0.2 * L)), Kind::WALL);
    inlet.kind[3] = Kind::ENTRY;
    Part floor = part(plate(1, at(0.0), {at(0.0), at(0.0), at(0.0)}, {at(1.0), at(1.0), at(1.0)}, true, 1),
                      Kind::OUTGASSING);
    floor.exposed = {0.96, 0.96};
    Part standing =
        part(block(at(0.1), at(0.3), at(0.0), at(0.2), at(0.1), at(0.3)), Kind::OUTGASSING, {4, 5});
    // The floor and the block outgas a hundredth of the tetrahedron's flux, so that its faces put in most
    // of the gas.
    floor.flux = standing.flux = OUTGAS_FLUX / 100.0;
    c.parts = {tetra, inlet, floor, standing};
    return c;
}

// The box of a case with argon at rest as its stream (the gas of the flow-entry faces, at 300 K), planes
// of symmetry all round, empty at the start.
PhysicsCase scale_case(const ScaleCase& k)
{
    PhysicsCase c;
    for (int a = 0; a < 3; ++a) {
        c.low[a] = k.low[a], c.high[a] = k.high[a];
        c.divisions[a] = k.divisions[a], c.elements[a] = k.elements[a];
    }
    c.initial_state = 0;
    c.density = k.density;
    c.fnum = k.fnum;
    c.mnm = 20000;
    c.digits = 9;
    return c;
}

// Fault: a point drawn on an outgassing or flow-entry triangle was judged by its own 4-byte coordinates
// against the line's crossing of the triangle with the 1E-5 tolerance alone; drawn on a slanted face 500
// scaled units out (the slab's 0.5 m, a 1 km box's 500 m) it lies up to 6E-5 off the face, and where that
// rounding put it below the face it read the body's inside: "covered", and no molecule. A quarter of each
// slanted face's points read covered (89 to 125 of 400 on the slab's outgassing wedge and inlet, 105 on
// the tetrahedron's slanted face in the 1 km box, 51 on the slanted inlet there), and the slab put in 1987
// molecules where 2438 were due, the 1 km box 2758 of 3036, the 10 km box 2993 of 3202.
// Now the point is judged where the triangle's plane meets its line, with a tolerance of a few 4-byte
// spacings there: each triangle that nothing covers puts in its whole rate, one that a body covers none,
// and one partly covered its exposed share.
TEST_F(CoveredFacesAtScale, SlantedFacesPutInTheirWholeRateAtEveryScale)
{
    const std::vector<ScaleCase> cases = {slab(0),
                                          slab(1),
                                          slab(2),
                                          cube(0.0, 1000.0, 6.0e20),
                                          cube(0.0, 10000.0, 6.0e22),
                                          cube(9000.0, 1000.0, 6.0e20)};
    for (const ScaleCase& k : cases) {
        set_up_parts(scale_case(k), k.parts);
        const auto& S = SURFACE;
        std::vector<double> exposed, rate(std::size_t(S.TRIANGLE_COUNT + 1), 0.0);
        exposed.push_back(0.0);
        for (const Part& p : k.parts)
            exposed.insert(exposed.end(), p.exposed.begin(), p.exposed.end());
        for (int j = 1; j <= S.SOLID_TRIANGLE_COUNT; ++j)
            rate[std::size_t(S.SOLID_TRIANGLE(1, j))] = S.SOLID_SPECIES_PROPERTIES(2, 1, j);
        for (int e = 1; e <= S.ENTRY_TRIANGLE_COUNT; ++e)
            rate[std::size_t(S.ENTRY_TRIANGLE(e))] = S.ENTRY_SPECIES_PROPERTIES(2, 1, e);

        // Each triangle's points: none covered where nothing covers it, all where a body does, binomial
        // about the covered share between.
        constexpr int DRAWS = 400;
        begin_cover_checks();
        for (int t = 1; t <= S.TRIANGLE_COUNT; ++t) {
            const double p = exposed[std::size_t(t)];
            if (triangle_faces_out_of_box(t)) {
                EXPECT_EQ(p, 0.0) << k.name << ", triangle " << t << " faces out of the box";
                continue;
            }
            int covered = 0;
            for (int d = 0; d < DRAWS; ++d) {
                float P[3];
                draw_point(t, P);
                covered += triangle_point_covered(t, P) ? 1 : 0;
            }
            EXPECT_NEAR(covered, DRAWS * (1.0 - p), 4.0 * std::sqrt(DRAWS * p * (1.0 - p)))
                << k.name << ", triangle " << t << ": " << covered << " of " << DRAWS << " points covered";
        }

        // A run: each triangle's due is its rate times the time (to the one molecule it carries), of which
        // its exposed share is put in (binomial).
        const double start = RUN.TIME;
        PhaseRun r;
        double due = 0.0, expected = 0.0, variance = 0.0;
        while (due < 3000.0 && r.passes < 2000) {
            r.run(1);
            due = expected = variance = 0.0;
            for (int t = 1; t <= S.TRIANGLE_COUNT; ++t) {
                const double n = rate[std::size_t(t)] * (RUN.TIME - start), p = exposed[std::size_t(t)];
                due += n, expected += n * p, variance += n * p * (1.0 - p);
            }
        }
        std::printf("%s: %.0f molecules put in, %.0f expected of %.0f due in %d passes\n", k.name.c_str(),
                    RUN.ENTRY_COUNT, expected, due, r.passes);
        ASSERT_GT(expected, 2000.0) << k.name;
        EXPECT_NEAR(RUN.ENTRY_COUNT, expected, 4.0 * std::sqrt(variance) + S.TRIANGLE_COUNT) << k.name;
        EXPECT_EQ(RUN.ROUNDOFF_COUNT, 0) << k.name;
    }
}

// The box from x0 to x0 + 2 m along x, 1 x 1 m across, of 4 x 2 x 2 divisions of 5 elements, empty at the
// start; argon at 1E20 per m^3 and 300 K streaming into it at 300 m/s through side 1 (min x), side 2 a
// vacuum, planes of symmetry elsewhere, FNUM 2.5E15. On side 1 a wall plate of cells x cells squares facing
// into the box, `at` m in from the face at y = 0 and rising `rise` m more to y = 1 m; with `hole`, the
// squares within y, z 0.3 .. 0.7 m left out.
PhysicsCase plated_side_case(double x0, double at, double rise, int cells, bool hole)
{
    PhysicsCase c;
    c.low[0] = x0, c.high[0] = x0 + 2.0, c.high[1] = 1.0, c.high[2] = 1.0;
    c.divisions[0] = 4, c.divisions[1] = 2, c.divisions[2] = 2;
    for (int& e : c.elements)
        e = 5;
    c.velocity[0] = 300.0;
    c.codes[0] = 3, c.codes[1] = 4;
    c.initial_state = 0;
    c.fnum = 2.5e15;
    c.digits = 12;
    c.body = true;
    const Body whole = plate(0, float(x0 + at), {float(x0), 0.0f, 0.0f}, {float(x0), 1.0f, 1.0f}, true, cells,
                             {0.0f, float(rise), 0.0f});
    c.shape.points = whole.points;
    for (const auto& t : whole.triangles) {
        double y = 0.0, z = 0.0;
        for (int p : t)
            y += whole.points[std::size_t(p - 1)][1] / 3.0, z += whole.points[std::size_t(p - 1)][2] / 3.0;
        if (!(hole && y > 0.3 && y < 0.7 && z > 0.3 && z < 0.7))
            c.shape.triangles.push_back(t);
    }
    return c;
}

// Fault: a triangle was taken to lie on a stream side only where all three of its corners lay within the
// tolerance of the face, and an entrant under the part of a plate that lay within it started there, in
// front of the plate's plane, its move not meeting the plate: a plate of 8 triangles over the whole face,
// rising from the face at y = 0 to 2 micrometres at y = 1 m, let 708 of the 1421 molecules due in within
// 60 passes where the same plate flat on the face let none in (rising to 10 micrometres: 137, to 100: 10;
// 100 m out, rising to 20 micrometres: 948, to 200: 31), and a plate rising to 1 micrometre with a hole
// of 0.16 of the face let 349 in for 227.
// Now a face point is covered where a triangle over it lies within the reach of the face at that point;
// under a plate farther off the entrant is judged behind the plate and taken back. No gas passes a
// plate over the side, near the origin or far from it, and an opening admits its share.
TEST_F(CoveredFacesAtScale, PlateOverAStreamSideAdmitsNoGasWhereverItLiesWithinTheFaceTolerance)
{
    struct PlateCase {
        const char* name;
        double x0, at, rise;  // m
        int cells;
        bool hole;
        double open;  // the share of the face that the plate leaves open
    };
    const PlateCase cases[] = {
        {"flat on the face", 0.0, 0.0, 0.0, 2, false, 0.0},
        {"flat 10 micrometres in", 0.0, 1.0e-5, 0.0, 2, false, 0.0},
        {"rising to 2 micrometres", 0.0, 0.0, 2.0e-6, 2, false, 0.0},
        {"rising to 10 micrometres", 0.0, 0.0, 1.0e-5, 2, false, 0.0},
        {"rising to 100 micrometres", 0.0, 0.0, 1.0e-4, 2, false, 0.0},
        {"rising to 1 micrometre, a hole y, z 0.3-0.7", 0.0, 0.0, 1.0e-6, 10, true, 0.16},
        {"100 m out, rising to 20 micrometres", 100.0, 0.0, 2.0e-5, 2, false, 0.0},
        {"100 m out, rising to 200 micrometres", 100.0, 0.0, 2.0e-4, 2, false, 0.0},
        {"100 m out, flat on the face, a hole", 100.0, 0.0, 0.0, 10, true, 0.16},
    };
    constexpr int PASSES = 60;
    for (const PlateCase& k : cases) {
        set_up_case(plated_side_case(k.x0, k.at, k.rise, k.cells, k.hole));
        const double rate = entry_rates().sides[0];  // the whole face's
        const double start = RUN.TIME;
        // The molecules that the entry adds to the store (the entry count also counts those it takes back).
        int admitted = 0;
        for (int pass = 1; pass <= PASSES; ++pass) {
            RUN.TIME += RUN.DTM;
            MOVE_MOLECULES();
            const int before = MOLECULES.NM;
            ENTER_MOLECULES();
            admitted += MOLECULES.NM - before;
            index_molecules_in_cell_order();
        }
        const double due = rate * (RUN.TIME - start);
        const double expected = due * k.open, sigma = std::sqrt(due * k.open * (1.0 - k.open));
        std::printf("%s: %d admitted, %.0f expected of %.0f due\n", k.name, admitted, expected, due);
        ASSERT_GT(due, 1000.0) << k.name;
        if (k.open == 0.0)
            EXPECT_EQ(admitted, 0) << k.name;
        else  // to the one molecule each face division and species carries
            EXPECT_NEAR(admitted, expected, 4.0 * sigma + BOX.division_faces(1)) << k.name;
    }
}

// The box 1 m on every axis of 2 x 2 x 2 divisions of 5 elements, empty at the start, argon at rest of
// `density` per m^3 as the stream (the gas of flow-entry faces), FNUM `fnum`; a strip on the floor z = 0,
// x 0.24999 .. 0.25001 m, y 0.35 .. 0.55 m, facing into the box, outgassing 1E-2 kg/(m^2 s) or letting
// the stream's gas in, under a block x 0.25 .. 0.45, y 0.35 .. 0.55, z 0.1 .. 0.3 m floating over it
// whose face x = 0.25 m has its top corners at x = `top` m: parallel to z only up to the rounding of
// 4-byte reals, as an exported or turned mesh gives it. Nothing covers the strip.
std::vector<Part> strip_under_block(Kind kind, float top)
{
    Body strip;
    strip.points = {
        {0.24999f, 0.35f, 0.0f}, {0.25001f, 0.35f, 0.0f}, {0.24999f, 0.55f, 0.0f}, {0.25001f, 0.55f, 0.0f}};
    strip.triangles = {{1, 2, 4}, {1, 4, 3}};
    Body over = block(0.25f, 0.45f, 0.35f, 0.55f, 0.1f, 0.3f);
    over.points[4][0] = over.points[6][0] = top;  // the corners x0, y0 and y1, z1
    Part outgassing = part(strip, kind);
    outgassing.flux = 1.0e-2;
    return {outgassing, part(over, Kind::WALL)};
}

// Fault: the lines that tell whether a drawn point of an outgassing or flow-entry face lies under a body
// lowered their anchor whenever one line read a stretch below the gas's depth, once per drawn point, for
// the rest of the run. A line through a point of the strip at x = 0.25 m lies in the plane of the
// block's leaning face, passes inside the block at one end and outside it at the other, and reads -1
// there: the first such point lowered the anchor, and every later point of every face read covered. The
// strip put in 642, 645 and 651 molecules by the first three outputs of 400 passes where 3258, 6874 and
// 10318 were due (as with the face exact). Now the run's lines hold the region that the set-up settled.
TEST_F(CoveredFacesAtScale, FacesUnderANearlyParallelFacePutInTheirWholeRateForTheWholeRun)
{
    struct StripCase {
        const char* name;
        Kind kind;
        float top;  // the top of the block's face x = 0.25 m
    };
    const float out_one = std::nextafter(0.25f, 1.0f), out_two = std::nextafter(out_one, 1.0f);
    const StripCase cases[] = {
        {"outgassing, the face exact", Kind::OUTGASSING, 0.25f},
        {"outgassing, the face leaning out one spacing", Kind::OUTGASSING, out_one},
        {"outgassing, the face leaning out two spacings", Kind::OUTGASSING, out_two},
        {"outgassing, the face leaning in one spacing", Kind::OUTGASSING, std::nextafter(0.25f, 0.0f)},
        {"flow entry, the face exact", Kind::ENTRY, 0.25f},
        {"flow entry, the face leaning out one spacing", Kind::ENTRY, out_one},
        {"flow entry, the face leaning out two spacings", Kind::ENTRY, out_two},
    };
    for (const StripCase& k : cases) {
        ScaleCase box{};
        box.name = k.name;
        for (int a = 0; a < 3; ++a) {
            box.low[a] = 0.0, box.high[a] = 1.0;
            box.divisions[a] = 2, box.elements[a] = 5;
        }
        // Some 10 molecules a pass from either kind of strip.
        box.density = 1.0e20;
        box.fnum = k.kind == Kind::ENTRY ? 1.0e9 : 1.0e10;
        set_up_parts(scale_case(box), strip_under_block(k.kind, k.top));
        const auto& S = SURFACE;
        double rate = 0.0;  // the strip's, simulated molecules per unit time
        for (int j = 1; j <= S.SOLID_TRIANGLE_COUNT; ++j)
            rate += S.SOLID_SPECIES_PROPERTIES(2, 1, j);
        for (int e = 1; e <= S.ENTRY_TRIANGLE_COUNT; ++e)
            rate += S.ENTRY_SPECIES_PROPERTIES(2, 1, e);
        // Thousands of points drawn on the strip, each read by the lines: all of it is exposed.
        const double start = RUN.TIME;
        PhaseRun r;
        while (rate * (RUN.TIME - start) < 3000.0 && r.passes < 2000)
            r.run(10);
        const double due = rate * (RUN.TIME - start);
        std::printf("%s: %.0f molecules put in of %.0f due in %d passes\n", k.name, RUN.ENTRY_COUNT, due,
                    r.passes);
        ASSERT_GT(due, 3000.0) << k.name;
        EXPECT_NEAR(RUN.ENTRY_COUNT, due, 4.0 * std::sqrt(due) + S.TRIANGLE_COUNT) << k.name;
        EXPECT_EQ(RUN.ROUNDOFF_COUNT, 0) << k.name;
    }
}

}  // namespace
