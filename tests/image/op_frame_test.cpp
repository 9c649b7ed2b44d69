// The frame the command handlers run the plain operations in: undo of the whole image, or the
// operation on a copy of the selection's bounds that is written back.

#include <gtest/gtest.h>

#include <functional>

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "image/ops/noise_ops.h"
#include "ops_test_images.h"
#include "platform/crt_random.h"

using namespace ops_test;

namespace {

constexpr UINT kFilterUndoName = 1010; // "Filter"

// Binds a call together with its arguments, so both tests can run operations of different
// signatures through one loop. The name is used just for the failure trace.
struct Operation {
    const char* name;
    std::function<BOOL(CDibImage&)> run;
};

// A new row needs arguments that really alter the fixture and succeed on both the 16 x 12 image
// and the 8 x 6 copy. A setting with no effect would fail the EXPECT_NE in the first test.
const Operation kOperations[] = {
    {"Desaturate", [](CDibImage& i) { return i.Desaturate(); }},
    {"Invert", [](CDibImage& i) { return i.Invert(); }},
    {"Solarize", [](CDibImage& i) { return i.Solarize(30); }},
    {"BevelFrame", [](CDibImage& i) { return i.BevelFrame(2, 2, TRUE); }},
    {"ThresholdLuminance", [](CDibImage& i) { return i.ThresholdLuminance(100); }},
    {"FindHorizontalEdges", [](CDibImage& i) { return i.FindHorizontalEdges(); }},
    {"FindVerticalEdges", [](CDibImage& i) { return i.FindVerticalEdges(); }},
    {"Blur", [](CDibImage& i) { return i.Blur(); }},
    {"MeanFilter", [](CDibImage& i) { return i.MeanFilter(); }},
    {"InvertedSobelEdges", [](CDibImage& i) { return i.InvertedSobelEdges(); }},
    {"AddNoise",
     [](CDibImage& i) {
         // Reseeding on each call gives the noise the same random sequence, whatever ran before
         // it.
         crt_srand(3);
         return i.AddNoise(30, kNoiseGaussian);
     }},
    {"AutoContrast", [](CDibImage& i) { return i.AutoContrast(); }},
    {"Equalize", [](CDibImage& i) { return i.Equalize(); }},
    {"Despeckle", [](CDibImage& i) { return i.Despeckle(); }},
    {"Sharpen", [](CDibImage& i) { return i.Sharpen(1); }},
    {"EmbossEdges", [](CDibImage& i) { return i.EmbossEdges(1); }},
    {"DetectEdges", [](CDibImage& i) { return i.DetectEdges(1); }},
    {"Charcoal", [](CDibImage& i) { return i.Charcoal(1); }},
    {"Emboss", [](CDibImage& i) { return i.Emboss(TRUE, 30, 45, 20); }},
    {"Twirl", [](CDibImage& i) { return i.Twirl(60, RGB(1, 2, 3)); }},
    {"Wave", [](CDibImage& i) { return i.Wave(3, 5, RGB(1, 2, 3)); }},
    {"Pinch", [](CDibImage& i) { return i.Pinch(50, RGB(1, 2, 3)); }},
    {"Spread", [](CDibImage& i) { return i.Spread(3); }},
    {"ReduceNoise", [](CDibImage& i) { return i.ReduceNoise(); }},
    {"Median", [](CDibImage& i) { return i.Median(2); }},
    {"Smooth", [](CDibImage& i) { return i.Smooth(1); }},
    {"OilPaint", [](CDibImage& i) { return i.OilPaint(1); }},
    {"MotionBlurLinear", [](CDibImage& i) { return i.MotionBlurLinear(30, 4); }},
    {"MotionBlurRadial", [](CDibImage& i) { return i.MotionBlurRadial(50); }},
    {"MotionBlurZoom", [](CDibImage& i) { return i.MotionBlurZoom(0, 8); }},
};

ImagePtr fixture()
{
    auto image = make_rgb(16, 12, [](int x, int y) {
        return RGB((x * 37 + y * 11) % 256, (x * x + 3 * y) % 256, (200 - 9 * y + x) % 256);
    });
    image->CreateAlpha(255);
    // One alpha value differs from the rest, so an undo that merely refilled the plane with 255
    // would not pass. It lies one column left of the bounds in the selection test.
    image->SetAlpha(3, 4, 90);
    return image;
}

} // namespace

