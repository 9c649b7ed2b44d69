// Inverting the colours of an image inside the selection bounds through lookup tables.

#include "image/lut_invert.h"

#include <memory>

#include "image/DibImage.h"
#include "pixel/lut.h"
#include "pixel/pixel_region.h"

void image_invert_selection_area(CDibImage* image, CImageDoc* doc, UINT undoNameId)
{
    // An undo step that cannot be recorded stops the operation before any pixel changes.
    if (undoNameId != 0 && !image->SaveUndo(undoNameId, TRUE, RECT{}))
        return;
    const std::unique_ptr<Lut, decltype(&lut_free)> invert(
        lut_new_invert(image->GetBytesPerPixel()), lut_free);
    int left, top, right, bottom;
    image->GetSelectionBounds(doc, &left, &top, &right, &bottom);
    // The whole bounding rectangle is inverted, not only the selected pixels.
    PixelRegion src, dst;
    pixel_region_attach_image(&src, image, left, top, right - left, bottom - top, false);
    pixel_region_attach_image(&dst, image, left, top, right - left, bottom - top, true);
    lut_apply_region(invert.get(), &src, &dst);
    image->InvalidateRect(left, top, right - left, bottom - top);
}
