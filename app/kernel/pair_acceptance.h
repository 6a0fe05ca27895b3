// sigma_T c_r, the product of collision cross-section and relative speed of a species pair in the
// variable hard sphere model, and the acceptance test of a candidate pair against a cell's bound on it
// (no-time-counter scheme, Bird 1994 section 11.1). The test decides most pairs from bounds of the
// power in sigma_T c_r read from tables, with the outcome of forming it (see pair_acceptance.cpp).
#ifndef QR4T_APP_KERNEL_PAIR_ACCEPTANCE_H
#define QR4T_APP_KERNEL_PAIR_ACCEPTANCE_H

#include <bit>
#include <cmath>
#include <cstdint>

// Bounds of x^p for a 4-byte real x > 0, without a power: x = 2^(E - 127) (1 + f) with E the float's
// exponent field and f its fraction, which lies in [k / 128, (k + 1) / 128) for k its top 7 bits; x^p
// is monotonic, so it lies between 2^((E - 127) p) (1 + k / 128)^p and 2^((E - 127) p) (1 + (k + 1) /
// 128)^p. The tables hold these factors, the second with the margins of pair_acceptance.cpp.
struct PowerBracket {
    struct Step {
        double low;   // the lesser of (1 + k / 128)^p and (1 + (k + 1) / 128)^p, less the margin
        double high;  // the greater, plus the margin
    };
    double power = 0.0;  // p
    double octave[256];  // 2^((E - 127) p) for E = 1..254; NaN for 0 and 255 (subnormals, inf, NaN)
    Step step[128];      // for k = 0..127
};

// sigma_T c_r of a species pair as K f(c_r^2), with K = sigma_ref (2 k T_ref / m_r)^(omega - 1/2) /
// Gamma(5/2 - omega) and f(c_r^2) = (c_r^2)^(1 - omega); the common exponents are done without pow.
struct PairRate {
    double K = 0.0;                         // the constant factor
    double power = 0.0;                     // 1 - omega
    int kind = 0;                           // 0 general, 1 omega = 1/2, 2 omega = 3/4, 3 omega = 1
    const PowerBracket* bracket = nullptr;  // of (c_r^2)^power for kinds 0 and 2 with K > 0, or none
};

// The rate of the species pair (LS, MS) from SPECIES_PAIR_DATA (fields 1, 2, 3, 5, 6).
PairRate pair_rate(int LS, int MS);

// The rate of constant K and exponent omega (a 4-byte real, as in SPECIES_PAIR_DATA).
PairRate rate_of(double K, float omega);

inline float sigma_cr(const PairRate& r, float cr2, float cr)
{
    switch (r.kind) {
    case 1: return static_cast<float>(r.K * cr);
    case 2: return static_cast<float>(r.K * std::sqrt(double(cr)));
    case 3: return static_cast<float>(r.K);
    default: return static_cast<float>(r.K * std::pow(double(cr2), r.power));
    }
}

// Bounds low < S < high of S = sigma_cr(r, cr2, cr), with the room that the test below needs; false
// when r has no bracket or S may lie outside the normal 4-byte reals.
inline bool sigma_cr_bounds(const PairRate& r, float cr2, double& low, double& high)
{
    // Least low at which S is surely a normal 4-byte real (above 2^-126 with room).
    constexpr double LEAST_LOW = 0x1p-120;
    if (r.bracket == nullptr)
        return false;
    const uint32_t bits = std::bit_cast<uint32_t>(cr2);
    const double scale = r.K * r.bracket->octave[(bits >> 23) & 0xFF];
    const PowerBracket::Step& s = r.bracket->step[(bits >> 16) & 0x7F];
    low = scale * s.low;
    high = scale * s.high;
    return low >= LEAST_LOW;
}

// The test of accept_pair by forming S.
bool accept_pair_formed(const PairRate& r, float cr2, float cr, float& bound, double rf);

// The acceptance test of a candidate pair with squared relative speed cr2 > 0 and relative speed cr,
// with rf the draw of the test: S := sigma_cr; when S > bound, bound := S; the pair is accepted when
// rf < S / bound (in 8 bytes). The result and the bound are those of these steps in every case; S is
// formed only when the bound may rise or rf lies near S / bound.
inline bool accept_pair(const PairRate& r, float cr2, float cr, float& bound, double rf)
{
    double low, high;
    if (sigma_cr_bounds(r, cr2, low, high) && high <= bound) {
        const double x = rf * bound;
        if (x < low)
            return true;
        if (x > high)
            return false;
    }
    return accept_pair_formed(r, cr2, cr, bound, rf);
}

#endif
