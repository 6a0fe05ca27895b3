// Helpers shared by the two case-data readers.
#include "app/casedata/case_input.h"

#include "app/state/constants.h"
#include "app/state/gas.h"

#include "base/fatal.h"
#include "base/list_io.h"
#include "base/units.h"

#include <cfloat>
#include <cmath>
#include <map>

namespace {

// The last item that a null field or a slash left as it was: a refusal of it reports the value as
// null, not as the 0 the item happened to hold.
std::string NULL_ITEM;

// The line of the data file that each item was last read from, so that a value refused after the
// reading goes on names its line as a value that cannot be read does.
std::map<std::string, long> ITEM_LINE;

// Runs after every read: it notes the line the item was read from and whether the file gave a
// value. Only one null item is kept at a time. A later null field replaces it, and a later value
// given for the same item clears it.
void note_read(bool value_given, const std::string& item)
{
    // The data unit's record count is taken after the read. Reading an item again under the same
    // name overwrites its earlier line.
    ITEM_LINE[item] = unit_record(UNIT_DATA);
    if (!value_given)
        NULL_ITEM = item;
    else if (NULL_ITEM == item)
        NULL_ITEM.clear();
}

}  // namespace

std::string item_line(std::string_view file, const std::string& item)
{
    // The lines noted belong to the case-data files alone: an item of another file never takes one.
    if (file != FLOW_DATA_FILE && file != SURFACE_DATA_FILE)
        return "";
    // An item never read under this exact name, such as a group of items or a derived value, has
    // no entry. The message then ends at the reason.
    const auto found = ITEM_LINE.find(item);
    return found == ITEM_LINE.end() ? std::string() : ", line " + std::to_string(found->second);
}

void read_item(int& value, const std::string& item)
{
    // Each of the four readers passes read_list's result on to note_read. That way a refusal made
    // after the read can name the line and tell a null field from a given value.
    note_read(read_list(UNIT_DATA, value, item), item);
}

void read_item(float& value, const std::string& item)
{
    note_read(read_list(UNIT_DATA, value, item), item);
}

void read_items(int* values, int n, const std::string& item)
{
    note_read(read_list(UNIT_DATA, values, n, item), item);
}

void read_items(float* values, int n, const std::string& item)
{
    note_read(read_list(UNIT_DATA, values, n, item), item);
}

std::string refusal_text(std::string_view file, const std::string& item, const std::string& value,
                         const std::string& reason)
{
    // The match is on the name alone. If item 13 was left null, a refusal of item 13 shows "value
    // null (the file gives no value)" whatever value the caller passes, not the 0 the item held.
    const std::string shown = item == NULL_ITEM ? "null (the file gives no value)" : value;
    return std::string(file) + " " + item + ": value " + shown + ": " + reason + item_line(file, item);
}

void refuse_item(std::string_view file, const std::string& item, const std::string& value,
                 const std::string& reason, std::source_location where)
{
    // The caller's location, defaulted at the call site in the header, is passed on in place of
    // this function's.
    fatal_stop(refusal_text(file, item, value, reason), where);
}

void check_real(std::string_view file, const std::string& item, float value, double low, double high)
{
    // A NaN fails both comparisons below and would slip through, so it is stopped here. An
    // infinity would also be caught below, but only as "outside".
    if (!std::isfinite(value))
        refuse_item(file, item, value_text(value), "not a finite number");
    if (value < low || value > high)
        refuse_item(file, item, value_text(value), "outside " + value_text(low) + " to " + value_text(high));
}

void check_positive_real(std::string_view file, const std::string& item, float value, double high)
{
    if (!std::isfinite(value))
        refuse_item(file, item, value_text(value), "not a finite number");
    // Zero and negative values are refused here; a NaN was already stopped above.
    if (!(value > 0))
        refuse_item(file, item, value_text(value), "a positive value is needed");
    // A positive value under FLT_MIN is a denormal. For example, 1E-45 passes the test above but
    // stops here.
    if (value < FLT_MIN)
        refuse_item(file, item, value_text(value),
                    "a positive value of at least " + value_text(FLT_MIN) + " is needed");
    if (value > high)
        refuse_item(file, item, value_text(value), "above " + value_text(high));
}

void check_temperature_speeds(std::string_view file, const std::string& item, float temperature,
                              bool normal_speed)
{
    const auto& G = GAS;
    // The check stops at the first species whose speed fails.
    for (int L = 1; L <= G.SPECIES_COUNT; ++L) {
        const double m = G.SPECIES_DATA(SPECIES_MASS, L);
        // The speed is formed in doubles, then rounded to float as the run holds it. A speed that
        // overflows the float range becomes infinity and fails the test below.
        const float vmp = static_cast<float>(std::sqrt(std::fabs(double(temperature)) * BOLTZ2 / m));
        // With normal_speed, a speed that rounds to a denormal or to 0 is refused as well.
        // Otherwise only the upper bound applies.
        if (!(vmp <= SPEED_LIMIT) || (normal_speed && !(vmp >= FLT_MIN)))
            refuse_item(
                file, item, value_text(temperature),
                "the most probable speed of species " + std::to_string(L) + " at it, " + value_text(vmp) +
                    " m/s, lies " +
                    (normal_speed ? "outside " + value_text(FLT_MIN) + " to " : std::string("above ")) +
                    value_text(SPEED_LIMIT));
    }
}

void stop_allocation(std::string_view log_line, std::string_view file, const std::string& item,
                     const std::string& value, std::source_location where)
{
    // The caller's line goes to the diagnostic log before the stop. The stop's message adds the
    // file, item, value and line.
    write_list(UNIT_DIAG, {log_line});
    fatal_stop(std::string(file) + " " + item + ": value " + value +
                   ": the arrays sized by it could not be allocated" + item_line(file, item),
               where);
}

// moving_wall_speed_reason: see case_input.h.
std::string moving_wall_speed_reason(float speed, double elements_x, const std::string& lattice)
{
    // For example, with 3200 elements the factor is 6401. A molecule can leave its last hit at up
    // to 6401 times the wall speed, so the fastest wall held is about 1E12 / 6401, near 1.56E8
    // m/s.
    const double factor = 2.0 * elements_x + 1.0;
    return "a molecule caught in the gap closing ahead of the wall gains twice the wall's speed at every "
           "hit, up to " +
           std::to_string(static_cast<long long>(factor)) + " times it (" + value_text(factor * speed) +
           " m/s) before the wall comes within half an element of the end of its travel on the " +
           std::to_string(static_cast<long long>(elements_x)) + " elements along x of " + lattice +
           ", and a restart set holds speeds up to " + value_text(MOLECULE_SPEED_LIMIT) +
           " m/s: a wall speed of at most " + value_text(moving_wall_speed_most(elements_x)) +
           " m/s is needed, or fewer elements along x";
}
