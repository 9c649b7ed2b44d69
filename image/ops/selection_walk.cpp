/*
 * Walks the pixels of a selection's bounds on the calling thread and hands each to a callback.
 * Both public walks get the bounds, attach a PixelRegion to that rectangle and share
 * MapRegionRows; only the mapping walk asks for a writable region and gives notice afterwards.
 */
#include "image/ops/selection_walk.h"

#include "image/DibImage.h"
#include "image/image_document_sink.h"
#include "pixel/pixel_region.h"
#include "platform/progress.h"

namespace {

// Right and bottom are exclusive: left 3 and right 4 hold one column, left 3 and right 3 none.
struct Bounds {
    int left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
};

Bounds selection_bounds(const CDibImage* image, CImageDoc* doc)
{
    Bounds b{};
    image->GetSelectionBounds(doc, &b.left, &b.top, &b.right, &b.bottom);
    return b;
}

// The row and pixel loops of both walks: the pixel pointer steps by the colour bytes, the
// alpha pointer by one when there is one.
template <class PixelFn> void MapRegionRows(const PixelRegion& region, PixelFn&& pixelFn)
{
    // When the pixels can't be reached no callback runs and the caller is not told; MapSelection
    // still goes on to its notice.
    const PixelRegionAccess access(&region);
    if (!access.ok())
        return;
    PixelRegionRows rows = access.rows();
    for (int y = 0; y < region.h; ++y, rows.next()) {
        BYTE* pixel = rows.colour;
        BYTE* alpha = rows.alpha;
        // Alpha lies in a plane of its own, so it advances by one while the colours advance by
        // region.bytes. A null pointer must stay null, since callbacks test for it.
        for (int x = 0; x < region.w; ++x, pixel += region.bytes) {
            pixelFn(pixel, alpha);
            if (alpha)
                ++alpha;
        }
    }
}

} // namespace

void IterateSelection(CDibImage* image, CImageDoc* doc, CProgressCtrl*, IterateCallback callback,
                      void* data)
{
    const Bounds b = selection_bounds(image, doc);
    if (b.empty())
        return;
    PixelRegion region;
    pixel_region_attach_image(&region, image, b.left, b.top, b.right - b.left, b.bottom - b.top,
                              false);
    MapRegionRows(region, [&](BYTE* pixel, const BYTE* alpha) {
        callback(pixel, alpha, region.bytes, data);
    });
}

void MapSelection(CDibImage* image, CImageDoc* doc, CProgressCtrl* progress, MapCallback callback,
                  void* data)
{
    const Bounds b = selection_bounds(image, doc);
    if (b.empty())
        return;
    // Mapping is in place: one walk gives each pixel as both source and destination.
    PixelRegion region;
    pixel_region_attach_image(&region, image, b.left, b.top, b.right - b.left, b.bottom - b.top,
                              true);
    // Source and destination are the same address, so a callback must read what it needs from a
    // pixel before writing it.
    MapRegionRows(region, [&](BYTE* pixel, BYTE* alpha) {
        callback(pixel, alpha, pixel, alpha, region.bytes, data);
    });
    if (progress)
        progress->SetPos(0);
    invalidate_unless_preview(image, doc, b.left, b.top, b.right, b.bottom);
}

// Takes exclusive right and bottom edges and passes on a size: left 10 and right 30 become a width
// of 20.
void invalidate_unless_preview(CDibImage* image, CImageDoc* doc, int left, int top, int right,
                               int bottom)
{
    if (doc && !image_document_sink().is_preview_copy(doc))
        image->InvalidateRect(left, top, right - left, bottom - top);
}
