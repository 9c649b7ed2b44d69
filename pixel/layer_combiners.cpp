#include "pixel/layer_combiners.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "pixel/pixel_products.h"
#include "platform/vector_clones.h"

namespace {

inline int mask_at(const BYTE* mask, int x)
{
    return mask ? mask[x] : 255;
}

inline int alpha_at(const BYTE* alpha, int x)
{
    return alpha ? alpha[x] : 255;
}

bool all_colour_affected(const CombineSettings& s)
{
    return std::all_of(s.affect, s.affect + s.bytes, [](int a) { return a != 0; });
}

inline void blend_pixel(const BYTE* s1, const BYTE* r, BYTE* d, int bytes, const int* affect, int a)
{
    for (int i = 0; i < bytes; ++i)
        d[i] = static_cast<BYTE>(affect[i] ? blend255(s1[i], r[i], a) : s1[i]);
}

// Combiners 8 and 9: an opaque backdrop, the result blended in by one weight per pixel.
template <typename Weight>
void blend_opaque_row(const CombineRow& row, const CombineSettings& s, Weight weight)
{
    const int bytes = s.bytes;
    for (int x = 0; x < row.w; ++x) {
        std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x) * bytes;
        blend_pixel(row.src1 + at, row.src2 + at, row.dst + at, bytes, s.affect, weight(x));
    }
}

// blend255(s1, r, 255) is r for every pair of bytes, so a full-strength blend without a mask
// is a copy of the result row.
void copy_result_row(const CombineRow& row, const CombineSettings& s)
{
    std::memmove(row.dst, row.src2, static_cast<std::size_t>(row.w) * s.bytes);
}

bool overlap(const BYTE* a, const BYTE* b, std::size_t count)
{
    return a < b + count && b < a + count;
}

// Blends of three colour bytes all affected, a chunk of pixels at a time: the weights a pixel
// at a time, then every byte of the chunk in one loop the compiler vectorises, in the same
// integer arithmetic. A chunk of full weights is the result's copy; one of no weight in
// place is left as it is.
constexpr int kBlendChunk = 512;

VELMORA_VECTOR_CLONES void src2_alpha_weights(const BYTE* __restrict alpha,
                                              const BYTE* __restrict mask, int opacity, int count,
                                              int* __restrict weights)
{
    if (mask)
        for (int k = 0; k < count; ++k)
            weights[k] = mul255x3(alpha[k], mask[k], opacity);
    else
        for (int k = 0; k < count; ++k)
            weights[k] = mul255(opacity, alpha[k]);
}

// Each pixel's weight for its three colour bytes; a negative weight (a clear mask group that
// keeps the backdrop) counts as 0.
VELMORA_VECTOR_CLONES void spread_weights(const int* __restrict pixelWeights, int count,
                                          int* __restrict weights)
{
    for (int k = 0; k < count; ++k) {
        const int w = std::max(pixelWeights[k], 0);
        weights[3 * k] = weights[3 * k + 1] = weights[3 * k + 2] = w;
    }
}

// In place (`s1` null) the destination is the backdrop. The rows do not overlap otherwise,
// so the loop needs no checks to run in vectors.
template <bool InPlace>
VELMORA_VECTOR_CLONES_TEMPLATE void blend_colour_bytes(const BYTE* __restrict s1,
                                                       const BYTE* __restrict r, BYTE* __restrict d,
                                                       const int* __restrict weights, int count)
{
    for (int j = 0; j < count; ++j)
        d[j] = static_cast<BYTE>(blend255(InPlace ? d[j] : s1[j], r[j], weights[j]));
}

// The same with one weight for every byte.
template <bool InPlace>
VELMORA_VECTOR_CLONES_TEMPLATE void blend_bytes_evenly(const BYTE* __restrict s1,
                                                       const BYTE* __restrict r, BYTE* __restrict d,
                                                       int weight, int count)
{
    for (int j = 0; j < count; ++j)
        d[j] = static_cast<BYTE>(blend255(InPlace ? d[j] : s1[j], r[j], weight));
}

