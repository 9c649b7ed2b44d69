#include "document/wavelet_decompose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "res/image_strings.h"
#include "test_support_layers.h"

namespace {

TEST(WaveletHatLine, MirrorsNeighboursBackIntoTheLine)
{
    const std::vector<std::int16_t> x = {1, 2, 4, 8, 16};
    struct Row {
        int step;
        std::vector<std::int16_t> expected;
    };
    const Row rows[] = {
        // i < s mirrors about the start, i + s >= n about the end.
        {1, {2 + 2 + 2, 1 + 4 + 4, 2 + 8 + 8, 4 + 16 + 16, 8 + 32 + 8}},
        {2, {4 + 2 + 4, 2 + 4 + 8, 1 + 8 + 16, 2 + 16 + 8, 4 + 32 + 4}},
        // Steps of half the line and more reflect again, staying inside.
        {4, {16 + 2 + 16, 8 + 4 + 8, 4 + 8 + 4, 2 + 16 + 2, 1 + 32 + 1}},
        {9, {2 + 2 + 2, 1 + 4 + 4, 2 + 8 + 8, 4 + 16 + 16, 8 + 32 + 8}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.step);
        std::vector<std::int16_t> out(5);
        wavelet_hat_line(out.data(), x.data(), 1, 5, row.step);
        EXPECT_EQ(out, row.expected);
    }
}

class WaveletDecomposeTest : public ::testing::Test {
protected:
    // A layer of `width` x `height` whose pixels vary, at canvas offset (3, 2).
    void AddSource(int width, int height)
    {
        doc.SetCanvasSize(width + 3, height + 2);
        source = NewImageLayer("Source", width, height, 0, 3, 2);
        CDibImage* image = source->GetImage();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->SetPixel(x, y, RGB(100 + (x * 7 + y * 3) % 40, 90 + (x * y) % 50, 120));
        doc.AddLayer(source, -1, FALSE, FALSE);
    }

    CSprite* Layer(int index) const { return doc.GetLayerList().GetAt(index); }

    CImageDoc doc;
    CSprite* source = nullptr;
};

TEST_F(WaveletDecomposeTest, OneScaleMergesBackToTheImage)
{
    AddSource(9, 7);
    CDibImage* image = source->GetImage();
    ASSERT_TRUE(WaveletDecompose(*image, &doc, nullptr, 1, FALSE));
    ASSERT_EQ(StackNames(doc.GetLayerList()),
              (std::vector<std::string>{"Wavelet scale 1", "Wavelet residual", "Source"}));
    const CDibImage* detail = Layer(0)->GetImage();
    const CDibImage* residual = Layer(1)->GetImage();
    EXPECT_EQ(Layer(0)->GetBlendMode(), LAYER_MODE_GRAIN_MERGE);
    EXPECT_EQ(Layer(1)->GetBlendMode(), LAYER_MODE_NORMAL);
    int ox = 0, oy = 0;
    residual->GetOffset(ox, oy);
    EXPECT_EQ(ox, 3);
    EXPECT_EQ(oy, 2);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            const COLORREF a = COLORREF(image->GetPixelValue(x, y));
            const COLORREF d = COLORREF(detail->GetPixelValue(x, y));
            const COLORREF r = COLORREF(residual->GetPixelValue(x, y));
            EXPECT_EQ(GetRValue(d) + GetRValue(r) - 128, GetRValue(a)) << x << "," << y;
            EXPECT_EQ(GetGValue(d) + GetGValue(r) - 128, GetGValue(a)) << x << "," << y;
            EXPECT_EQ(GetBValue(d), 128);
            EXPECT_EQ(detail->GetAlpha(x, y), 255);
        }
    // The residual is the 1-2-1 smoothing: at (4, 3) of the red plane.
    int sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            sum += (2 - std::abs(dx)) * (2 - std::abs(dy)) *
                   GetRValue(COLORREF(image->GetPixelValue(4 + dx, 3 + dy)));
    EXPECT_EQ(GetRValue(COLORREF(residual->GetPixelValue(4, 3))), (sum + 8) / 16);
}

TEST_F(WaveletDecomposeTest, FlatImageHasFlatDetail)
{
    doc.SetCanvasSize(6, 5);
    source = NewImageLayer("Source", 6, 5, 77);
    doc.AddLayer(source, -1, FALSE, FALSE);
    ASSERT_TRUE(WaveletDecompose(*source->GetImage(), &doc, nullptr, 3, FALSE));
    ASSERT_EQ(doc.GetLayerList().GetCount(), 5);
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(Layer(i)->GetImage()->GetPixelValue(x, y),
                          i < 3 ? LONG(RGB(128, 128, 128)) : LONG(RGB(77, 77, 77)));
}

TEST_F(WaveletDecomposeTest, FiveScalesStackInOrderAndUndoAsOne)
{
    AddSource(12, 10);
    doc.BeginUndoGroup(IDS_WAVELET_DECOMPOSE);
    ASSERT_TRUE(WaveletDecompose(*source->GetImage(), &doc, nullptr, 5, TRUE));
    doc.EndUndoGroup(IDS_WAVELET_DECOMPOSE);
    EXPECT_EQ(StackNames(doc.GetLayerList()),
              (std::vector<std::string>{"Wavelet scale 1", "Wavelet scale 2", "Wavelet scale 3",
                                        "Wavelet scale 4", "Wavelet scale 5", "Wavelet residual",
                                        "Source"}));
    EXPECT_EQ(doc.GetUndoName(), "Wavelet Decompose");
    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(StackNames(doc.GetLayerList()), (std::vector<std::string>{"Source"}));
}

TEST_F(WaveletDecomposeTest, ManyScalesOnASmallImageStayInside)
{
    AddSource(30, 30);
    source->GetImage()->CreateAlpha(200);
    ASSERT_TRUE(WaveletDecompose(*source->GetImage(), &doc, nullptr, 20, FALSE));
    EXPECT_EQ(doc.GetLayerList().GetCount(), 22);
    AddSource(1, 1);
    ASSERT_TRUE(WaveletDecompose(*source->GetImage(), &doc, nullptr, 20, FALSE));
}

} // namespace

namespace {

// The layers' bytes of six scales of a 70 x 45 image with alpha (wider than a vector line,
// taller than a band of rows), folded into one number: the decomposition's result as it
// stood when the levels were first shared over the cores.
TEST_F(WaveletDecomposeTest, SixScalesKeepTheirBytes)
{
    AddSource(70, 45);
    CDibImage* image = source->GetImage();
    image->CreateAlpha(200);
    for (int y = 0; y < 45; ++y)
        for (int x = 0; x < 70; ++x)
            *image->GetAlphaPtr(x, y) = BYTE(x * 3 + y * 5);
    ASSERT_TRUE(WaveletDecompose(*image, &doc, nullptr, 6, FALSE));
    std::uint64_t digest = 1469598103934665603ull;
    for (int i = 0; i < 7; ++i) {
        const CDibImage* layer = Layer(i)->GetImage();
        for (int y = 0; y < 45; ++y)
            for (int x = 0; x < 70; ++x)
                for (std::uint64_t v : {std::uint64_t(layer->GetPixelValue(x, y)),
                                        std::uint64_t(layer->GetAlpha(x, y))})
                    digest = (digest ^ v) * 1099511628211ull;
    }
    EXPECT_EQ(digest, 2141085032486215738u);
}

} // namespace
