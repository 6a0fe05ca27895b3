// A stream along the axis on which the box stands far from the origin. Its molecules travel with it
// there, and the 4-byte positions round each travel to a whole number of spacings: where the travel spans
// many spacings the stream carries its molecules as at the origin, though the spacing is wider than its
// thermal move (the readers' move-resolution rule reads the case, move_resolution); where it spans a few
// spacings of a cold stream, every molecule's travel rounds alike and the stream's transport is out by up
// to half a spacing a move (the rule refuses the case). Each case runs far out and at the origin; a case
// the flow-data reader refuses is read at the origin and its box moved out before it is set up.
#include "tests/kernel_physics/physics_case.h"

#include "tests/kernel_physics/run_folder.h"

#include "app/state/case_ranges.h"
#include "base/fatal.h"
#include "base/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <cmath>
#include <numbers>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using FarStream = KernelRunTest;

// Sets up case c as set_up_case does, with its box and its body moved `offset` m along `axis` after the
// flow and surface data are read at the origin: past the readers' move-resolution rule, which refuses
// some such cases. The points of the body are moved as the box's limits are, to the 4-byte reals there.
void set_up_moved_case(const PhysicsCase& c, int axis, double offset)
{
    clear_every_state_group();
    HEADLESS.reset();
    write_flow_data(c);
    READ_FLOW_DATA();
    write_surface_data(c);
    READ_SURFACE_DATA();
    const double shift = offset * BOX.SCALE_FACTOR;
    float* const limits[3][2] = {{&BOX.XMIN, &BOX.XMAX}, {&BOX.YMIN, &BOX.YMAX}, {&BOX.ZMIN, &BOX.ZMAX}};
    for (float* limit : limits[axis])
        *limit = static_cast<float>(double(*limit) + shift);
    Array<float, 1>* const points[3] = {&SURFACE.POINT_X, &SURFACE.POINT_Y, &SURFACE.POINT_Z};
    for (int p = 1; p <= SURFACE.POINT_COUNT; ++p)
        (*points[axis])(p) = static_cast<float>(double((*points[axis])(p)) + shift);
    SET_DIVISIONS_AND_ELEMENTS();
    SET_UP_CELLS();
    INITIALIZE_FLOW();
}

// The refusal's message of what `read` does, or "" where it stops on nothing.
std::string refusal_in(const std::function<void()>& read)
{
    set_fatal_handler([](const std::string& m) { throw std::runtime_error(m); });
    try {
        read();
    } catch (const std::runtime_error& stop) {
        set_fatal_handler(nullptr);
        unit_close(UNIT_DATA);  // left open by the reader's stop
        unit_close(UNIT_SUMMARY);
        return stop.what();
    }
    set_fatal_handler(nullptr);
    return "";
}

// How far case c goes through the readers: its flow data, then its surface data, then its set-up.
enum class Through {
    FLOW_DATA,
    SURFACE_DATA,
    SET_UP
};

// Case c through the readers as far as `through`: the refusal's message, or "" where it is read.
std::string refusal_of(const PhysicsCase& c, Through through = Through::SET_UP)
{
    return refusal_in([&] {
        if (through == Through::SET_UP) {
            set_up_case(c);
            return;
        }
        clear_every_state_group();
        write_flow_data(c);
        READ_FLOW_DATA();
        if (through == Through::SURFACE_DATA) {
            write_surface_data(c);
            READ_SURFACE_DATA();
        }
    });
}

// The mean of batch means and its standard error.
struct Mean {
    double mean = 0, se = 0;
};
Mean mean_of(const std::vector<double>& v)
{
    Mean m;
    for (double x : v)
        m.mean += x;
    m.mean /= v.size();
    double var = 0;
    for (double x : v)
        var += (x - m.mean) * (x - m.mean);
    m.se = std::sqrt(var / (v.size() - 1) / v.size());
    return m;
}

// ---- A plate across the stream.

