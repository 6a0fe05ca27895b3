// qr4t-dump: reads the restart set of the current folder and prints results as CSV, for tests and
// physics checks. Test equipment, not a feature of the program.
//
//   --summary   time, molecule count and the event counters
//   --cells     cell number, node position x y z, then every flowfield result of the cell
//   --species   cell number, species, then every result of the species in the cell
//   --surface   solid triangle number, centroid x y z, then every surface result of the triangle
//
// The header line names each column after its quantity, with its SI unit in brackets. Lengths and
// times are true values (divided by the scale factor). A set that the program would not continue (a
// case the readers now refuse) is printed all the same, and why goes to standard error. The diagnostic
// lines of the reader go to a scratch log of the tool's own (private_log), so the run's own "DIAG.TXT" is
// left as it is, and the set is read without completing an interrupted write: the tool never writes to
// the folder it reads.
#include "app/restart/restart.h"
#include "app/restart/restart_items.h"
#include "app/restart/restart_set.h"
#include "app/state/box.h"
#include "app/state/cells.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/results.h"
#include "app/state/run.h"
#include "app/state/samples.h"
#include "app/state/surface.h"
#include "base/fatal.h"
#include "base/units.h"
#include "toolkit/headless/headless.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The usage, in two parts around the sample below which a cell has no results (print_help).
const char* const HELP =
    "usage: qr4t-dump --summary | --cells | --species | --surface | --help\n"
    "Reads the restart set (QR4TP.RES, QR4TM1.RES ...) of the current folder and prints its results as\n"
    "CSV on standard output, one header line naming the columns and their SI units, then one row per item:\n"
    "  --summary   flow time, molecules, moves, collisions, surface hits, entries, samples\n"
    "              (samples: those taken since the sample was last reset. An output resets it in an\n"
    "              unsteady flow, and in a steady one until the steady sampling begins; the restart set is\n"
    "              written right after the output, so samples is then 0, while the results that --cells,\n"
    "              --species and --surface print are that output's, with their own sample sizes.)\n"
    "  --cells     per cell: node position, number density, density, velocity, temperatures, Mach number,\n"
    "              molecules per cell, collision time, mean free path, pressure, species fractions.\n"
    "              sample_size is the number of molecules sampled in the cell, summed over the output's\n"
    "              samples. The output forms no result from a sample of ";
const char* const HELP_AFTER_SAMPLE =
    " molecules or fewer: such a\n"
    "              cell prints 0 in every column but sample_size, as the program holds its results, while\n"
    "              --species prints its species' samples and what they give\n"
    "  --species   per cell and species: fraction, temperatures, diffusion velocity\n"
    "  --surface   per solid triangle: centroid, number flux, pressure, shear stresses, heat fluxes,\n"
    "              surface temperature, species fractions\n"
    "Species are numbered in the order of the flow data file QR4TD.DAT: fraction_1, fraction_2 ... are\n"
    "the fractions of species 1, 2 ... among the molecules sampled in the cell or striking the triangle,\n"
    "and the species column of --species is that number. Heat flux into the surface is positive:\n"
    "incident_heat_flux is the heat the arriving molecules bring, reflected_heat_flux the heat the\n"
    "reflected ones carry away (negative), net_heat_flux their sum.\n"
    "Run it in a folder that holds a restart set: a run folder of scripts/run, run/<case>/, or an earlier\n"
    "run kept there, run/<case>/earlier/<date>_<time>/. A set that cannot be read ends the tool with its\n"
    "message and status 1. A set that is read whole but that the program would not continue (a set of an\n"
    "earlier version whose case the readers now refuse, its gas too dense for the box's place) is printed\n"
    "with status 0, and why it cannot be continued goes to standard error. The tool changes nothing in the\n"
    "folder: a set whose writing was interrupted is read as its marker QR4TSET.NEW lists it, and is\n"
    "completed only by the next start of the program.\n";

void print_help(std::FILE* to)
{
    std::fprintf(to, "%s%g%s", HELP, VAR_NO_RESULT_SAMPLE, HELP_AFTER_SAMPLE);
}

// Column names of the rows of VAR, SPECIES_VAR and VARS (index = row); the species fractions follow.
const char* const VAR_COLUMNS[VAR_FRACTION + 1] = {"",
                                                   "sample_size",
                                                   "number_density[1/m3]",
                                                   "density[kg/m3]",
                                                   "u[m/s]",
                                                   "v[m/s]",
                                                   "w[m/s]",
                                                   "translational_temperature[K]",
                                                   "rotational_temperature[K]",
                                                   "vibrational_temperature[K]",
                                                   "temperature[K]",
                                                   "mach_number",
                                                   "molecules_per_cell",
                                                   "mean_collision_time[s]",
                                                   "mean_free_path[m]",
                                                   "separation_per_mean_free_path",
                                                   "speed[m/s]",
                                                   "pressure[Pa]"};
