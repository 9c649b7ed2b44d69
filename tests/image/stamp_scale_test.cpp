/*
 * Checks stamping squares and lines into small images, and nearest-neighbour scaling of colour,
 * grey and palette images. The stamping tests paint a flat image and read single pixels and alpha
 * values back. The scaling tests mostly start from a ramp whose red value names its column, so a
 * scaled row shows which source columns were read. Scaling returns a new DIB handle, which is
 * attached to a second image for reading. The brush line pen is global state, so the test that
 * changes it puts the default back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/Sprite.h"
#include "document/document_image_sink.h"
#include "image/DibImage.h"
#include "platform/global_memory.h"

namespace {

std::unique_ptr<CDibImage> Flat(int width, int height, COLORREF colour)
{
    auto image = std::make_unique<CDibImage>();
    EXPECT_TRUE(image->CreateDIB(width, height, 24));
    image->FillRect(0, 0, width, height, colour);
    return image;
}

COLORREF At(const CDibImage& image, int x, int y)
{
    COLORREF value = 0;
    image.GetPixelRGB(x, y, &value);
    return value;
}

TEST(StampSquare, MixesByOpacityAndClipsOnEverySide)
{
    auto image = Flat(4, 4, RGB(255, 255, 255));
    image->CreateAlpha(255);
    image->SetAlpha(1, 1, 0);
    image->SetAlpha(3, 0, 0);
    POINT point{2, 2};
    // The point goes in as the centre and comes back as the corner, point minus size / 2: (2, 2)
    // with size 2 gives (1, 1), so pixels 1 and 2 are painted each way. With FALSE at the end a
    // painted pixel of alpha 0 becomes opaque; with TRUE, used below, its alpha stays.
    image->StampSquare(point, 2, RGB(255, 0, 0), 50, FALSE);
    EXPECT_EQ(point.x, 1);
    EXPECT_EQ(point.y, 1);
    // Each part is cut to a whole number before adding: 255 * 50 / 100 is 127 for both, so red is
    // 254 and not 255.
    EXPECT_EQ(At(*image, 1, 2), RGB(254, 127, 127)); // half the colour over half the old
    EXPECT_EQ(At(*image, 1, 1), RGB(127, 0, 0));     // alpha 0: the colour's part alone
    EXPECT_EQ(image->GetAlpha(1, 1), 255);
    EXPECT_EQ(At(*image, 3, 3), RGB(255, 255, 255));

    POINT kept{3, 0};
    image->StampSquare(kept, 1, RGB(0, 0, 255), 100, TRUE);
    EXPECT_EQ(At(*image, 3, 0), RGB(0, 0, 255));
    EXPECT_EQ(image->GetAlpha(3, 0), 0);

    // A square at (-3, -3) of size 8 has its corner at (-7, -7): only (0, 0) is inside.
    auto clipped = Flat(4, 4, RGB(0, 0, 0));
    POINT corner{-3, -3};
    clipped->StampSquare(corner, 8, RGB(9, 9, 9), 100, FALSE);
    EXPECT_EQ(corner.x, -7);
    EXPECT_EQ(At(*clipped, 0, 0), RGB(9, 9, 9));
    EXPECT_EQ(At(*clipped, 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(At(*clipped, 0, 1), RGB(0, 0, 0));
    // Each point is a copy, since StampSquare writes to the one it is given.
    for (POINT outside : {POINT{6, 1}, POINT{1, 7}, POINT{-10, 1}, POINT{1, 100000}}) {
        clipped->StampSquare(outside, 4, RGB(9, 9, 9), 100, FALSE);
        clipped->StampAlphaSquare(outside, 4, 0);
    }
    EXPECT_EQ(At(*clipped, 3, 3), RGB(0, 0, 0));
}

TEST(StampLine, StampsEveryPixelOfTheLine)
{
    auto image = Flat(8, 4, RGB(0, 0, 0));
    std::vector<POINT> positions;
    // The longer side decides the count: max(5, 2) + 1 = 6 positions, both ends included.
    image->StampLine({0, 0}, {5, 2}, 1, RGB(1, 2, 3), 100, &positions);
    ASSERT_EQ(positions.size(), 6u);
    EXPECT_EQ(positions.front().x, 0);
    EXPECT_EQ(positions.back().x, 5);
    EXPECT_EQ(positions.back().y, 2);
    for (const POINT& p : positions)
        EXPECT_EQ(At(*image, p.x, p.y), RGB(1, 2, 3));

    image->CreateAlpha(255);
    positions.clear();
    image->StampAlphaLine({7, 3}, {7, 3}, 1, 40, &positions);
    EXPECT_EQ(positions.size(), 1u);
    EXPECT_EQ(image->GetAlpha(7, 3), 40);
}

TEST(DrawBrushLine, StampsWithThePenOrDrawsSmoothSlantedLines)
{
    auto image = Flat(10, 10, RGB(0, 0, 0));
    RECT changed{};
    EXPECT_FALSE(image->DrawBrushLine(3, 3, 3, 3, &changed, RGB(255, 255, 255), 100));
    EXPECT_FALSE(CDibImage().DrawBrushLine(0, 0, 3, 3, &changed, RGB(255, 255, 255), 100));

    ASSERT_TRUE(image->DrawBrushLine(6, 1, 2, 4, &changed, RGB(255, 255, 255), 100));
    // The rectangle is ordered although the line runs right to left, and its right and bottom are
    // one past the last pixel: 6 + 1 and 4 + 1.
    EXPECT_EQ(changed.left, 2);
    EXPECT_EQ(changed.top, 1);
    EXPECT_EQ(changed.right, 7);
    EXPECT_EQ(changed.bottom, 5);
    EXPECT_EQ(At(*image, 2, 4), RGB(255, 255, 255));

    g_brushLinePen.antialias = TRUE;
    g_brushLinePen.size = 3;
    auto smooth = Flat(20, 20, RGB(0, 0, 0));
    ASSERT_TRUE(smooth->DrawBrushLine(2, 2, 15, 9, &changed, RGB(255, 255, 255), 100));
    g_brushLinePen = BrushLinePen{};
    EXPECT_LT(changed.left, changed.right);
    // White at full strength over black leaves only 0 or 255 unless edges are smoothed, so one
    // value in between is proof enough.
    int partial = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const int red = GetRValue(At(*smooth, x, y));
            partial += red > 0 && red < 255;
        }
    EXPECT_GT(partial, 0);
}

// The source columns a scaled row took, from a source whose pixel x has red x.
std::vector<int> SourceColumns(HGLOBAL dib)
{
    CDibImage scaled;
    EXPECT_TRUE(scaled.Attach(dib));
    std::vector<int> columns;
    for (int x = 0; x < scaled.GetWidth(); ++x)
        columns.push_back(GetRValue(At(scaled, x, 0)));
    return columns;
}

std::unique_ptr<CDibImage> Ramp(int width, int height)
{
    auto image = Flat(width, height, 0);
    for (int x = 0; x < width; ++x)
        image->FillRect(x, 0, 1, height, RGB(x, 0, 0));
    return image;
}

TEST(ScaleNearest, SamplesNearestAndStaysInsideTheSource)
{
    // Column x reads source x * 2 / 4 rounded half up: 0, 0.5, 1 and 1.5 give 0, 1, 1 and 2, and
    // the 2 is held to the last column, 1.
    EXPECT_EQ(SourceColumns(Ramp(2, 1)->ScaleNearest(4, 1, 2, 1)),
              (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(SourceColumns(Ramp(6, 2)->ScaleNearest(3, 1, 6, 2)), (std::vector<int>{0, 2, 4}));
    // Only the top-left part named as the source is read.
    EXPECT_EQ(SourceColumns(Ramp(6, 2)->ScaleNearest(2, 1, 2, 1)), (std::vector<int>{0, 1}));

    auto image = Ramp(4, 3);
    // Refused in turn: a source wider or taller than the image, an empty target, an empty source,
    // a target of 2^40 pixels, and the grey scaler on a colour image.
    EXPECT_EQ(image->ScaleNearest(4, 3, 5, 3), nullptr);
    EXPECT_EQ(image->ScaleNearest(4, 3, 4, 4), nullptr);
    EXPECT_EQ(image->ScaleNearest(0, 3, 4, 3), nullptr);
    EXPECT_EQ(image->ScaleNearest(4, 3, 0, 3), nullptr);
    EXPECT_EQ(image->ScaleNearest(1 << 20, 1 << 20, 4, 3), nullptr);
    EXPECT_EQ(image->ScaleGrayNearest(4, 3, 4, 3), nullptr);
}

TEST(ScaleNearest, LayerImagesFillInsideTheScaledLayerEdges)
{
    // A layer without a document: nothing has made the document's image sink there yet.
    InstallDocumentImageSink();
    CSprite layer;
    layer.SetKind(LAYER_KIND_IMAGE);
    layer.m_pImage = Ramp(4, 2).release();
    layer.m_pImage->SetOwnerLayer(&layer);
    // Offset -2 and width 4 put the right edge at 2. Without that limit columns 4 and 5 would read
    // source 2 and 3, so the zeros there come from the edge, not from sampling.
    layer.m_pImage->SetOffset(-2, 0);
    // The layer's right edge lies at 2; doubled, at 4: columns 4 to 7 stay empty.
    EXPECT_EQ(SourceColumns(layer.m_pImage->ScaleNearest(8, 2, 4, 2)),
              (std::vector<int>{0, 1, 1, 2, 0, 0, 0, 0}));
}

TEST(ScaleNearest, GreyAndPaletteImagesKeepTheirDepth)
{
    CDibImage grey;
    const BYTE bytes[] = {10, 20, 30, 40};
    ASSERT_TRUE(grey.CreateGrayDIBFromBytes(2, 2, bytes));
    CDibImage scaled;
    ASSERT_TRUE(scaled.Attach(grey.ScaleGrayNearest(4, 4, 2, 2)));
    EXPECT_EQ(scaled.GetBitCount(), 8);
    EXPECT_EQ(scaled.GetPixelValue(0, 0), 10);
    EXPECT_EQ(scaled.GetPixelValue(3, 0), 20);
    EXPECT_EQ(scaled.GetPixelValue(3, 3), 40);

    CDibImage indexed;
    ASSERT_TRUE(indexed.CreateDIB(2, 1, 4));
    indexed.SetPixel(1, 0, 9);
    CDibImage wide;
    ASSERT_TRUE(wide.Attach(indexed.ScaleNearest(4, 1, 2, 1)));
    EXPECT_EQ(wide.GetBitCount(), 4);
    EXPECT_EQ(wide.GetPixelValue(3, 0), 9);
    EXPECT_EQ(wide.GetPixelValue(0, 0), 0);
}

} // namespace
