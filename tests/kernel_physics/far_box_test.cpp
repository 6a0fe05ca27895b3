// A box gives the same flow wherever it stands: a stream column through a small box, with each side code
// at its faces, run at the origin and shifted along x, y or z out to the offsets the flow-data reader
// accepts for its elements. Far from the origin the 4-byte reals that hold the positions lie wider apart
// than GEOMETRY_TOLERANCE, and two faults showed there:
// - a plane of symmetry put a reflected molecule at the face plus the tolerance, which rounded back onto
//   the face; the molecule was met by the face again at every sub-step, used up its sub-step budget (the
//   move cut short) and the box held 15 % more molecules than at the origin;
// - an entering molecule whose travel across its face in the time owed was less than half a spacing
//   rounded back onto the face, which removed it: the box held fewer molecules the farther it stood
//   (18 % fewer entries in a box 13105 m out), fewest next to the inflow face.
// A dense gas far out stood still: a move limited by its collisions, a fraction of the spacing of the
// 4-byte reals there, rounded back to where it started on every axis. The readers refuse such a case
// (move_resolution); a case they accept moves as it does at the origin.
#include "tests/kernel_physics/physics_case.h"

#include "tests/kernel_physics/run_folder.h"

#include "app/state/case_ranges.h"
#include "base/fatal.h"
#include "base/units.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using FarBox = KernelRunTest;

// Argon at 1E18 per m^3 (a mean free path of about 1 m: few collisions) streaming at 300 m/s along x
// through a box of 0.4 x 0.1 x 0.1 m (scale factor 100), 4 x 1 x 1 divisions of 5 x 5 x 5 elements of 2 cm;
// the stream fills the box at the start. An output interval far beyond the run: the cut-short moves
// are counted over the whole run.
PhysicsCase column_case(const int codes[6], int axis, double offset)
{
    PhysicsCase c;
    c.high[0] = 0.4;
    c.high[1] = c.high[2] = 0.1;
    c.divisions[0] = 4, c.divisions[1] = c.divisions[2] = 1;
    for (int& e : c.elements)
        e = 5;
    c.density = 1.0e18;
    c.fnum = 3.0e12;  // some 1300 molecules
    c.velocity[0] = 300.0;
    for (int s = 0; s < 6; ++s)
        c.codes[s] = codes[s];
    c.ref_time = 1.0e-5;
    c.output_interval = 1.0e4;
    c.low[axis] += offset;
    c.high[axis] += offset;
    return c;
}

// The molecule count over the run's later passes, and the molecules within the first element next to
// the lower face of one axis: means over batches of passes, with the standard error of the batch means.
struct ColumnRun {
    int initial = 0;                 // molecules after the set-up
    double count = 0, count_se = 0;  // molecules in the box
    double slab = 0, slab_se = 0;    // molecules in the slab next to the lower face
    int cut_short = 0;               // moves that used up their sub-step budget
};

constexpr int WARM_PASSES = 60;
constexpr int BATCHES = 10;
constexpr int BATCH_PASSES = 30;  // a few times a molecule's stay in the slab

ColumnRun run_column(const PhysicsCase& c, int axis)
{
    set_up_case(c);
    ColumnRun out;
    out.initial = MOLECULES.NM;
    const double low = (axis == 0 ? BOX.XMIN : axis == 1 ? BOX.YMIN : BOX.ZMIN);
    const double width = (axis == 0   ? DIVISIONS.ELEMENT_WIDTH_X
                          : axis == 1 ? DIVISIONS.ELEMENT_WIDTH_Y
                                      : DIVISIONS.ELEMENT_WIDTH_Z);
    PhaseRun r;
    r.run(WARM_PASSES);
    std::vector<double> counts, slabs;
    for (int b = 0; b < BATCHES; ++b) {
        double count = 0, slab = 0;
        r.run(BATCH_PASSES, [&](int) {
            const int NM = MOLECULES.NM;
            count += NM;
            for (int m = 1; m <= NM; ++m)
                if (MOLECULES.MOL_POS(axis + 1, m) < low + width)
                    slab += 1.0;
        });
        counts.push_back(count / BATCH_PASSES);
        slabs.push_back(slab / BATCH_PASSES);
    }
    auto mean_and_se = [](const std::vector<double>& v, double& mean, double& se) {
        mean = 0;
        for (double x : v)
            mean += x;
        mean /= v.size();
        double var = 0;
        for (double x : v)
            var += (x - mean) * (x - mean);
        se = std::sqrt(var / (v.size() - 1) / v.size());
    };
    mean_and_se(counts, out.count, out.count_se);
    mean_and_se(slabs, out.slab, out.slab_se);
    out.cut_short = RUN.cut_short_moves;
    EXPECT_EQ(RUN.OUTPUT_COUNT, 0) << "the cut-short moves are counted since the last output";
    return out;
}

