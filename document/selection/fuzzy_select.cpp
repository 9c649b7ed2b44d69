#include "document/selection/fuzzy_select.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "document/Channel.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "pixel/color.h"
#include "pixel/region_ops_color_mask.h"
#include "platform/large_blocks.h"

namespace {

using PixelTest = int (*)(const BYTE* seed, const BYTE* pixel, const BYTE* pixelAlpha,
                          BOOL antialias, int threshold, int bytes, BOOL hasAlpha);

// Hue 0..255, saturation and value of blue, green, red bytes; low hues lifted past 255.
void hue_saturation_value(const BYTE* bgr, int* hue, int* saturation, int* value)
{
    int h = bgr[2], s = bgr[1], v = bgr[0];
    color_rgb_to_hsv_int(h, s, v);
    *hue = h < 50 ? h + 255 : h;
    *saturation = s;
    *value = v;
}

// Whether none of the eight bytes is 0.
bool all_set(const BYTE* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    constexpr std::uint64_t ones = 0x0101010101010101u;
    return ((word - ones) & ~word & (ones << 7)) == 0;
}

// Whether all eight bytes are 0.
bool all_clear(const BYTE* bytes)
{
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word == 0;
}

// A difference no pair of bytes reaches, given to transparent pixels, which the colour test
// never takes.
constexpr int kTransparent = 256;

#if defined(__x86_64__) && defined(__GNUC__)
#define VECTOR_FORMS __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define VECTOR_FORMS
#endif

// For each pixel of three colour bytes, the largest difference of a byte, and of its alpha
// where there is an alpha plane, from the seed's.
VECTOR_FORMS void colour_differences(const BYTE* __restrict colour, const BYTE* __restrict alpha,
                                     int count, const BYTE* seed,
                                     std::uint16_t* __restrict out)
{
    const int s0 = seed[0], s1 = seed[1], s2 = seed[2], sa = seed[3];
    for (int i = 0; i < count; ++i) {
        const int d = std::max({std::abs(colour[3 * i] - s0), std::abs(colour[3 * i + 1] - s1),
                                std::abs(colour[3 * i + 2] - s2)});
        out[i] = static_cast<std::uint16_t>(d);
    }
    if (alpha)
        for (int i = 0; i < count; ++i)
            out[i] = alpha[i] == 0 ? kTransparent
                                   : std::max<std::uint16_t>(out[i], std::abs(alpha[i] - sa));
}

// The same for pixels of one byte.
VECTOR_FORMS void grey_differences(const BYTE* __restrict colour, const BYTE* __restrict alpha,
                                   int count, const BYTE* seed, std::uint16_t* __restrict out)
{
    const int s0 = seed[0], sa = seed[1];
    for (int i = 0; i < count; ++i)
        out[i] = static_cast<std::uint16_t>(std::abs(colour[i] - s0));
    if (alpha)
        for (int i = 0; i < count; ++i)
            out[i] = alpha[i] == 0 ? kTransparent
                                   : std::max<std::uint16_t>(out[i], std::abs(alpha[i] - sa));
}

// A stretch [left, right) of row y whose pixels the area has taken.
struct Span {
    int y;
    int left;
    int right;
};

// The fill around one seed. Each row's closeness values inside the limit are worked out
// together the first time the fill reaches the row, so that every pixel is tested once
// whatever the number of stretches that look at it; the mask then takes a pixel's value when
// the area reaches it, and a pixel not yet taken is one whose mask is still 0. Pending
// stretches wait on a growable stack rather than the call stack, since an area can wind
// through thousands of rows.
class ContiguousFill {
public:
    ContiguousFill(const CDibImage& image, const BYTE* bits, const CDibImage& mask,
                   BYTE* maskBits, const RECT& limit, PixelTest test, BOOL antialias,
                   int threshold)
        : m_image(image), m_bits(bits), m_mask(mask), m_maskBits(maskBits), m_limit(limit),
          m_width(limit.right - limit.left), m_test(test), m_antialias(antialias),
          m_threshold(threshold), m_bytes(image.GetBytesPerPixel()),
          m_hasAlpha(image.HasAlpha())
    {
        for (int d = 0; d < 256; ++d) {
            const BYTE zero = 0, difference = static_cast<BYTE>(d);
            m_closeness[d] = static_cast<BYTE>(
                fuzzy_select_pixel_value(&zero, &difference, nullptr, antialias, threshold, 1,
                                         FALSE));
        }
        m_closeness[kTransparent] = 0;
    }

