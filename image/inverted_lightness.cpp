/*
 * Writes a grey picture and its mask from a separate source image in one walk over the rows. Each
 * row is split at the rectangle's left and right edges into up to three stretches, and each
 * stretch runs a loop specialised at compile time for inversion and for alpha. Sizes, depths and
 * locks are all checked before the first write, so a failure leaves the images as they were.
 */
#include "image/inverted_lightness.h"

#include <algorithm>
#include <type_traits>

#include "image/DibImage.h"
#include "image/desaturate_lightness.h"
#include "image/dib_bits_scope.h"
#include "pixel/pixel_products.h"
#include "platform/vector_clones.h"

namespace {

// One stretch of a row: no branch inside, so the compiler runs it in vectors.
template <bool Inverted, bool Alpha>
VELMORA_VECTOR_CLONES_TEMPLATE void grey_stretch(const BYTE* __restrict from, BYTE* __restrict to,
                                                 BYTE* __restrict mask,
                                                 const BYTE* __restrict alpha, int count)
{
    // The __restrict pointers promise that the buffers do not overlap, so source and target must
    // be different images.
    for (int x = 0; x < count; ++x) {
        const BYTE* p = from + 3 * x;
        const BYTE lightness = lightness_grey(p[0], p[1], p[2]);
        const BYTE grey = Inverted ? BYTE(255 - lightness) : lightness;
        BYTE* q = to + 3 * x;
        q[0] = q[1] = q[2] = grey;
        // The picture keeps the unweighted grey and only the mask is weighted: lightness 200
        // inverted gives 55 in the picture, and 0 in the mask where alpha is 0.
        mask[x] = Alpha ? BYTE(mul255(grey, alpha[x])) : grey;
    }
}

template <bool Alpha>
void grey_row(const BYTE* from, BYTE* to, BYTE* mask, const BYTE* alpha, int width, int left,
              int right)
{
    // The third argument carries the inversion choice in its type, so it can serve as a template
    // argument. Empty stretches are skipped.
    const auto stretch = [&](int first, int end, auto inverted) {
        if (end > first)
            grey_stretch<decltype(inverted)::value, Alpha>(
                from + 3 * first, to + 3 * first, mask + first, Alpha ? alpha + first : nullptr,
                end - first);
    };
    // Covers each pixel exactly once as long as 0 <= left <= right <= width.
    stretch(0, left, std::false_type{});
    stretch(left, right, std::true_type{});
    stretch(right, width, std::false_type{});
}

} // namespace

bool inverted_lightness_with_mask(const CDibImage& source, CDibImage* image, const RECT& invert,
                                  CDibImage* mask)
{
    const int width = image->GetWidth(), height = image->GetHeight();
    if (image->GetBitCount() != 24 || source.GetBitCount() != 24 || mask->GetBitCount() != 8 ||
        source.GetWidth() != width || source.GetHeight() != height || mask->GetWidth() != width ||
        mask->GetHeight() != height)
        return false;
    DibBitsScope sourceBits(source);
    DibBitsScope bits(*image);
    DibBitsScope maskBits(*mask);
    if (!sourceBits.get() || !bits.get() || !maskBits.get())
        return false;
    const int left = std::clamp<int>(invert.left, 0, width);
    // Clamping from left up turns a reversed rectangle into an empty one: left 30 and right 20 in
    // a width of 100 give 30 and 30.
    const int right = std::clamp<int>(invert.right, left, width);
    const int top = std::clamp<int>(invert.top, 0, height);
    const int bottom = std::clamp<int>(invert.bottom, top, height);
    for (int y = 0; y < height; ++y) {
        const BYTE* from = source.GetPixelPtr(0, y, sourceBits.get());
        BYTE* to = image->GetPixelPtr(0, y, bits.get());
        BYTE* m = mask->GetPixelPtr(0, y, maskBits.get());
        // Rows outside the rectangle have no inverted stretch.
        const bool inside = y >= top && y < bottom;
        // Outside, both edges equal the width, so the first plain stretch takes the whole row.
        const int first = inside ? left : width, end = inside ? right : width;
        if (image->HasAlpha())
            grey_row<true>(from, to, m, image->GetAlphaPtr(0, y), width, first, end);
        else
            grey_row<false>(from, to, m, nullptr, width, first, end);
    }
    return true;
}
