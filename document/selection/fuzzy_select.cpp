#include "document/selection/fuzzy_select.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "document/Channel.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "pixel/color.h"
#include "pixel/region_ops_color_mask.h"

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

// A stretch [left, right) of row y whose mask values are set and non-zero.
struct Span {
    int y;
    int left;
    int right;
};

// The fill around one seed. Pending stretches wait on a growable stack rather than the call
// stack, since an area can wind through thousands of rows.
class ContiguousFill {
public:
    ContiguousFill(const CDibImage& image, const BYTE* bits, const CDibImage& mask,
                   BYTE* maskBits, const RECT& limit, PixelTest test, BOOL antialias,
                   int threshold)
        : m_image(image), m_bits(bits), m_mask(mask), m_maskBits(maskBits), m_limit(limit),
          m_test(test), m_antialias(antialias), m_threshold(threshold),
          m_bytes(image.GetBytesPerPixel()), m_hasAlpha(image.HasAlpha())
    {
    }

    // Fills from the seed, which lies inside the limit. False when memory ran short.
    bool Run(int x, int y)
    {
        const Row seedRow = RowAt(y);
        std::copy_n(seedRow.colour + x * m_bytes, m_bytes, m_seed);
        if (m_hasAlpha)
            m_seed[m_bytes] = seedRow.alpha[x];
        const int value = Value(seedRow, x);
        seedRow.mask[x] = static_cast<BYTE>(value);
        if (value == 0)
            return true;
        try {
            m_pending.push_back({y, x, x + 1});
            while (!m_pending.empty()) {
                const Span span = Widen(m_pending.back());
                m_pending.pop_back();
                QueueRow(span.y - 1, span.left, span.right);
                QueueRow(span.y + 1, span.left, span.right);
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

private:
    struct Row {
        const BYTE* colour;
        const BYTE* alpha; // null without an alpha plane
        BYTE* mask;
    };

    Row RowAt(int y) const
    {
        return {m_image.GetPixelPtr(0, y, const_cast<BYTE*>(m_bits)),
                m_hasAlpha ? m_image.GetAlphaPtr(0, y) : nullptr,
                m_mask.GetPixelPtr(0, y, m_maskBits)};
    }

    int Value(const Row& row, int x) const
    {
        return m_test(m_seed, row.colour + x * m_bytes, row.alpha ? row.alpha + x : nullptr,
                      m_antialias, m_threshold, m_bytes, m_hasAlpha);
    }

    // Tests and writes one pixel that has no value yet; true when it joins the area.
    bool Take(const Row& row, int x) const
    {
        const int value = Value(row, x);
        row.mask[x] = static_cast<BYTE>(value);
        return value != 0;
    }

    // Grows the stretch left and right over neighbours that pass. A neighbour that already
    // has a value belongs to a stretch of its own, which looks after its rows.
    Span Widen(Span span) const
    {
        const Row row = RowAt(span.y);
        while (span.left > m_limit.left && row.mask[span.left - 1] == 0 &&
               Take(row, span.left - 1))
            --span.left;
        while (span.right < m_limit.right && row.mask[span.right] == 0 && Take(row, span.right))
            ++span.right;
        return span;
    }

    // Tests the pixels of row y under [left, right) that have no value yet and queues every
    // stretch of them that passes.
    void QueueRow(int y, int left, int right)
    {
        if (y < m_limit.top || y >= m_limit.bottom)
            return;
        const Row row = RowAt(y);
        int start = -1;
        for (int x = left; x < right; ++x) {
            const bool joins = row.mask[x] == 0 && Take(row, x);
            if (joins && start < 0)
                start = x;
            if (!joins && start >= 0) {
                m_pending.push_back({y, start, x});
                start = -1;
            }
        }
        if (start >= 0)
            m_pending.push_back({y, start, right});
    }

    const CDibImage& m_image;
    const BYTE* m_bits;
    const CDibImage& m_mask;
    BYTE* m_maskBits;
    RECT m_limit;
    PixelTest m_test;
    BOOL m_antialias;
    int m_threshold;
    int m_bytes;
    BOOL m_hasAlpha;
    BYTE m_seed[5] = {};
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
