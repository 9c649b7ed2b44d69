/*
 * Fills a histogram from the document's active image, limited to the selection's bounds and
 * weighted by its mask when there is one, and clears the bins when there is no document or active
 * image.
 */
#include "document/histogram_document.h"

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/histogram.h"
#include "pixel/pixel_region.h"

void histogram_calculate_for_document(Histogram* hist, CImageDoc* doc)
{
    CDibImage* image = doc ? doc->GetActiveImage() : nullptr;
    if (!image) {
        hist->bins.clear();
        return;
    }
    int left = 0, top = 0, right = 0, bottom = 0;
    const BOOL selected = image->GetSelectionBounds(doc, &left, &top, &right, &bottom);
    PixelRegion region;
    pixel_region_attach_image(&region, image, left, top, right - left, bottom - top, false);
    if (!selected) {
        histogram_calculate(hist, &region, nullptr);
        return;
    }
    // The selection lies in document coordinates, the image at its layer's offset.
    int offsetX = 0, offsetY = 0;
    // For a layer at offset (30, 20), image pixel (5, 5) is weighted by mask pixel (35, 25). Both
    // regions have the same size, so they are walked pixel by pixel together.
    image->GetOffset(offsetX, offsetY);
    PixelRegion mask;
    pixel_region_attach_image(&mask, doc->GetSelection()->GetImage(), left + offsetX, top + offsetY,
                              right - left, bottom - top, false);
    histogram_calculate(hist, &region, &mask);
}
