// The reals of a restored state: every real item of the restart set must be a finite number inside the
// range that the run's own state can hold, or the set is refused naming the file, the item, its index
// and the value.
//
// The kernel takes these values as they are: a negative or NaN step hung the first pass, a NaN or huge
// output or sample time left a run that never output again, a NaN stop time ended the run at once with
// status 0, and a NaN position or velocity turned its cell's results to NaN or lost molecules without a
// line. The results of the last output (VAR, SPECIES_VAR, VARS) are left as they are: the output forms
// them anew before the kernel reads them, and a sound run can hold a non-finite one (the Mach number of a
// cell whose sampled temperature is 0).
#include "app/casedata/case_input.h"
#include "app/restart/restart.h"
#include "app/state/case_ranges.h"
#include "app/state/constants.h"
#include "app/restart/restart_check.h"
#include "app/restart/restart_items.h"
#include "app/state/cells.h"
#include "app/restart/restart_plan.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

namespace {

// Every check below is sorted by what it guards, in a line beside it: "kept" with the harm it keeps
// the run from (undefined behaviour, memory without bound, a pass that never ends, a set that no sound
// run writes under the kernel's own rule on the set's own values, or a value beyond the reals), or, where
// a former bound said only that a value was unlikely, "dropped" with the kernel rule that makes its
// value harmless. A sound run can reach any value the kernel forms: a cell's step, collision bound,
// clock and pair selections are formed from the gas in the cell, which a secondary gas, an entry
// triangle or a surface far from the stream's temperature sets, and a finished run's flow time lies past
// its stop time; bounds of those from the stream alone refused such runs' sets.

// The entry of molecules draws each normal speed ratio q from (2q / A) exp(B - (q - S)^2) under an
// envelope of height 1; the constants A and B of a sound set follow from the speed ratio S so that the
// peak is 1. A peak below this would draw without end (the fuzz harness restart_items found an entry
// triangle's constant set to 3.4E38 that hung the first pass). Only a side or triangle that admits
// molecules draws: one with an entry rate above 0, a carried remainder of a whole molecule, or a side
// of the constant-pressure balance. A stream that leaves the box through a side at many times its most
// probable speed has the rate 0 there, and its 4-byte B (about S^2) is too coarse for the peak to be
// formed.
constexpr double ENTRY_PEAK_LEAST = 1.0e-3;
// Relative room for the rounding of the 4-byte times against the 8-byte flow time.
constexpr double ROUNDING = 1.0e-6;

std::string restart_file(int file)
{
    return std::string("Restart file ") + RESTART_FILE_NAME[file];
}

// Refuses a value that is not finite or lies outside low to high; `item` names the item, with its
// number or its subscripts. A range formed from other items names them in `from` ("item 71 (TIME) =
// 2"), since either may be the one that is wrong.
[[noreturn]] void refuse_real(int file, const std::string& item, double value, double low, double high,
                              const std::string& from = "")
{
    refuse_item(restart_file(file), "item " + item, value_text(value),
                std::isfinite(value)
                    ? "outside " + value_text(low) + " to " + value_text(high) +
                          ", the range the run's state can hold" + (from.empty() ? "" : " with " + from)
                    : std::string("not a finite number"));
}

// True when low <= value <= high (false for NaN).
inline bool inside(double value, double low, double high)
{
    return value >= low && value <= high;
}

void check_item(int file, int number, const char* name, double value, double low, double high,
                const std::string& from = "")
{
    if (!inside(value, low, high))
        refuse_real(file, std::to_string(number) + " (" + name + ")", value, low, high, from);
}

// "item N (NAME) = value", naming an item that a range is formed from.
std::string item_value(int number, const char* name, double value)
{
    return "item " + std::to_string(number) + " (" + name + ") = " + value_text(value);
}

// The subscripts of element i (0-based) of an array, as "NAME(i, j, ...)".
template <class T, int R>
std::string element_name(const char* name, const Array<T, R>& array, std::size_t i)
{
    std::string text = std::string(name) + "(";
    for (int d = 1; d <= R; ++d) {
        const std::size_t extent = static_cast<std::size_t>(array.extent(d));
        text += std::to_string(i % extent + 1) + (d < R ? ", " : ")");
        i /= extent;
    }
    return text;
}

std::string subscripts(int i, int j, int k)
{
    // Appended piece by piece: g++ 12's Release build takes "(" + std::string for an overlapping copy
    // (a false -Wrestrict warning).
    std::string text = "(";
    text += std::to_string(i);
    text += ", ";
    text += std::to_string(j);
    text += ", ";
    text += std::to_string(k);
    text += ")";
    return text;
}

// One scalar real of the run-state record: its item number, name, value and range.
struct RealItem {
    int number;
    const char* name;
    double value;
    double low;
    double high;
};

void check_items(std::initializer_list<RealItem> items)
{
    for (const RealItem& r : items)
        check_item(FILE_RUN_STATE, r.number, r.name, r.value, r.low, r.high);
}

// Kept: the flow-data reader's element-resolution rule (element_resolution) on the set's limits (items
// 12 to 17, scaled) and its counts of divisions and elements: a set whose positions are too coarse for
// its elements is refused where the flow data would be.
void check_element_resolution()
{
    const auto& B = BOX;
    const float limits[6] = {B.XMIN, B.XMAX, B.YMIN, B.YMAX, B.ZMIN, B.ZMAX};
    static const char* const limit_names[6] = {"XMIN", "XMAX", "YMIN", "YMAX", "ZMIN", "ZMAX"};
    const int divisions[3] = {B.DIVISIONS_X, B.DIVISIONS_Y, B.DIVISIONS_Z};
    const int elements[3] = {B.ELEMENTS_PER_DIVISION_X, B.ELEMENTS_PER_DIVISION_Y, B.ELEMENTS_PER_DIVISION_Z};
    static const char* const count_names[3][2] = {{"DIVISIONS_X", "ELEMENTS_PER_DIVISION_X"},
                                                  {"DIVISIONS_Y", "ELEMENTS_PER_DIVISION_Y"},
                                                  {"DIVISIONS_Z", "ELEMENTS_PER_DIVISION_Z"}};
    for (int d = 0; d < 3; ++d) {
        const AxisResolution r =
            element_resolution(limits[2 * d], limits[2 * d + 1], double(divisions[d]) * elements[d]);
        if (r.holds())
            continue;
        const int far = 2 * d + (r.high_is_far ? 1 : 0), near = far ^ 1;
        refuse_item(
            restart_file(FILE_RUN_STATE), "item " + std::to_string(12 + far) + " (" + limit_names[far] + ")",
            value_text(limits[far]),
            "the 4-byte reals that hold positions lie " + value_text(r.spacing) +
                " apart there, more than a thirty-second of an element's width of " + value_text(r.width) +
                " (scaled, from " + item_value(12 + near, limit_names[near], limits[near]) + " over item " +
                std::to_string(5 + d) + " (" + count_names[d][0] + ") = " + std::to_string(divisions[d]) +
                " times item " + std::to_string(27 + d) + " (" + count_names[d][1] +
                ") = " + std::to_string(elements[d]) + ")");
    }
}

// Set for a set read to be printed only (set_restart_print_only), and the refusal kept there.
bool print_only = false;
std::string continue_refusal;

// The gas whose move check_move_resolution refuses, with the items it comes from.
std::string gas_name(const MoveResolution& r)
{
    const auto& S = SURFACE;
    const std::string k = std::to_string(r.triangle);
    switch (r.gas) {
    case 1: return "the stream";
    case 2: return "the secondary stream";
    case 3:
        return "the gas that solid triangle " + k +
               " re-emits and outgasses at its temperature, item 157 "
               "SOLID_PROPERTIES(1, " +
               k + ") = " + value_text(S.SOLID_PROPERTIES(1, r.triangle)) + " (taken at " +
               value_text(r.temperature) +
               " K), which the stream does not carry where it "
               "leaves the wall,";
    default:
        return "the gas that flow-entry triangle " + k + " enters, item 154 ENTRY_PROPERTIES(4, " + k +
               ") = " + value_text(S.ENTRY_PROPERTIES(4, r.triangle)) + " K,";
    }
}

// Kept: the flow-data reader's move-resolution rule (move_resolution) on the set's box, stream, species
// and moves per collision time and per transit, after their own ranges are checked: a set whose least
// move rounds back to its start is refused where the flow data would be. Its values are all sound, so a
// set read to be printed only goes on to the other checks with the refusal kept.
void check_move_resolution()
{
    const MoveResolution r = move_resolution(true);
    if (r.holds())
        return;
    static const char* const limit_names[6] = {"XMIN", "XMAX", "YMIN", "YMAX", "ZMIN", "ZMAX"};
    const float limits[6] = {BOX.XMIN, BOX.XMAX, BOX.YMIN, BOX.YMAX, BOX.ZMIN, BOX.ZMAX};
    const auto& R = RUN;
    const int far = 2 * r.axis + (r.high_is_far ? 1 : 0);
    const auto& G = GAS;
    const std::string stream = item_value(40, "STREAM_DENSITY", G.STREAM_DENSITY) + ", " +
                               item_value(41, "STREAM_TEMP", G.STREAM_TEMP) +
                               " and the species' data (item 53)";
    const std::string gas = r.gas == 2 ? item_value(165, "SECONDARY_DENSITY", G.SECONDARY_DENSITY) + ", " +
                                             item_value(166, "SECONDARY_TEMP", G.SECONDARY_TEMP) +
                                             " and the species' data (item 53)"
                                       : stream;
    std::string step;
    switch (r.least) {
    case LeastStep::CELLS:  // the readers judge the set-up's steps only
    case LeastStep::FIRST:
        step = "half the initial time step, from " +
               (r.first.transit ? std::string("the x extent over item 5 (DIVISIONS_X) and the stream's speed")
                                : stream);
        break;
    case LeastStep::COLLISIONS:
        step = "the mean collision time over 2 x " +
               item_value(38, "MOVES_PER_COLL_TIME", R.MOVES_PER_COLL_TIME) + ", from " + gas;
        break;
    case LeastStep::TRANSIT:
        if (r.gas > 2) {  // the least step of any element, for a gas the stream does not size it for
            step =
                "an element's transit over 2 x " + item_value(39, "MOVES_PER_TRANSIT", R.MOVES_PER_TRANSIT);
            break;
        }
        step = std::string("an element's transit along ") + "xyz"[r.transit_axis] + " over 2 x " +
               item_value(39, "MOVES_PER_TRANSIT", R.MOVES_PER_TRANSIT);
        if (r.speed < r.transit_speed)
            step += ", a step sized for the stream's " + value_text(r.transit_speed) + " m/s along " +
                    "xyz"[r.transit_axis] + ", across which the molecules move at their mean thermal speed";
        break;
    }
    const std::string item = "item " + std::to_string(12 + far) + " (" + limit_names[far] + ")";
    const std::string reason = "the 4-byte reals that hold positions lie " + value_text(r.spacing) +
                               " apart there (scaled), more than " +
                               (r.gas > 2 ? "the least move of the run over " + value_text(r.least_spacings())
                                          : std::string("twice the least move of the run")) +
                               ", " + value_text(r.move()) + ": a molecule of " + gas_name(r) + " at " +
                               value_text(r.speed) + " m/s (" + step + "); " + r.outcome(1.0, " (scaled)") +
                               "; " + r.read_within_text(1.0, " (scaled)");
    if (print_only) {
        continue_refusal = refusal_text(restart_file(FILE_RUN_STATE), item, value_text(limits[far]), reason);
        return;
    }
    refuse_item(restart_file(FILE_RUN_STATE), item, value_text(limits[far]), reason);
}

// Kept: the flow-data reader's moving-wall rule (moving_wall_speed_most) on the set's wall speed and x
// lattice, after their own ranges are checked: a run whose wall drives the molecules caught ahead of it
// beyond the speeds a set holds ends with a set that cannot be read back. Its values are all sound, so a
// set read to be printed only goes on to the other checks with the refusal kept (where no other is).
void check_moving_wall_speed()
{
    const auto& B = BOX;
    if (!wall_speed_given(B.BOUNDARY_CODE(MOVING_WALL_SIDE)))
        return;
    const double elements = double(B.DIVISIONS_X) * B.ELEMENTS_PER_DIVISION_X;
    if (B.WALL_SPEED <= moving_wall_speed_most(elements))
        return;
    const std::string item = "item 164 (WALL_SPEED)";
    const std::string reason = moving_wall_speed_reason(
        B.WALL_SPEED, elements,
        "item 5 (DIVISIONS_X) = " + std::to_string(B.DIVISIONS_X) +
            " times item 27 (ELEMENTS_PER_DIVISION_X) = " + std::to_string(B.ELEMENTS_PER_DIVISION_X));
    if (print_only) {
        if (continue_refusal.empty())
            continue_refusal =
                refusal_text(restart_file(FILE_RUN_STATE), item, value_text(B.WALL_SPEED), reason);
        return;
    }
    refuse_item(restart_file(FILE_RUN_STATE), item, value_text(B.WALL_SPEED), reason);
}

// The box, its division and element geometry, the stream and the run's constants: fixed ranges.
// Kept, every row: the ranges of the flow data for the constants the run keeps as read (the limit of the
// reals where any value is read), and for the values formed from them once at the start (stream speed,
// mass density and pressure, the lattice's widths) or counted by the run (the 8-byte counters, 0 or
// more) the limit of the reals with the sign of the kernel's rule.
void check_constants()
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    const auto& G = GAS;
    const auto& R = RUN;
    const double MAX = FLT_MAX;
    const double SPEED = SPEED_LIMIT;
    check_items({
        {1, "SCALE_FACTOR", B.SCALE_FACTOR, FLT_MIN, MAX},
        {12, "XMIN", B.XMIN, -MAX, MAX},
        {13, "XMAX", B.XMAX, -MAX, MAX},
        {14, "YMIN", B.YMIN, -MAX, MAX},
        {15, "YMAX", B.YMAX, -MAX, MAX},
        {16, "ZMIN", B.ZMIN, -MAX, MAX},
        {17, "ZMAX", B.ZMAX, -MAX, MAX},
        {21, "DIVISION_WIDTH_X", D.DIVISION_WIDTH_X, FLT_MIN, MAX},
        {22, "DIVISION_WIDTH_Y", D.DIVISION_WIDTH_Y, FLT_MIN, MAX},
        {23, "DIVISION_WIDTH_Z", D.DIVISION_WIDTH_Z, FLT_MIN, MAX},
        {24, "MIN_DIVISION_WIDTH", D.MIN_DIVISION_WIDTH, -MAX, MAX},
        {25, "MIN_ELEMENT_WIDTH", D.MIN_ELEMENT_WIDTH, -MAX, MAX},
        {26, "BOX_EXTENT_X", D.BOX_EXTENT_X, FLT_MIN, MAX},
        {27, "BOX_EXTENT_Y", D.BOX_EXTENT_Y, FLT_MIN, MAX},
        {28, "BOX_EXTENT_Z", D.BOX_EXTENT_Z, FLT_MIN, MAX},
        {40, "STREAM_DENSITY", G.STREAM_DENSITY, 0.0, MAX},
        {41, "STREAM_TEMP", G.STREAM_TEMP, 0.0, MAX},
        {42, "STREAM_U", G.STREAM_U, -SPEED, SPEED},
        {43, "STREAM_V", G.STREAM_V, -SPEED, SPEED},
        {44, "STREAM_W", G.STREAM_W, -SPEED, SPEED},
        {45, "STREAM_SPEED", G.STREAM_SPEED, 0.0, 2.0 * SPEED},
        {46, "STREAM_MACH", G.STREAM_MACH, -MAX, MAX},
        {47, "SINGLE_CROSS_SECTION", G.SINGLE_CROSS_SECTION, -MAX, MAX},
        {48, "SINGLE_REDUCED_MASS", G.SINGLE_REDUCED_MASS, -MAX, MAX},
        {49, "SINGLE_GAMMA_FACTOR", G.SINGLE_GAMMA_FACTOR, -MAX, MAX},
        {50, "MAX_SPECIES_VMP", G.MAX_SPECIES_VMP, FLT_MIN, SPEED},
        {60, "FNUM", R.FNUM, FLT_MIN, MAX},
        {61, "REF_TIME", R.REF_TIME, FLT_MIN, MAX},
        {62, "OUTPUT_INTERVAL_REF", R.OUTPUT_INTERVAL_REF, FLT_MIN, MAX},
        {64, "GEOMETRY_TOLERANCE", D.GEOMETRY_TOLERANCE, 0.0, MAX},
        {66, "SPARE_RUN_REAL", R.SPARE_RUN_REAL, -MAX, MAX},
        {69, "SEP_MFP_RATIO", R.SEP_MFP_RATIO, -MAX, MAX},
        {76, "COLLISION_COUNT", R.COLLISION_COUNT, 0.0, DBL_MAX},
        {78, "MOVE_COUNT", R.MOVE_COUNT, 0.0, DBL_MAX},
        {79, "ENTRY_COUNT", R.ENTRY_COUNT, 0.0, DBL_MAX},
        {80, "REMOVAL_COUNT", R.REMOVAL_COUNT, 0.0, DBL_MAX},
        {81, "SURFACE_HIT_COUNT", R.SURFACE_HIT_COUNT, -DBL_MAX, DBL_MAX},
        {149, "REFERENCE_AREA", R.REFERENCE_AREA, -MAX, MAX},
        {150, "REFERENCE_LENGTH", DISPLAY.REFERENCE_LENGTH, -MAX, MAX},
        {151, "STREAM_MASS_DENSITY", G.STREAM_MASS_DENSITY, 0.0, MAX},
        {152, "STREAM_PRESSURE", G.STREAM_PRESSURE, 0.0, MAX},
        {163, "SEPARATION_X", G.SEPARATION_X, -MAX, MAX},
        {165, "SECONDARY_DENSITY", G.SECONDARY_DENSITY, 0.0, MAX},
        {166, "SECONDARY_TEMP", G.SECONDARY_TEMP, 0.0, MAX},
        {167, "SECONDARY_U", G.SECONDARY_U, -SPEED, SPEED},
        {168, "SECONDARY_V", G.SECONDARY_V, -SPEED, SPEED},
        {169, "SECONDARY_W", G.SECONDARY_W, -SPEED, SPEED},
        {176, "OUTGAS_TOTAL", R.OUTGAS_TOTAL, 0.0, MAX},
        {186, "SUB_ELEMENT_FRACTION", D.SUB_ELEMENT_FRACTION, 0.0, 1.0},
        {188, "ELEMENT_WIDTH_X", D.ELEMENT_WIDTH_X, FLT_MIN, MAX},
        {189, "ELEMENT_WIDTH_Y", D.ELEMENT_WIDTH_Y, FLT_MIN, MAX},
        {190, "ELEMENT_WIDTH_Z", D.ELEMENT_WIDTH_Z, FLT_MIN, MAX},
        {191, "ELEMENT_DIAGONAL", D.ELEMENT_DIAGONAL, 0.0, MAX},
        {192, "ELEMENT_VOLUME", D.ELEMENT_VOLUME, 0.0, MAX},
    });
    // Kept: the flow-data reader's conditions. The moving wall's speed and the averaging fraction are
    // checked where the flow data give them (side 1 moves; unsteady sampling); elsewhere the run never
    // reads them and they are held only to the reals.
    const bool moving = wall_speed_given(B.BOUNDARY_CODE(MOVING_WALL_SIDE));
    check_item(FILE_RUN_STATE, 164, "WALL_SPEED", B.WALL_SPEED, moving ? WALL_SPEED_LEAST : -MAX,
               moving ? SPEED : MAX, moving ? "side 1 a moving wall, BOUNDARY_CODE(1) = 7" : "");
    const bool averaging = averaging_fraction_given(R.SAMPLING_MODE);
    check_item(FILE_RUN_STATE, 63, "AVERAGING_FRACTION", R.AVERAGING_FRACTION, averaging ? FLT_MIN : -MAX,
               averaging ? AVERAGING_FRACTION_MOST : MAX,
               averaging ? "unsteady sampling, SAMPLING_MODE = " + std::to_string(R.SAMPLING_MODE) : "");
    // Kept: the kernel's rule (the limits the flow data give), each upper limit of the box above its
    // lower one.
    check_item(FILE_RUN_STATE, 13, "XMAX", B.XMAX, std::nextafter(B.XMIN, FLT_MAX), MAX,
               item_value(12, "XMIN", B.XMIN));
    check_item(FILE_RUN_STATE, 15, "YMAX", B.YMAX, std::nextafter(B.YMIN, FLT_MAX), MAX,
               item_value(14, "YMIN", B.YMIN));
    check_item(FILE_RUN_STATE, 17, "ZMAX", B.ZMAX, std::nextafter(B.ZMIN, FLT_MAX), MAX,
               item_value(16, "ZMIN", B.ZMIN));
    check_element_resolution();
}

