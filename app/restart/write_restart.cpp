// WRITE_RESTART: the restart file set, one unformatted record per file, every array item written whole
// in its allocated extents.
//
// Each call writes the whole set under temporary names, flushed to disk, and puts it in place as one
// unit through the set list (restart_set.h): a stop at any moment (a full disk, a crash, the user
// closing the program) leaves either the previous set or the new one, whole and readable. Before anything is
// written the writer checks that every array has the extents the size record is about to promise and
// that no record passes the 2^31-1 bytes of its length word, and that the molecules' speeds and the
// cells' sums of them lie in the ranges the reader holds them to: a set that could not be read back is
// never written.
#include "app/casedata/flow_data.h"
#include "app/restart/restart.h"
#include "app/restart/restart_check.h"
#include "app/restart/restart_io.h"
#include "app/restart/restart_set.h"
#include "app/state/box.h"
#include "app/state/cells.h"
#include "app/state/gas.h"
#include "app/state/molecules.h"
#include "app/state/run.h"
#include "app/state/samples.h"
#include "base/fatal.h"
#include "base/list_io.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// Attempts of an open before the open counts as failed.
constexpr int OPEN_ATTEMPTS = 5;

// Every file's record must be readable with the extents of the size record: the arrays have exactly
// those extents and no record is too long for its length word.
void check_set_before_writing()
{
    std::vector<PlannedArray> plan = restart_plan();
    for (int file = 0; file < RESTART_FILE_COUNT; ++file) {
        if (!restart_file_in_set(file))
            continue;
        MeasureVisitor measure{plan};
        restart_items(file, measure);
        if (measure.bytes > static_cast<long double>(RECORD_LIMIT))
            fatal_stop(std::string("Restart files not written: the record of ") + RESTART_FILE_NAME[file] +
                       " would hold " + std::to_string(static_cast<unsigned long long>(measure.bytes)) +
                       " bytes, more than the 2147483647 of one record");
        if (!measure.mismatched.empty())
            fatal_stop(std::string("Restart files not written: in ") + RESTART_FILE_NAME[file] + ", array " +
                       measure.mismatched.front() + " does not have the extents that the size record gives");
    }
}

// The flow data's item `number` on `what` with its value `value`, and its line where the run read it:
// "QR4TD.DAT item 55 (speed of the moving wall) = 1.5e+08, line 37" (no line in a run continued from a
// set).
std::string flow_data_item(int number, const std::string& what, const std::string& value)
{
    const std::string item = flow_item(number, what);
    return std::string(FLOW_DATA_FILE) + " " + item + " = " + value + item_line(FLOW_DATA_FILE, item);
}

// What drives a molecule beyond the speeds a set holds, and what to change. A moving wall multiplies the
// speeds of the molecules caught in the gap closing ahead of it: one that meets it at u towards it
// leaves at u + 2 WALL_SPEED, and (speed - WALL_SPEED) times the gap stays the same from hit to hit, so
// that before the gap closes to half an element the molecule reaches (2 NX + 1) WALL_SPEED + 2 NX u on
// the NX elements along x. The flow data hold the wall to the first term (moving_wall_speed_most); the
// gas's own speed towards the wall, its stream velocity along x or its thermal speed, adds the second
// (a stream of 1E8 m/s towards the fastest wall of 3200 elements gave 1.4E12 m/s). Without a wall,
// collisions share the energy of a fast stream among the species, and hand a heavy species' energy to a
// light one far faster than any stream or surface (a stream at 2.9E8 m/s against a plane of symmetry,
// of species whose masses differ 1E8-fold, gave 1.2E12 m/s).
std::string speed_cause()
{
    const auto& B = BOX;
    const auto& G = GAS;
    if (B.BOUNDARY_CODE(1) != BOUNDARY_MOVING_WALL)
        return "collisions share the energy of the gas among the species, and hand a heavy species' energy "
               "to a light one far beyond the speeds of the streams and surfaces: slower streams (" +
               flow_data_item(50, "stream velocity in x", value_text(G.STREAM_U) + " m/s") +
               ", and the items after it), cooler streams and surfaces, or species of closer masses "
               "(QR4TD.DAT item "
               "21) are needed";
    const double elements = double(B.DIVISIONS_X) * B.ELEMENTS_PER_DIVISION_X;
    return "the moving wall, " +
           flow_data_item(55, "speed of the moving wall", value_text(B.WALL_SPEED) + " m/s") +
           ", drives a molecule caught in the gap closing ahead of it to up to " +
           value_text(2.0 * elements + 1.0) + " times the wall's speed and " + value_text(2.0 * elements) +
           " times its own speed towards the wall, on the " + value_text(elements) + " elements along x (" +
           flow_data_item(7, "DIVISIONS_X", value_text(B.DIVISIONS_X)) + " times " +
           flow_data_item(10, "ELEMENTS_PER_DIVISION_X", value_text(B.ELEMENTS_PER_DIVISION_X)) +
           "): a slower wall, a gas slower towards it (" +
           flow_data_item(49, "stream temperature", value_text(G.STREAM_TEMP) + " K") + ", " +
           flow_data_item(50, "stream velocity in x", value_text(G.STREAM_U) + " m/s") +
           "), or fewer elements along x is needed";
}

