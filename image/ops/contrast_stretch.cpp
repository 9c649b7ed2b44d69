// Contrast stretch: the darkest and brightest colour values of the selection bounds become 0
// and 255 through one table.

#include <algorithm>
#include <array>
#include <numeric>

#include "image/DibImage.h"
#include "image/ops/selection_walk.h"

namespace {

struct StretchContrastData {
    std::array<BYTE, 256> lut;
    double min = 255.0;
    double max = 0.0;
    int bytes = 0;
    int hasAlpha = 0;
};

// Fully transparent pixels do not count; without an alpha plane every pixel does.
bool pixel_counts(const StretchContrastData& data, const BYTE* alpha)
{
    return !data.hasAlpha || (alpha && *alpha != 0);
}

void StretchFindMinMax(BYTE* pixel, const BYTE* alpha, int bytes, void* raw)
{
    auto& data = *static_cast<StretchContrastData*>(raw);
    if (!pixel_counts(data, alpha))
        return;
    for (int c = 0; c < bytes; ++c) {
        data.min = std::min(data.min, double(pixel[c]));
        data.max = std::max(data.max, double(pixel[c]));
    }
}

void StretchApplyLut(const BYTE* source, const BYTE* sourceAlpha, BYTE* destination,
                     BYTE* destinationAlpha, int bytes, void* raw)
{
    const auto& data = *static_cast<const StretchContrastData*>(raw);
    for (int c = 0; c < bytes; ++c)
        destination[c] = data.lut[source[c]];
    if (sourceAlpha && destinationAlpha)
        *destinationAlpha = *sourceAlpha;
}

} // namespace

BOOL CDibImage::StretchContrast(CProgressCtrl* progress, CImageDoc* doc)
{
    StretchContrastData data;
    data.bytes = GetBytesPerPixel();
    data.hasAlpha = HasAlpha();
    IterateSelection(this, doc, progress, StretchFindMinMax, &data);

    // Values outside min..max belong to fully transparent pixels only (all of them when every
    // pixel is transparent); they keep their value.
    std::iota(data.lut.begin(), data.lut.end(), 0);
    const int min = static_cast<int>(data.min);
    const int range = std::clamp(static_cast<int>(data.max - data.min), 0, 255);
    for (int i = min; range != 0 && i <= min + range; ++i)
        data.lut[i] = static_cast<BYTE>((i - min) * 255 / range);

    MapSelection(this, doc, progress, StretchApplyLut, &data);
    return TRUE;
}