// Every element of the real arrays of one file finite, but for the results of the last output.
struct FiniteVisitor {
    int file;
    const std::vector<PlannedArray>& plan;

    template <class T>
    void operator()(T&)
    {
    }
    template <class T, int R>
    void operator()(Array<T, R>& array)
    {
        if constexpr (std::is_floating_point_v<T>) {
            if (static_cast<const void*>(&array) == &RESULTS.VARS)
                return;
            check_all(array, name_of(&array));
        }
    }
    template <class T, int R, class... E>
    void fixed(Array<T, R>& array, E...)
    {
        if constexpr (std::is_floating_point_v<T>)
            check_all(array, &array == &RUN.NM_HISTORY ? "NM_HISTORY" : "a fixed table");
    }
    template <class T>
    void fixed_block(T* data, std::size_t count)
    {
        const char* name = data == DISPLAY.FLOW_LINE_X.data() ? "FLOW_LINE_X" : "FLOW_LINE_Y";
        for (std::size_t i = 0; i < count; ++i)
            if (!std::isfinite(data[i]))
                refuse_real(file, std::string(name) + "(" + std::to_string(i + 1) + ")", data[i], -FLT_MAX,
                            FLT_MAX);
    }
    void check() {}

    template <class T, int R>
    void check_all(const Array<T, R>& array, const char* name)
    {
        const T* v = array.data();
        for (std::size_t i = 0; i < array.size(); ++i)
            if (!std::isfinite(v[i]))
                refuse_real(file, element_name(name, array, i), v[i], -FLT_MAX, FLT_MAX);
    }
    const char* name_of(const void* array) const
    {
        for (const PlannedArray& p : plan)
            if (p.array == array)
                return p.name;
        return "an array";
    }
};

