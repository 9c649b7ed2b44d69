/*
 * Recolours the bounding rectangle of a selection by replacing each colour byte with a mix of two
 * colours. rainbow_map_image copies the rectangle into a packed buffer, rainbow_map_pixels maps
 * that into a second one, and the result goes back through the same pixel region. The mapping
 * knows nothing of images, only of rows packed without padding.
 */
#include "effects/rainbow_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "image/DibImage.h"
#include "pixel/pixel_region.h"

namespace {
constexpr double kInverseGamma = 0.45454545454545453;

float encode(int level)
{
    return float(std::pow(level / 255.0, kInverseGamma));
}
} // namespace

void rainbow_map_pixels(int w, int h, int bpp, COLORREF from, COLORREF to, int step,
                        const BYTE* source, BYTE* result, CProgressCtrl* progress)
{
    std::array<float, 256> gamma;
    for (int i = 0; i < 256; ++i)
        gamma[i] = encode(i);
    // Channel terms in the stored byte order: blue, green, red.
    const float middle[3] = {encode(GetBValue(from)), encode(GetGValue(from)),
                             encode(GetRValue(from))};
    const float edge[3] = {encode(GetBValue(to)), encode(GetGValue(to)), encode(GetRValue(to))};
    // A band narrower than one level has no width to divide by: it counts as one level, as a
    // stored band does.
    const float band = float(std::max(step, 1)) / 255.0f;
    // A pixel with one colour byte takes only the blue terms of both colours.
    const int colourBytes = bpp == 4 || bpp == 3 ? 3 : 1;

    std::size_t at = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x, at += bpp) {
            for (int c = 0; c < colourBytes; ++c) {
                // The wave is 0 at the ends of a band and 1 in its middle, giving `to` and `from`
                // in turn. With step 51 the band is 0.2: level 64 encodes to about 0.533, so d is
                // 0.133, 0.067 remains to the band's end, and a is about 0.67.
                const float d = std::fmod(gamma[source[at + c]], band);
                const float a = 2.0f * std::min(d, band - d) / band;
                const float value = (a * middle[c] + (1.0f - a) * edge[c]) * 255.0f;
                result[at + c] = BYTE(std::clamp(value, 0.0f, 255.0f));
            }
            for (int c = colourBytes; c < bpp; ++c)
                result[at + c] = source[at + c];
        }
        if (progress)
            progress->SetPos(y + 1);
    }
}

void rainbow_map_image(CDibImage* image, CImageDoc* doc, COLORREF from, COLORREF to, int step,
                       CProgressCtrl* progress)
{
    if (!image)
        return;
    int left = 0, top = 0, right = 0, bottom = 0;
    image->GetSelectionBounds(doc, &left, &top, &right, &bottom);
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0)
        return;
    if (progress) {
        progress->SetRange(0, h);
        progress->SetPos(0);
    }
    PixelRegion region;
    pixel_region_attach_image(&region, image, left, top, w, h, true);
    const int bpp = pixel_region_pixel_bytes(&region);
    // Widening to size_t first keeps the product out of int arithmetic.
    std::vector<BYTE> source(std::size_t(w) * h * bpp), result(source.size());
    pixel_region_read_rect(&region, left, top, w, h, source.data());
    rainbow_map_pixels(w, h, bpp, from, to, step, source.data(), result.data(), progress);
    pixel_region_write_rect(&region, left, top, w, h, result.data());
}
