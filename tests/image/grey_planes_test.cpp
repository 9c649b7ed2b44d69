#include "image/ops/grey_planes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "image/DibImage.h"
#include "ops_test_images.h"
#include "pixel/lut.h"
#include "pixel/pixel_region.h"

using namespace ops_test;

namespace {

// Three tables: red, green and blue each their own map of 0..255.
Lut tables(BYTE (*map)(int channel, int value))
{
    Lut lut;
    lut.tables.assign(3, {});
    for (int c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v)
            lut.tables[c][v] = map(c, v);
    return lut;
}

// The mapped greys are the greys of the image once the tables are laid on its pixels, over
// every red and green byte with blues spread through, an uneven width and an offset, for
// identity, stretched, inverted and scrambled tables; the image stays as it was.
TEST(GreyPlanes, MappedGreysAreTheGreysOfTheMappedImage)
{
    const auto grid =
        make_rgb(256, 257, [](int x, int y) { return RGB(x, y % 256, (x * 7 + y * 13) % 256); });
    grid->SetOffset(5, -3);
    const Lut cases[] = {
        tables([](int, int v) { return BYTE(v); }),
        tables(
            [](int c, int v) { return BYTE(std::clamp((v - 10 * c) * 255 / (200 - c), 0, 255)); }),
        tables([](int c, int v) { return BYTE(c == 1 ? v : 255 - v); }),
        tables([](int c, int v) { return BYTE((v * 73 + c * 41) % 256); }),
    };
    const std::vector<BYTE> before = bytes_of(*grid);
    for (const Lut& lut : cases) {
        SCOPED_TRACE(&lut - cases);
        CDibImage mapped(*grid, TRUE);
        PixelRegion whole;
        pixel_region_attach_image(&whole, &mapped, 0, 0, mapped.GetWidth(), mapped.GetHeight(),
                                  true);
        lut_apply_region_in_place(&lut, &whole);
        const std::unique_ptr<CDibImage> expected(desaturated_grey_image(mapped, false));
        const std::unique_ptr<CDibImage> grey(desaturated_grey_image_mapped(*grid, lut));
        ASSERT_NE(grey, nullptr);
        EXPECT_EQ(bytes_of(*grey), bytes_of(*expected));
        int x = 0, y = 0;
        grey->GetOffset(x, y);
        EXPECT_EQ((std::pair{x, y}), (std::pair{5, -3}));
    }
    EXPECT_EQ(bytes_of(*grid), before);
    // Only three tables over a colour image make greys.
    Lut four = cases[0];
    four.tables.push_back(four.tables[0]);
    EXPECT_EQ(desaturated_grey_image_mapped(*grid, four), nullptr);
    EXPECT_EQ(desaturated_grey_image_mapped(*make_grey(4, 4, [](int, int) { return 9; }), cases[0]),
              nullptr);
}

} // namespace