// The species' speeds and constants that the entries and collisions divide by, in the ranges of the
// flow data, and the constants of each species pair, which the set-up forms from those of the two
// species: a pair's reference temperature of 3.4E38 made the energy exchange of a collision draw
// without end (found by the fuzz harness restart_items).
void check_gas_arrays()
{
    const auto& G = GAS;
    const auto& SD = G.SPECIES_DATA;
    auto species_item = [&](int f, int s) { return element_name("SPECIES_DATA", SD, (s - 1) * 4 + f - 1); };
    for (int s = 1; s <= G.SPECIES_COUNT; ++s) {
        // Kept: the flow-data reader's range of a most probable speed (the entries divide by it).
        if (!inside(G.VMP(s), FLT_MIN, SPEED_LIMIT))
            refuse_real(FILE_RUN_STATE, "VMP(" + std::to_string(s) + ")", G.VMP(s), FLT_MIN, SPEED_LIMIT);
        // Kept: the kernel's rule on the set's own values, a pass that never ends beyond it. The stream
        // temperature is the one of the species' most probable speeds: the entries draw
        // their internal energies at it (a temperature of 1E30 gave molecules energies that raised
        // the collision bounds to 2E7 selections a cell: found by the fuzz harness restart_items).
        const double temperature = double(G.VMP(s)) * G.VMP(s) * SD(SPECIES_MASS, s) / BOLTZ2;
        if (!inside(G.STREAM_TEMP, temperature * (1.0 - 1.0e-5), temperature * (1.0 + 1.0e-5)))
            refuse_real(FILE_RUN_STATE, "41 (STREAM_TEMP)", G.STREAM_TEMP, temperature * (1.0 - 1.0e-5),
                        temperature * (1.0 + 1.0e-5));
        // Kept: the flow-data reader's ranges of the species' constants, which the run keeps as read.
        for (int f : {SPECIES_DIAMETER, SPECIES_REF_TEMP, SPECIES_MASS}) {
            const bool diameter = f == SPECIES_DIAMETER;
            const double low = diameter ? REFERENCE_DIAMETER_LEAST : FLT_MIN;
            const double high = diameter ? REFERENCE_DIAMETER_MOST : FLT_MAX;
            if (!inside(SD(f, s), low, high))
                refuse_real(FILE_RUN_STATE, species_item(f, s), SD(f, s), low, high);
        }
        if (!inside(SD(SPECIES_VISC_POWER, s), 0.0, 2.0))
            refuse_real(FILE_RUN_STATE, species_item(SPECIES_VISC_POWER, s), SD(SPECIES_VISC_POWER, s), 0.0,
                        2.0);
    }
    const auto& SPD = G.SPECIES_PAIR_DATA;
    for (int p = 1; p <= G.SPECIES_COUNT; ++p) {
        for (int q = 1; q <= G.SPECIES_COUNT; ++q) {
            // Kept: the kernel's rule on the set's own values (the set-up forms the pair's constants from
            // the species'), a pass that never ends beyond it. Field, the value the species give it
            // (relative room for the 4-byte roundings).
            const PairConstants c = pair_constants(p, q);
            const struct {
                int field;
                double value;
            } derived[] = {
                {PAIR_REDUCED_MASS, c.reduced_mass}, {PAIR_CROSS_SECTION, c.cross_section},
                {PAIR_VISC_POWER, c.visc_power},     {PAIR_DIAMETER, c.diameter},
                {PAIR_REF_TEMP, c.ref_temp},
            };
            // Room relative to the value only (and FLT_MIN for a value that rounds to 0 or a denormal):
            // an absolute room of 1E-6 let a cross-section of 1E-19 m^2 grow to 1E-7, whose first
            // collisions raised the bounds past any number of selections a pass could make (found by
            // the fuzz harness restart_items).
            for (const auto& d : derived) {
                const double low = d.value * (1.0 - 1.0e-5) - FLT_MIN,
                             high = d.value * (1.0 + 1.0e-5) + FLT_MIN;
                if (!inside(SPD(d.field, p, q), low, high))
                    refuse_real(FILE_RUN_STATE, "SPECIES_PAIR_DATA" + subscripts(d.field, p, q),
                                SPD(d.field, p, q), low, high);
            }
            // Kept: the kernel's rule, 1 / Gamma(2.5 - exponent) for an exponent of 0 to 2; 2 / (Z_p +
            // Z_q) for collision numbers of 1 or more, or 0.
            if (!inside(SPD(PAIR_GAMMA_FACTOR, p, q), 0.5, 1.2))
                refuse_real(FILE_RUN_STATE, "SPECIES_PAIR_DATA" + subscripts(PAIR_GAMMA_FACTOR, p, q),
                            SPD(PAIR_GAMMA_FACTOR, p, q), 0.5, 1.2);
            if (!inside(SPD(PAIR_ROT_RELAX, p, q), 0.0, 2.0))
                refuse_real(FILE_RUN_STATE, "SPECIES_PAIR_DATA" + subscripts(PAIR_ROT_RELAX, p, q),
                            SPD(PAIR_ROT_RELAX, p, q), 0.0, 2.0);
        }
    }
}

