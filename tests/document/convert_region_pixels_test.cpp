// Region pixels converted into an image's pixel type.

#include "document/ConvertRegionPixels.h"

#include <gtest/gtest.h>

#include "image/DibImage.h"
#include "pixel/pixel_region.h"

namespace {

// With a level of 100 in one channel at a time, the grey results 30, 59 and 11 read directly as
// the percent weights of red, green and blue; white stays 255.
TEST(ConvertRegionPixels, GreyTakesTheWeightedLuminanceAndAlphaComesAlong)
{
    CDibImage colour;
    ASSERT_TRUE(colour.CreateDIB(3, 2, 24));
    colour.SetPixelRGB(0, 0, RGB(100, 0, 0));
    colour.SetPixelRGB(1, 0, RGB(0, 100, 0));
    colour.SetPixelRGB(2, 0, RGB(0, 0, 100));
    colour.SetPixelRGB(0, 1, RGB(255, 255, 255));
    BYTE* alpha = colour.CreateAlpha(255);
    alpha[1] = 7; // pixel (1, 0)
    CDibImage grey;
    ASSERT_TRUE(grey.CreateGrayDIB(3, 2));
    // The target's alpha starts at 0, so the 255 and 7 expected below can only come from the
    // source.
    ASSERT_NE(grey.CreateAlpha(0), nullptr);
    PixelRegion from, to;
    // The last argument is true for the regions that are written to and false for the source.
    pixel_region_attach_image(&from, &colour, 0, 0, 3, 2, false);
    pixel_region_attach_image(&to, &grey, 0, 0, 3, 2, true);
    ConvertRegionPixels(&to, &from, &grey, 0);
    // A grey pixel with alpha takes two bytes, the value first.
    BYTE px[2];
    const struct {
        int x, y;
        BYTE value, alpha;
    } expected[] = {{0, 0, 30, 255}, {1, 0, 59, 7}, {2, 0, 11, 255}, {0, 1, 255, 255}};
    for (const auto& e : expected) {
        pixel_region_read_pixel(&to, px, e.x, e.y);
        EXPECT_EQ(px[0], e.value) << e.x << "," << e.y;
        EXPECT_EQ(px[1], e.alpha) << e.x << "," << e.y;
    }

    // Into a colour image the bytes are copied; without alpha on the target none is written.
    CDibImage copy;
    ASSERT_TRUE(copy.CreateDIB(3, 2, 24));
    PixelRegion target;
    pixel_region_attach_image(&target, &copy, 0, 0, 3, 2, true);
    // The source region is used again without being attached anew.
    ConvertRegionPixels(&target, &from, &copy, 0);
    COLORREF c = 0;
    copy.GetPixelRGB(1, 0, &c);
    EXPECT_EQ(c, RGB(0, 100, 0));
    EXPECT_FALSE(copy.HasAlpha());
}

} // namespace
