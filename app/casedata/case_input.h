// Helpers shared by the two case-data readers: items read by number, refusals of values that the
// data model cannot hold, and allocation of the readers' arrays in groups.
#ifndef QR4T_APP_CASEDATA_CASE_INPUT_H
#define QR4T_APP_CASEDATA_CASE_INPUT_H

#include "base/array.h"
#include "base/fatal.h"

#include <cmath>
#include <cstddef>
#include <source_location>
#include <string>
#include <string_view>

// The files of the case data.
inline constexpr const char* FLOW_DATA_FILE = "QR4TD.DAT";
inline constexpr const char* FLOW_SUMMARY_FILE = "QR4TD.TXT";
inline constexpr const char* SURFACE_DATA_FILE = "QR4SD.DAT";
inline constexpr const char* SURFACE_SUMMARY_FILE = "QR4SD.TXT";

// Status written after the reaction tables' allocation-failure lines.
constexpr int ALLOCATION_FAILED_STATUS = 1;

// A case-data array of more bytes than this counts as an allocation failure. Counts in the data files
// are untrusted: without the limit an absurd count could allocate (and zero-fill) more memory than
// the machine has before the reading ever finds that the file is short.
constexpr std::size_t CASE_ARRAY_BYTE_LIMIT = std::size_t(1) << 30;

// Reads one item of the open data file (unit 4). `item` names it for the fatal message of an
// unreadable value or an early end of the file. A slash or null field leaves the value as it was.
void read_item(int& value, const std::string& item);
void read_item(float& value, const std::string& item);
// Three values from one record (surface points and triangle corners).
void read_items(int* values, int n, const std::string& item);
void read_items(float* values, int n, const std::string& item);

// ", line N": the line of the case-data file `file` that `item` was last read from, or "" for an item
// not read under that name (a group of items, a derived value) and for any other file.
std::string item_line(std::string_view file, const std::string& item);

// Names of the surface-data items that the geometry refuses after the reading, as the reader names
// them, so that a refusal finds the line the value was read from: "item 5 (coordinates of point 3 of
// surface 1)", "item 6 (corner points of triangle 9 of surface 1)" (local numbers).
std::string surface_point_item(int point, int surface);
std::string triangle_corners_item(int triangle, int surface);

// value_text (base/fatal.h) gives the text of a value for a refusal message.

// Stops the program because an item holds a value the data model cannot hold. The message names the
// file, the item and the value, then the reason, then the line of the case-data file the value was
// read from: "QR4TD.DAT item 13 (number of molecular species): value 0: a case needs at least one
// species, line 13". An item that was not read under that name (a group of items, a derived value)
// has no line.
[[noreturn]] void refuse_item(std::string_view file, const std::string& item, const std::string& value,
                              const std::string& reason,
                              std::source_location where = std::source_location::current());
// The message refuse_item stops with, for a reader that keeps it instead of stopping.
std::string refusal_text(std::string_view file, const std::string& item, const std::string& value,
                         const std::string& reason);

// Range checks of real items. Every real of the data files is a finite number within the range its
// meaning allows; a value outside stops the program with refuse_item's message ("outside 0 to 1",
// "not a finite number", ...).
// check_real: finite and low <= value <= high.
void check_real(std::string_view file, const std::string& item, float value, double low, double high);
// check_positive_real: a normal positive number (a denormal such as 1E-45 is refused: it turns into 0
// or infinity in the first product or quotient), at most `high`.
void check_positive_real(std::string_view file, const std::string& item, float value, double high);

// Speeds and velocity components: below the speed of light.
constexpr double SPEED_LIMIT = 3.0e8;
// A temperature that molecules of every species of the flow data are given speeds at: the most
// probable speed of each species at it (at its magnitude: a negative surface temperature is the least
// temperature of an adiabatic wall), as the run forms it, must be at most SPEED_LIMIT and, when
// `normal_speed`, a normal 4-byte real (the stream's speeds are held in the restart set). Beyond,
// molecules far faster than light made passes that did not end (a secondary stream at 1E26 K).
void check_temperature_speeds(std::string_view file, const std::string& item, float temperature,
                              bool normal_speed);