// The flow time, the steps and the output and sample times: the run must advance, output and sample.
void check_times()
{
    const auto& R = RUN;
    const auto& SM = SAMPLES;
    // Kept: the limit of the reals (the flow time of a sound run is 0 or more).
    check_item(FILE_RUN_STATE, 71, "TIME", R.TIME, 0.0, DBL_MAX);
    // Kept: the limit of the reals; a NaN stop time ended the run at once with status 0.
    check_item(FILE_RUN_STATE, 72, "STOP_TIME", R.STOP_TIME, FLT_MIN, FLT_MAX);
    // Kept: the limit of the reals; the pass adds DTM to the flow time, and a step of 0 or less never
    // advances it. Dropped: a bound of some crossings of the box at the stream's most probable speed
    // (the output forms DTM from the cells' steps, and those from the gas in each cell).
    check_item(FILE_RUN_STATE, 65, "DTM", R.DTM, FLT_MIN, FLT_MAX);
    // Kept: the limit of the reals; nothing reads the first step of the run after its start. Dropped: the
    // bound of DTM above.
    check_item(FILE_RUN_STATE, 82, "DTM_INITIAL", R.DTM_INITIAL, -FLT_MAX, FLT_MAX);
    // Dropped: the flow time at most a step DTM past the stop time. The last pass of a run that ends at
    // its stop time is made with the step before the output that follows it, which may shrink DTM, and
    // a finished run's set is sound: its continuation makes no pass.
    // Kept, where a pass is to be made: a step too small to change the flow time would repeat the same
    // pass for ever.
    const double slack = 1.0 + ROUNDING;
    if (R.TIME < double(R.STOP_TIME) && !(R.TIME + R.DTM > R.TIME))
        refuse_item(restart_file(FILE_RUN_STATE), "item 65 (DTM)", value_text(R.DTM),
                    "too small to advance the flow time TIME = " + value_text(R.TIME));
    // Kept: the limit of the reals; the flow data give a positive interval, which the run keeps.
    check_item(FILE_RUN_STATE, 70, "OUTPUT_INTERVAL", R.OUTPUT_INTERVAL, FLT_MIN, FLT_MAX);
    const double interval = R.OUTPUT_INTERVAL;
    const std::string of_interval = item_value(70, "OUTPUT_INTERVAL", interval);
    // Kept: the kernel's rule, a share of the output interval that the run keeps (a NaN never samples).
    check_item(FILE_RUN_STATE, 67, "SAMPLE_INTERVAL", R.SAMPLE_INTERVAL, FLT_MIN, interval * slack,
               of_interval);
    // Kept: the kernel's rule, as the sample interval.
    check_item(FILE_RUN_STATE, 68, "SAMPLE_GAP", R.SAMPLE_GAP, 0.0, interval * slack, of_interval);
    // An output or sample is made when TIME passes its time, which then moves on by an interval: a
    // sound run's next output and sample lie at most an interval ahead (two for the sample, whose
    // gap is added at the output), and never before the first.
    const std::string of_time = item_value(71, "TIME", R.TIME) + " and " + of_interval;
    // Kept: the kernel's rule on the set's own TIME and interval; beyond it the run never outputs or
    // writes a set again, and its results are lost.
    check_item(FILE_RUN_STATE, 74, "OUTPUT_TIME", R.OUTPUT_TIME, 0.0, (R.TIME + interval) * slack, of_time);
    // Kept: the kernel's rule, as the output time.
    check_item(FILE_RUN_STATE, 75, "SAMPLE_TIME", R.SAMPLE_TIME, 0.0, (R.TIME + 2.0 * interval) * slack,
               of_time);
    // Kept: the limit of the reals (steady flow after 0 or fewer output intervals starts at or before
    // the flow's start).
    check_item(FILE_RUN_STATE, 73, "STEADY_START_TIME", R.STEADY_START_TIME, -FLT_MAX, FLT_MAX);
    // Kept: the limit of the reals and the kernel's rule (the flow time of the sample's start).
    check_item(FILE_RUN_STATE, 84, "SAMPLE_START_TIME", SM.SAMPLE_START_TIME, 0.0, FLT_MAX);
}

