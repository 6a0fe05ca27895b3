// The bookkeeping of the counts of passes in which a clock surely stays not due (see pass_counts.h),
// shared by the molecule move and the collisions.
#include "app/kernel/pass_counts.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void PassCounts::begin(bool follows, uint8_t* counts, std::size_t count)
{
    if (!follows) {
        std::fill(counts, counts + count, uint8_t(0));
        outstanding_ = 0;
    }
    most_ = 0;
}

void PassCounts::end(const PassConditions& now)
{
    last_ = now;
    outstanding_ = std::max(outstanding_ - 1, most_);
}

int list_zero_counts(uint8_t* counts, int n, int32_t* out)
{
    int listed = 0, j = 0;
#if defined(__SSE2__)
    // Sixteen counts at a time: bit k of `zero` marks count j + k at 0, and the subtraction with
    // saturation lowers the others by 1 and leaves 0 at 0.
    const __m128i ones = _mm_set1_epi8(1), zeros = _mm_setzero_si128();
    for (; j + 16 <= n; j += 16) {
        __m128i* const at = reinterpret_cast<__m128i*>(counts + j);
        const __m128i w = _mm_loadu_si128(at);
        unsigned zero = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(w, zeros)));
        _mm_storeu_si128(at, _mm_subs_epu8(w, ones));
        for (; zero != 0; zero &= zero - 1)
            out[listed++] = j + 1 + std::countr_zero(zero);
    }
#endif
    // Eight counts at a time: `zero` has the high bit of each byte that is 0 (and of no other), every
    // other count goes down by 1 without a borrow across bytes.
    constexpr uint64_t LOWS = 0x7F7F7F7F7F7F7F7FULL;
    for (; j + 8 <= n; j += 8) {
        uint64_t w;
        std::memcpy(&w, counts + j, sizeof w);
        uint64_t zero = ~(((w & LOWS) + LOWS) | w) & ~LOWS;
        w -= SKIP_ONES ^ (zero >> 7);
        std::memcpy(counts + j, &w, sizeof w);
        for (; zero != 0; zero &= zero - 1)
            out[listed++] = j + 1 + std::countr_zero(zero) / 8;
    }
    for (; j < n; ++j) {
        if (counts[j] != 0)
            --counts[j];
        else
            out[listed++] = j + 1;
    }
    return listed;
}
