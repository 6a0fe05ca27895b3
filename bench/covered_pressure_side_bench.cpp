// Speed of the entry at a constant-pressure side under a wall plate: the box 2 x 1 x 1 m of 4 x 10 x 10
// divisions of one element, sides 1 and 2 at constant pressure with the separation boundary at x = 1 m
// (argon at rest at 1E20 per m^3 before it, 1E19 beyond, 300 K, FNUM 2.5E15, some 44,000 molecules),
// planes of symmetry elsewhere, and a wall plate of 10 x 10 squares facing into the box over the whole of
// side 1, or none. Under the plate no molecule can enter at side 1, while the count that side owes grows
// with the gas that crosses the separation plane: the entry must cost no more than without the plate.
// The case is written as data files, read by the program's readers and set up as a new run, then run
// through the time-step loop's phases for P passes (200 by default), with and without the plate. Printed
// per case: the molecules, the processor seconds of the passes and of the entry among them, the count
// side 1 owes at the end, and the state checksum.
//
// Usage: covered_pressure_side_bench [--passes P]
#include "bench/bench_cases.h"
#include "bench/kernel_pass.h"

#include "base/units.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

PhysicsCase covered_pressure_side_case(bool plated)
{
    PhysicsCase c;  // argon
    c.high[0] = 2.0, c.high[1] = 1.0, c.high[2] = 1.0;
    c.divisions[0] = 4, c.divisions[1] = 10, c.divisions[2] = 10;
    c.elements[0] = c.elements[1] = c.elements[2] = 1;
    c.codes[0] = c.codes[1] = 6;
    c.separation_x = 1.0, c.secondary_density = 1.0e19;
    c.fnum = 2.5e15;
    c.mnm = 100000;
    c.body = plated;
    if (plated)
        c.shape = plate(0, 0.0f, {0, 0, 0}, {0, 1, 1}, true, 10);
    return c;
}

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    int passes = 200;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--passes" && i + 1 < argc) {
            passes = std::max(0, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: covered_pressure_side_bench [--passes P]\n");
            return 2;
        }
    }
    const fs::path home = fs::current_path();
    const fs::path dir =
        fs::temp_directory_path() / ("qr4t_covered_pressure_side_bench_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    unit_open_or_stop(UNIT_DIAG, "DIAG.TXT", UnitMode::WRITE_TEXT);
    for (const bool plated : {false, true}) {
        set_up_bench_case(covered_pressure_side_case(plated));
        PhaseRun r;
        const std::clock_t t0 = std::clock();
        r.run(passes);
        const double run = double(std::clock() - t0) / CLOCKS_PER_SEC;
        const auto& G = GAS;
        std::printf("constant-pressure sides, %s: %d passes, %d molecules\n",
                    plated ? "a plate over side 1" : "no plate", r.passes, MOLECULES.NM);
        std::printf("  %.2f CPU-s, of which entry %.2f; side 1 owes %.0f\n", run, r.enter_seconds,
                    G.CP_LEFT_MIN_X(1) + G.SEPARATION_CROSSINGS(1) - G.CP_ENTERED_MIN_X(1));
        std::printf("  state checksum %016llx\n", static_cast<unsigned long long>(state_checksum()));
    }
    unit_close(UNIT_DIAG);
    fs::current_path(home);
    fs::remove_all(dir);
    return 0;
}