// The molecules in use: positions inside the box, speeds within any a run reaches, rotational energies
// that are reals of 0 or more, clocks that are reals.
void check_molecules()
{
    const auto& M = MOLECULES;
    const auto& B = BOX;
    const double low[3] = {B.XMIN, B.YMIN, B.ZMIN};
    const double high[3] = {B.XMAX, B.YMAX, B.ZMAX};
    const HeldRange speeds = molecule_speed_range();
    for (int m = 1; m <= M.NM; ++m) {
        for (int d = 1; d <= 3; ++d) {
            // Kept: the kernel's rule (a pass ends with every molecule inside the box); outside it the
            // move finds no division and cell for the molecule.
            const double x = M.MOL_POS(d, m);
            if (!inside(x, low[d - 1], high[d - 1]))
                refuse_real(FILE_MOLS_POS, element_name("MOL_POS", M.MOL_POS, (m - 1) * 3 + d - 1), x,
                            low[d - 1], high[d - 1]);
            // Kept: the limit of the reals (molecule_speed_range, which the writer holds every set to).
            const double u = M.PV(d, m);
            if (!speeds.holds(u))
                refuse_real(FILE_MOLS_PV,
                            element_name("PV", M.PV, std::size_t(m - 1) * M.PV_ROWS + std::size_t(d - 1)), u,
                            speeds.low, speeds.high);
        }
        // Kept: the limit of the reals and the kernel's rule (an energy is 0 or more: the collisions
        // share the pair's energy out, and the root of a negative translational share is no number).
        // Dropped: the fixed 1E-15 J (REACTION_ENERGY_LIMIT) of a reaction's energy: a stream at 1E7 K
        // enters molecules above it, and collisions lift a gas's energies past it.
        if (M.PV_ROWS == 4 && !inside(M.PV(4, m), 0.0, FLT_MAX))
            refuse_real(FILE_MOLS_PV, element_name("PV", M.PV, std::size_t(m - 1) * 4 + 3), M.PV(4, m), 0.0,
                        FLT_MAX);
        // Kept: the limit of the reals. Dropped: a few steps from the flow time (a clock far behind
        // moves its molecule once a pass, one far ahead waits; every turn of the move is bounded).
        if (!std::isfinite(M.MOL_TIME(m)))
            refuse_real(FILE_MOLS_REST, "MOL_TIME(" + std::to_string(m) + ")", M.MOL_TIME(m), -DBL_MAX,
                        DBL_MAX);
    }
}

