/*
 * Checks the selective blur and the contrast stretch of CDibImage on small images whose results
 * can be worked out by hand or compared with their starting bytes. The kernel is tested by itself
 * first; the blur cases then vary what decides how much a neighbour counts: its distance, its
 * difference from the pixel against delta, and its alpha. Both operations change the image in
 * place, so the starting state has to be saved or built again for a comparison. Passing a document
 * confines the work by its selection, which the blur widens by its reach and the stretch does not.
 */
#include "image/ops/selective_blur.h"

#include <gtest/gtest.h>

#include <cmath>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "ops_test_images.h"

using namespace ops_test;

namespace {

// Greys that differ from pixel to pixel by up to 40 levels.
COLORREF textured(int x, int y)
{
    return RGB((x * 37 + y * 11) % 40 + 100, (x * 13 + y * 29) % 40 + 60, (x + y * 7) % 40);
}

TEST(SelectiveBlur, KernelFollowsTheGaussianOfTheRadius)
{
    double w[4] = {};
    // The kernel is one-sided: w[0] belongs to the pixel itself and w[3] to neighbours three away
    // on either side. The divisor is the root of 2 * pi * sd, so w[0] is about 0.420 and the
    // weights of both sides together add up to about 0.95, not 1.
    SelectiveBlurKernel(3.0, w, 4);
    const double sd = 3.0 / 3.329042969;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(w[i], std::exp(-i * i / (2 * sd * sd)) / std::sqrt(2 * M_PI * sd), 1e-12);

    // A radius so small that its deviation squares to 0 weighs the pixel alone.
    SelectiveBlurKernel(5e-162, w, 1);
    EXPECT_EQ(w[0], 1.0);
}

TEST(SelectiveBlur, PlainWeightedBlurWithDeltaTwoFiftyFiveAndNoneWithin)
{
    // Radius 3 gives the integer weights 1813, 979, 154 and 7.
    struct Row {
        int delta;
        int expected[7];
    };
    // Around column 3 the weights add up to 1813 + 2 * (979 + 154 + 7) = 4093, and 200 * 1813 /
    // 4093 = 88.6 is expected as 88: the fraction is dropped, not rounded.
    const Row rows[] = {
        {255, {0, 7, 47, 88, 47, 7, 0}},
        {100, {0, 0, 0, 200, 0, 0, 0}}, // 200 and 0 are too far apart to meet
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delta);
        auto image = make_rgb(7, 1, [](int x, int) { return grey(x == 3 ? 200 : 0); });
        ASSERT_TRUE(image->SelectiveBlur(nullptr, nullptr, 3.0, row.delta, FALSE));
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(pixel(*image, x, 0), grey(row.expected[x])) << x;
    }
}

TEST(SelectiveBlur, ImageStaysWithDeltaZeroOrAKernelOfOnePixel)
{
    struct Row {
        double radius;
        int delta;
    };
    // With delta 0 only equal neighbours can count, so even radius 4 changes nothing. Zero and
    // negative radii are not refused: the call still returns TRUE.
    const Row rows[] = {{4.0, 0}, {0.5, 255}, {5e-162, 255}, {0.0, 255}, {-2.0, 255}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "radius " << row.radius << " delta " << row.delta);
        auto image = make_rgb(9, 7, textured);
        const auto before = bytes_of(*image);
        ASSERT_TRUE(image->SelectiveBlur(nullptr, nullptr, row.radius, row.delta, FALSE));
        EXPECT_EQ(bytes_of(*image), before);
    }
}

TEST(SelectiveBlur, NeighboursCountByTheirAlpha)
{
    // Transparent neighbours weigh nothing: every pixel takes the one opaque colour.
    auto image = make_rgb(3, 1, [](int x, int) { return grey(x == 1 ? 90 : 0); });
    // The outer pixels' own black must weigh nothing either, or they would come out darker than
    // 90. Alpha decides the weights but is not blurred itself.
    image->CreateAlpha(0);
    image->SetAlpha(1, 0, 255);
    ASSERT_TRUE(image->SelectiveBlur(nullptr, nullptr, 3.0, 255, FALSE));
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(pixel(*image, x, 0), grey(90)) << x;
    EXPECT_EQ(image->GetAlpha(0, 0), 0);
    EXPECT_EQ(image->GetAlpha(1, 0), 255);
}

