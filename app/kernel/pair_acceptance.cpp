// sigma_T c_r of a species pair and the acceptance test of a candidate pair (see the header).
//
// The test accepts a pair when rf < S / B, S = sigma_T c_r of the pair (a 4-byte real) and B the cell's
// bound after S has raised it. Most candidates are decided far from the threshold, so the power in S,
// the dearest step of a selection, is formed only when the bounds low < S < high from the tables of
// PowerBracket cannot decide. Why the decisions are those of S itself: let v = K x^p be the exact value
// at x = cr2. S = v (1 + d) with |d| < 2^-23: the 4-byte rounding adds at most 2^-24 (S is a normal
// real, v > low >= 2^-120), the power at most 2^-52 (glibc's pow and exp2 are within one unit in the
// last place) and the 8-byte product 2^-53; for omega = 3/4 the root of the rounded c_r adds 2^-25.
// The tables: octave[E] is 2^((E - 127) p) within 2^-44 (the exponent (E - 127) p is rounded by at most
// 127 |p| 2^-53 with |p| <= 4), each step within 2^-52, and the products that form the steps, low and
// high add 2^-53 each; with the margins of 2^-20 in the steps,
//   low < S (1 - 2^-21)  and  high > S (1 + 2^-21).
// Then, with rf B rounded by at most 2^-53:
// - high <= B: S < B, and the bound stays;
// - and rf B < low: rf < (S / B)(1 - 2^-21)(1 + 2^-52), below S / B rounded to 8 bytes: accepted;
// - and rf B > high: rf > (S / B)(1 + 2^-21)(1 - 2^-52), above S / B rounded: rejected.
// Every other case forms S. Steps of 1/128 in the fraction leave about p / 128 of S / B between the
// bounds (a tenth of a percent of the candidates for argon), besides the pairs that may raise the bound.
#include "app/kernel/pair_acceptance.h"

#include "app/state/constants.h"
#include "app/state/gas.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The relative margin of the steps, far above the roundings above and far below the steps' width.
constexpr double MARGIN = 0x1p-20;

// The largest |p| of a bracket: the rounding of the octaves' exponents grows with it.
constexpr double LARGEST_POWER = 4.0;

// Brackets of the exponents met in the run (one per distinct omega of the species pairs); a gas with more
// distinct exponents than this forms the power of the others.
constexpr std::size_t MOST_BRACKETS = 16;
std::vector<std::unique_ptr<PowerBracket>> brackets;

const PowerBracket* bracket_of(double p)
{
    if (!(std::fabs(p) <= LARGEST_POWER))
        return nullptr;
    for (const auto& b : brackets)
        if (b->power == p)
            return b.get();
    if (brackets.size() >= MOST_BRACKETS)
        return nullptr;
    auto b = std::make_unique<PowerBracket>();
    b->power = p;
    b->octave[0] = b->octave[255] = std::nan("");
    for (int E = 1; E <= 254; ++E)
        b->octave[E] = std::exp2((E - 127) * p);
    for (int k = 0; k < 128; ++k) {
        const double a = std::pow(1.0 + k / 128.0, p), c = std::pow(1.0 + (k + 1) / 128.0, p);
        b->step[k] = {std::min(a, c) * (1.0 - MARGIN), std::max(a, c) * (1.0 + MARGIN)};
    }
    brackets.push_back(std::move(b));
    return brackets.back().get();
}

}  // namespace

// rate_of: see the header.
PairRate rate_of(double K, float omega)
{
    PairRate r;
    r.K = K;
    r.power = 1.0 - omega;
    r.kind = omega == 0.5f ? 1 : omega == 0.75f ? 2 : omega == 1.0f ? 3 : 0;
    if ((r.kind == 0 || r.kind == 2) && K > 0.0 && std::isfinite(K))
        r.bracket = bracket_of(r.power);
    return r;
}

// pair_rate: see the header.
PairRate pair_rate(int LS, int MS)
{
    const auto& SPD = GAS.SPECIES_PAIR_DATA;
    const double omega = SPD(PAIR_VISC_POWER, LS, MS);
    const double K =
        double(SPD(PAIR_CROSS_SECTION, LS, MS)) *
        std::pow(double(BOLTZ2) * SPD(PAIR_REF_TEMP, LS, MS) / SPD(PAIR_REDUCED_MASS, LS, MS), omega - 0.5) *
        SPD(PAIR_GAMMA_FACTOR, LS, MS);
    return rate_of(K, SPD(PAIR_VISC_POWER, LS, MS));
}

// accept_pair_formed: see the header.
bool accept_pair_formed(const PairRate& r, float cr2, float cr, float& bound, double rf)
{
    const float S = sigma_cr(r, cr2, cr);
    if (S > bound)
        bound = S;
    return rf < double(S) / bound;
}
