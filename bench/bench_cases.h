// The cases that several benchmarks run: the transitional sphere (body_bench, sample_bench) and the
// demonstrations read from their data files (demo_bench, sample_bench).
#ifndef QR4T_BENCH_BENCH_CASES_H
#define QR4T_BENCH_BENCH_CASES_H

#include "tests/kernel_physics/physics_case.h"

#include "app/geometry/geometry.h"
#include "app/kernel/initialize_flow.h"
#include "app/state/clear_state.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>

// The demonstrations' data files.
inline const std::filesystem::path DEMO_FOLDER =
    std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "demo";

// The transitional sphere: argon (VHS, Bird 1994 appendix A), or nitrogen with `nitrogen`, at 300 K and
// 1000 m/s, n = 6.47e19 per cubic metre, so that the hard-sphere mean free path at the reference
// diameter is 0.02 m and Kn = 0.2 on the diameter of a diffuse sphere of radius 0.05 m (1280 triangles) at
// the centre of a 0.4 m box of 60^3 divisions of 2 x 2 x 2 elements (30^3 with `small`), stream sides all
// round, 1.49 million molecules (an eighth with `small`), 5 moves per collision time and 3 per cell
// transit. The initial step is 0.04 of a division's transit at the stream speed; the first output comes
// after 40 of them, each later one 40 initial steps after the last, with 10 samples each.
inline PhysicsCase transitional_case(bool small, bool nitrogen = false)
{
    PhysicsCase c;
    if (nitrogen) {
        c.mass = 4.65e-26;
        c.omega = 0.74;
        c.rotation = 2;
    }
    for (int a = 0; a < 3; ++a) {
        c.low[a] = -0.2, c.high[a] = 0.2;
        c.divisions[a] = small ? 30 : 60;
        c.elements[a] = 2;
    }
    c.density = 6.47e19;  // 1 / (sqrt(2) pi d^2 lambda) with lambda = 0.02 m
    c.velocity[0] = 1000.0;
    std::fill(std::begin(c.codes), std::end(c.codes), BOUNDARY_STREAM);
    c.body = true;
    c.shape = sphere({0.0f, 0.0f, 0.0f}, 0.05f, 21, 32);
    const double molecules = small ? 1.49e6 / 8 : 1.49e6;
    const double volume = 0.4 * 0.4 * 0.4 - 4.0 / 3.0 * 3.14159265358979 * 0.05 * 0.05 * 0.05;
    c.fnum = c.density * volume / molecules;
    c.mnm = static_cast<int>(1.3 * molecules);
    c.moves_per_coll_time = 5;
    c.moves_per_transit = 3;
    const double initial_step = 0.04 * (0.4 / c.divisions[0]) / 1000.0;
    c.ref_time = 40.0 * initial_step;
    c.output_interval = 1.0;
    c.samples_per_output = 10;
    c.steady_after = 1;
    return c;
}

// set_up_case with the headless toolkit's record off, as a benchmark runs it: the record keeps a line
// for every call of the displays, which the program does not make (the live picture of body_bench
// transitional draws 14,400 elements at each output; recording them took 12 of its 13 ms).
inline void set_up_bench_case(const PhysicsCase& c)
{
    set_up_case(c);
    HEADLESS.record_calls = false;
}

// Demonstration k (1 to 3) from its data files, copied into the folder `dir` as "QR4TD.DAT" and
// "QR4SD.DAT", read and set up as the program starts it (state cleared first, the headless toolkit's
// record off). The diagnostic log must be open, and `dir` the present folder.
inline void set_up_demo(int k, const std::filesystem::path& dir)
{
    std::filesystem::copy_file(DEMO_FOLDER / ("QR4TD.DM" + std::to_string(k)), dir / "QR4TD.DAT");
    std::filesystem::copy_file(DEMO_FOLDER / ("QR4SD.DM" + std::to_string(k)), dir / "QR4SD.DAT");
    clear_every_state_group();
    HEADLESS.reset();
    HEADLESS.record_calls = false;
    READ_FLOW_DATA();
    READ_SURFACE_DATA();
    SET_DIVISIONS_AND_ELEMENTS();
    SET_UP_CELLS();
    INITIALIZE_FLOW();
}

#endif
