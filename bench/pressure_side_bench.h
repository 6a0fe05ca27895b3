// What the benchmarks of the entry at a constant-pressure side share: their case (the box 2 x 1 x 1 m of
// 4 x 10 x 10 divisions of one element, sides 1 and 2 at constant pressure with the separation boundary at
// x = 1 m, argon at rest at 1E20 per m^3 before it and 1E19 beyond, 300 K, FNUM 2.5E15, planes of symmetry
// elsewhere, some 44,000 molecules), with a surface on side 1 or none, and the run of such cases.
#ifndef QR4T_BENCH_PRESSURE_SIDE_BENCH_H
#define QR4T_BENCH_PRESSURE_SIDE_BENCH_H

#include "bench/bench_cases.h"
#include "bench/kernel_pass.h"

#include "base/units.h"

#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// The case with the surface `on_side_1` (none where it has no triangles).
inline PhysicsCase pressure_sides_case(const Body& on_side_1)
{
    PhysicsCase c;  // argon
    c.high[0] = 2.0, c.high[1] = 1.0, c.high[2] = 1.0;
    c.divisions[0] = 4, c.divisions[1] = 10, c.divisions[2] = 10;
    c.elements[0] = c.elements[1] = c.elements[2] = 1;
    c.codes[0] = c.codes[1] = 6;
    c.separation_x = 1.0, c.secondary_density = 1.0e19;
    c.fnum = 2.5e15;
    c.mnm = 100000;
    c.body = !on_side_1.triangles.empty();
    c.shape = on_side_1;
    return c;
}

// Each case (its label, the case) written as data files in a scratch folder of benchmark `bench`, read by
// the program's readers and set up as a new run, then run through the time-step loop's phases for
// `passes` passes. Printed per case: the molecules, the processor seconds of the passes and of the entry
// among them, the count side 1 owes at the end, and the state checksum.
inline void run_pressure_side_cases(const std::string& bench,
                                    const std::vector<std::pair<std::string, PhysicsCase>>& cases, int passes)
{
    namespace fs = std::filesystem;
    const fs::path home = fs::current_path();
    const fs::path dir = fs::temp_directory_path() / ("qr4t_" + bench + "_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    unit_open_or_stop(UNIT_DIAG, "DIAG.TXT", UnitMode::WRITE_TEXT);
    for (const auto& [label, c] : cases) {
        set_up_bench_case(c);
        PhaseRun r;
        const std::clock_t t0 = std::clock();
        r.run(passes);
        const double run = double(std::clock() - t0) / CLOCKS_PER_SEC;
        const auto& G = GAS;
        std::printf("constant-pressure sides, %s: %d passes, %d molecules\n", label.c_str(), r.passes,
                    MOLECULES.NM);
        std::printf("  %.2f CPU-s, of which entry %.2f; side 1 owes %.0f\n", run, r.enter_seconds,
                    G.CP_LEFT_MIN_X(1) + G.SEPARATION_CROSSINGS(1) - G.CP_ENTERED_MIN_X(1));
        std::printf("  state checksum %016llx\n", static_cast<unsigned long long>(state_checksum()));
    }
    unit_close(UNIT_DIAG);
    fs::current_path(home);
    fs::remove_all(dir);
}

#endif