// The cells in use: every field finite, the volume not negative, the step and the collision bound
// positive, the clock a real.
void check_cells()
{
    const auto& C = CELLS;
    for (int K = 1; K <= C.CELL_COUNT; ++K) {
        for (int f = 1; f <= CELL_DATA_FIELDS; ++f) {
            // Kept for every field: the limit of the reals.
            double low = -FLT_MAX, high = FLT_MAX;
            switch (f) {
            // Kept: the kernel's rule (a sum of element volumes).
            case CELL_VOLUME: low = 0.0; break;
            // Kept: the kernel's rule (the remainder of the pair selections is the fractional part of
            // an interval's number, or 0.99 after a pair without relative speed; the selections beyond
            // the clamp of 2E9 are not carried). A remainder of 3.4E38 selected the clamp's 2E9 pairs in
            // every later interval of its cell, since 3.4E38 less 2E9 rounds back to 3.4E38.
            case CELL_REMAINDER:
                low = 0.0;
                high = 1.0;
                break;
            // Kept: a positive step as the kernel forms it (a collision time or a cell's transit), at
            // most the largest the move can take (CELL_STEP_MOST: its time, twice the step, is a 4-byte
            // real). Dropped: a bound from the stream's speed and the box (the kernel forms a cell's step
            // from the cell's gas, up to ten times the mean step).
            case CELL_TIME_STEP:
                low = FLT_MIN;
                high = CELL_STEP_MOST;
                break;
            // Kept: the limit of the reals, a positive bound as the kernel forms it. Dropped: a margin
            // over the stream's speeds (the bound follows the pairs of the cell's gas, of any speed; the
            // selections it gives are clamped as above). The kernel keeps the bound a normal real
            // (kept_collision_bound), however small the cross-sections and speeds it is formed from.
            case CELL_SIGMA_CR_MAX: low = COLLISION_BOUND_LEAST; break;
            }
            const double v = C.CELL_DATA(f, K);
            if (!inside(v, low, high))
                refuse_real(FILE_CELLS,
                            element_name("CELL_DATA", C.CELL_DATA,
                                         std::size_t(K - 1) * CELL_DATA_FIELDS + std::size_t(f - 1)),
                            v, low, high);
        }
        // Kept: the limit of the reals. Dropped: a few steps from the flow time (a clock behind makes its
        // cell collide once a pass, one interval of 2 DTC; a clock ahead waits).
        if (!std::isfinite(C.CELL_TIME(K)))
            refuse_real(FILE_CELLS, "CELL_TIME(" + std::to_string(K) + ")", C.CELL_TIME(K), -DBL_MAX,
                        DBL_MAX);
    }
}

