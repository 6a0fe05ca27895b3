// The acceptance test of candidate pairs against the formula it replaces: with S = sigma_T c_r formed
// as K (c_r^2)^(1 - omega) in 8 bytes and rounded to 4, the bound raised to S when S exceeds it and the
// pair accepted when rf < S / bound, accept_pair must give the same decision and the same bound for
// every squared relative speed, bound and draw, also those that bracket S / bound to the last bit.
#include "app/kernel/pair_acceptance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// S of the formula, written out as the collision phase forms it, with cr the 4-byte root of cr2.
float formula_S(double K, float omega, float cr2)
{
    const float cr = static_cast<float>(std::sqrt(double(cr2)));
    if (omega == 0.75f)
        return static_cast<float>(K * std::sqrt(double(cr)));
    return static_cast<float>(K * std::pow(double(cr2), 1.0 - omega));
}

// The decision of the formula; raises bound like the collision phase.
bool formula_accepts(double K, float omega, float cr2, float& bound, double rf)
{
    const float S = formula_S(K, omega, cr2);
    if (S > bound)
        bound = S;
    return rf < double(S) / bound;
}

// Squared relative speeds over the whole range above the collision phase's zero-speed limit 1e-6
// (2^-19 and up to the largest float exponent): the first float of steps of the tables' fraction and
// the float just below it (the last of the step before), and one float inside; every step in the
// octaves of c_r from 500 to 2000 m/s, every eighth in the others.
std::vector<float> speeds_squared()
{
    std::vector<float> out;
    for (int e = -19; e <= 127; ++e)
        for (int k = 0; k < 128; k += e >= 18 && e <= 21 ? 1 : 8) {
            const float first = std::ldexp(1.0f + k / 128.0f, e);
            out.push_back(first);
            if (k > 0 || e > -19)
                out.push_back(std::nextafter(first, 0.0f));
            out.push_back(std::ldexp(1.0f + (k + 0.37f) / 128.0f, e));
        }
    return out;
}

// Draws at and around the threshold q = S / bound: q itself and its neighbours, the multiples of 2^-31
// (the generator's grid) next to it, and draws just inside and outside the tables' margins.
std::vector<double> draws_around(double q)
{
    const double grid = std::ldexp(1.0, -31);
    std::vector<double> rf = {q,
                              std::nextafter(q, 0.0),
                              std::nextafter(q, 1.0),
                              std::floor(q / grid) * grid,
                              std::ceil(q / grid) * grid,
                              q * (1.0 - 0x1p-22),
                              q * (1.0 + 0x1p-22),
                              q * (1.0 - 0x1p-9),
                              q * (1.0 + 0x1p-9),
                              q * 0.5,
                              q * 1.5,
                              0.999};
    std::vector<double> inside;
    for (double r : rf)
        if (r > 0.0 && r < 1.0)
            inside.push_back(r);
    return inside;
}

struct RateCase {
    const char* name;
    double K;     // constant factor of sigma_T c_r
    float omega;  // viscosity-temperature exponent
};

void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << c.name;
}

class PairAcceptance : public ::testing::TestWithParam<RateCase> {};

}  // namespace

// The bounds hold S with the room the test needs and are no wider than a step of the tables, and every
// decision and bound equals the formula's.
TEST_P(PairAcceptance, DecidesAsTheFormula)
{
    const RateCase rc = GetParam();
    const PairRate rate = rate_of(rc.K, rc.omega);
    ASSERT_NE(rate.bracket, nullptr);
    const double widest = std::pow(1.0 + 1.0 / 128.0, std::fabs(1.0 - rc.omega)) * (1.0 + 0x1p-18);
    const std::vector<float> speeds = speeds_squared();
    std::size_t bounded_speeds = 0;
    for (const float cr2 : speeds) {
        const float cr = static_cast<float>(std::sqrt(double(cr2)));
        const float S = formula_S(rc.K, rc.omega, cr2);
        ASSERT_EQ(sigma_cr(rate, cr2, cr), S) << "cr2 " << cr2;
        double low, high;
        if (sigma_cr_bounds(rate, cr2, low, high)) {
            ASSERT_LT(low, S * (1.0 - 0x1p-21)) << "cr2 " << cr2;
            ASSERT_GT(high, S * (1.0 + 0x1p-21)) << "cr2 " << cr2;
            ASSERT_LT(high / low, widest) << "cr2 " << cr2;
            ++bounded_speeds;
        }
        std::vector<float> bounds = {std::numeric_limits<float>::max(), 1.0e-30f};
        if (S > 0.0f && std::isfinite(S))
            for (const float B :
                 {S, std::nextafter(S, 0.0f), std::nextafter(S, 2.0f * S), 1.25f * S, 4.0f * S, 0.5f * S})
                if (B > 0.0f && std::isfinite(B))
                    bounds.push_back(B);
        for (const float B : bounds) {
            const double q = double(S) / std::fmax(B, S);
            for (const double rf : draws_around(q)) {
                float formula_bound = B, bound = B;
                const bool expected = formula_accepts(rc.K, rc.omega, cr2, formula_bound, rf);
                ASSERT_EQ(accept_pair(rate, cr2, cr, bound, rf), expected)
                    << "cr2 " << cr2 << " bound " << B << " rf " << rf;
                ASSERT_EQ(bound, formula_bound);
            }
        }
    }
    // The bounds serve wherever S is a normal 4-byte real with room: all but the ends of the range.
    EXPECT_GT(bounded_speeds, speeds.size() / 4);
}

INSTANTIATE_TEST_SUITE_P(
    Gases, PairAcceptance,
    ::testing::Values(RateCase{"argon", 1.1e-18, 0.81f}, RateCase{"nitrogen", 3.7e-17, 0.74f},
                      RateCase{"three_quarters", 2.0e-17, 0.75f},
                      RateCase{"near_hard_sphere", 4.0e-16, 0.5001f}, RateCase{"soft", 1.0e-21, 1.2f},
                      RateCase{"tiny_constant", 1.0e-36, 0.81f}, RateCase{"huge_constant", 1.0e25, 0.7f}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

// Without a bracket (omega 1/2 and 1, whose S needs no power) the test is the formula's.
TEST(PairAcceptanceEdge, RatesWithoutBracketUseTheFormula)
{
    for (const float omega : {0.5f, 1.0f}) {
        const PairRate rate = rate_of(1.0e-16, omega);
        EXPECT_EQ(rate.bracket, nullptr);
        float bound = 1.0e-13f;
        const float cr2 = 1.0e6f, cr = 1000.0f;
        const float S = sigma_cr(rate, cr2, cr);
        const double rf = double(S) / bound;
        EXPECT_FALSE(accept_pair(rate, cr2, cr, bound, rf));
        EXPECT_TRUE(accept_pair(rate, cr2, cr, bound, std::nextafter(rf, 0.0)));
    }
}
