// Cost of the sampling and output phase (SAMPLE_FLOWFIELD and OUTPUT_PROPERTIES) on whole cases, and a
// hash of all that the phase writes, so that two builds can be compared bit for bit.
//
// - transitional: the flow of body_bench transitional (argon past a diffuse sphere, 60^3 divisions of
//   2 x 2 x 2 elements, 1.49 million molecules, one species without internal energy);
//   nitrogen the same flow of a rotating gas (nitrogen, Bird 1994 appendix A); transitional-small and
//   nitrogen-small the same in 30^3 divisions.
// - air: demonstration case 3 (data/demo: five reacting species, rotation, one vibrational mode).
// Each case runs through the time-step loop's phases up to output --outputs (2 by default). Printed:
//   - results hash: the sample sums after every sample, the flowfield, species and surface results,
//     the cell data (time steps, collision bounds) and DTM after every output;
//   - the processor time of the phase in the loop, per move and per pass, after the first output;
//   - the store's runs: molecules per run of consecutive molecules of one cell and species;
//   - then, on the state at the end, the processor time of each part of the phase, each called --repeat
//     times (8 by default): the least and the mean. The whole output follows its parts (an output that
//     resets the sample makes the calls after it cheap: compare the means), then the sample reset, and
//     the sampling comes last, as it adds to the sums.
//
// Usage: sample_bench [transitional|nitrogen|air|transitional-small|nitrogen-small] [--outputs N]
// [--repeat N] (by default transitional and air)
#include "bench/bench_cases.h"
#include "bench/kernel_pass.h"

#include "app/displays/displays.h"
#include "app/kernel/reset_sample.h"
#include "base/units.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Processor time of this thread (s).
double thread_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// FNV-1a over 8-byte words of the arrays handed to it (a tail shorter than a word byte by byte).
struct ResultsHash {
    uint64_t h = 1469598103934665603ULL;
    void add(const void* p, std::size_t bytes)
    {
        const auto* b = static_cast<const unsigned char*>(p);
        std::size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            h = (h ^ w) * 1099511628211ULL;
        }
        for (; i < bytes; ++i)
            h = (h ^ b[i]) * 1099511628211ULL;
    }
    template <class T, int R>
    void add(const Array<T, R>& a)
    {
        add(a.data(), a.bytes());
    }
};

// The argon flow of body_bench transitional, in 60^3 (or 30^3) divisions, or the same of nitrogen.
void set_up_transitional(bool small, bool nitrogen)
{
    set_up_bench_case(transitional_case(small, nitrogen));
}

// Demonstration case 3 from its data files, copied into the run folder.
void set_up_air()
{
    set_up_demo(3, fs::current_path());
}

// Molecules per run of consecutive molecules of one cell and species in the store.
double molecules_per_run()
{
    const auto& M = MOLECULES;
    int runs = 0;
    for (int n = 1; n <= M.NM; ++n)
        runs += n == 1 || M.IP(IP_CELL, n) != M.IP(IP_CELL, n - 1) ||
                (M.IP_ROWS == 3 && std::abs(M.IP(IP_SPECIES, n)) != std::abs(M.IP(IP_SPECIES, n - 1)));
    return runs > 0 ? double(M.NM) / runs : 0.0;
}

// Calls `part` `repeat` times and prints its least and mean processor time.
template <class Part>
void time_part(const char* name, int repeat, Part part)
{
    double least = 1e30, sum = 0.0;
    for (int k = 0; k < repeat; ++k) {
        const double t0 = thread_seconds();
        part();
        const double t = thread_seconds() - t0;
        least = std::min(least, t);
        sum += t;
    }
    std::printf("  %-26s least %8.3f ms, mean %8.3f ms\n", name, 1e3 * least, 1e3 * sum / repeat);
}

