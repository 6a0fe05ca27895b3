// The temperatures at which the collision mechanics skip the vibrational collision number: at every
// 4-byte temperature of the range, Z_v formed as the mechanics form it must be at least 2^31, so that
// rf < 1 / Z_v fails for every draw of the generator (none is below 2^-31), and C2 T^(-1/3) must stay
// below the limit 50 at which Z_v is taken as 1e7 instead.
#include "app/kernel/collide_molecules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Y and Z_v as the mechanics form them (4-byte C1, C2, T and omega; the exponent -0.3333333 as a
// 4-byte constant).
struct Formed {
    float Y;
    float Z;
};

Formed formed(float C1, float C2, float T, float omega)
{
    const float Y = static_cast<float>(C2 * std::pow(double(T), double(-0.3333333f)));
    const float Z = static_cast<float>(C1 / std::pow(double(T), double(omega)) * std::exp(double(Y)));
    return {Y, Z};
}

// The 4-byte temperatures to check in [low, high]: both ends, the floats next to them inside, and
// 20000 steps spread evenly in ln T.
std::vector<float> temperatures(float low, float high)
{
    std::vector<float> T = {low, high, std::nextafter(low, high), std::nextafter(high, low)};
    const int steps = 20000;
    for (int i = 1; i < steps; ++i)
        T.push_back(static_cast<float>(low * std::pow(double(high) / low, double(i) / steps)));
    return T;
}

struct ModeCase {
    const char* name;
    float C1, C2, omega;
    float inside;  // a temperature that must lie in the range; 0: the range must be empty
};

void PrintTo(const ModeCase& c, std::ostream* os)
{
    *os << c.name;
}

class NoExchange : public ::testing::TestWithParam<ModeCase> {};

}  // namespace

// Every temperature of the range gives Z_v >= 2^31 with Y < 50; the range holds the temperature given
// (or is empty).
TEST_P(NoExchange, NoDrawExchangesInTheRange)
{
    const ModeCase mc = GetParam();
    const NoExchangeRange r = vib_no_exchange_range(mc.C1, mc.C2, mc.omega);
    if (mc.inside == 0.0f) {
        EXPECT_GT(r.low, r.high);
        return;
    }
    ASSERT_LE(r.low, mc.inside);
    ASSERT_GE(r.high, mc.inside);
    for (const float T : temperatures(r.low, r.high)) {
        const Formed f = formed(mc.C1, mc.C2, T, mc.omega);
        ASSERT_LT(f.Y, 50.0f) << "T " << T;
        ASSERT_GE(f.Z, 0x1p31f) << "T " << T;
        ASSERT_LE(1.0 / f.Z, std::ldexp(1.0, -31)) << "T " << T;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, NoExchange,
                         ::testing::Values(ModeCase{"nitrogen", 9.1f, 220.0f, 0.74f, 300.0f},
                                           ModeCase{"oxygen", 56.5f, 153.5f, 0.77f, 300.0f},
                                           ModeCase{"no_temperature_power", 9.1f, 220.0f, 0.0f, 1000.0f},
                                           ModeCase{"cold_limit_only", 1.0f, 1.0e4f, 0.74f, 1.5e7f},
                                           ModeCase{"fast_relaxing", 1.0e-20f, 1.0f, 0.74f, 0.0f},
                                           ModeCase{"constant_number", 50.0f, 0.0f, 0.74f, 0.0f},
                                           ModeCase{"negative_exponent", 9.1f, 220.0f, -0.1f, 0.0f}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) {
                             return std::string(info.param.name);
                         });