// `count` bytes blended by one weight. A result laid over its own backdrop (the compositor's
// usual case) or rows apart run in vectors; rows that overlap otherwise go byte by byte, in
// order.
void blend_row_evenly(const BYTE* s1, const BYTE* r, BYTE* d, int weight, int count)
{
    const std::size_t n = std::size_t(std::max(count, 0));
    if (!overlap(r, d, n) && s1 == d)
        blend_bytes_evenly<true>(nullptr, r, d, weight, count);
    else if (!overlap(r, d, n) && !overlap(s1, d, n))
        blend_bytes_evenly<false>(s1, r, d, weight, count);
    else
        for (int j = 0; j < count; ++j)
            d[j] = static_cast<BYTE>(blend255(s1[j], r[j], weight));
}

// A chunk of `count` pixels of `bytes` colour bytes, all affected, blended by one weight per
// pixel.
void blend_chunk(const BYTE* s1, const BYTE* r, BYTE* d, const int* pixelWeights, int count,
                 int bytes)
{
    const std::size_t n = std::size_t(count) * bytes;
    const bool apart = !overlap(r, d, n);
    if (apart && std::all_of(pixelWeights, pixelWeights + count, [](int w) { return w == 255; })) {
        std::memcpy(d, r, n);
        return;
    }
    if (s1 == d && std::all_of(pixelWeights, pixelWeights + count, [](int w) { return w == 0; }))
        return;
    int weights[4 * kBlendChunk];
    if (bytes == 3) {
        spread_weights(pixelWeights, count, weights);
    } else {
        for (int k = 0; k < count; ++k)
            std::fill_n(weights + k * bytes, bytes, std::max(pixelWeights[k], 0));
    }
    if (apart && s1 == d)
        blend_colour_bytes<true>(nullptr, r, d, weights, int(n));
    else if (apart && !overlap(s1, d, n))
        blend_colour_bytes<false>(s1, r, d, weights, int(n));
    else
        for (std::size_t j = 0; j < n; ++j)
            d[j] = static_cast<BYTE>(blend255(s1[j], r[j], weights[j]));
}

void src2_alpha_rgb_row(const CombineRow& row, const CombineSettings& s)
{
    int pixelWeights[kBlendChunk];
    for (int first = 0; first < row.w; first += kBlendChunk) {
        const int count = std::min(kBlendChunk, row.w - first);
        src2_alpha_weights(row.src2_alpha + first, row.mask ? row.mask + first : nullptr, s.opacity,
                           count, pixelWeights);
        const std::ptrdiff_t at = std::ptrdiff_t(first) * 3;
        blend_chunk(row.src1 + at, row.src2 + at, row.dst + at, pixelWeights, count, 3);
    }
}

VELMORA_VECTOR_CLONES void mask_weights(const BYTE* __restrict mask, int opacity, int count,
                                        int* __restrict weights)
{
    for (int k = 0; k < count; ++k)
        weights[k] = mul255(mask[k], opacity);
}

// The opaque backdrop's combiner: a masked row goes a chunk at a time: a selection's hard edge
// leaves most chunks wholly selected (the result's copy) or not at all (left as they are).
void combine_opaque(const CombineRow& row, const CombineSettings& s)
{
    if (!row.mask && all_colour_affected(s) && s.opacity == 255) {
        copy_result_row(row, s);
        return;
    }
    if (!row.mask && all_colour_affected(s)) {
        blend_row_evenly(row.src1, row.src2, row.dst, s.opacity, row.w * s.bytes);
        return;
    }
    if (all_colour_affected(s) && s.bytes <= 4) {
        int pixelWeights[kBlendChunk];
        for (int first = 0; first < row.w; first += kBlendChunk) {
            const int count = std::min(kBlendChunk, row.w - first);
            mask_weights(row.mask + first, s.opacity, count, pixelWeights);
            const std::ptrdiff_t at = std::ptrdiff_t(first) * s.bytes;
            blend_chunk(row.src1 + at, row.src2 + at, row.dst + at, pixelWeights, count, s.bytes);
        }
        return;
    }
    blend_opaque_row(row, s,
                     [&](int x) { return row.mask ? mul255(row.mask[x], s.opacity) : s.opacity; });
}

