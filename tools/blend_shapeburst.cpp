// The shapeburst distance map: how deep each pixel of the fill area lies inside the
// selection (or the layer's opaque part), from 0 at the edge to 1 at the deepest point.

#include <algorithm>
#include <memory>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/mask_morphology.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "platform/large_blocks.h"
#include "tools/blend_fill.h"

ShapeburstMap blend_shapeburst_map;

namespace {

struct LargeRelease {
    void operator()(void* block) const { ReleaseLarge(block); }
};

// The mask the distances are measured in: the selection over the fill area, else the image's
// alpha there, else everything.
void make_mask(CDibImage* image, CImageDoc* doc, int left, int top, const PixelRegion* mask)
{
    CChannel* selection = doc ? doc->GetSelection() : nullptr;
    if (selection && !selection->IsEmpty() && selection->GetImage()) {
        int offX, offY;
        image->GetOffset(offX, offY);
        PixelRegion src;
        pixel_region_attach_image(&src, selection->GetImage(), left + offX, top + offY, mask->w,
                                  mask->h, false);
        pixel_region_copy(&src, mask);
    } else if (image->HasAlpha()) {
        PixelRegion src;
        pixel_region_attach_image(&src, image, left, top, mask->w, mask->h, false);
        pixel_region_extract_alpha(&src, nullptr, mask);
    } else {
        const BYTE full = 255;
        pixel_region_fill_color(mask, &full);
    }
}

} // namespace

bool blend_precalc_shapeburst(CDibImage* image, CImageDoc* doc)
{
    blend_shapeburst_free();
    int left, top, right, bottom;
    image->GetSelectionBounds(doc, &left, &top, &right, &bottom);
    const int w = right - left, h = bottom - top;
    if (w <= 0 || h <= 0)
        return true;
    const std::size_t count = std::size_t(w) * h;
    // Whole-image blocks, kept for reuse when given back, so that the next fill does not wait
    // for fresh memory to be cleared.
    std::unique_ptr<float, LargeRelease> values(
        static_cast<float*>(AllocateLarge(count * sizeof(float))));
    std::unique_ptr<BYTE, LargeRelease> maskBytes(static_cast<BYTE*>(AllocateLargeZeroed(count)));
    if (!values || !maskBytes)
        return false;

    PixelRegion mask;
    pixel_region_attach_data(&mask, maskBytes.get(), 0, 0, w, h, 1, true, w, h);
    make_mask(image, doc, left, top, &mask);
    PixelRegion map;
    pixel_region_attach_data(&map, reinterpret_cast<BYTE*>(values.get()), 0, 0, w, h, 4, true, w,
                             h);
    const float maximum = pixel_region_distance_map(&mask, &map);
    if (maximum > 0)
        std::for_each(values.get(), values.get() + count, [maximum](float& v) { v /= maximum; });

    blend_shapeburst_map = {values.release(), w, h};
    return true;
}

void blend_shapeburst_free()
{
    ReleaseLarge(blend_shapeburst_map.values);
    blend_shapeburst_map = {};
}