void run_case(const std::string& name, int outputs, int repeat)
{
    const fs::path dir = fs::temp_directory_path() / ("qr4t_sample_bench_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path home = fs::current_path();
    fs::current_path(dir);
    unit_open_or_stop(UNIT_DIAG, "DIAG.TXT", UnitMode::WRITE_TEXT);
    if (name == "air")
        set_up_air();
    else
        set_up_transitional(name.ends_with("-small"), name.starts_with("nitrogen"));
    std::printf("%s: %d cells, %d molecules, %d species\n", name.c_str(), CELLS.CELL_COUNT, MOLECULES.NM,
                GAS.SPECIES_COUNT);

    ResultsHash hash;
    PhaseRun r;
    int samples = 0, seen_outputs = 0;
    double moves = 0.0, phase = 0.0;
    int passes = 0;
    while (r.outputs < outputs) {
        const double moves0 = RUN.MOVE_COUNT, phase0 = r.sample_seconds;
        r.run(1);
        if (r.outputs >= 1 && seen_outputs >= 1) {
            moves += RUN.MOVE_COUNT - moves0;
            phase += r.sample_seconds - phase0;
            ++passes;
        }
        if (r.samples != samples)
            hash.add(SAMPLES.CELL_SAMPLE);
        if (r.outputs != seen_outputs) {
            hash.add(RESULTS.VAR);
            hash.add(RESULTS.SPECIES_VAR);
            hash.add(RESULTS.VARS);
            hash.add(CELLS.CELL_DATA);
            hash.add(&RUN.DTM, sizeof RUN.DTM);
            hash.add(&RUN.SEP_MFP_RATIO, sizeof RUN.SEP_MFP_RATIO);
        }
        samples = r.samples, seen_outputs = r.outputs;
    }
    std::printf("  %d passes, %d samples, %d outputs; results hash %016llx, state checksum %016llx\n",
                r.passes, r.samples, r.outputs, static_cast<unsigned long long>(hash.h),
                static_cast<unsigned long long>(state_checksum()));
    if (passes > 0)
        std::printf("  after the first output: sampling and output %.2f ns per move, %.3f ms per pass\n",
                    moves > 0 ? 1e9 * phase / moves : 0.0, 1e3 * phase / passes);
    std::printf("  molecules per run of one cell and species: %.2f\n", molecules_per_run());

    Array<int, 1> IC;
    IC.allocate(CELLS.CELL_COUNT);
    time_part("surface_properties", repeat, surface_properties);
    time_part("flowfield_properties", repeat, [&] { flowfield_properties(IC); });
    time_part("adapt_time_steps", repeat, [&] { adapt_time_steps(IC); });
    time_part("displays", repeat, [] {
        if (SURFACE.SOLID_TRIANGLE_COUNT > 0)
            DRAW_SURFACE_PROPERTIES();
        PLOT_MOLECULE_HISTORY();
        DRAW_FLOWFIELD_PROPERTIES();
    });
    time_part("OUTPUT_PROPERTIES", repeat, OUTPUT_PROPERTIES);
    time_part("RESET_SAMPLE", repeat, RESET_SAMPLE);
    double least = 1e30;
    for (int k = 0; k < repeat; ++k) {
        const double t0 = thread_seconds();
        SAMPLE_FLOWFIELD();
        least = std::min(least, thread_seconds() - t0);
    }
    std::printf("  %-26s least %8.3f ms, %.2f ns per molecule\n", "SAMPLE_FLOWFIELD", 1e3 * least,
                MOLECULES.NM > 0 ? 1e9 * least / MOLECULES.NM : 0.0);
    std::fflush(stdout);

    unit_close(UNIT_DIAG);
    fs::current_path(home);
    fs::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv)
{
    int outputs = 2, repeat = 8;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if ((a == "--outputs" || a == "--repeat") && i + 1 < argc)
            (a == "--outputs" ? outputs : repeat) = std::max(1, std::atoi(argv[++i]));
        else
            only = a;
    }
    for (const std::string name : {"transitional", "nitrogen", "air", "transitional-small", "nitrogen-small"})
        if (only.empty() ? name == "transitional" || name == "air" : only == name)
            run_case(name, outputs, repeat);
    return 0;
}
