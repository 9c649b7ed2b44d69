// Red eye taken out of a rectangle of an image.

#include <gtest/gtest.h>

#include "ops_test_images.h"

namespace {

using ops_test::make_flat_rgb;

COLORREF At(const CDibImage& image, int x, int y)
{
    COLORREF value = 0;
    image.GetPixelRGB(x, y, &value);
    return value;
}

TEST(RedEye, OnlyReddishPixelsLoseRedAsTheToleranceAllows)
{
    struct Case {
        COLORREF pixel;
        int tolerance;
        COLORREF result;
    };
    const Case cases[] = {
        // Scaled red 102 beats green 30 and scaled blue 7: red becomes (30 + 7) / 1.0267.
        {RGB(200, 30, 40), 50, RGB(36, 30, 40)},
        {RGB(200, 50, 40), 50, RGB(55, 50, 40)},
        {RGB(128, 128, 128), 50, RGB(128, 128, 128)},
        {RGB(255, 255, 0), 50, RGB(255, 255, 0)},
        // Blue counts at a fifth of its value, so a bluish pixel can pass.
        {RGB(100, 50, 255), 50, RGB(96, 50, 255)},
        // Scaled red 51 against green 52: only a tolerance above 50 takes it.
        {RGB(100, 52, 0), 50, RGB(100, 52, 0)},
        {RGB(100, 52, 0), 51, RGB(50, 52, 0)},
        // Tolerance 0 wants red 100 above green.
        {RGB(200, 30, 40), 0, RGB(200, 30, 40)},
        // A very high tolerance takes everything; the new red stops at 255.
        {RGB(0, 255, 255), 200, RGB(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.pixel << " tolerance " << std::dec
                                        << c.tolerance);
        auto image = make_flat_rgb(1, 1, c.pixel);
        EXPECT_TRUE(image->RemoveRedEye(c.tolerance, 0, 0, 1, 1, 0));
        EXPECT_EQ(At(*image, 0, 0), c.result);
    }
}

TEST(RedEye, TheRectangleIsClippedToTheImage)
{
    const COLORREF eye = RGB(200, 30, 40);
    const COLORREF corrected = RGB(36, 30, 40);
    auto image = make_flat_rgb(6, 4, eye);
    // From (-2, 2) to (2, 6): columns 0 and 1 of rows 2 and 3.
    ASSERT_TRUE(image->RemoveRedEye(50, -2, 2, 4, 4, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(At(*image, x, y), x < 2 && y >= 2 ? corrected : eye) << x << ", " << y;
}

TEST(RedEye, NothingChangesOutsideTheImageOrOnOtherDepths)
{
    const COLORREF eye = RGB(200, 30, 40);
    auto image = make_flat_rgb(6, 4, eye);
    EXPECT_FALSE(image->RemoveRedEye(50, 6, 0, 3, 3, 0));
    EXPECT_FALSE(image->RemoveRedEye(50, 0, 0, 0, 4, 0));
    EXPECT_EQ(At(*image, 5, 0), eye);

    auto grey = ops_test::make_grey(2, 2, [](int, int) { return 200; });
    EXPECT_FALSE(grey->RemoveRedEye(50, 0, 0, 2, 2, 0));
    EXPECT_EQ(At(*grey, 0, 0), COLORREF(200) << 16); // the grey index
}

} // namespace
