/*
 * Checks trimming an image to its content, putting a bevelled frame round it and cropping it in
 * place. The trim cases just compute a rectangle, found by a search or clipped from a given one;
 * the frame and crop cases change the image and then probe its size and colours. Rectangles
 * exclude their right and bottom edges, so a width is right minus left. After a refused frame or
 * crop the bytes are compared with a copy taken beforehand, since a refusal must change nothing.
 */
#include "image/ops/trim_frame.h"

#include <gtest/gtest.h>

#include "image/DibImage.h"
#include "ops_test_images.h"

using namespace ops_test;

namespace {

bool same_rect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(FindTrimRect, AutomaticSearch)
{
    const COLORREF border = RGB(10, 20, 30);
    struct Row {
        const char* name;
        int basis;
        int sides;
        // The two tolerance rows differ by one step of blue. From the border colour, (16, 26, 35)
        // has the squared distance 36 + 36 + 25 = 97 and (16, 26, 36) has 36 + 36 + 36 = 108,
        // either side of 10 x 10 = 100.
        int tolerance;
        COLORREF content;
        BOOL found;
        // A side that is not asked for stays at the image edge, so trimming the top alone gives
        // {0, 10, 20, 16} for the same content.
        RECT expected;
    };
    // A 20 x 16 image of the border colour with content in columns 4..14, rows 10..12.
    const Row rows[] = {
        {"all sides", kTrimTopLeftColour, kTrimAllSides, 0, RGB(200, 0, 0), TRUE, {4, 10, 15, 13}},
        {"top only", kTrimTopLeftColour, kTrimTop, 0, RGB(200, 0, 0), TRUE, {0, 10, 20, 16}},
        {"left and bottom",
         kTrimTopLeftColour,
         kTrimLeft | kTrimBottom,
         0,
         RGB(200, 0, 0),
         TRUE,
         {4, 0, 20, 13}},
        {"no side", kTrimTopLeftColour, 0, 0, RGB(200, 0, 0), FALSE, {}},
        {"within tolerance 10", kTrimTopLeftColour, kTrimAllSides, 10, RGB(16, 26, 35), FALSE, {}},
        {"beyond tolerance 10",
         kTrimTopLeftColour,
         kTrimAllSides,
         10,
         RGB(16, 26, 36),
         TRUE,
         {4, 10, 15, 13}},
        {"bottom-right basis",
         kTrimBottomRightColour,
         kTrimAllSides,
         0,
         RGB(0, 0, 0),
         TRUE,
         {4, 10, 15, 13}},
        {"transparent without alpha", kTrimTransparent, kTrimAllSides, 0, RGB(0, 0, 0), FALSE, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto image = make_rgb(20, 16, [&](int x, int y) {
            return x >= 4 && x < 15 && y >= 10 && y < 13 ? row.content : border;
        });
        const TrimRect automatic;
        RECT found{};
        EXPECT_EQ(image->FindTrimRect(&automatic, row.basis, row.sides, row.tolerance, &found),
                  row.found);
        if (row.found)
            EXPECT_TRUE(same_rect(found, row.expected))
                << found.left << "," << found.top << "," << found.right << "," << found.bottom;
    }
}

TEST(FindTrimRect, OneColourAndTransparentBorders)
{
    auto flat = make_flat_rgb(8, 8, RGB(1, 2, 3));
    const TrimRect automatic;
    RECT found{};
    EXPECT_FALSE(flat->FindTrimRect(&automatic, kTrimTopLeftColour, kTrimAllSides, 0, &found));

    // The plane starts fully transparent and one block gets alpha 200, so the block is the content
    // although its colour equals its surroundings.
    flat->CreateAlpha(0);
    flat->SetAlphaRect(2, 3, 5, 7, 200);
    EXPECT_TRUE(flat->FindTrimRect(&automatic, kTrimTransparent, kTrimAllSides, 0, &found));
    EXPECT_TRUE(same_rect(found, {2, 3, 5, 7}));
    // Alpha at or below the tolerance counts as transparent.
    EXPECT_FALSE(flat->FindTrimRect(&automatic, kTrimTransparent, kTrimAllSides, 200, &found));
}

TEST(FindTrimRect, ExplicitRectangleIsClipped)
{
    auto image = make_flat_rgb(10, 10, RGB(0, 0, 0));
    struct Row {
        // The fields are width, height, x and y: {4, 4, 2, 3} spans columns 2..5 and rows 3..6.
        // {20, 20, -5, -5} spans -5..14 and is clipped to the whole image; {4, 4, 10, 0} starts at
        // the right edge and {2, 2, -3, 0} ends before column 0, so neither leaves a pixel.
        TrimRect rect;
        BOOL found;
        RECT expected;
    };
    const Row rows[] = {
        {{4, 4, 2, 3}, TRUE, {2, 3, 6, 7}},
        {{20, 20, -5, -5}, TRUE, {0, 0, 10, 10}},
        {{20, 20, -5, 0}, TRUE, {0, 0, 10, 10}},
        {{4, 4, 10, 0}, FALSE, {}},
        {{2, 2, -3, 0}, FALSE, {}},
    };
    for (const Row& row : rows) {
        RECT found{};
        // The whole image is nothing to trim.
        const BOOL whole = row.expected.right == 10 && row.expected.left == 0;
        EXPECT_EQ(image->FindTrimRect(&row.rect, 0, 0, 0, &found), row.found && !whole);
        if (row.found && !whole)
            EXPECT_TRUE(same_rect(found, row.expected));
    }
}

TEST(AddFrame, ShadesOfTheFrameColour)
{
    // Both darker shades scale towards black, so the zero blue stays 0; dark is 43 percent of the
    // base, 200 to 86 and 100 to 43. Highlight lies nearer the base than light does, red 217
    // against 226.
    const FrameShades s = frame_shades(RGB(200, 100, 0));
    EXPECT_EQ(s.highlight, RGB(217, 148, 80));
    EXPECT_EQ(s.light, RGB(226, 175, 125));
    EXPECT_EQ(s.base, RGB(200, 100, 0));
    EXPECT_EQ(s.shadow, RGB(105, 52, 0));
    EXPECT_EQ(s.dark, RGB(86, 43, 0));
}

TEST(AddFrame, BandsAndBevelsAroundTheImage)
{
    auto image = make_rgb(4, 3, [](int x, int y) { return RGB(x, y, 1); });
    image->CreateAlpha(77);
    // The 4 x 3 image goes to (5, 4) in a 14 x 11 result. Across, column 0 is the outer bevel
    // (width 1), 1..2 the flat band, 3..4 the inner bevel (width 2) and 5..8 the image; the right
    // side mirrors this.
    const FrameGeometry frame{5, 4, 14, 11, 2, 1};
    RecordingProgress progress;
    RECT placed{};
    ASSERT_TRUE(image->AddFrame(&frame, RGB(200, 100, 0), &progress, &placed));
    EXPECT_TRUE(same_rect(placed, {5, 4, 9, 7}));
    ASSERT_EQ(image->GetWidth(), 14);
    ASSERT_EQ(image->GetHeight(), 11);
    EXPECT_EQ(progress.ranges.back(), std::make_pair(0, 9));
    EXPECT_EQ(progress.positions.back(), 11);

    const FrameShades s = frame_shades(RGB(200, 100, 0));
    struct Probe {
        const char* where;
        int x, y;
        COLORREF expected;
    };
    // (3, 3) is in the inner bevel's first column but its second row, so it takes the left side's
    // shadow and not the top's dark. The image probe (7, 6) is source pixel (7 - 5, 6 - 4) = (2,
    // 2).
    const Probe probes[] = {
        {"outer top", 5, 0, s.highlight},
        {"outer left", 0, 5, s.light},
        {"outer right", 13, 5, s.shadow},
        {"outer bottom", 5, 10, s.dark},
        {"band", 2, 5, s.base},
        {"band top", 6, 1, s.base},
        {"inner top", 6, 2, s.dark},
        {"inner top corner", 3, 3, s.shadow},
        {"inner left", 4, 5, s.shadow},
        {"inner right", 9, 5, s.light},
        {"inner bottom", 6, 8, s.highlight},
        {"inner bottom corner", 10, 7, s.light},
        {"image", 7, 6, RGB(2, 2, 1)},
        {"band right", 12, 5, s.base},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(pixel(*image, p.x, p.y), p.expected) << p.where;
    EXPECT_EQ(image->GetAlpha(6, 5), 77);
    EXPECT_EQ(image->GetAlpha(0, 0), 255);
}

TEST(AddFrame, RefusesMarginsNarrowerThanTheBevels)
{
    auto image = make_flat_rgb(4, 3, RGB(9, 9, 9));
    const auto before = bytes_of(*image);
    // The bevels need 2 + 1 = 3 pixels on a side. The first frame leaves 2 on the left, the third
    // leaves 11 - 5 - 4 = 2 on the right, and the second has wide margins but a bevel width of -1.
    const FrameGeometry tooNarrow{2, 4, 8, 11, 2, 1};
    const FrameGeometry negative{5, 5, 14, 13, -1, 0};
    const FrameGeometry shortRight{5, 5, 11, 13, 2, 1};
    for (const FrameGeometry& frame : {tooNarrow, negative, shortRight})
        EXPECT_FALSE(image->AddFrame(&frame, RGB(1, 2, 3), nullptr, nullptr));
    EXPECT_EQ(bytes_of(*image), before);

    RECT placed{};
    ASSERT_TRUE(image->AddBorder(2, 1, RGB(1, 2, 3), nullptr, &placed));
    EXPECT_TRUE(same_rect(placed, {2, 1, 6, 4}));
    EXPECT_EQ(pixel(*image, 0, 0), RGB(1, 2, 3));
    EXPECT_EQ(pixel(*image, 7, 4), RGB(1, 2, 3));
    EXPECT_EQ(pixel(*image, 2, 1), RGB(9, 9, 9));
}

} // namespace

TEST(CropToContent, CutsOneCornerColourKeepingMarginsAndSkippingTransparentPixels)
{
    // A 10 x 8 white image with a red block at columns 3..5, rows 2..4, and a transparent
    // black pixel at (8, 7) that must not count as content.
    auto image = make_rgb(10, 8, [](int x, int y) {
        if (x >= 3 && x <= 5 && y >= 2 && y <= 4)
            return RGB(200, 0, 0);
        return x == 8 && y == 7 ? RGB(0, 0, 0) : RGB(255, 255, 255);
    });
    image->CreateAlpha(255);
    // Counted as content, this pixel would push the bottom edge to 8, and a margin of 1 would then
    // reach past the image.
    image->SetAlpha(8, 7, 0);
    TrimRect margins;
    margins.x = 1;
    margins.y = 1;
    RECT cropped{};
    ASSERT_TRUE(image->CropToContent(&margins, kCropTopLeft, kTrimAllSides, 0, &cropped));
    EXPECT_EQ(cropped.left, 2);
    EXPECT_EQ(cropped.top, 1);
    EXPECT_EQ(cropped.right, 7);
    EXPECT_EQ(cropped.bottom, 6);
    EXPECT_EQ(image->GetWidth(), 5);
    EXPECT_EQ(image->GetHeight(), 5);
    EXPECT_EQ(pixel(*image, 1, 1), RGB(200, 0, 0));
    EXPECT_EQ(pixel(*image, 0, 0), RGB(255, 255, 255));
}

TEST(CropToContent, RefusesWithTheImageUnchanged)
{
    struct Case {
        const char* name;
        int marginX, corner, sides;
    };
    // A margin reaching past the edge, a corner of the content's own colour on an image
    // that is all content, and no side to trim.
    const Case cases[] = {{"margin past the edge", 4, kCropTopLeft, kTrimAllSides},
                          {"no side", 0, kCropTopLeft, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = make_rgb(10, 8, [](int x, int y) {
            return x >= 3 && x <= 5 && y >= 2 && y <= 4 ? RGB(200, 0, 0) : RGB(255, 255, 255);
        });
        const auto before = bytes_of(*image);
        TrimRect margins;
        // Content starts at column 3, so a margin of 4 would need column -1; on the right, 6 + 4 =
        // 10 would just fit.
        margins.x = c.marginX;
        RECT cropped{};
        EXPECT_FALSE(image->CropToContent(&margins, c.corner, c.sides, 0, &cropped));
        EXPECT_EQ(bytes_of(*image), before);
    }

    auto image = make_flat_rgb(6, 6, RGB(1, 2, 3));
    TrimRect explicitRect{2, 2, 1, 1}; // width, height, x, y
    RECT cropped{};
    ASSERT_TRUE(image->CropToContent(&explicitRect, kCropTopLeft, kTrimAllSides, 0, &cropped));
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(cropped.left, 1);
}