// Nitrogen streaming along `axis` through a box `length` m long along it and 0.4 m across, divisions of
// 10 elements of 1 cm, 10 a metre along it and 4 across; it enters at the lower side of that axis and
// leaves at the upper one into a vacuum, planes of symmetry elsewhere, the stream filling the box at the
// start. A diffuse plate at 300 K, 0.2 x 0.2 m across the stream and 2 cm thick, stands 0.5 m along.
PhysicsCase plate_case(int axis, double temperature, double speed, double length = 1.0)
{
    PhysicsCase c;
    for (int d = 0; d < 3; ++d) {
        c.high[d] = 0.4;
        c.divisions[d] = 4;
        c.elements[d] = 10;
        c.body_low[d] = 0.1;
        c.body_high[d] = 0.3;
    }
    c.high[axis] = length;
    c.divisions[axis] = int(std::lround(10.0 * length));
    c.body_low[axis] = 0.5;
    c.body_high[axis] = 0.52;
    c.diameter = 3.5e-10;
    c.omega = 0.75;
    c.mass = 4.65e-26;
    c.rotation = 2;
    c.density = 1.0e20;  // a mean free path of 2 cm at 200 K
    c.temperature = temperature;
    c.velocity[axis] = speed;
    c.codes[2 * axis] = BOUNDARY_STREAM;
    c.codes[2 * axis + 1] = BOUNDARY_VACUUM;
    c.fnum = 3.2e15 * length;  // 5000 molecules in the stream, 7500 with the plate
    c.ref_time = 1.0e-5;
    c.output_interval = 1.0;
    c.samples_per_output = 5;
    c.steady_after = 3;
    c.mnm = 100000;
    c.body = true;
    c.wall_temperature = 300.0;
    return c;
}

// The plate case of the readers' table and of the runs: along x, `offset` m out, its walls at `wall` K.
PhysicsCase far_plate(double offset, double wall)
{
    PhysicsCase c = plate_case(0, 200.0, 7500.0);
    c.low[0] += offset;
    c.high[0] += offset;
    c.body_low[0] += offset;
    c.body_high[0] += offset;
    c.wall_temperature = wall;
    return c;
}

// The surface hits of the plate per unit time (real seconds) over the later passes, as batch means. A
// pass whose output started a new sample is left out with its time.
Mean plate_hits()
{
    PhaseRun run;
    run.run(300);  // a transit of the box
    const auto total = [] {
        double hits = 0;
        for (int t = 1; t <= SURFACE.TRIANGLE_COUNT; ++t)
            hits += SAMPLES.SURF_SAMPLE(1, t, 1);
        return hits;
    };
    std::vector<double> rate;
    for (int b = 0; b < 8; ++b) {
        double hits = 0, time = 0, last = total();
        float start = SAMPLES.SAMPLE_START_TIME;
        run.run(100, [&](int) {
            const double now = total();
            if (SAMPLES.SAMPLE_START_TIME == start) {
                hits += now - last;
                time += RUN.DTM / BOX.SCALE_FACTOR;
            }
            last = now;
            start = SAMPLES.SAMPLE_START_TIME;
        });
        rate.push_back(hits / time);
    }
    return mean_of(rate);
}

