// Counts of the passes in which a clock surely stays not due, kept by the move (one per molecule,
// MOL_SKIP) and by the collisions (one per cell) so that a pass need not read the clocks of what it will
// not move or collide. A clock c of step DTC, after its turn in the pass at flow time TIME, is due in a
// later pass k (at TIME + k DTM) only when k DTM > c + DTC - TIME, so not in the next
// r = (c + DTC - TIME) / DTM passes. The count is the whole passes of r less SKIP_MARGIN (far more than
// the roundings of the flow time's sums and of the due test), at most 255; a count counts down in each
// pass that passes its owner by, and the owner is tested again when it reaches 0. So exactly the owners
// that are due are taken, in the same order as when every clock is read.
//
// The counts hold while the passes follow one another at one DTM under the same steps and clocks: a pass
// after anything else (an output, whose adaptation of the steps moves OUTPUT_TIME on, another DTM or
// flow time, other tables) first sets every count to 0. PassCounts is that bookkeeping, written once for
// both owners.
#ifndef QR4T_APP_KERNEL_PASS_COUNTS_H
#define QR4T_APP_KERNEL_PASS_COUNTS_H

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

// A thousandth of a pass, and more: see above.
constexpr double SKIP_MARGIN = 1.0 / 1024.0;

// 1 / DTM, or 0 when DTM is not a positive number (then every count is 0 and nothing is passed by).
inline double skip_rate(double dtm)
{
    return dtm > 0.0 && std::isfinite(dtm) ? 1.0 / dtm : 0.0;
}

// The passes after its turn at `time` in which a clock `clock` of step `step` surely stays not due
// (see above); 0 when not even the next one is sure, and for every r that is not at least 1 (a NaN from
// clocks or steps out of all reason included), so that r is converted only within 1 .. 255. per_dtm is
// skip_rate(DTM).
inline int passes_surely_not_due(double clock, float step, double time, double per_dtm)
{
    const double r = (clock + step - time) * per_dtm - SKIP_MARGIN;
    return !(r >= 1.0) ? 0 : r >= 255.0 ? 255 : static_cast<int>(r);
}

// Eight counts at a time: the counts of n .. n + 7 as one 8-byte word, that of n in its lowest byte;
// SKIP_ONES counts each of them down by 1.
static_assert(std::endian::native == std::endian::little);
constexpr uint64_t SKIP_ONES = 0x0101010101010101ULL;

// What a pass's counts are made under: its flow time, DTM and OUTPUT_TIME, the generations of the tables
// that the clocks and steps are read from (Array::generation) and the number of counts.
struct PassConditions {
    double time = 0.0;
    float dtm = 0.0f;
    float output_time = 0.0f;
    uint64_t tables[3] = {0, 0, 0};
    std::size_t count = 0;
};

// The bookkeeping of one set of counts (the counts themselves are the owner's array).
class PassCounts {
public:
    // Whether a pass made under `now` follows the last one ended (one DTM later, under the same DTM,
    // OUTPUT_TIME, tables and number of counts).
    bool follows(const PassConditions& now) const
    {
        return now.dtm == last_.dtm && now.time == last_.time + double(last_.dtm) &&
               now.output_time == last_.output_time && now.tables[0] == last_.tables[0] &&
               now.tables[1] == last_.tables[1] && now.tables[2] == last_.tables[2] &&
               now.count == last_.count;
    }

    // Begins a pass: when it does not follow the last one, every count of counts[0 .. count) is set to 0.
    void begin(bool follows, uint8_t* counts, std::size_t count);

    // Whether any count may be above 0 in this pass (after begin): while none is (every owner is due in
    // every pass, as under one step for all cells), the counts need not be looked at.
    bool outstanding() const { return outstanding_ > 0; }

    // Sets count j (1-based) after its owner's turn at `time`, with clock `clock` and step `step`;
    // per_dtm is skip_rate(DTM).
    void set(uint8_t* counts, int j, double clock, float step, double time, double per_dtm)
    {
        if (const int count = passes_surely_not_due(clock, step, time, per_dtm)) {
            counts[j - 1] = static_cast<uint8_t>(count);
            most_ = std::max(most_, count);
        }
    }

    // Notes the pass just made under `now`, under which the counts were set.
    void end(const PassConditions& now);

private:
    PassConditions last_;  // of the last pass ended
    int outstanding_ = 0;  // the largest count that may be above 0 at the start of the next pass
    int most_ = 0;         // the largest count set in this pass
};

// One sweep over counts[0 .. n) at the start of a pass: lists in out, in increasing order, the positions
// (1-based) of the counts that are 0, the owners the pass tests among those present, and counts every
// other down by 1; returns how many it listed (out has room for n).
int list_zero_counts(uint8_t* counts, int n, int32_t* out);

#endif