// The lattice of the box and the volumes of the cells in use. The box's extents, the widths of its
// divisions and elements and the element volume follow from its limits and its numbers of divisions and
// elements per division (an extent of 3.4E38 put a moved molecule in cell 0, whose list the move then
// read before its start: found by the fuzz harness restart_items). A cell's volume is the sum of its
// elements' volumes in the flow, each the element volume or a number of its sub-elements, so that a
// cell holds no volume or at least one sub-element: a volume of 1E-30 in a cell of one molecule, outside
// the pair selections' check, asked for 3E31 selections once entries gave the cell three (found by the
// same harness).
void check_lattice_and_cell_volumes()
{
    const auto& B = BOX;
    const auto& D = DIVISIONS;
    constexpr double ROOM = 1.0e-5;  // relative room for the 4-byte roundings
    auto agrees = [&](int number, const char* name, double value, double expected) {
        check_item(FILE_RUN_STATE, number, name, value, expected * (1.0 - ROOM), expected * (1.0 + ROOM));
    };
    // Kept: the kernel's rule on the set's own limits and numbers (a molecule in cell 0 read its list
    // before its start).
    agrees(26, "BOX_EXTENT_X", D.BOX_EXTENT_X, double(B.XMAX) - B.XMIN);
    agrees(27, "BOX_EXTENT_Y", D.BOX_EXTENT_Y, double(B.YMAX) - B.YMIN);
    agrees(28, "BOX_EXTENT_Z", D.BOX_EXTENT_Z, double(B.ZMAX) - B.ZMIN);
    agrees(21, "DIVISION_WIDTH_X", D.DIVISION_WIDTH_X, double(D.BOX_EXTENT_X) / B.DIVISIONS_X);
    agrees(22, "DIVISION_WIDTH_Y", D.DIVISION_WIDTH_Y, double(D.BOX_EXTENT_Y) / B.DIVISIONS_Y);
    agrees(23, "DIVISION_WIDTH_Z", D.DIVISION_WIDTH_Z, double(D.BOX_EXTENT_Z) / B.DIVISIONS_Z);
    agrees(188, "ELEMENT_WIDTH_X", D.ELEMENT_WIDTH_X, double(D.DIVISION_WIDTH_X) / B.ELEMENTS_PER_DIVISION_X);
    agrees(189, "ELEMENT_WIDTH_Y", D.ELEMENT_WIDTH_Y, double(D.DIVISION_WIDTH_Y) / B.ELEMENTS_PER_DIVISION_Y);
    agrees(190, "ELEMENT_WIDTH_Z", D.ELEMENT_WIDTH_Z, double(D.DIVISION_WIDTH_Z) / B.ELEMENTS_PER_DIVISION_Z);
    agrees(192, "ELEMENT_VOLUME", D.ELEMENT_VOLUME,
           double(D.ELEMENT_WIDTH_X) * D.ELEMENT_WIDTH_Y * D.ELEMENT_WIDTH_Z);
    const double one = 1.0 / D.SUB_ELEMENTS;
    check_item(FILE_RUN_STATE, 186, "SUB_ELEMENT_FRACTION", D.SUB_ELEMENT_FRACTION, one * (1.0 - ROOM),
               one * (1.0 + ROOM));
    // Kept: the kernel's rule, a cell's volume none or at least a sub-element (with less, entries asked
    // for selections beyond what a pass makes).
    const double least = double(D.ELEMENT_VOLUME) * D.SUB_ELEMENT_FRACTION * (1.0 - ROOM);
    const auto& CD = CELLS.CELL_DATA;
    for (int K = 1; K <= CELLS.CELL_COUNT; ++K) {
        const double v = CD(CELL_VOLUME, K);
        if (v != 0.0 && !(v >= least))
            refuse_real(
                FILE_CELLS,
                element_name("CELL_DATA", CD, std::size_t(K - 1) * CELL_DATA_FIELDS + (CELL_VOLUME - 1)), v,
                least, FLT_MAX);
        // Kept: the kernel's rule, memory without bound beyond it. The share of the cell's box that its
        // volume fills, from which the collisions choose the
        // number of sub-cells (a share of 3E-39 asked for 2E9 sub-cells and the memory ran out: found
        // by the fuzz harness restart_items).
        const double box = (double(CD(CELL_HIGH_Y, K)) - CD(CELL_LOW_Y, K)) *
                           (double(CD(CELL_HIGH_X, K)) - CD(CELL_LOW_X, K)) *
                           (double(CD(CELL_HIGH_Z, K)) - CD(CELL_LOW_Z, K));
        const double fill = static_cast<float>(v / box);
        const double share = CD(CELL_FILL_FRACTION, K);
        if (std::isfinite(fill) && !inside(share, fill * (1.0 - ROOM), fill * (1.0 + ROOM)))
            refuse_real(FILE_CELLS,
                        element_name("CELL_DATA", CD,
                                     std::size_t(K - 1) * CELL_DATA_FIELDS + (CELL_FILL_FRACTION - 1)),
                        share, fill * (1.0 - ROOM), fill * (1.0 + ROOM));
    }
}

// The sums of the flowfield sample of each cell in use and species: the molecules sampled at most the
// store's capacity MNM in each of the SAMPLE_COUNT samples, and the sums of the velocity components,
// their squares and the rotational energies those of as many molecules inside the speed limit and the
// reals. The output forms each cell's results, and from them its new step, from these sums: a count of
// 3.4E38 made a cell's gas seem at rest and without collisions, its step and the run's DTM 5E8 s, and
// the next pass entered molecules until the memory ran out (found by the fuzz harness restart_items).
void check_cell_samples()
{
    const auto& CS = SAMPLES.CELL_SAMPLE;
    const std::size_t rows = static_cast<std::size_t>(CS.extent(1));
    const std::size_t cells = static_cast<std::size_t>(CS.extent(2));
    const double most = double(SAMPLES.SAMPLE_COUNT) * RUN.MNM;
    for (int s = 1; s <= GAS.SPECIES_COUNT; ++s) {
        for (int K = 1; K <= CELLS.CELL_COUNT; ++K) {
            const std::size_t first = (std::size_t(s - 1) * cells + std::size_t(K - 1)) * rows;
            auto check = [&](int f, double low, double high) {
                const double v = CS.data()[first + std::size_t(f - 1)];
                if (!inside(v, low, high))
                    refuse_real(FILE_CELL_SUMS, element_name("CELL_SAMPLE", CS, first + std::size_t(f - 1)),
                                v, low, high);
            };
            // Kept: the kernel's rule (a sample counts at most the NM <= MNM molecules of the store).
            check(CS_COUNT, 0.0, most);
            const double N = CS(CS_COUNT, K, s);
            // Kept: the kernel's rule, each sum one of N molecules within the speed limit above (the
            // writer holds every set to these ranges).
            const HeldRange sums = speed_sum_range(N), squares = speed_square_sum_range(N);
            for (int d = 0; d < 3; ++d) {
                check(CS_U + d, sums.low, sums.high);
                check(CS_U2 + d, squares.low, squares.high);
            }
            // Kept: the kernel's rule, a sum of N energies of 0 or more. Dropped: N times the fixed
            // 1E-15 J, as for the molecules' energies.
            if (GAS.SPECIES_ROTATION(1, s) > 0)
                check(CS_ROT, 0.0, N * FLT_MAX);
        }
    }
}

// Dropped: the pair selections of a cell in one step, N (N - 1) / 2 FNUM bound 2 DTC SF^2 / volume,
// held to 1000 a molecule. A dense cell beside a thin gas has a step of thousands of its collision
// times (the steps are raised to a tenth of their mean) and makes millions of selections; the kernel
// clamps the selections of one interval to 2E9 before the conversion to an integer, so any real values
// give a pass that ends.

// The peak of the entry's acceptance function for speed ratio S and constants A, B: at the q where
// 1 / q = 2 (q - S).
double entry_peak(double S, double A, double B)
{
    const double q = 0.5 * (S + std::sqrt(S * S + 2.0));
    return 2.0 * q / A * std::exp(B - (q - S) * (q - S));
}

