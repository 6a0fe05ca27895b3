// The tidy-up of a real or double field's text when the user leaves it: read, then written again with
// the field's format, moved to the left. A text that does not read gives 0 and its reading error.
#include "toolkit/common/error_state.h"
#include "toolkit/win/number_text.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberTextCleaning, RealsAndDoublesAreRewrittenInTheirFormat)
{
    struct Case {
        const char* text;
        bool eight_byte;  // IStrCleanDouble, else IStrCleanReal
        const char* format;
        const char* clean;
        int error;
    } cases[] = {
        {"12.0E1", false, "(G15.5E2)", "120.00", 0},  // 120 with five significant digits
        {"12.0E1", false, "(F6.1)", "120.0", 0},
        {"12.0E1", true, "(F6.1)", "120.0", 0},
        {"  -1.5D2  ", false, "(F8.2)", "-150.00", 0},
        {"1.5+002", false, "(F8.2)", "150.00", 0},  // an exponent written without its letter
        {"2.0-100", true, "(E10.3)", "0.200E-99", 0},
        {"1.5", false, "(G15.5E2)", "1.5000", 0},
        {"1.0E20", false, "(F10.2)", "**********", 18},  // too wide for its format
        {"12a", false, "(F6.1)", "0.0", 12},
        {"12a", true, "(F6.1)", "0.0", 12},
        {"1.2.3", false, "(F6.1)", "0.0", 11},
        {"   ", false, "(F6.1)", "0.0", 10},
        {"1E39", false, "(G15.5E2)", "0.0000", 4},  // past the largest 4-byte real
        {"1E39", true, "(E10.3)", "0.100E+40", 0},  // which a double holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << (c.eight_byte ? " double" : " real"));
        IErrorInfo(1);
        EXPECT_EQ(c.eight_byte ? IStrCleanDouble(c.text, c.format) : IStrCleanReal(c.text, c.format),
                  c.clean);
        EXPECT_EQ(IErrorInfo(1), c.error);
    }
    // The integer tidy-up of the same text truncates the value toward zero.
    EXPECT_EQ(IStrCleanInteger("12.0E1"), "120");
    EXPECT_EQ(IStrCleanInteger("-7.9"), "-7");
}

}  // namespace
