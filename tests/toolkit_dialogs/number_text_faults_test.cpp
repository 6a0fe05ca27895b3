// Number text: the faults mended in reading and cleaning integers and zero mantissas.
#include "toolkit/common/error_state.h"
#include "toolkit/win/number_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fault: a value that no 32-bit integer holds was clamped to 2147483647 (or -2147483648) without an
// error, so "1E39" typed into an integer field became "2147483647". It is refused as too large: error
// 4 and "0". Every 32-bit integer stays exact.
TEST(NumberTextFaults, CleanIntegerRefusesWhatNo32BitIntegerHolds)
{
    const struct {
        const char* text;
        const char* clean;
        int error;
    } cases[] = {
        {"1E39", "0", 4},
        {"-1E39", "0", 4},
        {"2147483648", "0", 4},
        {"-2147483649", "0", 4},
        {"99999999999", "0", 4},  // eleven digits, as an integer field takes them
        {"1E400", "0", 4},        // too large for the reader itself
        {"2147483647", "2147483647", 0},
        {"-2147483648", "-2147483648", 0},
        {"2147483647.9", "2147483647", 0},  // truncated toward zero first
        {"123456789", "123456789", 0},
        {"-7.9", "-7", 0},
        {"12.0E1", "120", 0},
    };
    for (const auto& c : cases) {
        IErrorInfo(1);
        EXPECT_EQ(IStrCleanInteger(c.text), c.clean) << c.text;
        EXPECT_EQ(IErrorInfo(1), c.error) << c.text;
        IErrorInfo(1);
        EXPECT_EQ(read_exact_integer(c.text), std::stoi(c.clean)) << c.text;
        EXPECT_EQ(IErrorInfo(1), c.error) << c.text;
    }
}

// Fault: the exponent's digit count was checked before the zero-mantissa rule, so "0E" followed by
// more digits than the reader's limit allows gave error 4 instead of 0. A zero mantissa ends the scan
// once the exponent's characters are checked; a stray character or point there is still refused.
TEST(NumberTextFaults, ZeroMantissaEndsTheScanBeforeTheExponentsLength)
{
    const std::string long_exponent(400, '9');  // more digits than either limit (38 and 308)
    const struct {
        std::string text;
        int error;
    } cases[] = {
        {"0E" + long_exponent, 0},
        {"-0.0E-" + long_exponent, 0},
        {"0.000D" + long_exponent, 0},
        {"1E" + long_exponent, 4},  // a non-zero mantissa still meets the limit
        {"0E1.5", 12},
        {"0E1x", 12},
    };
    for (const auto& c : cases) {
        IErrorInfo(1);
        double d = -1.0;
        IStrToDouble(c.text, d);
        EXPECT_EQ(IErrorInfo(1), c.error) << c.text;
        EXPECT_EQ(d, 0.0) << c.text;
        IErrorInfo(1);
        float f = -1.0f;
        IStrToReal(c.text, f);
        EXPECT_EQ(IErrorInfo(1), c.error) << c.text;
        EXPECT_EQ(f, 0.0f) << c.text;
    }
}

}  // namespace