void combine_src2_alpha(const CombineRow& row, const CombineSettings& s)
{
    if (!row.mask && all_colour_affected(s) && s.opacity == 255 &&
        std::all_of(row.src2_alpha, row.src2_alpha + row.w, [](BYTE a) { return a == 255; })) {
        // An opaque result row at full strength: every weight is 255.
        copy_result_row(row, s);
        return;
    }
    if (s.bytes == 3 && all_colour_affected(s)) {
        src2_alpha_rgb_row(row, s);
        return;
    }
    blend_opaque_row(row, s, [&](int x) {
        return row.mask ? mul255x3(row.src2_alpha[x], row.mask[x], s.opacity)
                        : mul255(s.opacity, row.src2_alpha[x]);
    });
}

// Combiners 10 and 11: the result laid over a backdrop with alpha by the weight m. Bytes is
// the colour byte count when fixed at compile time (the common 3), else 0.
template <int Bytes>
inline void over_pixel(const CombineRow& row, const CombineSettings& s, int x, int m)
{
    const int bytes = Bytes ? Bytes : s.bytes;
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x) * bytes;
    const BYTE* s1 = row.src1 + at;
    const BYTE* r = row.src2 + at;
    BYTE* d = row.dst + at;
    int a1 = row.src1_alpha[x];
    int n = a1 + mul255(255 - a1, m);
    if (m > 0 && n > 0) {
        if (m == n) {
            for (int i = 0; i < bytes; ++i)
                d[i] = s.affect[i] ? r[i] : s1[i];
        } else {
            float ratio = static_cast<float>(m) / static_cast<float>(n);
            float complement = 1.0f - ratio;
            for (int i = 0; i < bytes; ++i)
                d[i] = s.affect[i] ? static_cast<BYTE>(static_cast<int>(
                                         r[i] * static_cast<double>(ratio) +
                                         s1[i] * static_cast<double>(complement) + 0.0001))
                                   : s1[i];
        }
    }
    if (row.dst_alpha) {
        bool alphaAffected = s.affect[bytes] != 0;
        int out = alphaAffected ? n : a1;
        if (!s.mode_affects_alpha && a1 > 0)
            out = a1;
        row.dst_alpha[x] = static_cast<BYTE>(out);
    }
}

// Over, for rows of three colour bytes all affected, in over_pixel's float ratio and double
// sums: the weights and alpha a pixel at a time, then the colour bytes of a chunk in one loop
// the compiler vectorises. Every byte goes through the sum: a ratio of 1 gives the result
// byte and a ratio of 0 the backdrop byte exactly, as over_pixel takes them where the weight
// is the whole coverage or in an aligned group of clear mask bytes. Where over_pixel leaves
// the destination (no weight or no coverage), a kept byte says so.
constexpr int kOverChunk = 512;

[[gnu::always_inline]] inline BYTE over_byte(float ratio, BYTE backdrop, BYTE result)
{
    const float complement = 1.0f - ratio;
    return static_cast<BYTE>(static_cast<int>(result * static_cast<double>(ratio) +
                                              backdrop * static_cast<double>(complement) + 0.0001));
}

// The colour bytes of a chunk; in place (`s1` null) the destination is the backdrop, which
// is also what a kept byte keeps. The rows do not overlap otherwise, so the loop needs no
// checks to run in vectors.
template <bool InPlace>
VELMORA_VECTOR_CLONES_TEMPLATE void
over_colour_bytes(const BYTE* __restrict s1, const BYTE* __restrict r, BYTE* __restrict d,
                  const float* __restrict ratios, const BYTE* __restrict kept, int count)
{
    for (int j = 0; j < count; ++j) {
        if constexpr (InPlace) {
            d[j] = over_byte(ratios[j], d[j], r[j]);
        } else {
            const BYTE over = over_byte(ratios[j], s1[j], r[j]);
            d[j] = BYTE(over ^ ((over ^ d[j]) & kept[j]));
        }
    }
}