struct FarCase {
    const char* name;
    int codes[6];       // sides min x, max x, min y, max y, min z, max z
    int axis;           // 0 x, 1 y, 2 z: the axis of the shift, whose lower face's slab is counted
    double offsets[2];  // m; 0 none
};

// Offsets of 1E4 m put the box's far limit (1E6 scaled units) where the 4-byte reals lie a thirty-second
// of an element's width apart, the least resolution the reader takes; the smaller offsets were taken
// before and gave another flow.
const FarCase FAR_CASES[] = {
    {"planes of symmetry at y", {3, 4, 2, 2, 2, 2}, 1, {3.2, 1.0e4}},
    {"planes of symmetry at z", {3, 4, 2, 2, 2, 2}, 2, {-1.0e4, 0.0}},
    {"stream entry at x", {3, 4, 2, 2, 2, 2}, 0, {1000.0, -1.0e4}},
    {"stream at every side", {3, 3, 3, 3, 3, 3}, 2, {1.0e4, 0.0}},
    {"stream and vacuum at y sides", {3, 3, 3, 4, 2, 2}, 1, {-1.0e4, 0.0}},
    {"vacuum at x sides", {3, 4, 4, 4, 2, 2}, 0, {1.0e4, 0.0}},
    {"periodic x", {5, 5, 2, 2, 2, 2}, 0, {1.0e4, 1000.0}},
    {"constant pressure at the x sides", {6, 6, 2, 2, 2, 2}, 0, {-1.0e4, 0.0}},
    {"constant pressure at y and z sides", {3, 4, 6, 6, 6, 6}, 2, {1.0e4, 0.0}},
};

// Each case against the same case at the origin: the molecule count and the molecules in the slab next
// to the shifted axis's lower face agree within four standard errors of their difference, and the far
// box cuts no move short that the origin's run does not. A closed box (periodic x sides, planes of
// symmetry elsewhere) keeps every molecule of its initial fill, whose count the random rounding of each
// cell's share sets.
TEST_F(FarBox, StreamColumnGivesTheFlowOfTheBoxAtTheOrigin)
{
    for (const FarCase& f : FAR_CASES) {
        const ColumnRun origin = run_column(column_case(f.codes, f.axis, 0.0), f.axis);
        bool closed = true;
        for (int code : f.codes)
            closed = closed && (code == BOUNDARY_PLANE || code == BOUNDARY_PERIODIC);
        for (double offset : f.offsets) {
            if (offset == 0.0)
                continue;
            SCOPED_TRACE(std::string(f.name) + " " + std::to_string(offset) + " m out");
            const ColumnRun far = run_column(column_case(f.codes, f.axis, offset), f.axis);
            std::printf("%-36s %c %8g m: molecules %7.1f (origin %7.1f), slab %6.1f (origin %6.1f), "
                        "cut short %d (origin %d)\n",
                        f.name, "xyz"[f.axis], offset, far.count, origin.count, far.slab, origin.slab,
                        far.cut_short, origin.cut_short);
            if (closed) {
                EXPECT_EQ(far.count, far.initial);
                EXPECT_EQ(origin.count, origin.initial);
            } else {
                const double count_band = 4.0 * std::hypot(origin.count_se, far.count_se);
                EXPECT_NEAR(far.count, origin.count, count_band);
                // The statistics the band rests on: it shows a fault of 10 % (the planes gave 15 %).
                EXPECT_LT(count_band, 0.1 * origin.count);
            }
            const double slab_band = 4.0 * std::hypot(origin.slab_se, far.slab_se);
            EXPECT_NEAR(far.slab, origin.slab, slab_band);
            EXPECT_LT(slab_band, 0.2 * origin.slab);
            EXPECT_LE(far.cut_short, origin.cut_short);
        }
    }
}

// Argon at `density` per m^3 (at 2E21 a mean free path of about 0.5 mm, a fortieth of an element)
// streaming at 300 m/s along x through the column of column_case closed into a ring (periodic x sides,
// planes of symmetry elsewhere), with continuous indexing, so that no molecule leaves, enters or is
// renumbered. The run makes no output: its cells keep their first step, half the initial DTM, set by the
// mean free path (at 2E21 some 47 ns, a move of 19 um at the mean thermal speed).
PhysicsCase dense_ring_case(double offset, double density)
{
    const int codes[6] = {BOUNDARY_PERIODIC, BOUNDARY_PERIODIC, BOUNDARY_PLANE,
                          BOUNDARY_PLANE,    BOUNDARY_PLANE,    BOUNDARY_PLANE};
    PhysicsCase c = column_case(codes, 0, offset);
    c.density = density;
    c.fnum = density / 4.0e5;  // some 1600 molecules
    // Still far beyond the run, within the 1E8 steps a run makes to an output.
    c.output_interval = 1.0e4 * std::min(1.0, 1.0e22 / density);
    c.index_mode = 1;
    return c;
}

