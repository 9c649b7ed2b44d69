#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "image/DibImage.h"

namespace {

constexpr COLORREF kWall = RGB(0, 0, 0);
constexpr COLORREF kOpen = RGB(255, 255, 255);
constexpr COLORREF kFill = RGB(200, 30, 60);

std::unique_ptr<CDibImage> Flat(int width, int height, COLORREF colour, WORD bits = 24)
{
    auto image = std::make_unique<CDibImage>();
    EXPECT_TRUE(image->CreateDIB(width, height, bits));
    if (bits == 24)
        image->FillRect(0, 0, width, height, colour);
    return image;
}

COLORREF At(const CDibImage& image, int x, int y)
{
    COLORREF value = 0;
    image.GetPixelRGB(x, y, &value);
    return value;
}

int Count(const CDibImage& image, COLORREF colour)
{
    int n = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            n += At(image, x, y) == colour;
    return n;
}

// A square spiral corridor one pixel wide between one-pixel walls, from the border inwards.
std::unique_ptr<CDibImage> Spiral(int size)
{
    auto image = Flat(size, size, kWall);
    int left = 1, top = 1, right = size - 2, bottom = size - 2;
    int x = left, y = top;
    image->SetPixelRGB(x, y, kOpen);
    // Walk right, down, left, up, shrinking the bounds by two after each leg.
    while (left <= right && top <= bottom) {
        for (; x < right; ++x)
            image->SetPixelRGB(x + 1, y, kOpen);
        top += 2;
        if (top > bottom)
            break;
        for (; y < bottom; ++y)
            image->SetPixelRGB(x, y + 1, kOpen);
        right -= 2;
        if (left > right)
            break;
        for (; x > left; --x)
            image->SetPixelRGB(x - 1, y, kOpen);
        bottom -= 2;
        if (top > bottom)
            break;
        for (; y > top; --y)
            image->SetPixelRGB(x, y - 1, kOpen);
        left += 2;
    }
    return image;
}

TEST(SeedFill, WindingAndManyBranchedAreasFillWhole)
{
    // A spiral corridor: every pixel of it is reached.
    auto spiral = Spiral(301);
    const int open = Count(*spiral, kOpen);
    ASSERT_GT(open, 20000);
    ASSERT_TRUE(spiral->FloodFill(kFill, 0, kWall, 1, 1, 0));
    EXPECT_EQ(Count(*spiral, kOpen), 0);
    EXPECT_EQ(Count(*spiral, kFill), open);

    // A comb: one open row with 33,000 one-pixel teeth below it. Every tooth waits on the
    // stack as its own segment, more than a stack of 32,768 entries holds.
    auto comb = Flat(66000, 3, kWall);
    comb->FillRect(0, 0, 66000, 1, kOpen);
    for (int x = 0; x < 66000; x += 2)
        comb->FillRect(x, 1, 1, 2, kOpen);
    const int teeth = Count(*comb, kOpen);
    ASSERT_TRUE(comb->FloodFill(kFill, 0, kOpen, 100, 0, 2));
    EXPECT_EQ(Count(*comb, kFill), teeth);
}

TEST(SeedFill, AreaByModeToleranceAndAlpha)
{
    // Mode 2 takes pixels of the reference colour, within the tolerance, with alpha not 0.
    auto image = Flat(6, 1, RGB(100, 100, 100));
    image->SetPixelRGB(2, 0, RGB(103, 104, 100)); // distance 5
    image->SetPixelRGB(4, 0, RGB(100, 100, 110)); // distance 10: stops the fill
    image->CreateAlpha(255);
    image->SetAlpha(1, 0, 255);
    ASSERT_TRUE(image->FloodFill(kFill, 5, RGB(100, 100, 100), 0, 0, 2));
    EXPECT_EQ(Count(*image, kFill), 4);
    EXPECT_EQ(At(*image, 4, 0), RGB(100, 100, 110));
    EXPECT_EQ(image->GetAlpha(0, 0), 255); // colour bytes only

    auto transparent = Flat(4, 1, RGB(100, 100, 100));
    transparent->CreateAlpha(255);
    transparent->SetAlpha(2, 0, 0);
    ASSERT_TRUE(transparent->FloodFill(kFill, 0, RGB(100, 100, 100), 0, 0, 2));
    EXPECT_EQ(Count(*transparent, kFill), 2);

    // Other modes: everything but the boundary and the fill colour.
    auto boundary = Flat(7, 1, RGB(10, 20, 30));
    boundary->SetPixelRGB(3, 0, kWall);
    boundary->SetPixelRGB(1, 0, kFill);
    ASSERT_TRUE(boundary->FloodFill(kFill, 0, kWall, 5, 0, 0));
    EXPECT_EQ(Count(*boundary, kFill), 4);
    EXPECT_EQ(At(*boundary, 2, 0), RGB(10, 20, 30));

    // Refused: the fill matching the reference, a seed outside, a negative tolerance.
    auto flat = Flat(3, 3, kOpen);
    EXPECT_FALSE(flat->FloodFill(RGB(250, 255, 255), 5, kOpen, 1, 1, 2));
    EXPECT_FALSE(flat->FloodFill(kFill, 0, kWall, 3, 1, 0));
    EXPECT_FALSE(flat->FloodFill(kFill, 0, kWall, 1, -1, 0));
    EXPECT_FALSE(flat->FloodFill(kFill, -1, kWall, 1, 1, 0));
    EXPECT_EQ(Count(*flat, kOpen), 9);
}

TEST(SeedFill, AlphaFillInvertsAlphaOncePerPixel)
{
    // Seed alpha 128: the new alpha 127 lies within the tolerance again; each pixel is still
    // filled once.
    auto image = Flat(5, 2, kOpen);
    image->CreateAlpha(128);
    image->SetAlpha(4, 0, 10);
    image->SetAlpha(4, 1, 10);
    ASSERT_TRUE(image->FloodFillAlpha(kFill, 1, kWall, 0, 0, 2));
    EXPECT_EQ(Count(*image, kFill), 8);
    EXPECT_EQ(image->GetAlpha(0, 0), 127);
    EXPECT_EQ(image->GetAlpha(4, 0), 10);

    // Other modes add the colour test.
    auto walled = Flat(5, 1, kOpen);
    walled->CreateAlpha(200);
    walled->SetPixelRGB(2, 0, kWall);
    ASSERT_TRUE(walled->FloodFillAlpha(kFill, 0, kWall, 0, 0, 0));
    EXPECT_EQ(Count(*walled, kFill), 2);
    EXPECT_EQ(walled->GetAlpha(1, 0), 55);
    EXPECT_EQ(walled->GetAlpha(3, 0), 200);
}

TEST(SeedFill, BoundaryFillCoversALargeAreaAndStopsAtPaletteColours)
{
    auto large = Flat(2000, 2000, kOpen);
    large->FillRect(0, 1000, 2000, 1, kWall);
    ASSERT_TRUE(large->FloodFillRecursive(1000, 10, kFill, kWall));
    EXPECT_EQ(At(*large, 0, 0), kFill);
    EXPECT_EQ(At(*large, 1999, 999), kFill);
    EXPECT_EQ(At(*large, 5, 1001), kOpen);

    // A fill colour the palette lacks: the nearest entry is written and stops the fill.
    auto indexed = Flat(6, 4, 0, 8);
    PALETTEENTRY entries[256];
    GetPaletteEntries(indexed->GetPalette(), 0, 256, entries);
    const COLORREF boundary = RGB(entries[7].peRed, entries[7].peGreen, entries[7].peBlue);
    for (int y = 0; y < 4; ++y)
        indexed->SetPixel(3, y, 7);
    ASSERT_TRUE(indexed->FloodFillRecursive(0, 0, RGB(201, 33, 61), boundary));
    const DWORD written = indexed->GetPixelValue(0, 0);
    EXPECT_NE(written, 0u);
    EXPECT_EQ(indexed->GetPixelValue(2, 3), LONG(written));
    EXPECT_EQ(indexed->GetPixelValue(3, 0), 7);
    EXPECT_EQ(indexed->GetPixelValue(4, 0), 0);

    // A 4-bit image writes one of its own sixteen entries.
    auto nibbles = Flat(5, 1, 0, 4);
    ASSERT_TRUE(nibbles->FloodFillRecursive(2, 0, RGB(250, 250, 240), RGB(1, 2, 3)));
    const LONG white = nibbles->GetPixelValue(0, 0);
    EXPECT_GT(white, 0);
    EXPECT_LT(white, 16);
    EXPECT_EQ(nibbles->GetPixelValue(4, 0), white);
}

} // namespace
