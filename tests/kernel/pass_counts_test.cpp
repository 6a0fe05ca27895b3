// The counts of passes in which a clock surely stays not due, shared by the move and the collisions: the
// count of a clock, the sweep that lists the counts at 0, and the conditions under which counts hold.
#include "app/kernel/pass_counts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The count after a turn: whole passes of (clock + step - time) / DTM less a margin, 1 to 255, and 0 for
// everything else. Fault mended: a NaN (from a clock or step out of all reason) fell through both range
// tests into the conversion to int, whose result is then undefined.
TEST(PassCountsTest, CountOfAClock)
{
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double clock;
        float step;
        double time, per_dtm;
        int expected;
    } cases[] = {
        {0.0, 10.0f, 0.0, 1.0, 9},     // 10 passes less the margin
        {0.0, 1.5f, 0.0, 1.0, 1},      // 1.5 passes
        {0.0, 1.0f, 0.0, 1.0, 0},      // exactly one pass: not sure with the margin
        {0.0, 0.5f, 0.0, 1.0, 0},      // not even one
        {-5.0, 1.0f, 0.0, 1.0, 0},     // due already: negative
        {0.0, 300.0f, 0.0, 1.0, 255},  // capped
        {NaN, 1.0f, 0.0, 1.0, 0},      // a NaN clock
        {0.0, 1.0f, NaN, 1.0, 0},      // a NaN time
        {0.0, 1.0f, 0.0, NaN, 0},      // a NaN rate
        {inf, 1.0f, 0.0, 1.0, 255},    // a clock infinitely ahead
        {-inf, 1.0f, 0.0, 1.0, 0},     // infinitely behind
        {inf, 1.0f, inf, 1.0, 0},      // inf - inf
        {1e30, 1.0f, 0.0, 1.0, 255},   // far beyond an int
        {-1e30, 1.0f, 0.0, 1.0, 0},    // far below one
        {0.0, 1e30f, 0.0, 1e10, 255},  // a step far beyond
        {0.0, 10.0f, 0.0, 0.0, 0},     // skip_rate of a DTM that is not positive
    };
    for (const Case& c : cases)
        EXPECT_EQ(passes_surely_not_due(c.clock, c.step, c.time, c.per_dtm), c.expected)
            << c.clock << " " << c.step << " " << c.time << " " << c.per_dtm;
    EXPECT_EQ(skip_rate(0.0), 0.0);
    EXPECT_EQ(skip_rate(-1.0), 0.0);
    EXPECT_EQ(skip_rate(NaN), 0.0);
    EXPECT_EQ(skip_rate(inf), 0.0);
    EXPECT_EQ(skip_rate(0.5), 2.0);
}

// The sweep at the start of a pass, against one count at a time: the positions of the counts at 0 in
// increasing order, every other count one less; lengths around the sixteen and eight counts it takes at
// a time.
TEST(PassCountsTest, SweepListsZerosAndCountsDown)
{
    for (int n = 0; n <= 41; ++n) {
        std::vector<uint8_t> counts(std::size_t(n) + 1), expected_counts;
        for (int j = 0; j < n; ++j)
            counts[std::size_t(j)] = static_cast<uint8_t>((j * 37 + n) % 5 == 0 ? 0 : (j * 91 + n) % 256);
        std::vector<int32_t> expected;
        expected_counts = counts;
        for (int j = 0; j < n; ++j) {
            if (expected_counts[std::size_t(j)] == 0)
                expected.push_back(j + 1);
            else
                --expected_counts[std::size_t(j)];
        }
        std::vector<int32_t> listed(std::size_t(n) + 1, -7);
        const int found = list_zero_counts(counts.data(), n, listed.data());
        ASSERT_EQ(found, static_cast<int>(expected.size())) << n;
        for (int i = 0; i < found; ++i)
            EXPECT_EQ(listed[std::size_t(i)], expected[std::size_t(i)]) << n << " " << i;
        EXPECT_EQ(counts, expected_counts) << n;
    }
}

// A pass follows the last one only one DTM later under the same DTM, OUTPUT_TIME, tables and number of
// counts; one that does not sets every count to 0, and nothing is outstanding until a count is set.
TEST(PassCountsTest, CountsHoldOnlyForPassesThatFollow)
{
    const PassConditions first{1.0, 0.5f, 3.0f, {7, 8, 9}, 4};
    struct Case {
        const char* what;
        PassConditions next;
        bool follows;
    } cases[] = {
        {"the next pass", {1.5, 0.5f, 3.0f, {7, 8, 9}, 4}, true},
        {"another flow time", {2.0, 0.5f, 3.0f, {7, 8, 9}, 4}, false},
        {"another DTM", {1.5, 0.25f, 3.0f, {7, 8, 9}, 4}, false},
        {"after an output", {1.5, 0.5f, 4.0f, {7, 8, 9}, 4}, false},
        {"other tables", {1.5, 0.5f, 3.0f, {7, 8, 10}, 4}, false},
        {"another number of counts", {1.5, 0.5f, 3.0f, {7, 8, 9}, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PassCounts counts;
        uint8_t store[4] = {0, 0, 0, 0};
        counts.begin(false, store, 4);
        EXPECT_FALSE(counts.outstanding());
        counts.set(store, 2, 10.0, 0.0f, 1.0, 2.0);  // 18 passes less the margin
        EXPECT_EQ(store[1], 17);
        counts.end(first);
        EXPECT_TRUE(counts.outstanding());
        const bool follows = counts.follows(c.next);
        EXPECT_EQ(follows, c.follows);
        counts.begin(follows, store, 4);
        EXPECT_EQ(store[1], c.follows ? 17 : 0);
        EXPECT_EQ(counts.outstanding(), c.follows);
    }
}

}  // namespace
