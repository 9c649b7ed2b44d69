/*
 * Converts points between client and image coordinates by giving the view's current mapping the
 * image's offset as origin. Both directions take it from OffsetOf, where a null image means 0, 0.
 */
#include "tools/tool_view.h"

#include "image/DibImage.h"

namespace {

POINT OffsetOf(const CDibImage* image)
{
    POINT origin{0, 0};
    if (image) {
        int x, y;
        image->GetOffset(x, y);
        origin = {x, y};
    }
    return origin;
}

} // namespace

void ToolView::ClientToImageDouble(int x, int y, double* ix, double* iy,
                                   const CDibImage* image) const
{
    Mapping().ClientToImageDouble(x, y, ix, iy, OffsetOf(image));
}

// The casts truncate towards zero, so -0.4 becomes 0; test the double result to reject points just
// off the image.
void ToolView::ClientToImageInt(int x, int y, int* ix, int* iy, const CDibImage* image) const
{
    double dx, dy;
    ClientToImageDouble(x, y, &dx, &dy, image);
    *ix = static_cast<int>(dx);
    *iy = static_cast<int>(dy);
}

void ToolView::ImageToClient(double x, double y, int* cx, int* cy, const CDibImage* image) const
{
    Mapping().ImagePointToClientInt(x, y, cx, cy, OffsetOf(image));
}