// The gas that the plate's walls re-emit at their own temperature is not the stream's: where the box
// stands 3000 m out along the stream, the stream carries its own molecules past the plate as at the
// origin, but the walls' gas at 30 K moves 0.11 of a spacing in the least step, rounds back onto the
// wall and stays there, and the plate took 17 % fewer hits than at the origin (6000 passes). The readers
// now refuse that case (ReadersBoundTheGasOfTheWallsFarOut); run past them, its hits are short of the
// origin's beyond the noise, and 39 m out, where the readers read it (13.7 spacings at its far limit,
// 40 m), they are the origin's. Before, the readers read the plate 3000 m out, whose drag and gas ahead of
// the plate were the origin's though its hits were not. Half the molecules (FNUM x 2) and a fifth of the
// passes of a 6000-pass run: the difference stands out at once.
TEST_F(FarStream, WallGasFarOutIsReadOnlyWhereThePlateTakesTheOriginsHits)
{
    const auto run_case = [](double offset, bool past_readers) {
        PhysicsCase c = far_plate(past_readers ? 0.0 : offset, 30.0);
        c.fnum *= 2.0;
        c.mnm = 40000;
        if (past_readers) {
            EXPECT_NE(refusal_of(far_plate(offset, 30.0)), "") << "the readers read the case";
            set_up_moved_case(c, 0, offset);
        } else if (const std::string refusal = refusal_of(c); !refusal.empty()) {
            ADD_FAILURE() << refusal;
            return Mean{};
        }
        return plate_hits();
    };
    const Mean origin = run_case(0.0, false);
    const Mean near = run_case(39.0, false);
    const Mean far = run_case(3000.0, true);
    std::printf("plate hits per s: origin %.4g +- %.2g, 39 m out %.4g +- %.2g, 3000 m out %.4g +- %.2g\n",
                origin.mean, origin.se, near.mean, near.se, far.mean, far.se);
    EXPECT_NEAR(near.mean, origin.mean, 4.0 * std::hypot(near.se, origin.se));
    // The noise band, under 12 % of the hits (some 9 %), shows the 17 % of the plate 3000 m out.
    EXPECT_LT(4.0 * std::hypot(far.se, origin.se), 0.12 * origin.mean);
    EXPECT_LT(far.mean, origin.mean - 4.0 * std::hypot(far.se, origin.se));
}

// The readers on the plate case along x with walls at 30, 300 and 3000 K, 40 m to 3000 m out: the gas
// the walls re-emit at their temperature must move SURFACE_MOVE_SPACINGS_LEAST spacings in the least
// step, an element's transit at 7500 m/s over 6, 0.22 us (q spacings, from the mean thermal speed; the
// scale factor is 1.5625, the box 1 m long): read 39 m out at 30 K (q 13.7 at XMAX, 40 m) but not 40 m
// (6.9 at 41 m, past 64 scaled units) or 80 m (6.9); 80 m out at 300 K (21.7)
// but not 100 m (10.8); 300 m out at 3000 K (17.1) but not 1000 m (4.3); none 3000 m out (0.11, 0.34,
// 1.07). A wall that reflects every molecule specularly and outgasses nothing re-emits no gas: read 3000
// m out at 30 K. The refusal names the wall's temperature and its line, the far limit, the share of the
// wall's gas that stays on it and how near the origin the case is read. Before, the readers read every
// one of them.
TEST_F(FarStream, ReadersBoundTheGasOfTheWallsFarOut)
{
    struct Row {
        double wall, offset;
        bool specular, refused;
        const char* within;  // the distance the refusal names
    } rows[] = {
        {30.0, 39.0, false, false, ""},          {30.0, 40.0, false, true, "40.96"},
        {30.0, 80.0, false, true, "40.96"},      {300.0, 80.0, false, false, ""},
        {300.0, 100.0, false, true, "81.92"},    {3000.0, 300.0, false, false, ""},
        {3000.0, 1000.0, false, true, "327.68"}, {30.0, 3000.0, false, true, "40.96"},
        {300.0, 3000.0, false, true, "81.92"},   {3000.0, 3000.0, false, true, "327.68"},
        {30.0, 3000.0, true, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.wall) + " K, " + std::to_string(row.offset) + " m out" +
                     (row.specular ? ", specular" : ""));
        const PhysicsCase c = far_plate(row.offset, row.wall);
        const std::string refusal = !row.specular ? refusal_of(c, Through::SURFACE_DATA) : refusal_in([&] {
            clear_every_state_group();
            write_flow_data(c);
            READ_FLOW_DATA();
            write_surface_data(c);
            // Every triangle's specular fraction (item 9, after its temperature) 1.
            std::ifstream in("QR4SD.DAT", std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            in.close();
            const std::string diffuse = "\r\n30\r\n0.\r\n";
            for (std::size_t at = text.find(diffuse); at != std::string::npos; at = text.find(diffuse, at))
                text.replace(at, diffuse.size(), "\r\n30\r\n1.\r\n");
            std::ofstream("QR4SD.DAT", std::ios::binary) << text;
            READ_SURFACE_DATA();
            EXPECT_EQ(SURFACE.SOLID_PROPERTIES(2, 12), 1.0f);
        });
        EXPECT_EQ(refusal.empty(), !row.refused) << refusal;
        if (!row.refused)
            continue;
        for (const std::string& piece :
             {std::string("QR4SD.DAT item 8 (surface temperature of triangle 1 of surface 1): value ") +
                  value_text(float(row.wall)) + ": the gas the wall re-emits and outgasses at ",
              std::string("QR4TD.DAT item 2 (XMAX) = ") + value_text(float(row.offset + 1.0)),
              std::string(" % moves less than half a spacing off it in a step, rounds back onto it"),
              "the same case is read with every limit of the box within " + std::string(row.within) +
                  " m of the origin",
              std::string(", line 15")})
            EXPECT_NE(refusal.find(piece), std::string::npos) << piece << "\nin: " << refusal;
    }
}

