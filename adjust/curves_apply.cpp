// Curves without a dialog, and the two small pixel operations that the document's effect
// routines use beside them.

#include <algorithm>
#include <memory>

#include "adjust/curves.h"
#include "image/DibImage.h"
#include "image/dib_bits_scope.h"
#include "pixel/lut.h"
#include "pixel/pixel_products.h"
#include "pixel/pixel_region.h"

namespace {

constexpr int kMinPointInts = 4;
constexpr int kMaxPointInts = 2 * kCurvesSlots;

bool points_acceptable(const int* values, int count)
{
    return std::all_of(values, values + count, [](int v) { return v >= -1 && v <= 255; });
}

} // namespace

int curves_apply_points(CImageDoc* document, CDibImage* image, int channel, const int* values,
                        int count)
{
    if (!image || channel < 0 || channel >= kCurvesChannels || count < kMinPointInts ||
        count > kMaxPointInts || count % 2 != 0 || !values)
        return 0;
    if (channel != 0 && image->GetOwnerKind() != kOwnerLayerImage)
        return 0;
    // Points outside the table would index the curve out of its 256 entries.
    if (!points_acceptable(values, count))
        return 0;

    const std::unique_ptr<CurvesState, decltype(&curves_state_free)> state(curves_state_new(),
                                                                           curves_state_free);
    std::fill(std::begin(state->points[channel]), std::end(state->points[channel]),
              CurvePoint{-1, -1});
    for (int k = 0; k < count / 2; ++k)
        state->points[channel][k] = {values[2 * k], values[2 * k + 1]};
    state->image = image;
    state->channel = channel;
    curves_calculate_curve(state.get());

    // The whole bounding rectangle is mapped; the selection's shape does not weight it.
    int left, top, right, bottom;
    image->GetSelectionBounds(document, &left, &top, &right, &bottom);
    PixelRegion area;
    pixel_region_attach_image(&area, image, left, top, right - left, bottom - top, true);
    lut_apply_region_in_place(state->lut, &area);
    image->InvalidateRect(left, top, right - left, bottom - top);
    return 1;
}

void desaturate_lightness(CDibImage* image)
{
    if (!image || image->GetBytesPerPixel() < 3)
        return;
    DibBitsScope bits(*image);
    if (!bits.get())
        return;
    const int bytes = image->GetBytesPerPixel();
    for (int y = 0; y < image->GetHeight(); ++y) {
        BYTE* p = image->GetPixelPtr(0, y, bits.get());
        for (int x = 0; x < image->GetWidth(); ++x, p += bytes) {
            const auto [low, high] = std::minmax({p[0], p[1], p[2]});
            p[0] = p[1] = p[2] = static_cast<BYTE>((low + high) / 2);
        }
    }
}

namespace {
// Calls `paint` (pixel, mask value) for every pixel of the clipped pair whose mask is not 0.
template <typename Paint>
void for_masked_pixels(const PixelRegion* image, const PixelRegion* mask, Paint paint)
{
    PixelRegion pixels = *image;
    PixelRegion weights = *mask;
    PixelRegion* both[] = {&pixels, &weights};
    if (pixels.bytes < 3 || !pixel_regions_clip_together(both, 2))
        return;
    PixelRegionAccess pixelAccess(&pixels);
    PixelRegionAccess maskAccess(&weights);
    if (!pixelAccess.ok() || !maskAccess.ok())
        return;
    PixelRegionRows pixelRows = pixelAccess.rows();
    PixelRegionRows maskRows = maskAccess.rows();
    for (int r = 0; r < pixels.h; ++r, pixelRows.next(), maskRows.next()) {
        BYTE* p = pixelRows.colour;
        const BYTE* m = maskRows.colour;
        for (int i = 0; i < pixels.w; ++i, p += pixels.bytes, m += weights.bytes)
            if (*m != 0)
                paint(p, *m);
    }
}
} // namespace

void red_eye_remove_region(const PixelRegion* image, const PixelRegion* mask)
{
    for_masked_pixels(image, mask,
                      [](BYTE* p, BYTE) { p[2] = static_cast<BYTE>((p[1] + p[0]) / 2); });
}

void red_eye_fill_region(const PixelRegion* image, const PixelRegion* mask, const BYTE* colour)
{
    for_masked_pixels(image, mask, [colour](BYTE* p, BYTE m) {
        for (int i = 0; i < 3; ++i)
            p[i] = static_cast<BYTE>(blend255(p[i], colour[i], m));
    });
}