// Each molecule's travel along x over the run, unwrapped across the periodic sides: their mean and
// variance.
struct RingTravel {
    bool refused = false;
    std::string message;
    double least_move = 0;   // the readers' least move over the spacing at the far limit off the origin
    double origin_move = 0;  // and over the spacing at the far limit of the same box at the origin
    int molecules = 0;
    double mean = 0, variance = 0;
};

constexpr int RING_PASSES = 300;

RingTravel run_ring(double offset, double density)
{
    RingTravel out;
    set_fatal_handler([](const std::string& m) { throw std::runtime_error(m); });
    try {
        set_up_case(dense_ring_case(offset, density));
    } catch (const std::runtime_error& stop) {
        set_fatal_handler(nullptr);
        unit_close(UNIT_DATA);  // left open by the reader's stop
        unit_close(UNIT_SUMMARY);
        out.refused = true;
        out.message = stop.what();
        return out;
    }
    set_fatal_handler(nullptr);
    const MoveResolution r = move_resolution(true);
    out.least_move = r.move() / r.spacing;
    out.origin_move = r.move() / r.origin_spacing;
    const int NM = MOLECULES.NM;
    const double length = double(BOX.XMAX) - BOX.XMIN;
    std::vector<double> x(NM + 1), travel(NM + 1, 0.0);
    for (int m = 1; m <= NM; ++m)
        x[m] = MOLECULES.MOL_POS(1, m);
    PhaseRun run;
    run.run(RING_PASSES, [&](int) {
        for (int m = 1; m <= NM; ++m) {
            double dx = MOLECULES.MOL_POS(1, m) - x[m];
            dx -= length * std::nearbyint(dx / length);
            travel[m] += dx;
            x[m] = MOLECULES.MOL_POS(1, m);
        }
    });
    EXPECT_EQ(MOLECULES.NM, NM);
    EXPECT_EQ(RUN.OUTPUT_COUNT, 0);
    out.molecules = NM;
    const double sf = BOX.SCALE_FACTOR;
    for (int m = 1; m <= NM; ++m)
        out.mean += travel[m] / sf;
    out.mean /= NM;
    for (int m = 1; m <= NM; ++m)
        out.variance += (travel[m] / sf - out.mean) * (travel[m] / sf - out.mean);
    out.variance /= NM - 1;
    return out;
}

// The ring's mean travel and its variance against another run's: within four standard errors of their
// differences.
void expect_travel_as(const RingTravel& far, const RingTravel& origin)
{
    const double mean_band =
        4.0 * std::sqrt(origin.variance / origin.molecules + far.variance / far.molecules);
    EXPECT_NEAR(far.mean, origin.mean, mean_band);
    const double variance_band = 4.0 * std::hypot(origin.variance * std::sqrt(2.0 / origin.molecules),
                                                  far.variance * std::sqrt(2.0 / far.molecules));
    EXPECT_NEAR(far.variance, origin.variance, variance_band);
}

void print_ring(double density, double offset, const RingTravel& far, const RingTravel& origin)
{
    std::printf("dense ring %g /m^3 x %6g m: %s least move %.2f spacings (%.2f at the origin), travel %.4g m "
                "(origin %.4g m), variance %.4g m^2 (origin %.4g m^2)\n",
                density, offset, far.refused ? "refused" : "read", far.least_move, far.origin_move, far.mean,
                origin.mean, far.variance, origin.variance);
}

