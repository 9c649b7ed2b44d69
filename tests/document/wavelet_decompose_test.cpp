#include "document/wavelet_decompose.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "image/ops/wavelet_scales.h"
#include "pixel/layer_modes.h"
#include "platform/parallel_for.h"
#include "res/image_strings.h"
#include "test_support_layers.h"

namespace {

TEST(WaveletMirror, MirrorsNeighboursBackIntoTheLine)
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
        // The 1-2-1 sum of the mirrored neighbours: the powers of two tell which they are.
        std::vector<std::int16_t> out(5);
        for (int i = 0; i < 5; ++i)
            out[i] = std::int16_t(x[wavelet_mirror(i - row.step, 5)] + 2 * x[i] +
                                  x[wavelet_mirror(i + row.step, 5)]);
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

namespace {

// k reflected about the ends of a line of n, again and again until it lies inside: the
// reflections repeat the line forwards and backwards with a period of 2 (n - 1).
int Mirrored(int k, int n)
{
    if (n == 1)
        return 0;
    const int period = 2 * (n - 1);
    const int folded = (k % period + period) % period;
    return folded < n ? folded : period - folded;
}

// The layers' colour bytes as the decomposition is defined, one byte of the pixel at a time
// in whole numbers: scale d smooths with weights 1-2-1 each way, taps 2^(d - 1) apart, and
// rounds the sum of 16 once; its detail is the loss around 128, clamped to a byte.
std::vector<std::vector<int>> ReferenceLayers(const CDibImage& image, int scales)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    const int n = image.GetBytesPerPixel();
    std::vector<std::vector<int>> layers(scales + 1, std::vector<int>(std::size_t(width) * height * n));
    for (int c = 0; c < n; ++c) {
        std::vector<int> plane(std::size_t(width) * height), smooth(plane.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                plane[std::size_t(y) * width + x] = image.GetPixelPtr(x, y)[c];
        for (int d = 1; d <= scales + 1; ++d) {
            if (d > scales) {
                for (std::size_t i = 0; i < plane.size(); ++i)
                    layers[scales][i * n + c] = plane[i];
                break;
            }
            const int step = 1 << (d - 1);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    int sum = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx)
                            sum += (2 - dx * dx) * (2 - dy * dy) *
                                   plane[std::size_t(Mirrored(y + dy * step, height)) * width +
                                         Mirrored(x + dx * step, width)];
                    const std::size_t i = std::size_t(y) * width + x;
                    smooth[i] = (sum + 8) / 16;
                    layers[d - 1][i * n + c] = std::clamp(plane[i] - smooth[i] + 128, 0, 255);
                }
            plane.swap(smooth);
        }
    }
    return layers;
}

// A document whose one layer is `image`, at canvas offset (5, 4).
struct OneImageDoc {
    explicit OneImageDoc(CDibImage* image)
    {
        doc.SetCanvasSize(image->GetWidth() + 5, image->GetHeight() + 4);
        layer = CreateLayerFromImage(nullptr, image, "Photo", 100, 0, nullptr, &doc);
        layer->MoveBy(5, 4, TRUE, FALSE);
        doc.AddLayer(layer, -1, FALSE, FALSE);
    }
    CImageDoc doc;
    CSprite* layer = nullptr;
};

TEST(WaveletDecomposeFormula, EveryLayerMatchesTheDefinitionOnAnyNumberOfCores)
{
    struct Case {
        int width, height, bits;
        bool alpha;
        int scales;
    };
    const Case cases[] = {
        {70, 45, 24, true, 6},   // taps past the height at the last scale
        {1, 1, 24, false, 20},   // every neighbour is the pixel itself
        {37, 23, 8, false, 5},   // grey bytes
        {5, 300, 24, false, 9},  // taps far wider than the image
        {300, 7, 24, true, 8},   // and far taller
        {211, 530, 24, false, 5}, // several bands of rows on several cores
        {800, 250, 24, false, 20}, // scales that take three passes
    };
    for (const Case& test : cases) {
        CDibImage source;
        ASSERT_TRUE(test.bits == 8 ? source.CreateGrayDIB(test.width, test.height)
                                   : source.CreateDIB(test.width, test.height, WORD(test.bits)));
        const int n = source.GetBytesPerPixel();
        for (int y = 0; y < test.height; ++y)
            for (int x = 0; x < test.width; ++x)
                for (int c = 0; c < n; ++c)
                    source.GetPixelPtr(x, y)[c] =
                        BYTE((x * 37 + y * 11 + c * 71) % 256 ^ (x * y + c) % 97);
        if (test.alpha)
            source.CreateAlpha(90);
        const auto expected = ReferenceLayers(source, test.scales);
        for (int threads : {1, 3, 0}) {
            SCOPED_TRACE(testing::Message() << test.width << " x " << test.height << " x "
                                            << test.bits << ", " << test.scales << " scales, "
                                            << threads << " threads");
            auto* image = new CDibImage(source, TRUE);
            OneImageDoc one(image);
            SetParallelWorkerCount(threads);
            const BOOL done = WaveletDecompose(*image, &one.doc, nullptr, test.scales, FALSE);
            SetParallelWorkerCount(0);
            ASSERT_TRUE(done);
            ASSERT_EQ(one.doc.GetLayerList().GetCount(), test.scales + 2);
            for (int i = 0; i <= test.scales; ++i) {
                SCOPED_TRACE(i);
                const CSprite* layer = one.doc.GetLayerList().GetAt(i);
                const CDibImage* result = layer->GetImage();
                // Layers join the document in colour, a grey source's as greys.
                ASSERT_EQ(result->GetBitCount(), 24);
                ASSERT_EQ(result->HasAlpha(), test.alpha);
                int ox = 0, oy = 0;
                result->GetOffset(ox, oy);
                EXPECT_EQ(ox, 5);
                EXPECT_EQ(oy, 4);
                EXPECT_EQ(layer->GetBlendMode(),
                          i < test.scales ? LAYER_MODE_GRAIN_MERGE : LAYER_MODE_NORMAL);
                int wrong = 0;
                for (int y = 0; y < test.height; ++y)
                    for (int x = 0; x < test.width; ++x) {
                        for (int c = 0; c < n; ++c)
                            wrong += result->GetPixelPtr(x, y)[c] !=
                                     expected[i][(std::size_t(y) * test.width + x) * n + c];
                        if (test.alpha)
                            wrong += result->GetAlpha(x, y) != 255;
                    }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

} // namespace