void over_colour_chunk(const BYTE* s1, const BYTE* r, BYTE* d, const float* ratios,
                       const BYTE* kept, int count)
{
    const std::size_t bytes = std::size_t(count);
    if (!overlap(r, d, bytes) && s1 == d)
        over_colour_bytes<true>(nullptr, r, d, ratios, kept, count);
    else if (!overlap(r, d, bytes) && !overlap(s1, d, bytes))
        over_colour_bytes<false>(s1, r, d, ratios, kept, count);
    else
        for (int j = 0; j < count; ++j)
            d[j] = kept[j] ? d[j] : over_byte(ratios[j], s1[j], r[j]);
}

// Each pixel's ratio, kept flag and alpha from its backdrop alpha and weight m, as over_pixel
// finds them; m is -1 in an aligned group of clear mask bytes, which takes the backdrop.
VELMORA_VECTOR_CLONES void over_pixels(const BYTE* __restrict alpha1, const int* __restrict m,
                                       int count, bool alphaAffected, bool modeAffectsAlpha,
                                       float* __restrict ratios, BYTE* __restrict kept,
                                       BYTE* __restrict alphaOut)
{
    for (int k = 0; k < count; ++k) {
        const int a1 = alpha1[k], w = m[k];
        const int n = a1 + mul255(255 - a1, w);
        const bool blends = w > 0 && n > 0;
        const float ratio = static_cast<float>(w) / static_cast<float>(n > 0 ? n : 1);
        ratios[k] = blends ? (w == n ? 1.0f : ratio) : 0.0f;
        kept[k] = w >= 0 && !blends ? 0xFF : 0;
        alphaOut[k] =
            static_cast<BYTE>(w >= 0 && alphaAffected && (modeAffectsAlpha || a1 == 0) ? n : a1);
    }
}

// Over a backdrop of alpha 255 the coverage is 255 and the ratio m / 255, and the float sum
// is then always floor((backdrop * (255 - m) + result * m) / 255) exactly (checked for every
// weight and pair of bytes): integer lanes give the same bytes without the ratio rows. The
// destination is the backdrop.
VELMORA_VECTOR_CLONES void over_opaque_bytes(const BYTE* __restrict r, BYTE* __restrict d,
                                             const int* __restrict weights, int count)
{
    for (int j = 0; j < count; ++j) {
        const int sum = d[j] * (255 - weights[j]) + r[j] * weights[j];
        d[j] = BYTE((sum + 1 + (sum >> 8)) >> 8);
    }
}

// A chunk laid in place over a backdrop of alpha 255, whose alpha the over rule leaves 255,
// from a result row apart from it. A weight of -1 (a clear mask group) keeps the backdrop, as
// a weight of 0 does.
void over_opaque_chunk(const CombineRow& row, int first, int count, const int* m)
{
    if (row.dst_alpha && row.dst_alpha != row.src1_alpha)
        std::memset(row.dst_alpha + first, 255, std::size_t(count));
    if (std::all_of(m, m + count, [](int w) { return w <= 0; }))
        return;
    const std::ptrdiff_t at = std::ptrdiff_t(first) * 3;
    if (std::all_of(m, m + count, [](int w) { return w == 255; })) {
        std::memcpy(row.dst + at, row.src2 + at, std::size_t(count) * 3);
        return;
    }
    int weights[3 * kOverChunk];
    spread_weights(m, count, weights);
    over_opaque_bytes(row.src2 + at, row.dst + at, weights, 3 * count);
}