// The flow-data reader on the streams of plate_case along each axis, off the origin along it only: the
// stream's travel in a move against the spacing there. Read: 200 K at 7500 m/s 1000 m and 3000 m out along
// x, y or z (at 3000 m 10.7 spacings, rounded by 2.9 %, root mean square); a 1 K stream at 1E4 m/s 100 m
// and 1000 m out (42.7 spacings, 1.1 %). Refused: the 200 K stream 10 times denser, whose mean free path
// sets a first step of 123 ns (5.9 spacings, 6.2 %), and the 1 K stream 3000 m out (10.7 spacings, its
// thermal spread a fiftieth of one: 4.6 %). Before, the rule took the thermal move across the stream
// along its own axis too, and refused every one of them but the 200 K stream 1000 m out.
TEST_F(FarStream, ReadersReadAStreamWhoseTravelAlongTheFarAxisRoundsAsAtTheOrigin)
{
    struct Row {
        int axis;
        double temperature, speed, density, offset;
        bool refused;
    } rows[] = {
        {0, 200.0, 7500.0, 1.0e20, 3000.0, false}, {1, 200.0, 7500.0, 1.0e20, 3000.0, false},
        {2, 200.0, 7500.0, 1.0e20, 3000.0, false}, {0, 200.0, 7500.0, 1.0e21, 3000.0, true},
        {0, 200.0, 7500.0, 1.0e20, 1000.0, false}, {0, 1.0, 1.0e4, 1.0e20, 100.0, false},
        {0, 1.0, 1.0e4, 1.0e20, 1000.0, false},    {0, 1.0, 1.0e4, 1.0e20, 3000.0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.temperature) + " K, " + std::to_string(row.density) + " per m^3, " +
                     "xyz"[row.axis] + " " + std::to_string(row.offset) + " m out");
        PhysicsCase c = plate_case(row.axis, row.temperature, row.speed);
        c.density = row.density;
        c.fnum = row.density * 0.16 / 5000.0;
        c.low[row.axis] += row.offset;
        c.high[row.axis] += row.offset;
        const std::string refusal = refusal_of(c, Through::FLOW_DATA);
        EXPECT_EQ(refusal.empty(), !row.refused) << refusal;
        if (row.refused) {
            const std::string limit = std::string("QR4TD.DAT item ") + "246"[row.axis] + " (" +
                                      "XYZ"[row.axis] + "MAX): value " + value_text(float(c.high[row.axis]));
            EXPECT_EQ(refusal.rfind(limit, 0), 0u) << refusal;
            EXPECT_NE(refusal.find(std::string("and the stream's own travel along ") + "xyz"[row.axis]),
                      std::string::npos)
                << refusal;
        }
    }
}

// The cells of a set-up: for every element in turn, its cell, and that cell's node and volume as
// offsets from the box's lower corner and in m^3 (unscaled).
struct CellMap {
    std::vector<int> cell;
    std::vector<double> node, volume;
};