    // Fills from the seed, which lies inside the limit. False when memory ran short.
    bool Run(int x, int y)
    {
        const BYTE* seedColour = m_image.GetPixelPtr(x, y, const_cast<BYTE*>(m_bits));
        std::copy_n(seedColour, m_bytes, m_seed);
        if (m_hasAlpha)
            m_seed[m_bytes] = *m_image.GetAlphaPtr(x, y);
        try {
            const std::size_t rows = std::size_t(m_limit.bottom - m_limit.top);
            m_values.reset(static_cast<BYTE*>(AllocateLarge(rows * m_width)));
            if (!m_values)
                return false;
            m_valuesMade.assign(rows, false);
            m_differences.resize(std::size_t(m_width));
            const BYTE* values = Values(y);
            if (values[x - m_limit.left] == 0)
                return true;
            m_pending.push_back(Take(y, x, values, MaskRow(y)));
            while (!m_pending.empty()) {
                const Span span = m_pending.back();
                m_pending.pop_back();
                Reach(span.y - 1, span);
                Reach(span.y + 1, span);
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

private:
    struct LargeRelease {
        void operator()(BYTE* block) const { ReleaseLarge(block); }
    };

    BYTE* MaskRow(int y) const { return m_mask.GetPixelPtr(0, y, m_maskBits); }

    // The closeness of row y's pixels inside the limit, index 0 at the limit's left.
    const BYTE* Values(int y)
    {
        const std::size_t row = std::size_t(y - m_limit.top);
        BYTE* out = m_values.get() + row * m_width;
        if (m_valuesMade[row])
            return out;
        m_valuesMade[row] = true;
        const BYTE* colour = m_image.GetPixelPtr(m_limit.left, y, const_cast<BYTE*>(m_bits));
        const BYTE* alpha = m_hasAlpha ? m_image.GetAlphaPtr(m_limit.left, y) : nullptr;
        const bool colourTest = m_test == fuzzy_select_pixel_value;
        if (colourTest && (m_bytes == 3 || m_bytes == 1)) {
            // The colour test depends on the largest byte difference alone.
            if (m_bytes == 3)
                colour_differences(colour, alpha, m_width, m_seed, m_differences.data());
            else
                grey_differences(colour, alpha, m_width, m_seed, m_differences.data());
            for (int i = 0; i < m_width; ++i)
                out[i] = m_closeness[m_differences[std::size_t(i)]];
        } else {
            for (int i = 0; i < m_width; ++i)
                out[i] = static_cast<BYTE>(m_test(m_seed, colour + i * m_bytes,
                                                  alpha ? alpha + i : nullptr, m_antialias,
                                                  m_threshold, m_bytes, m_hasAlpha));
        }
        return out;
    }

    // Takes the stretch of row y around x, a pixel that passes and is not yet taken: as far
    // left and right as pixels pass and are not yet taken.
    Span Take(int y, int x, const BYTE* values, BYTE* mask) const
    {
        const int offset = m_limit.left;
        int left = x, right = x + 1;
        // Eight pixels at a time while all of them pass and none is taken.
        while (left - 8 >= m_limit.left && all_set(values + (left - 8 - offset)) &&
               all_clear(mask + left - 8))
            left -= 8;
        while (left > m_limit.left && values[left - 1 - offset] != 0 && mask[left - 1] == 0)
            --left;
        while (right + 8 <= m_limit.right && all_set(values + (right - offset)) &&
               all_clear(mask + right))
            right += 8;
        while (right < m_limit.right && values[right - offset] != 0 && mask[right] == 0)
            ++right;
        std::copy(values + (left - offset), values + (right - offset), mask + left);
        return {y, left, right};
    }

    // Takes every stretch of row y that touches the columns of `from` and queues it.
    void Reach(int y, const Span& from)
    {
        if (y < m_limit.top || y >= m_limit.bottom)
            return;
        const BYTE* values = Values(y);
        BYTE* mask = MaskRow(y);
        const int offset = m_limit.left;
        for (int x = from.left; x < from.right; ++x) {
            // Most of the row is usually taken already: eight such pixels at a time.
            while (x + 8 <= from.right && all_set(mask + x))
                x += 8;
            if (x == from.right)
                break;
            if (values[x - offset] == 0 || mask[x] != 0)
                continue;
            const Span taken = Take(y, x, values, mask);
            m_pending.push_back(taken);
            x = taken.right;
        }
    }

    const CDibImage& m_image;
    const BYTE* m_bits;
    const CDibImage& m_mask;
    BYTE* m_maskBits;
    RECT m_limit;
    int m_width;
    PixelTest m_test;
    BOOL m_antialias;
    int m_threshold;
    int m_bytes;
    BOOL m_hasAlpha;
    BYTE m_seed[5] = {};
    // The colour test's value for each largest difference, and for a transparent pixel.
    BYTE m_closeness[kTransparent + 1];
    std::vector<std::uint16_t> m_differences; // of one row
    std::unique_ptr<BYTE, LargeRelease> m_values;
    std::vector<bool> m_valuesMade;
    std::vector<Span> m_pending;
};

} // namespace

int fuzzy_select_pixel_value_hue(const BYTE* seed, const BYTE* pixel, const BYTE* pixelAlpha,
                                 BOOL antialias, int threshold, int bytes, BOOL hasAlpha)
{
    if (hasAlpha && pixelAlpha && *pixelAlpha == 0)
        return 0;
    int seedHue, seedSaturation, seedValue;
    int hue, saturation, value;
    hue_saturation_value(seed, &seedHue, &seedSaturation, &seedValue);
    hue_saturation_value(pixel, &hue, &saturation, &value);
    if (std::abs(seedHue - hue) > threshold)
        return 0;
    const int lessSaturated = seedSaturation - saturation;
    if (lessSaturated >= 0 && lessSaturated / 3 >= threshold)
        return 0;
    if (std::abs(seedValue - value) / 3 > threshold)
        return 0;
    return 255;
}

CChannel* fuzzy_select_create_mask(CImageDoc* doc, CDibImage* image, BOOL antialias,
                                   int threshold, int x, int y, BOOL mode)
{
    if (!image)
        return nullptr;
    const RECT whole{0, 0, image->GetWidth(), image->GetHeight()};
    return fuzzy_select_create_mask_in_rect(doc, image, antialias, threshold, x, y, whole, mode);
}

CChannel* fuzzy_select_create_mask_in_rect(CImageDoc* doc, CDibImage* image, BOOL antialias,
                                           int threshold, int x, int y, const RECT& limit,
                                           BOOL mode)
{
    // The seed and every stretch stay on the image's pixels, whatever the caller passes.
    if (!image || image->GetBitCount() < 8 || x < 0 || y < 0 || x >= image->GetWidth() ||
        y >= image->GetHeight())
        return nullptr;
    const int width = image->GetWidth(), height = image->GetHeight();
    std::unique_ptr<CChannel> channel(CChannel::NewSelection(width, height, doc));
    if (!channel || !channel->GetImage())
        return nullptr;
    const RECT clipped{std::max<LONG>(limit.left, 0), std::max<LONG>(limit.top, 0),
                       std::min<LONG>(limit.right, width), std::min<LONG>(limit.bottom, height)};
    if (x < clipped.left || x >= clipped.right || y < clipped.top || y >= clipped.bottom)
        return channel.release();

    LockedBits bits(*image);
    LockedBits maskBits(*channel->GetImage());
    if (!bits || !maskBits)
        return nullptr;
    // The hue test reads three colour bytes; narrower images keep the colour test.
    const PixelTest test = mode && image->GetBytesPerPixel() >= 3 ? fuzzy_select_pixel_value_hue
                                                                  : fuzzy_select_pixel_value;
    ContiguousFill fill(*image, bits.get(), *channel->GetImage(), maskBits.get(), clipped, test,
                        antialias, threshold);
    if (!fill.Run(x, y))
        return nullptr;
    channel->InvalidateBounds();
    channel->InvalidateBoundary();
    return channel.release();
}
