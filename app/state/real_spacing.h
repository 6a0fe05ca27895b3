// The spacing of the 4-byte reals at a coordinate: what a 4-byte position resolves there. The box faces
// put a molecule back inside by it where GEOMETRY_TOLERANCE rounds away, the box-face triangles' check
// tells coincident faces from thin bodies by it, and the move resolution compares elements with it.
#ifndef QR4T_APP_STATE_REAL_SPACING_H
#define QR4T_APP_STATE_REAL_SPACING_H

#include <bit>
#include <cstdint>

// The spacing of the 4-byte reals just above the magnitude of `at`: 2^-23 times its power of two, the
// larger of the two spacings about a power of two (the distance from |at| to the next 4-byte real). Zero
// and the subnormals give the least subnormal 2^-149; infinity and NaN give infinity. Formed from the
// exponent bits, since the box faces form it on a molecule's path.
inline double real4_spacing_at(float at)
{
    const float power = std::bit_cast<float>(std::bit_cast<uint32_t>(at) & 0x7f800000u);
    return power == 0.0f ? 0x1p-149 : double(power) * 0x1p-23;
}

// Whether the box, from `low` to `high` along an axis, stands off the origin along it (both limits above
// 0 or both below): there its far limit's spacing is coarser than at the origin, and the far-box rules
// (the analysis tolerances, the least move, the adapted steps' check) apply. A box that reaches 0 along
// every axis keeps the resolution of the origin.
inline bool stands_off_origin(float low, float high)
{
    return low > 0.0f || high < 0.0f;
}

#endif