// `weights(first, count, m)` fills the weights of a chunk.
template <class Weights>
void over_row_rgb(const CombineRow& row, const CombineSettings& s, Weights weights)
{
    int m[kOverChunk];
    float pixelRatios[kOverChunk], ratios[3 * kOverChunk];
    BYTE pixelKept[kOverChunk], kept[3 * kOverChunk], alpha[kOverChunk];
    for (int first = 0; first < row.w; first += kOverChunk) {
        const int count = std::min(kOverChunk, row.w - first);
        weights(first, count, m);
        const BYTE* alpha1 = row.src1_alpha + first;
        const std::ptrdiff_t at = std::ptrdiff_t(first) * 3;
        const std::size_t bytes = std::size_t(count) * 3;
        if (row.src1 == row.dst && !overlap(row.src2 + at, row.dst + at, bytes) &&
            std::all_of(alpha1, alpha1 + count, [](BYTE a) { return a == 255; })) {
            over_opaque_chunk(row, first, count, m);
            continue;
        }
        // A pixel's ratio, kept flag and alpha follow from its backdrop alpha and weight
        // alone: a chunk of one of each (a layer of even strength over a photo) works them
        // out once.
        const bool even =
            std::all_of(m, m + count, [&](int w) { return w == m[0]; }) &&
            std::all_of(alpha1, alpha1 + count, [&](BYTE a) { return a == alpha1[0]; });
        over_pixels(alpha1, m, even ? 1 : count, s.affect[3] != 0, s.mode_affects_alpha,
                    pixelRatios, pixelKept, alpha);
        const bool inPlace = row.src1 == row.dst;
        if (even) {
            // The first pixel tells whether the chunk is the result's copy or left as it is
            // (below), without spreading its outcome over the chunk first.
            const bool copies =
                pixelRatios[0] == 1.0f && !overlap(row.src2 + at, row.dst + at, bytes);
            const bool keeps = pixelRatios[0] == 0.0f && (inPlace || pixelKept[0] != 0);
            if (copies || keeps) {
                if (row.dst_alpha)
                    std::memset(row.dst_alpha + first, alpha[0], std::size_t(count));
                if (copies)
                    std::memcpy(row.dst + at, row.src2 + at, bytes);
                continue;
            }
            std::fill(pixelRatios + 1, pixelRatios + count, pixelRatios[0]);
            std::fill(pixelKept + 1, pixelKept + count, pixelKept[0]);
            std::fill(alpha + 1, alpha + count, alpha[0]);
        }
        if (row.dst_alpha)
            std::memcpy(row.dst_alpha + first, alpha, std::size_t(count));
        // A chunk that takes the result everywhere (an opaque layer at full strength over
        // anything) is its copy; one that keeps its colour everywhere (a clear stretch of the
        // layer or the mask) is left as it is.
        if (std::all_of(pixelRatios, pixelRatios + count, [](float r) { return r == 1.0f; }) &&
            !overlap(row.src2 + at, row.dst + at, bytes)) {
            std::memcpy(row.dst + at, row.src2 + at, bytes);
            continue;
        }
        if (std::all_of(pixelRatios, pixelRatios + count, [](float r) { return r == 0.0f; }) &&
            (inPlace || std::all_of(pixelKept, pixelKept + count, [](BYTE k) { return k != 0; })))
            continue;
        if (even) {
            std::fill(ratios, ratios + 3 * count, pixelRatios[0]);
            std::fill(kept, kept + 3 * count, pixelKept[0]);
        } else {
            for (int k = 0; k < count; ++k)
                for (int i = 0; i < 3; ++i) {
                    ratios[3 * k + i] = pixelRatios[k];
                    kept[3 * k + i] = pixelKept[k];
                }
        }
        over_colour_chunk(row.src1 + at, row.src2 + at, row.dst + at, ratios, kept, 3 * count);
    }
}

