#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "image/DibImage.h"
#include "platform/progress.h"

namespace {

COLORREF At(const CDibImage& image, int x, int y)
{
    COLORREF value = 0;
    image.GetPixelRGB(x, y, &value);
    return value;
}

std::unique_ptr<CDibImage> Flat(int width, int height, COLORREF colour)
{
    auto image = std::make_unique<CDibImage>();
    EXPECT_TRUE(image->CreateDIB(width, height, 24));
    image->FillRect(0, 0, width, height, colour);
    return image;
}

// Column x: red 40x, green 10x, blue 200 - 30x.
std::unique_ptr<CDibImage> Columns(int width, int height)
{
    auto image = Flat(width, height, 0);
    for (int x = 0; x < width; ++x)
        image->FillRect(x, 0, 1, height, RGB(40 * x, 10 * x, 200 - 30 * x));
    return image;
}

// One channel of the mix that moves a pixel from the other image: the other's blue is the
// base of the blue byte, the pixel's own value of the others.
int Mix(int self, int other, int factor, bool blue)
{
    const int product = (other - self) * factor;
    const int shift = product >= 0 ? product / 256 : -((-product + 255) / 256);
    return std::clamp((blue ? other : self) + shift, 0, 255);
}

COLORREF MixPixel(COLORREF self, COLORREF other, int factor)
{
    return RGB(Mix(GetRValue(self), GetRValue(other), factor, false),
               Mix(GetGValue(self), GetGValue(other), factor, false),
               Mix(GetBValue(self), GetBValue(other), factor, true));
}

TEST(MotionTrail, MixesEachDisplacedCopyOnce)
{
    // Three steps along 0 degrees: copies moved right by 1 and then 2 pixels (the second
    // laid over the first), mixed in at 150 + 33 and 150 + 66.
    auto image = Columns(4, 3);
    auto original = Columns(4, 3);
    CProgressCtrl progress;
    ASSERT_TRUE(image->MotionTrail(0, 3, &progress));
    EXPECT_EQ(progress.GetUpper(), 9);
    EXPECT_EQ(progress.GetPos(), 6);
    auto column = [&](int x) { return At(*original, x, 0); };
    const COLORREF first[4] = {column(0), column(0), column(1), column(2)};
    const COLORREF second[4] = {column(0), column(0), column(0), column(1)};
    for (int x = 0; x < 4; ++x) {
        const COLORREF expected = MixPixel(MixPixel(column(x), first[x], 183), second[x], 216);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(At(*image, x, y), expected) << x << "," << y;
    }
}

TEST(MotionTrail, ClipsOnEverySideAndRefusesNoSteps)
{
    for (int angle : {0, 45, 135, 225, 315}) {
        auto image = Columns(5, 5);
        EXPECT_TRUE(image->MotionTrail(angle, 40));
    }
    auto image = Columns(3, 2);
    ASSERT_TRUE(image->MotionTrail(30, 1));
    EXPECT_EQ(At(*image, 2, 1), RGB(80, 20, 140));
    EXPECT_FALSE(image->MotionTrail(30, 0));
    EXPECT_FALSE(CDibImage().MotionTrail(0, 4));
}

TEST(DitherToMonochrome, OrderedDitherOfFlatGrey)
{
    // Flat grey 100: the first two rows of the Bayer thresholds.
    auto image = Flat(8, 8, RGB(100, 100, 100));
    ASSERT_TRUE(image->DitherToMonochrome(24));
    const int rows[2][8] = {{1, 0, 1, 0, 1, 0, 1, 0}, {0, 1, 0, 0, 0, 1, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(At(*image, x, y), rows[y][x] ? RGB(255, 255, 255) : RGB(0, 0, 0))
                << x << "," << y;

    // Flat mid-grey: half of every 8 x 8 cell white, in 1-bit pixels.
    auto grey = Flat(16, 8, RGB(127, 127, 127));
    ASSERT_TRUE(grey->DitherToMonochrome(1));
    ASSERT_EQ(grey->GetBitCount(), 1);
    PALETTEENTRY entries[2] = {};
    ASSERT_EQ(GetPaletteEntries(grey->GetPalette(), 0, 2, entries), 2u);
    EXPECT_EQ(entries[0].peRed, 0);
    EXPECT_EQ(entries[1].peRed, 255);
    for (int cell = 0; cell < 2; ++cell) {
        int white = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                white += grey->GetPixelValue(8 * cell + x, y) == 1;
        EXPECT_EQ(white, 32);
    }
}

TEST(DitherToMonochrome, StretchesContrastFirstAndRefusesOtherDepths)
{
    auto image = Flat(8, 8, RGB(100, 100, 100));
    image->FillRect(0, 4, 8, 4, RGB(150, 150, 150));
    ASSERT_TRUE(image->DitherToMonochrome(24));
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(At(*image, x, 0), RGB(0, 0, 0));
        EXPECT_EQ(At(*image, x, 7), RGB(255, 255, 255));
    }
    EXPECT_FALSE(Flat(4, 4, 0)->DitherToMonochrome(8));
    CDibImage grey;
    grey.CreateGrayDIB(4, 4);
    EXPECT_FALSE(grey.DitherToMonochrome(1));
}

} // namespace