CellMap cell_map()
{
    CellMap map;
    const double sf = BOX.SCALE_FACTOR;
    const double low[3] = {BOX.XMIN, BOX.YMIN, BOX.ZMIN};
    for (int iz = 1; iz <= BOX.DIVISIONS_Z; ++iz)
        for (int iy = 1; iy <= BOX.DIVISIONS_Y; ++iy)
            for (int ix = 1; ix <= BOX.DIVISIONS_X; ++ix)
                for (int ez = 1; ez <= BOX.ELEMENTS_PER_DIVISION_Z; ++ez)
                    for (int ey = 1; ey <= BOX.ELEMENTS_PER_DIVISION_Y; ++ey)
                        for (int ex = 1; ex <= BOX.ELEMENTS_PER_DIVISION_X; ++ex)
                            map.cell.push_back(DIVISIONS.ELEMENT_CELL(iz, iy, ix, ez, ey, ex));
    for (int c = 1; c <= CELLS.CELL_COUNT; ++c) {
        for (int a = 0; a < 3; ++a)
            map.node.push_back((double(CELLS.CELL_DATA(CELL_NODE_X + a, c)) - low[a]) / sf);
        map.volume.push_back(CELLS.CELL_DATA(CELL_VOLUME, c) / (sf * sf * sf));
    }
    return map;
}

// The plate's cells far out are those of the same box at the origin: every node lies where it lies at
// the origin within a spacing of the far limit, and every cell holds the volume it holds there, the
// cells of the plate's faces among them, within a layer of sub-elements over a face. Along x 100 m and
// 3000 m out and 3000 m below the origin (where the front face's nodes lay inside the plate), along y
// 3000 m out, in a box 0.6 m long along the stream (96000 elements: a set-up of the 160000 of the box
// 1 m long cost half a minute in the sanitized build). The case is moved past the readers, which refuse
// its walls' gas so far out. Before, a triangle's node was its corners' sum weighted by the 4-byte third, a
// millionth short of 1/3, which put it a millionth of its distance from the origin toward it: from 100 m out
// the nodes of the plate's rear face lay inside the plate, hidden from every element behind it, and its two
// cells held no volume; the wake's elements joined the cells of the divisions behind (2174 of the 160000
// elements joined another cell 100 m out, 2514 at 3000 m, where the nodes lay 3 mm off); 3000 m below the
// origin the front face's cells held none.
TEST_F(FarStream, PlateCellsFarOutAreThoseAtTheOrigin)
{
    constexpr double CELLS_LENGTH = 0.6;
    struct Row {
        int axis;
        double offset;
    };
    CellMap origin[2];
    for (const int axis : {0, 1}) {
        set_up_moved_case(plate_case(axis, 200.0, 7500.0, CELLS_LENGTH), axis, 0.0);
        origin[axis] = cell_map();
    }
    for (const Row row : {Row{0, 100.0}, Row{0, 3000.0}, Row{0, -3000.0}, Row{1, 3000.0}}) {
        SCOPED_TRACE(std::string("xyz").substr(row.axis, 1) + " " + std::to_string(row.offset) + " m out");
        set_up_moved_case(plate_case(row.axis, 200.0, 7500.0, CELLS_LENGTH), row.axis, row.offset);
        const CellMap far = cell_map();
        const CellMap& at_origin = origin[row.axis];
        ASSERT_EQ(far.cell.size(), at_origin.cell.size());
        ASSERT_EQ(far.volume.size(), at_origin.volume.size());
        // The plate's faces are rounded to the far spacing, and the elements they cut hold a flow volume
        // of whole sub-elements (a tenth of an element, 1 mm, across the face): along y 3000 m out 404
        // elements at the rear face are in the flow where they are not at the origin, or the reverse.
        int moved = 0;
        for (size_t e = 0; e < far.cell.size(); ++e)
            moved += far.cell[e] != at_origin.cell[e];
        std::printf("%c %g m out: %d of %zu elements join another cell than at the origin\n", "xyz"[row.axis],
                    row.offset, moved, far.cell.size());
        const float limits[3][2] = {{BOX.XMIN, BOX.XMAX}, {BOX.YMIN, BOX.YMAX}, {BOX.ZMIN, BOX.ZMAX}};
        const double spacing =
            element_resolution(limits[row.axis][0], limits[row.axis][1], 1.0).spacing / BOX.SCALE_FACTOR;
        // A cell's volume may differ by a layer of sub-elements over the face it holds, 0.2 x 0.2 m.
        const double face_layer = 0.2 * 0.2 * 0.1 * 0.01;
        for (size_t c = 0; c < far.volume.size(); ++c) {
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(far.node[3 * c + a], at_origin.node[3 * c + a], spacing)
                    << "node of cell " << c + 1 << " along "
                    << "xyz"[a];
            EXPECT_NEAR(far.volume[c], at_origin.volume[c], face_layer) << "cell " << c + 1;
        }
        // The plate's 12 triangles are the first cells: each holds flow volume.
        for (int c = 0; c < 12; ++c)
            EXPECT_GT(far.volume[c], 0.0) << "cell of triangle " << c + 1;
    }
}

