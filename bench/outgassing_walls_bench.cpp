// Speed of a vacuum system lined with outgassing walls: the walls of a 1 m box covered by six plates of
// N x N squares (two triangles each, facing into the box; N = 60 by default, 43,200 triangles), every
// triangle a diffuse wall at 300 K that outgasses argon at a mass flux of 1E-12 kg/(m^2 s), the box
// filled with argon at rest at 1E17 per m^3 and 300 K (FNUM 2E12, 50,000 molecules), planes of
// symmetry on every side, 12^3 divisions of 3^3 elements (44,200 cells). The gas is so thin that hardly any
// cell samples a collision time, so at every output every cell of the gas bounds its step by the collision
// time of the gas that the walls it meets outgas: the output's cost grows with the cells and the
// triangles each meets, never with the cells times all the triangles. The case is written as data files, read
// by the program's readers and set up as a new run, then run through the time-step loop's phases (with
// sampling and output) for P passes (300 by default). Printed: the cells, molecules and outputs, the
// processor seconds of the set-up, of the passes and of the sampling and output among them, and the state
// checksum.
//
// Usage: outgassing_walls_bench [--squares N] [--passes P] [--write-data DIR]
// --write-data writes the case's data files into DIR as the demonstration files QR4TD.DM1 and QR4SD.DM1
// and stops, so that `qr4t-headless --run-type 3 --passes P` runs the same case there.
#include "bench/bench_cases.h"
#include "bench/kernel_pass.h"

#include "base/units.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>

namespace {

// The six plates of n x n squares lining the box 0..1 m on every axis, one surface, normals into the
// box; the squares' corners are shared points of each plate.
Body lining_plates(int n)
{
    Body b;
    std::map<Point3, int> number;  // a point's number in b, by its position
    auto point = [&](const Point3& p) {
        auto [at, added] = number.emplace(p, int(b.points.size()) + 1);
        if (added)
            b.points.push_back(p);
        return at->second;
    };
    for (int side = 1; side <= 6; ++side) {
        const int axis = (side - 1) / 2;
        const float at = side % 2 == 1 ? 0.0f : 1.0f;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;  // the plate's own axes
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                Point3 lo{}, hi{};
                lo[std::size_t(u)] = float(i) / n, hi[std::size_t(u)] = float(i + 1) / n;
                lo[std::size_t(v)] = float(j) / n, hi[std::size_t(v)] = float(j + 1) / n;
                const Body square = side_rectangle(side, at, lo, hi, true);
                for (const auto& t : square.triangles)
                    b.triangles.push_back({point(square.points[std::size_t(t[0] - 1)]),
                                           point(square.points[std::size_t(t[1] - 1)]),
                                           point(square.points[std::size_t(t[2] - 1)])});
            }
    }
    return b;
}

PhysicsCase outgassing_walls_case(int squares)
{
    PhysicsCase c;  // argon, planes of symmetry on every side
    for (int a = 0; a < 3; ++a) {
        c.low[a] = 0.0, c.high[a] = 1.0;
        c.divisions[a] = 12;
        c.elements[a] = 3;
    }
    c.density = 1.0e17;
    c.fnum = 2.0e12;
    c.mnm = 700000;
    c.body = true;
    c.shape = lining_plates(squares);
    c.wall_temperature = 300.0;
    c.outgas_flux = 1.0e-12;
    return c;
}

}  // namespace

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    int squares = 60, passes = 300;
    std::string data_dir;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--squares" && i + 1 < argc)
            squares = std::max(1, std::atoi(argv[++i]));
        else if (a == "--passes" && i + 1 < argc)
            passes = std::max(0, std::atoi(argv[++i]));
        else if (a == "--write-data" && i + 1 < argc)
            data_dir = argv[++i];
        else {
            std::fprintf(stderr,
                         "usage: outgassing_walls_bench [--squares N] [--passes P] [--write-data DIR]\n");
            return 2;
        }
    }
    const PhysicsCase c = outgassing_walls_case(squares);
    const fs::path home = fs::current_path();
    if (!data_dir.empty()) {
        fs::create_directories(data_dir);
        fs::current_path(data_dir);
        write_flow_data(c);
        write_surface_data(c);
        fs::rename("QR4TD.DAT", "QR4TD.DM1");
        fs::rename("QR4SD.DAT", "QR4SD.DM1");
        fs::current_path(home);
        std::printf("wrote %s/QR4TD.DM1 and QR4SD.DM1 (%zu triangles)\n", data_dir.c_str(),
                    c.shape.triangles.size());
        return 0;
    }
    const fs::path dir =
        fs::temp_directory_path() / ("qr4t_outgassing_walls_bench_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    unit_open_or_stop(UNIT_DIAG, "DIAG.TXT", UnitMode::WRITE_TEXT);
    std::clock_t t0 = std::clock();
    set_up_bench_case(c);
    const double set_up = double(std::clock() - t0) / CLOCKS_PER_SEC;
    PhaseRun r;
    t0 = std::clock();
    r.run(passes);
    const double run = double(std::clock() - t0) / CLOCKS_PER_SEC;
    std::printf("outgassing walls, %d x %d squares a plate (%zu triangles): %d cells, %d molecules\n",
                squares, squares, c.shape.triangles.size(), CELLS.CELL_COUNT, MOLECULES.NM);
    std::printf("  set-up %.2f CPU-s; %d passes, %d outputs: %.2f CPU-s, of which sampling and output %.2f\n",
                set_up, r.passes, r.outputs, run, r.sample_seconds);
    std::printf("  state checksum %016llx\n", static_cast<unsigned long long>(state_checksum()));
    unit_close(UNIT_DIAG);
    fs::current_path(home);
    fs::remove_all(dir);
    return 0;
}