// A molecule's velocity components. A stream, a wall and a most probable speed each below the speed of
// light give molecules beyond it (the tail of a hot gas on a fast stream; a molecule reflected by a
// fast wall gains twice the wall's speed), and a sound run writes them. The bound keeps the squares
// and the sums of squares of a cell's samples far inside the range of the reals.
constexpr double MOLECULE_SPEED_LIMIT = 1.0e12;
// The fastest moving wall that a lattice of `elements_x` elements along x holds, as a 4-byte speed: the
// molecules it drives stay within MOLECULE_SPEED_LIMIT. A molecule caught in the gap that closes between
// the wall and the end of its travel (the far side, or a surface in its path) runs to and fro there (the
// hits that a move's sub-step budget counts): leaving the wall at u, it crosses a gap g and comes back to
// the wall in 2 g / (u + WALL_SPEED), which leaves a gap g (u - WALL_SPEED) / (u + WALL_SPEED), and
// leaves that hit at u + 2 WALL_SPEED, so that (u - WALL_SPEED) g is the same at every hit. The wall
// meets a molecule at rest in a gap of at most the box's x extent, elements_x element widths, and leaves
// it at WALL_SPEED relative to itself; the run ends before a molecule could meet the wall within half an
// element of the end of its travel (moving_wall_margin), so the molecule leaves its last hit at less than
// (2 elements_x + 1) WALL_SPEED. A wall of 2E8 m/s on 3200 elements drove a rarefied gas to 1.08E12 m/s,
// and the run's last set could not be read back; at the bound such a gas reached 0.93 of it, a dense
// one on 1700 elements 0.78. The bound lies below SPEED_LIMIT from 1667 elements on. The gas's own speed
// towards the wall is multiplied likewise, by up to 2 elements_x: the last hits, in a gap wider than
// half an element, leave it that room (a 300 K gas adds some 1E7 m/s on 3200 elements).
inline float moving_wall_speed_most(double elements_x)
{
    const double most = MOLECULE_SPEED_LIMIT / (2.0 * elements_x + 1.0);
    const float fastest = static_cast<float>(most);
    return double(fastest) > most ? std::nextafter(fastest, 0.0f) : fastest;
}
// Why a wall speed above moving_wall_speed_most(elements_x) is refused: what the molecules ahead of it
// reach, on the lattice that `lattice` names (its items), and the fastest wall it holds.
std::string moving_wall_speed_reason(float speed, double elements_x, const std::string& lattice);
// Energies of one reaction (joules): far beyond any molecular bond energy (about 1E-18 J).
constexpr double REACTION_ENERGY_LIMIT = 1.0e-15;

// Writes the group's allocation-failure line ("PROGRAM COULD NOT ALLOCATE ...", as the caller gives
// it) to the diagnostic log, then stops the program: the run cannot go on without the group's arrays.
// `file`, `item` and `value` name the count that sized them.
[[noreturn]] void stop_allocation(std::string_view log_line, std::string_view file, const std::string& item,
                                  const std::string& value,
                                  std::source_location where = std::source_location::current());

// Bytes of an array of T with the extents (a negative extent counts as 0), where no product overflows.
template <class T, class... E>
long double case_array_bytes(E... extents)
{
    long double bytes = sizeof(T);
    for (long long e : {static_cast<long long>(extents)...})
        bytes *= e < 0 ? 0 : e;
    return bytes;
}

// Allocates one array of a group (zero-filled; a negative extent counts as 0). False when memory is
// short, the size overflows, or the array would pass CASE_ARRAY_BYTE_LIMIT.
template <class T, int Rank, class... E>
bool allocate_case_array(Array<T, Rank>& array, E... extents)
{
    array.deallocate();
    if (case_array_bytes<T>(extents...) > static_cast<long double>(CASE_ARRAY_BYTE_LIMIT))
        return false;
    return array.allocate(extents...);
}

// The arrays of one group, allocated one after another: together they must not pass
// CASE_ARRAY_BYTE_LIMIT either. Each array within the limit alone did not bound its group: ten
// reaction-input arrays of 859 MB each, 8.6 GB in all, were allocated for a flow-data file of 621
// bytes before the reading found it short.
class CaseArrayGroup {
public:
    // As allocate_case_array; also false when the group's arrays so far and this one pass the limit.
    template <class T, int Rank, class... E>
    bool allocate(Array<T, Rank>& array, E... extents)
    {
        bytes_ += case_array_bytes<T>(extents...);
        if (bytes_ > static_cast<long double>(CASE_ARRAY_BYTE_LIMIT)) {
            array.deallocate();
            return false;
        }
        return allocate_case_array(array, extents...);
    }

private:
    long double bytes_ = 0;  // of the group's arrays so far
};

#endif