// ---- A cold stream whose travel spans a few spacings.

// Nitrogen at 1 K streaming at 1E4 m/s along x through a box 0.2 x 0.04 x 0.04 m, 20 divisions of one
// element of 1 cm along x (so that every cell is one element), entering at side 1 into a vacuum at
// side 2, planes of symmetry elsewhere, the stream filling the box at the start, continuous indexing.
// No output within the run: the cells keep their first step, half the initial DTM, 0.02 of an x
// division's transit, 20 ns: a travel of 0.4 mm in a move.
PhysicsCase cold_case(double offset)
{
    PhysicsCase c;
    c.low[0] = offset;
    c.high[0] = offset + 0.2;
    c.high[1] = c.high[2] = 0.04;
    c.divisions[0] = 20;
    c.divisions[1] = c.divisions[2] = 1;
    for (int& e : c.elements)
        e = 1;
    c.diameter = 3.5e-10;
    c.omega = 0.75;
    c.mass = 4.65e-26;
    c.rotation = 2;
    c.density = 1.0e20;
    c.temperature = 1.0;
    c.velocity[0] = 1.0e4;
    c.codes[0] = BOUNDARY_STREAM;
    c.codes[1] = BOUNDARY_VACUUM;
    c.fnum = 6.4e12;  // 5000 molecules
    c.ref_time = 1.0e-5;
    c.output_interval = 1.0e3;
    c.mnm = 40000;
    c.index_mode = 1;
    return c;
}

// Over the later passes: the molecules in the box, and their travel along x per unit time over the
// stream's speed (of the molecules that neither collided, entered nor left in a pass: their velocity and
// slot unchanged), as batch means.
struct ColdRun {
    Mean molecules, transport;
};

ColdRun run_cold()
{
    auto& M = MOLECULES;
    PhaseRun run;
    run.run(600);  // a transit and a fifth
    std::vector<double> molecules, transport;
    for (int b = 0; b < 4; ++b) {
        double count = 0, travel = 0, time = 0;
        constexpr int PASSES = 200;
        std::vector<float> x, u;
        for (int p = 0; p < PASSES; ++p) {
            const int NM = M.NM;
            x.resize(NM + 1);
            u.resize(NM + 1);
            for (int m = 1; m <= NM; ++m)
                x[m] = M.MOL_POS(1, m), u[m] = M.PV(1, m);
            run.run(1);
            count += M.NM;
            for (int m = 1; m <= std::min(NM, M.NM); ++m) {
                if (M.PV(1, m) != u[m])
                    continue;
                travel += double(M.MOL_POS(1, m)) - x[m];
                time += RUN.DTM * double(u[m]);
            }
        }
        molecules.push_back(count / PASSES);
        transport.push_back(travel / time);
    }
    return {mean_of(molecules), mean_of(transport)};
}