TEST(SelectiveBlur, SelectionAtTheBorderGrowsByTheRadiusAndSeesNoFurther)
{
    // Column 2 is 120 and column 4 is 240. The selection (0, 0)-(2, 2) grows by n - 1 = 2 to
    // (0, 0)-(4, 4): column 3 changes although outside the selection, but never sees column 4.
    const auto colour = [](int x, int) { return grey(x == 2 ? 120 : (x == 4 ? 240 : 0)); };
    auto image = make_rgb(6, 6, colour);
    auto whole = make_rgb(6, 6, colour);
    CImageDoc doc;
    doc.SetCanvasSize(6, 6);
    doc.SetSelection(CChannel::NewSelection(6, 6, &doc));
    doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 0, 0, 2, 2);
    RecordingProgress progress;
    ASSERT_TRUE(image->SelectiveBlur(&progress, &doc, 2.0, 255, FALSE));
    ASSERT_TRUE(whole->SelectiveBlur(nullptr, nullptr, 2.0, 255, FALSE));

    // Both runs spread the 120 of column 2 into column 3, but the run without a selection also
    // averages in the 240 of column 4 and must come out brighter.
    EXPECT_GT(level(*image, 3, 0), 0);
    EXPECT_LT(level(*image, 3, 0), level(*whole, 3, 0));
    auto original = make_rgb(6, 6, colour);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            if (x >= 4 || y >= 4)
                EXPECT_EQ(pixel(*image, x, y), pixel(*original, x, y)) << x << "," << y;
    // The blur sets no range on the progress object and leaves its position at 0 when done.
    EXPECT_TRUE(progress.ranges.empty());
    ASSERT_FALSE(progress.positions.empty());
    EXPECT_EQ(progress.positions.back(), 0);
}

// --- Contrast stretch ------------------------------------------------------------------------

TEST(StretchContrast, SpreadsTheValuesFoundOverTheWholeRange)
{
    // The three channels share one range, 50 to 200. Green 125 becomes (125 - 50) * 255 / 150 =
    // 127.5, stored as 127, and blue 200 becomes 255, although neither channel varies.
    auto image = make_rgb(3, 1, [](int x, int) { return RGB(50 + 75 * x, 125, 200); });
    ASSERT_TRUE(image->StretchContrast());
    EXPECT_EQ(pixel(*image, 0, 0), RGB(0, 127, 255));
    EXPECT_EQ(pixel(*image, 1, 0), RGB(127, 127, 255));
    EXPECT_EQ(pixel(*image, 2, 0), RGB(255, 127, 255));
}

TEST(StretchContrast, FlatAndFullyTransparentImagesKeepTheirValues)
{
    // Lowest and highest value are equal here, so there is no span to divide by.
    auto flat = make_flat_rgb(4, 3, grey(77));
    ASSERT_TRUE(flat->StretchContrast());
    EXPECT_EQ(pixel(*flat, 2, 1), grey(77));

    // With every pixel transparent nothing is found; every value maps to itself.
    auto clear = make_rgb(4, 3, textured);
    clear->CreateAlpha(0);
    const auto before = bytes_of(*clear);
    ASSERT_TRUE(clear->StretchContrast());
    EXPECT_EQ(bytes_of(*clear), before);
}

TEST(StretchContrast, TransparentPixelsDoNotSetTheRange)
{
    // The range is 50 to 200. If the transparent 10 counted, 50 would map to about 53 instead of
    // 0.
    auto image = make_rgb(3, 1, [](int x, int) { return grey(x == 0 ? 10 : (x == 1 ? 50 : 200)); });
    image->CreateAlpha(255);
    image->SetAlpha(0, 0, 0);
    ASSERT_TRUE(image->StretchContrast());
    EXPECT_EQ(pixel(*image, 0, 0), grey(10)); // below the range found: kept
    EXPECT_EQ(pixel(*image, 1, 0), grey(0));
    EXPECT_EQ(pixel(*image, 2, 0), grey(255));
    EXPECT_EQ(image->GetAlpha(0, 0), 0);
}

TEST(StretchContrast, WorksInsideTheSelectionBoundsAndNotAtAllForEmptyOnes)
{
    const auto colour = [](int x, int) { return grey(40 + 20 * x); };
    auto image = make_rgb(5, 2, colour);
    CImageDoc doc;
    doc.SetCanvasSize(5, 2);
    doc.SetSelection(CChannel::NewSelection(5, 2, &doc));
    // The last two arguments act as width and height, so columns 1 and 2 are selected.
    doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 1, 0, 2, 2); // values 60 and 80
    ASSERT_TRUE(image->StretchContrast(nullptr, &doc));
    const int expected[5] = {40, 0, 255, 100, 120};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(pixel(*image, x, 1), grey(expected[x])) << x;

    // A layer placed beside the selection has empty bounds on it.
    auto beside = make_rgb(5, 2, colour);
    // The layer now starts at document column 3, just past the selection's last column, and the
    // call must succeed without changing it.
    beside->SetOffset(3, 0);
    const auto before = bytes_of(*beside);
    ASSERT_TRUE(beside->StretchContrast(nullptr, &doc));
    EXPECT_EQ(bytes_of(*beside), before);
}

} // namespace