const char* const SPECIES_VAR_COLUMNS[SPECIES_VAR_ROWS + 1] = {"",
                                                               "sample_size",
                                                               "fraction",
                                                               "temperature_x[K]",
                                                               "temperature_y[K]",
                                                               "temperature_z[K]",
                                                               "translational_temperature[K]",
                                                               "rotational_temperature[K]",
                                                               "vibrational_temperature[K]",
                                                               "diffusion_u[m/s]",
                                                               "diffusion_v[m/s]",
                                                               "diffusion_w[m/s]"};
const char* const VARS_COLUMNS[VARS_FRACTION + 1] = {"",
                                                     "sample_size",
                                                     "number_flux[1/(m2 s)]",
                                                     "pressure[Pa]",
                                                     "shear_stress_1[Pa]",
                                                     "shear_stress_2[Pa]",
                                                     "incident_heat_flux[W/m2]",
                                                     "reflected_heat_flux[W/m2]",
                                                     "net_heat_flux[W/m2]",
                                                     "surface_temperature[K]"};

// The header of a result array of `fields` rows: the named rows, then "fraction_<species>".
void print_header(const char* head, const char* const* names, int named, int fields)
{
    std::printf("%s", head);
    for (int f = 1; f <= fields; ++f) {
        if (f <= named)
            std::printf(",%s", names[f]);
        else
            std::printf(",fraction_%d", f - named);
    }
    std::printf("\n");
}

void print_row(const std::string& head, const float* values, int n, int stride = 1)
{
    std::printf("%s", head.c_str());
    for (int i = 0; i < n; ++i)
        std::printf(",%.9g", static_cast<double>(values[i * stride]));
    std::printf("\n");
}

void summary()
{
    std::printf("time[s],molecules,moves,collisions,surface_hits,entries,samples\n");
    std::printf("%.15g,%d,%.15g,%.15g,%.15g,%.15g,%d\n", RUN.TIME / BOX.SCALE_FACTOR, MOLECULES.NM,
                RUN.MOVE_COUNT, RUN.COLLISION_COUNT, RUN.SURFACE_HIT_COUNT, RUN.ENTRY_COUNT,
                SAMPLES.SAMPLE_COUNT);
}

// The molecules sampled in cell c: its species' samples, which SPECIES_VAR keeps in every cell (VAR
// keeps the cell's sample only where the output formed results, and 0 where the sample was too small).
float cell_sample(int c)
{
    double sample = 0.0;
    for (int s = 1; s <= GAS.SPECIES_COUNT; ++s)
        sample += RESULTS.SPECIES_VAR(SV_SAMPLE_SIZE, c, s);
    return static_cast<float>(sample);
}

void cells()
{
    const auto& VAR = RESULTS.VAR;
    const int fields = VAR.extent(1);
    print_header("cell,x[m],y[m],z[m]", VAR_COLUMNS, VAR_FRACTION, fields);
    const float scale = BOX.SCALE_FACTOR;
    std::vector<float> row(fields);
    for (int c = 1; c <= CELLS.CELL_COUNT; ++c) {
        char head[128];
        std::snprintf(head, sizeof head, "%d,%.9g,%.9g,%.9g", c, CELLS.CELL_DATA(CELL_NODE_X, c) / scale,
                      CELLS.CELL_DATA(CELL_NODE_Y, c) / scale, CELLS.CELL_DATA(CELL_NODE_Z, c) / scale);
        std::copy_n(&VAR(VAR_SAMPLE_SIZE, c), fields, row.begin());
        if (row[VAR_SAMPLE_SIZE - 1] == 0.0f)
            row[VAR_SAMPLE_SIZE - 1] = cell_sample(c);
        print_row(head, row.data(), fields);
    }
}

void species()
{
    const auto& SV = RESULTS.SPECIES_VAR;
    const int fields = SV.extent(1);
    print_header("cell,species", SPECIES_VAR_COLUMNS, SPECIES_VAR_ROWS, fields);
    for (int c = 1; c <= CELLS.CELL_COUNT; ++c)
        for (int s = 1; s <= GAS.SPECIES_COUNT; ++s)
            print_row(std::to_string(c) + "," + std::to_string(s), &SV(1, c, s), fields);
}

