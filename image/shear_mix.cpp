#include "image/shear_mix.h"

#include <algorithm>
#include <cmath>

#include "platform/vector_clones.h"

// A weight w gives every difference d in -255 .. 255 its exact t(d) = floor(d f + 1/2) when c
// lies in [max e(d), min e(d) + 2^kMixShift) for e(d) = t(d) 2^kMixShift - d w. t(d) is
// worked out in integers from f's binary digits, f = m / 2^k: a double formula rounds where
// d f + 1/2 is a whole number or nearly, differently for different a and b, while the exact
// value is what a (1 - f) + b f + 0.5 in doubles gives for any a and b away from such
// rounding. The nearest w nearly always has room for c; its neighbours are tried next.
namespace {

constexpr std::int32_t kOne = std::int32_t{1} << kMixShift;

struct Room {
    std::int32_t low;
    std::int32_t high;
};

// f = m / 2^k with k <= 62.
VELMORA_VECTOR_CLONES Room room_for_c(std::int64_t m, int k, std::int32_t w)
{
    const std::int64_t half = std::int64_t{1} << (k - 1), below = (half << 1) - 1;
    std::int32_t low = INT32_MIN, high = INT32_MAX;
    std::int64_t x = half; // d f + 1/2 in units of 2^-k
    for (int d = 0; d <= 255; ++d, x += m) {
        const auto t = static_cast<std::int32_t>(x >> k);
        const std::int32_t e = t * kOne - d * w;
        // t(-d) = -t(d), or 1 - t(d) where d f + 1/2 is whole.
        const std::int32_t mirrored = ((x & below) == 0 ? kOne : 0) - e;
        low = std::max(low, std::max(e, mirrored));
        high = std::min(high, std::min(e, mirrored));
    }
    return {low, high};
}

} // namespace

MixWeight mix_weight(double f)
{
    int exponent;
    const double mantissa = std::frexp(f, &exponent);
    // Below 2^-9 no difference moves a byte: |d f| < 1/2.
    if (exponent < -8)
        return {0, kOne / 2};
    const auto m = static_cast<std::int64_t>(std::ldexp(mantissa, 53));
    const int k = 53 - exponent;
    const auto nearest = static_cast<std::int32_t>(std::nearbyint(f * kOne));
    for (const std::int32_t w : {nearest, nearest - 1, nearest + 1}) {
        const Room room = room_for_c(m, k, w);
        // Room above: c + 2^kMixShift - 1 >= the largest e.
        const std::int64_t high = std::int64_t(room.high) + kOne - 1;
        if (room.low <= high)
            return {w, std::int32_t(std::clamp<std::int64_t>(kOne / 2, room.low, high))};
    }
    // Never met in practice; the nearest weight is then at most one off for a few
    // differences.
    return {nearest, kOne / 2};
}

VELMORA_VECTOR_CLONES void mix_bytes(const BYTE* __restrict a, const BYTE* __restrict b,
                                     BYTE* __restrict out, std::size_t count, MixWeight m)
{
    const std::int32_t w = m.w, c = m.c;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<BYTE>(a[i] + (((b[i] - a[i]) * w + c) >> kMixShift));
}