// The cold stream 100 m and 1000 m out along x against the box at the origin. At 100 m its travel in a
// move spans 51.2 spacings of 7.8 um and rounds to 51: the readers read it, and it carries its molecules
// as at the origin within the rule's thirty-second. At 1000 m it spans 6.4 spacings of 62.5 um and
// rounds to 6 for every molecule (its thermal spread is a ninetieth of a spacing): the stream travels
// 6.25 % slower and the box holds 6.7 % more gas than at the origin. The readers refuse it, naming the
// stream's travel and its rounding; run past them, its flow is that. Before, the rule compared the
// thermal move across the stream, and refused both.
TEST_F(FarStream, ColdStreamIsReadWhereItsTravelRoundsAsAtTheOrigin)
{
    const PhysicsCase origin_case = cold_case(0.0);
    ASSERT_EQ(refusal_of(origin_case), "");
    const ColdRun origin = run_cold();
    std::printf("cold stream at the origin: molecules %.1f +- %.1f, transport %.5f +- %.2g\n",
                origin.molecules.mean, origin.molecules.se, origin.transport.mean, origin.transport.se);
    EXPECT_NEAR(origin.transport.mean, 1.0, 4.0 * origin.transport.se + 1e-3);
    struct Row {
        double offset;
        bool refused;
        double travel;  // spacings in a move
    };
    for (const Row& row : {Row{100.0, false, 51.2}, Row{1000.0, true, 6.4}}) {
        SCOPED_TRACE(std::to_string(row.offset) + " m out");
        const PhysicsCase far_case = cold_case(row.offset);
        const std::string refusal = refusal_of(far_case);
        EXPECT_EQ(refusal.empty(), !row.refused) << refusal;
        if (!refusal.empty() && !row.refused)
            continue;  // nothing set up to run
        if (row.refused) {
            for (const std::string piece :
                 {"QR4TD.DAT item 2 (XMAX): value 1000.2: the 4-byte reals that hold positions lie 6.25e-05 "
                  "m "
                  "apart there",
                  "such moves round back to where they start, and the stream's own travel along x at 10000 "
                  "m/s, "
                  "4e-04 m in a move (twice the least step), rounds to whole spacings there by ",
                  " % of it (root mean square over its molecules), more than the 3.125 % that keeps its "
                  "transport along x the origin's"})
                EXPECT_NE(refusal.find(piece), std::string::npos) << piece << "\nin: " << refusal;
            set_up_moved_case(cold_case(0.0), 0, row.offset);
        }
        // The fixture: the stream's travel in a move of the readers' least step, in spacings at XMAX.
        const double spacing = element_resolution(BOX.XMIN, BOX.XMAX, 20.0).spacing;
        EXPECT_NEAR(2.0 * move_resolution(true).least_step * 1.0e4 / spacing, row.travel, 1e-4);
        const ColdRun far = run_cold();
        const double rounded = std::nearbyint(row.travel) / row.travel;
        std::printf("cold stream %g m out: molecules %.1f +- %.1f, transport %.5f +- %.2g (rounding %.5f)\n",
                    row.offset, far.molecules.mean, far.molecules.se, far.transport.mean, far.transport.se,
                    rounded);
        // Its transport is the rounded travel's, and the density follows it.
        EXPECT_NEAR(far.transport.mean, rounded, 4.0 * far.transport.se + 1e-3);
        const double ratio = far.molecules.mean / origin.molecules.mean;
        // The count hardly varies between batches (the stream enters at its rate to the molecule): a
        // thousandth at least.
        const double ratio_band = std::max(1e-3, 4.0 * ratio *
                                                     std::hypot(far.molecules.se / far.molecules.mean,
                                                                origin.molecules.se / origin.molecules.mean));
        EXPECT_NEAR(ratio, 1.0 / rounded, ratio_band);
        if (row.refused)
            EXPECT_GT(std::fabs(far.transport.mean - 1.0), STREAM_ROUNDING_MOST);
        else
            EXPECT_LE(std::fabs(far.transport.mean - 1.0), STREAM_ROUNDING_MOST);
    }
}

}  // namespace