void surface()
{
    const auto& VARS = RESULTS.VARS;
    const SurfaceState& S = SURFACE;
    const int fields = VARS.extent(1);
    print_header("triangle,x[m],y[m],z[m]", VARS_COLUMNS, VARS_FRACTION, fields);
    const double scale = BOX.SCALE_FACTOR;
    for (int k = 1; k <= S.SOLID_TRIANGLE_COUNT; ++k) {
        int t = S.SOLID_TRIANGLE(1, k);
        double x = 0, y = 0, z = 0;
        for (int corner = 1; corner <= 3; ++corner) {
            int p = S.TRIANGLE(corner, t);
            x += S.POINT_X(p);
            y += S.POINT_Y(p);
            z += S.POINT_Z(p);
        }
        char head[128];
        std::snprintf(head, sizeof head, "%d,%.9g,%.9g,%.9g", k, x / 3 / scale, y / 3 / scale, z / 3 / scale);
        print_row(head, &VARS(1, k), fields);
    }
}

// The scratch log lives in a folder made afresh for this dump under the temporary folder (mkdtemp:
// a new name, mode 0700, so that no one else can put a file or a link into it). A log at one fixed
// name in the shared temporary folder followed a link planted there (the linked file was overwritten
// with the log), failed when a folder stood there, and was shared by two dumps at once. The folder
// and the log go when the tool ends, also after a fatal stop of the reader (which ends the process
// through exit, so the removal is an exit handler).
std::string private_log_folder;

void remove_private_log()
{
    if (private_log_folder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(private_log_folder, ignored);
    private_log_folder.clear();
}

std::string private_log()
{
    std::error_code error;
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    if (error)
        temp = "/tmp";
    std::string pattern = (temp / "qr4t-dump-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "qr4t-dump: cannot make a folder for the reader's log in %s: %s\n",
                     temp.string().c_str(), std::strerror(errno));
        std::exit(1);
    }
    private_log_folder = pattern;
    std::atexit(remove_private_log);
    return (std::filesystem::path(pattern) / "DIAG.TXT").string();
}

}  // namespace

int main(int argc, char** argv)
{
    std::string what = argc >= 2 ? argv[1] : "";
    if (what == "--help" && argc == 2) {
        print_help(stdout);
        return 0;
    }
    // One option and nothing else; a refused argument is named (a folder given after the option is the
    // usual slip: the tool reads the current folder).
    std::string refusal;
    std::error_code ec;
    if (argc < 2)
        refusal = "no option given";
    else if (what != "--summary" && what != "--cells" && what != "--species" && what != "--surface")
        refusal = "unknown option \"" + message_excerpt(what) + "\"";
    else if (argc > 2 && std::filesystem::is_directory(argv[2], ec))
        refusal = "takes no folder (\"" + message_excerpt(argv[2]) + "\"): run it in the run folder";
    else if (argc > 2)
        refusal = "extra argument \"" + message_excerpt(argv[2]) + "\"";
    if (!refusal.empty()) {
        std::fprintf(stderr, "qr4t-dump: %s\n", refusal.c_str());
        print_help(stderr);
        return 2;
    }
    // A folder without any file of a set: the reader would only say that it cannot open the first file.
    const char* sizes = RESTART_FILE_NAME[FILE_SIZES];
    if (!std::filesystem::exists(SET_LIST_FILE, ec) && !std::filesystem::exists(SET_MARKER_FILE, ec) &&
        !std::filesystem::exists(sizes, ec)) {
        std::fprintf(stderr,
                     "qr4t-dump: no restart set in %s (no %s, %s or %s): run it in a folder that holds "
                     "one, run/<case>/ of scripts/run or a kept run's run/<case>/earlier/<date>_<time>/\n",
                     std::filesystem::current_path(ec).string().c_str(), SET_LIST_FILE, SET_MARKER_FILE,
                     sizes);
        return 1;
    }
    HEADLESS.record_calls = false;
    unit_open_or_stop(UNIT_DIAG, private_log(), UnitMode::WRITE_TEXT);
    set_restart_read_only(true);
    set_restart_print_only(true);
    READ_RESTART();
    unit_close_all();
    remove_private_log();
    if (!restart_continue_refusal().empty())
        std::fprintf(stderr, "qr4t-dump: the set is printed, but the program cannot continue it: %s\n",
                     restart_continue_refusal().c_str());
    if (what == "--summary")
        summary();
    else if (what == "--cells")
        cells();
    else if (what == "--species")
        species();
    else
        surface();
    return 0;
}