template <int Bytes> void src1_alpha_row(const CombineRow& row, const CombineSettings& s)
{
    if (Bytes == 3 && all_colour_affected(s)) {
        over_row_rgb(row, s, [&](int first, int count, int* m) {
            const BYTE* mask = row.mask ? row.mask + first : nullptr;
            for (int k = 0; k < count; ++k)
                m[k] = !mask ? s.opacity
                             : (s.opacity == 255 ? int(mask[k]) : mul255(s.opacity, mask[k]));
        });
        return;
    }
    for (int x = 0; x < row.w; ++x) {
        int m = s.opacity;
        if (row.mask)
            m = s.opacity == 255 ? row.mask[x] : mul255(s.opacity, row.mask[x]);
        over_pixel<Bytes>(row, s, x, m);
    }
}

void combine_src1_alpha(const CombineRow& row, const CombineSettings& s)
{
    s.bytes == 3 ? src1_alpha_row<3>(row, s) : src1_alpha_row<0>(row, s);
}

inline int both_alpha_weight(const CombineRow& row, const CombineSettings& s, int x)
{
    int s2 = row.src2_alpha[x];
    if (!row.mask)
        return s.opacity == 255 ? s2 : mul255(s2, s.opacity);
    return s.opacity == 255 ? mul255(s2, row.mask[x]) : mul255x3(s2, row.mask[x], s.opacity);
}

// Marks with -1 the weights of both_alpha_row's aligned groups of four clear mask bytes,
// which keep the backdrop, in the chunk of `count` pixels from `first`.
void mark_clear_groups(const CombineRow& row, int first, int count, int* m)
{
    if (!row.mask || row.w < 4)
        return;
    const int aligned =
        std::min<int>(row.w, int((4 - (reinterpret_cast<std::uintptr_t>(row.mask) & 3)) & 3));
    // The first group start at or after `first`: groups start every 4 pixels from `aligned`.
    int x = std::max(first, aligned);
    x += (4 - (x - aligned) % 4) % 4;
    // A group that began in the chunk before was marked there up to its end; its pixels
    // past the chunk's start are marked here.
    if (const int before = x - 4; before >= aligned && before < first && before + 4 <= row.w) {
        std::uint32_t bytes;
        std::memcpy(&bytes, row.mask + before, 4);
        if (bytes == 0)
            for (int k = first; k < x; ++k)
                m[k - first] = -1;
    }
    for (; x + 4 <= row.w && x < first + count; x += 4) {
        std::uint32_t bytes;
        std::memcpy(&bytes, row.mask + x, 4);
        if (bytes == 0)
            for (int k = x; k < std::min(x + 4, first + count); ++k)
                m[k - first] = -1;
    }
}

template <int Bytes> void both_alpha_row(const CombineRow& row, const CombineSettings& s)
{
    if (Bytes == 3 && all_colour_affected(s)) {
        over_row_rgb(row, s, [&](int first, int count, int* m) {
            for (int k = 0; k < count; ++k)
                m[k] = both_alpha_weight(row, s, first + k);
            mark_clear_groups(row, first, count, m);
        });
        return;
    }
    int x = 0;
    if (row.mask && row.w >= 4) {
        // Aligned groups of four zero mask bytes keep the backdrop without any arithmetic.
        for (; x < row.w && (reinterpret_cast<std::uintptr_t>(row.mask + x) & 3) != 0; ++x)
            over_pixel<Bytes>(row, s, x, both_alpha_weight(row, s, x));
        for (; x + 4 <= row.w; x += 4) {
            std::uint32_t group;
            std::memcpy(&group, row.mask + x, 4);
            if (group == 0) {
                std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x) * s.bytes;
                std::memmove(row.dst + at, row.src1 + at, 4 * s.bytes);
                if (row.dst_alpha)
                    std::memmove(row.dst_alpha + x, row.src1_alpha + x, 4);
                continue;
            }
            for (int k = 0; k < 4; ++k)
                over_pixel<Bytes>(row, s, x + k, both_alpha_weight(row, s, x + k));
        }
    }
    for (; x < row.w; ++x)
        over_pixel<Bytes>(row, s, x, both_alpha_weight(row, s, x));
}