// Stops the run before a set beyond the speeds it holds is written: `what` a molecule's velocity
// component or a cell's sum of them, with its value in `unit` and the range it passes.
[[noreturn]] void stop_beyond_speeds(const std::string& what, double value, const char* unit,
                                     const HeldRange& range)
{
    // The value and its range as 8-byte reals: a cell's sums are, and one rounded to 4 bytes can show
    // the same text as the range's end it passes.
    auto text = [](double v) {
        char buffer[64];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, v).ptr);
    };
    fatal_stop("Restart files not written at the flow time " + value_text(RUN.TIME / BOX.SCALE_FACTOR) +
               " s: " + what + " " + text(value) + " " + unit + ", outside " + text(range.low) + " to " +
               text(range.high) + ", the range a restart set holds; " + speed_cause() +
               ". The restart set written before is kept");
}

// Every molecule's velocity components, and every cell's sums of the samples of them, within the ranges
// the reader holds a set to (molecule_speed_range): a set beyond them could not be read back. Only the
// values the arrays hold are walked: counts beyond them are the reader's to refuse.
void check_speeds_before_writing()
{
    const auto& M = MOLECULES;
    const char* const axis[3] = {"x", "y", "z"};
    const HeldRange speeds = molecule_speed_range();
    const int molecules = std::min(M.NM, M.PV.extent(2));
    for (int m = 1; m <= molecules; ++m)
        for (int d = 1; d <= 3; ++d)
            if (!speeds.holds(M.PV(d, m)))
                stop_beyond_speeds("molecule " + std::to_string(m) + " of species " +
                                       std::to_string(molecule_species(m)) + " moves along " + axis[d - 1] +
                                       " at",
                                   M.PV(d, m), "m/s", speeds);
    const auto& CS = SAMPLES.CELL_SAMPLE;
    const int species = std::min(GAS.SPECIES_COUNT, CS.extent(3));
    const int cells = std::min(CELLS.CELL_COUNT, CS.extent(2));
    for (int s = 1; s <= species; ++s) {
        for (int K = 1; K <= cells; ++K) {
            const double N = CS(CS_COUNT, K, s);
            const HeldRange sums = speed_sum_range(N), squares = speed_square_sum_range(N);
            auto of = [&](const char* what, int d) {
                return std::string("the sum of the ") + what + " along " + axis[d] + " of the " +
                       value_text(N) + " samples of species " + std::to_string(s) + " in cell " +
                       std::to_string(K) + " is";
            };
            for (int d = 0; d < 3; ++d) {
                if (!sums.holds(CS(CS_U + d, K, s)))
                    stop_beyond_speeds(of("velocities", d), CS(CS_U + d, K, s), "m/s", sums);
                if (!squares.holds(CS(CS_U2 + d, K, s)))
                    stop_beyond_speeds(of("squared velocities", d), CS(CS_U2 + d, K, s), "m^2/s^2", squares);
            }
        }
    }
}

// Writes one file of the set under its temporary name.
void write_file(int file, std::vector<unsigned char>& zeros)
{
    std::string path = restart_temporary_name(RESTART_FILE_NAME[file]);
    if (!open_restart_unit(path, UnitMode::WRITE_BINARY))
        fatal_stop("Cannot open the restart file " + path + " for writing after " +
                   std::to_string(OPEN_ATTEMPTS) + " attempts");
    WriteVisitor writer{RecordWriter{}, zeros};
    restart_items(file, writer);
    std::string error;
    if (!writer.record.write(unit_file(UNIT_RESTART), error))
        fatal_stop("Restart file " + path + ": " + error);
    if (!flush_to_disk(unit_file(UNIT_RESTART)))
        fatal_stop("Restart file " + path + ": the data could not be flushed to the disk");
    unit_close(UNIT_RESTART);
}

}  // namespace

bool open_restart_unit(const std::string& path, UnitMode mode)
{
    for (int attempt = 0; attempt < OPEN_ATTEMPTS; ++attempt) {
        if (unit_open(UNIT_RESTART, path, mode))
            return true;
    }
    return false;
}

void WRITE_RESTART()
{
    write_list(UNIT_DIAG, {"Writing restart files, QR4TP.RES, QR4TMn.RES, QR4TVn.RES "});
    check_set_before_writing();
    check_speeds_before_writing();
    // A set left half renamed by an earlier stop is completed first: its new files are about to be
    // overwritten.
    finish_restart_set();
    std::vector<unsigned char> zeros;
    std::vector<int> files;
    for (int file = 0; file < RESTART_FILE_COUNT; ++file) {
        if (restart_file_in_set(file)) {
            write_file(file, zeros);
            files.push_back(file);
        }
    }
    commit_restart_set(files);
}