TEST(OpFrame, UndoOfTheWholeImageRestoresTheExactBytes)
{
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        // A new document per operation keeps undo steps from an earlier row out of this one.
        CImageDoc doc;
        auto image = fixture();
        image->SetDocument(&doc);
        const auto before = bytes_of(*image);
        // Has to come before the operation, because it is the state at this moment that UndoLast
        // brings back.
        ASSERT_TRUE(image->SaveUndo(kFilterUndoName, TRUE, RECT{}));
        ASSERT_TRUE(op.run(*image));
        // Without this check an operation that did nothing would pass the undo comparison below.
        EXPECT_NE(bytes_of(*image), before);
        doc.UndoLast(TRUE, TRUE, nullptr);
        EXPECT_EQ(bytes_of(*image), before);
        image->SetDocument(nullptr);
    }
}

TEST(OpFrame, WithASelectionOnlyTheBoundsCopyChangesAndUndoRestoresIt)
{
    // Right and bottom are exclusive: columns 4 to 11 and rows 3 to 8, a part of 8 x 6 pixels.
    const RECT bounds{4, 3, 12, 9};
    for (const Operation& op : kOperations) {
        SCOPED_TRACE(op.name);
        CImageDoc doc;
        auto image = fixture();
        image->SetDocument(&doc);
        const auto before = bytes_of(*image);
        const auto original = std::make_unique<CDibImage>(*image, TRUE);

        CDibImage part;
        ASSERT_TRUE(image->CopyRect(&part, &bounds));
        ASSERT_TRUE(op.run(part));
        // Saving after the operation is still early enough, since that ran on the copy. It must
        // precede PasteRect, the first call that changes the image.
        ASSERT_TRUE(image->SaveUndo(kFilterUndoName, TRUE, bounds));
        ASSERT_TRUE(image->PasteRect(&part, &bounds));
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; ++x) {
                // Image pixel (4, 3) is compared with (0, 0) of the part and (11, 8) with (7, 5).
                // The pixels outside must match the untouched copy.
                const bool inside = x >= 4 && x < 12 && y >= 3 && y < 9;
                EXPECT_EQ(pixel(*image, x, y),
                          inside ? pixel(part, x - 4, y - 3) : pixel(*original, x, y))
                    << x << "," << y;
            }
        doc.UndoLast(TRUE, TRUE, nullptr);
        EXPECT_EQ(bytes_of(*image), before);
        image->SetDocument(nullptr);
    }
}

TEST(OpFrame, ABoundsCopyHasItsOwnEdges)
{
    // The copy's top and bottom rows are image edges for a 3 x 3 filter, although the image
    // continues beyond them: they keep their values.
    auto image = make_rgb(8, 8, [](int, int y) { return y < 4 ? grey(0) : grey(255); });
    // Takes rows 3 and 4, one on either side of the step from 0 to 255, so the copy has no inner
    // row.
    const RECT bounds{0, 3, 8, 5};
    CDibImage part;
    ASSERT_TRUE(image->CopyRect(&part, &bounds));
    ASSERT_TRUE(part.FindHorizontalEdges());
    EXPECT_EQ(pixel(part, 3, 0), grey(0));
    EXPECT_EQ(pixel(part, 3, 1), grey(255));
    // In the whole image row 3 has neighbours on both sides, rows 2 (0) and 4 (255), so the same
    // filter now finds the step there.
    ASSERT_TRUE(image->FindHorizontalEdges());
    EXPECT_EQ(pixel(*image, 3, 3), grey(255));
}
