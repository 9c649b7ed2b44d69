/*
 * Applies a per-pixel change wherever a mask is set, with one shared loop and a small function for
 * each effect. The loop clips image and mask to a common area, opens both, and walks their rows in
 * step.
 */
#include "pixel/red_eye_pixels.h"

#include "pixel/pixel_products.h"
#include "pixel/pixel_region.h"

namespace {
// Calls `paint` (pixel, mask value) for every pixel of the clipped pair whose mask is not 0.
template <typename Paint>
void for_masked_pixels(const PixelRegion* image, const PixelRegion* mask, Paint paint)
{
    // Clipping changes the regions, so it works on copies and the caller's windows stay as they
    // were.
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
        // Each pointer advances by its own region's pixel size; of a mask pixel only the first
        // byte counts.
        for (int i = 0; i < pixels.w; ++i, p += pixels.bytes, m += weights.bytes)
            if (*m != 0)
                paint(p, *m);
    }
}
} // namespace

void red_eye_remove_region(const PixelRegion* image, const PixelRegion* mask)
{
    // Stored bytes 40, 60, 200 become 40, 60, 50; the mask value sets no strength here.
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