void combine_both_alpha(const CombineRow& row, const CombineSettings& s)
{
    s.bytes == 3 ? both_alpha_row<3>(row, s) : both_alpha_row<0>(row, s);
}

void combine_behind(const CombineRow& row, const CombineSettings& s)
{
    const int bytes = s.bytes;
    for (int x = 0; x < row.w; ++x) {
        std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x) * bytes;
        const BYTE* s1 = row.src1 + at;
        const BYTE* r = row.src2 + at;
        BYTE* d = row.dst + at;
        int a1 = row.src1_alpha[x];
        int e = mul255x3(s.opacity, alpha_at(row.src2_alpha, x), mask_at(row.mask, x));
        int n = e + mul255(255 - e, a1);
        float ratio = n == 0 ? 0.0f : static_cast<float>(a1) / static_cast<float>(n);
        float complement = 1.0f - ratio;
        for (int i = 0; i < bytes; ++i)
            d[i] = s.affect[i] ? static_cast<BYTE>(static_cast<int>(
                                     static_cast<double>(ratio) * s1[i] +
                                     r[i] * static_cast<double>(complement) + 0.0001))
                               : s1[i];
        if (row.dst_alpha)
            row.dst_alpha[x] = static_cast<BYTE>(s.affect[bytes] ? n : a1);
    }
}

void combine_replace(const CombineRow& row, const CombineSettings& s)
{
    const int bytes = s.bytes;
    if (!row.mask && all_colour_affected(s)) {
        copy_result_row(row, s);
        if (row.dst_alpha) {
            // mul255 weighs by 255 exactly, so the alpha is src2's where it replaces.
            const BYTE* alpha = row.src2_alpha && s.affect[bytes] ? row.src2_alpha : row.src1_alpha;
            if (alpha)
                std::memmove(row.dst_alpha, alpha, static_cast<std::size_t>(row.w));
            else
                std::memset(row.dst_alpha, 255, static_cast<std::size_t>(row.w));
        }
        return;
    }
    for (int x = 0; x < row.w; ++x) {
        // Without a mask replace ignores the opacity.
        int m = row.mask ? mul255(row.mask[x], s.opacity) : 255;
        std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x) * bytes;
        blend_pixel(row.src1 + at, row.src2 + at, row.dst + at, bytes, s.affect, m);
        if (row.dst_alpha) {
            int a1 = alpha_at(row.src1_alpha, x);
            bool replaceAlpha = row.src2_alpha && s.affect[bytes];
            row.dst_alpha[x] =
                static_cast<BYTE>(replaceAlpha ? blend255(a1, row.src2_alpha[x], m) : a1);
        }
    }
}

// Combiners 16 and 18: the colour stays, the alpha goes down or up by the brush strength.
template <bool Restore> void combine_erase_alpha(const CombineRow& row, const CombineSettings& s)
{
    std::memmove(row.dst, row.src1, static_cast<std::size_t>(row.w) * s.bytes);
    if (!row.dst_alpha)
        return;
    for (int x = 0; x < row.w; ++x) {
        int a1 = row.src1_alpha[x];
        int strength = mul255x3(s.opacity, row.src2_alpha[x], mask_at(row.mask, x));
        row.dst_alpha[x] = static_cast<BYTE>(Restore ? a1 + mul255(255 - a1, strength)
                                                     : a1 - mul255(a1, strength));
    }
}