// Whether the entry draws of speed ratio S read the constants A and B: beyond ENTRY_RATIO_FAR they are
// formed from S alone, and a set-up that rounds them to 4-byte reals there writes a peak far from 1.
bool draw_reads_constants(float S)
{
    return !(std::fabs(S) > ENTRY_RATIO_FAR);
}

// Whether side k draws gas g: the stream alone without a separation boundary; with one, side 1 the
// stream, side 2 the secondary gas, and the other sides the stream up to the separation plane's x
// division (the nearest to SEPARATION_X) and the secondary gas beyond it, as the kernel divides them.
bool side_draws_gas(int k, int g)
{
    const auto& B = BOX;
    if (GAS.INITIAL_GAS != 1)
        return g == 1;
    if (k <= 2)
        return g == k;
    const double division = std::round((double(GAS.SEPARATION_X) - B.XMIN) / DIVISIONS.DIVISION_WIDTH_X);
    return g == 1 ? division >= 1.0 : division < B.DIVISIONS_X;
}

// The carried remainders of the entry counts at the box sides, the entry triangles and the outgassing
// triangles. Kept: the kernel's rule (each is the fractional part of a step's count, and a count beyond
// the clamp of 2E9 carries nothing), so that no pass enters the clamp's 2E9 molecules from a remainder.
void check_entry_remainders()
{
    const auto& G = GAS;
    const auto& S = SURFACE;
    // Every `stride`-th element of `array` from `first` on, the remainders of one array.
    auto check = [](const char* item, const auto& array, std::size_t first, std::size_t stride) {
        for (std::size_t i = first; i < array.size(); i += stride) {
            const double v = array.data()[i];
            if (!inside(v, 0.0, 1.0))
                refuse_real(FILE_RUN_STATE, element_name(item, array, i), v, 0.0, 1.0);
        }
    };
    check("156 EFACE", G.EFACE, EFACE_REMAINDER - 1, 7);
    check("155 ENTRY_SPECIES_PROPERTIES", S.ENTRY_SPECIES_PROPERTIES, 2, 7);
    check("159 SOLID_SPECIES_PROPERTIES", S.SOLID_SPECIES_PROPERTIES, 2, 3);
}

// The speed-ratio constants of the box sides and the entry triangles. Dropped: the molecules entered in
// one step held to ten times the store's capacity, and the balance of the constant-pressure sides held
// to a molecule. The kernel clamps every entry count to 2E9 before the conversion to an integer, and the
// store grows only as far as the machine's memory holds it and then stops the run with its message; a
// cold or dense gas in the box makes steps in which a fast stream enters many times the store, most of
// it leaving again within the step.
void check_entries()
{
    const auto& G = GAS;
    const auto& S = SURFACE;
    const auto& B = BOX;
    // The balance of a separation case (INITIAL_GAS 1, side 1 of code 6) enters at each x side that
    // admits molecules what left the case's constant-pressure sides less what it has entered since,
    // all of it at the side's first face division, whatever the side's rate.
    const bool balance = G.INITIAL_GAS == 1 && B.BOUNDARY_CODE(1) == BOUNDARY_PRESSURE;
    // Kept: a pass that never ends (the draws of a peak far below 1 go on without end); the kernel's
    // rule gives the peak 1. Only the gas that a side draws is checked: a stream that leaves the box
    // through side 2 at 1E7 m/s has constants there whose peak is e^-25.6, which no draw reads while the
    // side admits the secondary gas.
    for (int k = 1; k <= BOX_SIDES; ++k) {
        for (int s = 1; s <= G.SPECIES_COUNT; ++s) {
            for (int g = 1; g <= 2; ++g) {
                if (!side_draws_gas(k, g) || !draw_reads_constants(G.EFACE(EFACE_SPEED_RATIO, s, k, g)))
                    continue;
                const double peak =
                    entry_peak(G.EFACE(EFACE_SPEED_RATIO, s, k, g), G.EFACE(EFACE_CONST_A, s, k, g),
                               G.EFACE(EFACE_CONST_B, s, k, g));
                const bool draws = G.EFACE(EFACE_RATE, s, k, g) > 0.0f ||
                                   G.EFACE(EFACE_REMAINDER, s, k, g) >= 1.0f || (balance && k <= 2);
                if (draws && peak < ENTRY_PEAK_LEAST)
                    refuse_item(restart_file(FILE_RUN_STATE),
                                "item 156 EFACE(5 to 7, " + std::to_string(s) + ", " + std::to_string(k) +
                                    ", " + std::to_string(g) + ")",
                                value_text(G.EFACE(EFACE_CONST_A, s, k, g)) + ", " +
                                    value_text(G.EFACE(EFACE_CONST_B, s, k, g)),
                                "the constants do not belong to the speed ratio " +
                                    value_text(G.EFACE(EFACE_SPEED_RATIO, s, k, g)));
            }
        }
    }
    // Kept: as for the sides.
    for (int e = 1; e <= S.ENTRY_TRIANGLE_COUNT; ++e) {
        for (int s = 1; s <= G.SPECIES_COUNT; ++s) {
            const auto& ESP = S.ENTRY_SPECIES_PROPERTIES;
            if ((ESP(2, s, e) > 0.0f || ESP(3, s, e) >= 1.0f) && draw_reads_constants(ESP(5, s, e)) &&
                entry_peak(ESP(5, s, e), ESP(6, s, e), ESP(7, s, e)) < ENTRY_PEAK_LEAST)
                refuse_item(restart_file(FILE_RUN_STATE),
                            "item 155 ENTRY_SPECIES_PROPERTIES(5 to 7, " + std::to_string(s) + ", " +
                                std::to_string(e) + ")",
                            value_text(ESP(6, s, e)) + ", " + value_text(ESP(7, s, e)),
                            "the constants do not belong to the speed ratio " + value_text(ESP(5, s, e)));
        }
    }
}

}  // namespace

void set_restart_print_only(bool on)
{
    print_only = on;
    continue_refusal.clear();
}

const std::string& restart_continue_refusal()
{
    return continue_refusal;
}

void check_restored_reals()
{
    continue_refusal.clear();
    check_constants();
    const std::vector<PlannedArray> plan = restart_plan();
    for (int file : {FILE_RUN_STATE, FILE_CELL_SUMS}) {
        FiniteVisitor finite{file, plan};
        restart_items(file, finite);
    }
    check_gas_arrays();
    check_move_resolution();
    check_moving_wall_speed();
    check_times();
    check_molecules();
    check_cells();
    check_entry_remainders();
    check_lattice_and_cell_volumes();
    check_cell_samples();
    check_entries();
}