// The dense ring at the origin and out along x, at two densities: out to the farthest offsets that the
// readers accept the molecules travel as they do at the origin, the mean travel and its variance within
// four standard errors of their differences; beyond them the flow data are refused, naming the limit and
// the items that set the step. At 2E21 per m^3, 160 m (the least move spans 1.9 spacings) and 320 m
// (0.96) are read, 640 m (0.48) and 1000 m (0.24) refused: before, the readers took every one of them,
// and at 1000 m the molecules travelled 14 % less and spread 80 % more than at the origin. Ten times
// denser, the limit comes at 40.96 m, where the spacing doubles: 40 m (0.77 spacings) is read, 41 m
// (0.39) refused.
TEST_F(FarBox, DenseGasMovesAsAtTheOriginOrIsRefused)
{
    struct Offset {
        double density;  // per m^3
        double offset;   // m along x
        bool refused;    // by the readers' move-resolution rule
    };
    const Offset offsets[] = {{2.0e21, 160.0, false}, {2.0e21, 320.0, false}, {2.0e21, 640.0, true},
                              {2.0e21, 1000.0, true}, {2.0e22, 40.0, false},  {2.0e22, 41.0, true}};
    double density = 0.0;
    RingTravel origin;
    for (const Offset& o : offsets) {
        if (o.density != density) {
            density = o.density;
            origin = run_ring(0.0, density);
            ASSERT_FALSE(origin.refused) << origin.message;
            // The travel the ring must show: the stream's 300 m/s over the run.
            const double run_time = RING_PASSES * RUN.DTM / BOX.SCALE_FACTOR;
            EXPECT_NEAR(origin.mean, 300.0 * run_time, 4.0 * std::sqrt(origin.variance / origin.molecules));
        }
        SCOPED_TRACE(value_text(o.density) + " per m^3, " + std::to_string(o.offset) + " m out");
        const RingTravel far = run_ring(o.offset, o.density);
        print_ring(o.density, o.offset, far, origin);
        EXPECT_EQ(far.refused, o.refused) << far.message;
        if (far.refused) {
            EXPECT_NE(far.message.find("QR4TD.DAT item 2 (XMAX): value " + value_text(o.offset + 0.4)),
                      std::string::npos)
                << far.message;
            EXPECT_NE(far.message.find("item 48 (stream number density) = " + value_text(float(o.density))),
                      std::string::npos)
                << far.message;
            continue;
        }
        expect_travel_as(far, origin);
    }
}

// A ring so dense (2.5E24 per m^3: moves of 15 nm) that its moves round back at the far limit of the box
// at the origin too, in its last fifth (x from 0.32 m, where the 4-byte reals lie 38 nm apart). The rule
// is monotone in the distance: the box is read only where its x limits reach 0, and refused off the
// origin however little. Put from -0.4 to 0 m it mirrors the box at the origin, its last fifth next to
// its lower face, and travels as that box does; put from -0.2 to 0.2 m it holds every move (the reals lie
// 19 nm apart at 0.2 m) and travels with the stream, at least as far as the box at the origin. Before,
// the box 2 cm or 1000 m out was read as well, since its moves failed at the origin too: every point of
// it lies farther out, and 1000 m out the gas stood still in the whole ring.
TEST_F(FarBox, DenseGasFailingAtTheOriginIsReadOnlyWhereTheBoxReachesZero)
{
    constexpr double DENSITY = 2.5e24;
    const RingTravel origin = run_ring(0.0, DENSITY);
    ASSERT_FALSE(origin.refused) << origin.message;
    // The fixture: the moves fail at the far limit of the box at the origin, and hold below 0.32 m, where
    // the reals lie half as far apart.
    EXPECT_LT(origin.origin_move, MOVE_SPACINGS_LEAST);
    EXPECT_GE(origin.origin_move, MOVE_SPACINGS_LEAST / 2.0);
    const double run_time = RING_PASSES * RUN.DTM / BOX.SCALE_FACTOR;
    const double stream_travel = 300.0 * run_time;
    struct Offset {
        double offset;  // m along x
        bool refused;
    };
    for (const Offset& o :
         {Offset{-0.4, false}, Offset{-0.2, false}, Offset{0.02, true}, Offset{1000.0, true}}) {
        SCOPED_TRACE(std::to_string(o.offset) + " m out");
        const RingTravel far = run_ring(o.offset, DENSITY);
        print_ring(DENSITY, o.offset, far, origin);
        EXPECT_EQ(far.refused, o.refused) << far.message;
        if (far.refused) {
            EXPECT_NE(far.message.find("QR4TD.DAT item 2 (XMAX): value " + value_text(o.offset + 0.4)),
                      std::string::npos)
                << far.message;
            EXPECT_NE(far.message.find("as it would near the far limits of the same box at the origin, but "
                                       "over more of the box here"),
                      std::string::npos)
                << far.message;
            continue;
        }
        const double band = 4.0 * std::sqrt(far.variance / far.molecules);
        if (o.offset == -0.4) {
            expect_travel_as(far, origin);
        } else {
            EXPECT_NEAR(far.mean, stream_travel, band);
            EXPECT_GT(far.mean, origin.mean - 4.0 * std::sqrt(origin.variance / origin.molecules +
                                                              far.variance / far.molecules));
        }
    }
}

}  // namespace