void combine_color_erase(const CombineRow& row, const CombineSettings& s)
{
    const int bytes = s.bytes;
    if (bytes != 1 && bytes != 3)
        return;
    const int last = bytes - 1;
    for (int x = 0; x < row.w; ++x) {
        std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x) * bytes;
        const BYTE* s1 = row.src1 + at;
        const BYTE* r = row.src2 + at;
        ColorRGBA backdrop, colour;
        color_set_rgba_uchar(&backdrop, s1[0], s1[bytes == 3 ? 1 : 0], s1[last], row.src1_alpha[x]);
        int strength = mul255x3(s.opacity, row.src2_alpha[x], mask_at(row.mask, x));
        color_set_rgba_uchar(&colour, r[0], r[bytes == 3 ? 1 : 0], r[last],
                             static_cast<BYTE>(strength));
        color_erase_rgba(&backdrop, &colour);
        BYTE out[3];
        BYTE alpha;
        color_get_rgba_uchar(&backdrop, &out[0], &out[1], &out[2], &alpha);
        std::memcpy(row.dst + at, out, bytes);
        if (row.dst_alpha)
            row.dst_alpha[x] = alpha;
    }
}

// Combiners 6 and 7: a channel shown as a coloured veil, where it is empty (6) or full (7).
template <bool Selection> void combine_channel(const CombineRow& row, const CombineSettings& s)
{
    const int bytes = s.bytes;
    for (int x = 0; x < row.w; ++x) {
        std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x) * bytes;
        const BYTE* s1 = row.src1 + at;
        BYTE* d = row.dst + at;
        int channel = row.src2[x];
        int c = mul255(Selection ? channel : 255 - channel, s.opacity);
        int a1 = alpha_at(row.src1_alpha, x);
        if (c == 0) {
            std::memmove(d, s1, bytes);
            if (row.dst_alpha)
                row.dst_alpha[x] = static_cast<BYTE>(a1);
            continue;
        }
        int n = row.src1_alpha ? a1 + mul255(255 - a1, c) : 255;
        if (n != 255)
            c = c * 255 / n;
        for (int i = 0; i < bytes; ++i)
            d[i] = static_cast<BYTE>(mul255(s.colour[i], c) + mul255(s1[i], 255 - c));
        if (row.dst_alpha)
            row.dst_alpha[x] = static_cast<BYTE>(n);
    }
}

} // namespace

CombinerFn layer_combiner(int combiner)
{
    switch (combiner) {
    case COMBINER_CHANNEL_MASKED:
        return &combine_channel<false>;
    case COMBINER_CHANNEL_SELECTION:
        return &combine_channel<true>;
    case COMBINER_OPAQUE:
        return &combine_opaque;
    case COMBINER_SRC2_ALPHA:
        return &combine_src2_alpha;
    case COMBINER_SRC1_ALPHA:
        return &combine_src1_alpha;
    case COMBINER_BOTH_ALPHA:
        return &combine_both_alpha;
    case COMBINER_BEHIND:
        return &combine_behind;
    case COMBINER_REPLACE:
        return &combine_replace;
    case COMBINER_ERASE:
        return &combine_erase_alpha<false>;
    case COMBINER_ANTI_ERASE:
        return &combine_erase_alpha<true>;
    case COMBINER_COLOR_ERASE:
        return &combine_color_erase;
    default:
        return indexed_combiner(combiner);
    }
}

void color_erase_rgba(ColorRGBA* src, const ColorRGBA* colour)
{
    const double entryAlpha = src->a;
    double* s[3] = {&src->r, &src->g, &src->b};
    const double c[3] = {colour->r, colour->g, colour->b};
    double t[3];
    for (int i = 0; i < 3; ++i) {
        if (c[i] < 0.0001)
            t[i] = *s[i];
        else if (c[i] < *s[i])
            t[i] = (*s[i] - c[i]) / (1 - c[i]);
        else if (c[i] > *s[i])
            t[i] = (c[i] - *s[i]) / c[i];
        else
            t[i] = 0;
    }
    double a = std::max({t[0], t[1], t[2]});
    a = (1 - colour->a) + a * colour->a;
    if (a < 0.0001) {
        src->a = a;
        return;
    }
    for (int i = 0; i < 3; ++i)
        *s[i] = c[i] + (*s[i] - c[i]) / a;
    src->a = entryAlpha * a;
}
