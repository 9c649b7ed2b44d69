// Curves without a dialog.

#include <algorithm>
#include <memory>

#include "adjust/curves.h"
#include "image/DibImage.h"
#include "pixel/lut.h"
#include "pixel/pixel_region.h"

namespace {

// Two points at least, and at most one point for each slot.
constexpr int kMinPointInts = 4;
constexpr int kMaxPointInts = 2 * kCurvesSlots;

// A -1 is let through because as x it marks an empty slot.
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
    // The value curve is accepted for any kind of image; the colour and alpha curves need a layer
    // image.
    if (channel != 0 && image->GetOwnerKind() != kOwnerLayerImage)
        return 0;
    // Points outside the table would index the curve out of its 256 entries.
    if (!points_acceptable(values, count))
        return 0;

    const std::unique_ptr<CurvesState, decltype(&curves_state_free)> state(curves_state_new(),
                                                                           curves_state_free);
    // The default end points must go first. For 0, 0, 255, 128 the curve should end at 128, but a
    // leftover (255, 255) in slot 16 would become its last point.
    std::fill(std::begin(state->points[channel]), std::end(state->points[channel]),
              CurvePoint{-1, -1});
    for (int k = 0; k < count / 2; ++k)
        state->points[channel][k] = {values[2 * k], values[2 * k + 1]};
    // Image and channel have to be set before the calculation, which draws only the current
    // channel and builds the Lut only when there is an image.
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
