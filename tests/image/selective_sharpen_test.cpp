/*
 * Compares CDibImage::SelectiveSharpen with a plain model of its formula, worked out pixel by
 * pixel from a copy taken before the call. The copy matters because sharpening happens in place,
 * while the model needs the neighbours' old values. A pixel changes only if all eight neighbours
 * lie inside the area worked on, so the outermost ring of the image or of the selection bounds
 * stays as it was. The remaining cases cover areas with no such pixel, the top of the sharpness
 * scale and undo.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "document/ImageDoc.h"
#include "document_ops_fixture.h"
#include "image/DibImage.h"

using namespace ops_test;

namespace {

// The sharpened channel value of (x, y) as stated: pos[v] less the neg[] of its eight
// neighbours, rounded by eighths.
int sharpened(const CDibImage& image, int x, int y, int channel, int sharpness)
{
    // The floor of 1 avoids dividing by zero at sharpness 100. Values are held in eighths: at
    // sharpness 50, pos(100) is 1600 and neg(100) is (1600 + 4 - 800) >> 3 = 100, so a flat area
    // gives (1600 - 800 + 4) >> 3 = 100 and keeps its level. The caller must pass an (x, y) that
    // is not on the image's edge.
    const int fact = std::max(100 - sharpness, 1);
    auto pos = [&](int i) { return 800 * i / fact; };
    auto neg = [&](int i) { return (pos(i) + 4 - 8 * i) >> 3; };
    auto at = [&](int px, int py) { return int((pixel(image, px, py) >> (8 * channel)) & 0xFF); };
    int value = pos(at(x, y));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy)
                value -= neg(at(x + dx, y + dy));
    // Strong sharpening overshoots next to contrasts, so the sum can fall below 0 or pass 255.
    return std::clamp((value + 4) >> 3, 0, 255);
}

} // namespace

TEST(SelectiveSharpen, InteriorMatchesTheKernelAndTheBorderStays)
{
    // At sharpness 0, pos(i) is 8 * i and neg(i) is 0, so each pixel gives back its own value.
    for (int sharpness : {0, 30, 82, 99, 100}) {
        SCOPED_TRACE(sharpness);
        auto image = make_rgb(11, 9, noisy);
        image->CreateAlpha(77);
        const CDibImage before(*image, TRUE);
        ASSERT_TRUE(image->SelectiveSharpen(nullptr, nullptr, sharpness, FALSE));
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 11; ++x) {
                const bool border = x == 0 || y == 0 || x == 10 || y == 8;
                for (int ch = 0; ch < 3; ++ch) {
                    const int expected = border ? int((pixel(before, x, y) >> (8 * ch)) & 0xFF)
                                                : sharpened(before, x, y, ch, sharpness);
                    ASSERT_EQ(int((pixel(*image, x, y) >> (8 * ch)) & 0xFF), expected)
                        << x << "," << y << " channel " << ch;
                }
                ASSERT_EQ(image->GetAlpha(x, y), 77);
            }
        if (sharpness == 0) {
            EXPECT_EQ(bytes_of(*image), bytes_of(before));
        }
    }
}

// Both values give a fact of 1 in the formula.
TEST(SelectiveSharpen, SharpnessNinetyNineAndHundredAgree)
{
    auto a = make_rgb(10, 10, noisy);
    auto b = make_rgb(10, 10, noisy);
    ASSERT_TRUE(a->SelectiveSharpen(nullptr, nullptr, 99, FALSE));
    ASSERT_TRUE(b->SelectiveSharpen(nullptr, nullptr, 100, FALSE));
    EXPECT_EQ(bytes_of(*a), bytes_of(*b));
}

TEST(SelectiveSharpen, BoundsUnderThreePixelsAcrossOrDownStayUnchanged)
{
    // Right and bottom are exclusive, so these areas are one or two pixels across or down and have
    // no interior pixel.
    const RECT cases[] = {{4, 2, 5, 9}, {4, 2, 6, 9}, {2, 4, 9, 5}, {2, 4, 9, 6}, {3, 3, 4, 4}};
    for (const RECT& bounds : cases) {
        SCOPED_TRACE(testing::Message()
                     << bounds.right - bounds.left << " x " << bounds.bottom - bounds.top);
        CImageDoc doc;
        select_rect(doc, 12, 12, bounds);
        auto image = make_rgb(12, 12, noisy);
        image->SetDocument(&doc);
        const auto before = bytes_of(*image);
        ASSERT_TRUE(image->SelectiveSharpen(nullptr, &doc, 80, FALSE));
        EXPECT_EQ(bytes_of(*image), before);
        image->SetDocument(nullptr);
    }
}

TEST(SelectiveSharpen, SelectionBoundsClipAndTheRecordedStepUndoes)
{
    const RECT bounds{3, 2, 10, 8};
    CImageDoc doc;
    select_rect(doc, 14, 11, bounds);
    auto image = make_rgb(14, 11, noisy);
    image->SetDocument(&doc);
    const CDibImage before(*image, TRUE);
    const auto beforeBytes = bytes_of(*image);
    // The last argument, FALSE in the other tests, records the undo step that is named and undone
    // below.
    ASSERT_TRUE(image->SelectiveSharpen(nullptr, &doc, 70, TRUE));
    EXPECT_EQ(doc.GetUndoName(), "Selective Sharpening");
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 14; ++x) {
            // Only columns 4 to 8 and rows 3 to 6 change. Their neighbours reach no further than
            // the bounds, whose own edge pixels are read but kept.
            const bool interior =
                x > bounds.left && x < bounds.right - 1 && y > bounds.top && y < bounds.bottom - 1;
            const int expected =
                interior ? sharpened(before, x, y, 0, 70) : GetRValue(pixel(before, x, y));
            ASSERT_EQ(GetRValue(pixel(*image, x, y)), expected) << x << "," << y;
        }
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(bytes_of(*image), beforeBytes);
    image->SetDocument(nullptr);
}
