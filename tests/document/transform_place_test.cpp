/*
 * Checks the operations that move pixels without resampling them, and how a finished result gets
 * into a document. Flips, quarter turns and canvas resizes run on loose images and are compared
 * pixel by pixel with a source position worked out in the test. The later tests use a document
 * with one layer, paste a result in place or as a floating layer, and undo it again. The fill of
 * uncovered areas depends on the global background colour, so the fixture sets it for each test
 * and puts it back afterwards.
 */
#include "document/transform/transform_place.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "res/transform_strings.h"
#include "test_support_transform.h"

namespace {

using ImagePtr = std::unique_ptr<CDibImage>;

constexpr UINT kUndoName = 1022; // "Rotate"

class TransformPlaceTest : public ::testing::Test {
protected:
    void SetUp() override { g_backgroundColor = RGB(200, 100, 50); }
    void TearDown() override { g_backgroundColor = m_saved; }

    // Pixels are listed blue first, so RGB(200, 100, 50) reads back as 50, 100, 200.
    const Rgba kFill = {50, 100, 200, 255}; // the background colour, opaque

private:
    // This is initialised when the fixture is constructed, which comes before SetUp changes the
    // global, so it holds the earlier colour for TearDown.
    COLORREF m_saved = g_backgroundColor;
};

// Each pixel differs from all others, so one copied to the wrong place shows up. The values fit a
// byte up to x 12 and y 5, which bounds the size of image this suits.
Rgba ByColumn(int x, int y) { return {x * 20, y * 50, 7, 200 + x}; }

TEST_F(TransformPlaceTest, FlipsByAxisAndClipping)
{
    const ImagePtr source = MakeColourImage(10, 3, true, ByColumn);
    const ImagePtr mask = MakeChannelImage(10, 3, [](int x, int) { return 100 + x; });
    // A flip about an axis sends column x to 2 * axis - 1 - x. About 5 that is 9 - x, so ten
    // columns stay in place; about 0 they land on -10 to -1. Clipping keeps the source rectangle:
    // about 2, columns 0 to 3 swap among themselves, 4 to 9 fall off the left side and the rest
    // becomes fill.
    const struct {
        const char* name;
        CDibImage* image;
        int kind;
        double axis;
        bool clip;
        int x, y;
        // The source pixel of result pixel (x, y); x < 0 means the fill.
        std::function<std::pair<int, int>(int, int)> from;
    } rows[] = {
        {"about its middle it stays", source.get(), 0, 5.0, false, 0, 0, [](int x, int y) { return std::pair{9 - x, y}; }},
        {"about its middle, clipped, it stays", source.get(), 0, 5.0, true, 0, 0, [](int x, int y) { return std::pair{9 - x, y}; }},
        {"about its edge it moves off", source.get(), 0, 0.0, false, -10, 0, [](int x, int y) { return std::pair{9 - x, y}; }},
        {"about its edge, clipped, all is fill", source.get(), 0, 0.0, true, 0, 0, [](int, int) { return std::pair{-1, 0}; }},
        {"clipped about 2 keeps columns 0 to 3", source.get(), 0, 2.0, true, 0, 0, [](int x, int y) { return x < 4 ? std::pair{3 - x, y} : std::pair{-1, 0}; }},
        {"vertical about its middle", source.get(), 1, 1.5, true, 0, 0, [](int x, int y) { return std::pair{x, 2 - y}; }},
        {"vertical about 1, clipped", source.get(), 1, 1.0, true, 0, 0, [](int x, int y) { return y < 2 ? std::pair{x, 1 - y} : std::pair{-1, 0}; }},
        {"a mask's fill is 0", mask.get(), 0, 0.0, true, 0, 0, [](int, int) { return std::pair{-1, 0}; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int x = 99, y = 99;
        // The caller owns the image that comes back, so it goes straight into a unique_ptr.
        const ImagePtr result(image_flip(row.image, row.image, 0, 0, row.kind, row.axis, row.clip, &x, &y));
        ASSERT_TRUE(result);
        EXPECT_EQ(x, row.x);
        EXPECT_EQ(y, row.y);
        // A single-channel image is filled with 0 and ignores the background colour.
        const Rgba fill = row.image == mask.get() ? Rgba{0, 0, 0, 0} : kFill;
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 10; ++i) {
                const auto [fx, fy] = row.from(i, j);
                EXPECT_EQ(PixelAt(*result, i, j), fx < 0 ? fill : PixelAt(*row.image, fx, fy))
                    << i << ", " << j;
            }
    }
}

// The source pixel that a quarter turn about (cx, cy) puts on canvas pixel (px, py), or
// (-1, -1) when none does.
std::pair<int, int> TurnedFrom(int kind, double cx, double cy, int px, int py, int w, int h)
{
    // The turn is undone at the pixel's centre. For kind 0 about (2, 2) the centre (0.5, 0.5) of
    // canvas pixel (0, 0) comes from (0.5, 3.5), which is source pixel (0, 3): the bottom left
    // corner moves to the top left.
    const double qx = px + 0.5, qy = py + 0.5;
    double x = qx, y = qy;
    if (kind == 0) {
        x = cx - cy + qy;
        y = cx + cy - qx;
    } else if (kind == 1) {
        x = 2 * cx - qx;
        y = 2 * cy - qy;
    } else {
        x = cx + cy - qy;
        y = cy - cx + qx;
    }
    // A plain cast would round -0.5 to 0 and accept a point just outside the source; floor gives
    // -1, which is rejected.
    const int sx = static_cast<int>(std::floor(x)), sy = static_cast<int>(std::floor(y));
    return sx >= 0 && sy >= 0 && sx < w && sy < h ? std::pair{sx, sy} : std::pair{-1, -1};
}

TEST_F(TransformPlaceTest, QuarterTurnsCopyEveryPixelToItsPlace)
{
    // Unclipped, the result takes the turned size: 100 x 50 about (50, 25) covers x 25 to 75 and y
    // -25 to 75. Clipped, it keeps the source rectangle. The 6 x 4 image turned about (3, 2) then
    // covers columns 1 to 4, so columns 0 and 5 are fill, and the rows beyond 0 to 3 are cut.
    const struct {
        const char* name;
        int w, h, kind;
        double cx, cy;
        bool clip;
        int x, y, rw, rh;
    } rows[] = {
        {"a square about its centre, clipped, 90", 4, 4, 0, 2, 2, true, 0, 0, 4, 4},
        {"a square about its centre, clipped, 180", 4, 4, 1, 2, 2, true, 0, 0, 4, 4},
        {"a square about its centre, clipped, 270", 4, 4, 2, 2, 2, true, 0, 0, 4, 4},
        {"100 x 50 turns to 50 x 100", 100, 50, 0, 50, 25, false, 25, -25, 50, 100},
        {"270 unclipped", 6, 4, 2, 3, 2, false, 1, -1, 4, 6},
        {"a wide image, clipped, 90", 6, 4, 0, 3, 2, true, 0, 0, 6, 4},
        {"a wide image, clipped, 270", 6, 4, 2, 3, 2, true, 0, 0, 6, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ImagePtr source = MakeColourImage(row.w, row.h, true, [](int x, int y) {
            return Rgba{x % 256, y % 256, (x + y) % 256, 255};
        });
        int x, y;
        const ImagePtr result(image_rotate_quarter(source.get(), source.get(), 0, 0, row.kind,
                                                   row.cx, row.cy, row.clip, &x, &y));
        ASSERT_TRUE(result);
        EXPECT_EQ(x, row.x);
        EXPECT_EQ(y, row.y);
        ASSERT_EQ(result->GetWidth(), row.rw);
        ASSERT_EQ(result->GetHeight(), row.rh);
        // Mismatches are counted and checked once, as the largest row would otherwise report up to
        // 5000 separate failures.
        int wrong = 0;
        for (int j = 0; j < row.rh; ++j)
            for (int i = 0; i < row.rw; ++i) {
                // The source sits at (0, 0), so its pixel positions are canvas positions too; only
                // the result's own offset has to be added.
                const auto [fx, fy] = TurnedFrom(row.kind, row.cx, row.cy, x + i, y + j, row.w, row.h);
                const Rgba expected = fx < 0 ? kFill : PixelAt(*source, fx, fy);
                wrong += PixelAt(*result, i, j) != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TransformPlaceTest, CanvasResizeFillsByKind)
{
    const BYTE given[4] = {1, 2, 3, 4};
    const struct {
        const char* name;
        bool channel, alpha;
        const BYTE* fill;
        Rgba expected;
    } rows[] = {
        {"colour without alpha takes the background colour", false, false, nullptr, {50, 100, 200, 255}},
        {"colour with alpha is transparent black", false, true, nullptr, {0, 0, 0, 0}},
        {"a channel is 0", true, false, nullptr, {0, 0, 0, 0}},
        {"a given fill", false, true, given, {1, 2, 3, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ImagePtr image = row.channel ? MakeChannelImage(4, 4, [](int x, int y) { return 10 * x + y; })
                                     : MakeColourImage(4, 4, row.alpha, ByColumn);
        // The resize changes the image in place, so the old pixels are kept here for comparison.
        const ImagePtr before = std::make_unique<CDibImage>(*image, TRUE);
        image->SetOffset(row.channel ? 0 : 2, row.channel ? 0 : 3);
        // The old 4 x 4 pixels go to (1, 1) in the new 6 x 5 area. To keep them still on the
        // canvas, the offset of a colour image drops by the same amount, from (2, 3) to (1, 2). A
        // channel stays at 0.
        ASSERT_TRUE(transform_resize_canvas(image.get(), 6, 5, 1, 1, FALSE, 0, row.fill));
        ASSERT_EQ(image->GetWidth(), 6);
        ASSERT_EQ(image->GetHeight(), 5);
        int x, y;
        image->GetOffset(x, y);
        EXPECT_EQ(x, row.channel ? 0 : 1);
        EXPECT_EQ(y, row.channel ? 0 : 2);
        EXPECT_EQ(PixelAt(*image, 0, 0), row.expected);
        EXPECT_EQ(PixelAt(*image, 5, 4), row.expected);
        EXPECT_EQ(PixelAt(*image, 1, 1), PixelAt(*before, 0, 0));
        EXPECT_EQ(PixelAt(*image, 4, 4), PixelAt(*before, 3, 3));
    }
}

// A document of 10 x 10 with one 6 x 4 image layer at (1, 2) whose pixels all differ.
class PlacementTest : public TransformPlaceTest {
protected:
    void SetUp() override
    {
        // This override hides the base version, so it must be called by hand or the background
        // colour would not be set. TearDown is inherited as it is.
        TransformPlaceTest::SetUp();
        doc.SetCanvasSize(10, 10);
        doc.SetSelection(CChannel::NewSelection(10, 10, &doc));
        layer = new CSprite;
        layer->m_pImage = MakeColourImage(6, 4, true, ByColumn).release();
        layer->AttachImageAtView(nullptr, nullptr);
        layer->SetImageOffset(1, 2);
        layer->SetName("Layer");
        doc.AddLayer(layer, -1, FALSE, FALSE);
    }

    CImageDoc doc;
    CSprite* layer = nullptr;
};

TEST_F(PlacementTest, CanvasResizeToTheSameSizeOrOffTheImageChangesNothing)
{
    CDibImage* image = layer->GetImage();
    const auto pixels = AllPixels(*image);
    const std::size_t steps = doc.GetUndoArray().size();
    EXPECT_TRUE(transform_resize_canvas(image, 6, 4, 0, 0, TRUE, kUndoName, nullptr));
    // The old image would start at column 20 of a 3 x 3 area, so nothing of it would remain and
    // the resize is refused. In the next call it would cover -6 to 0 and -4 to 0, which only
    // touches the corner. The undo list must not grow in either case.
    EXPECT_FALSE(transform_resize_canvas(image, 3, 3, 20, 0, TRUE, kUndoName, nullptr));
    EXPECT_FALSE(transform_resize_canvas(image, 3, 3, -6, -4, TRUE, kUndoName, nullptr));
    EXPECT_EQ(doc.GetUndoArray().size(), steps);
    EXPECT_EQ(AllPixels(*image), pixels);
    int x, y;
    image->GetOffset(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
}

TEST_F(PlacementTest, InPlaceResultUndoesExactly)
{
    CDibImage* image = layer->GetImage();
    const auto pixels = AllPixels(*image);
    CDibImage* result = MakeColourImage(3, 5, true, [](int, int) { return Rgba{1, 2, 3, 4}; }).release();
    // The result is handed over and not used again by the test. Pasting in place gives back the
    // same image object, now with the new size, pixels and offset.
    EXPECT_EQ(transform_paste_result(image, result, 4, 0, FALSE, kUndoName), image);
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 5);
    EXPECT_EQ(PixelAt(*image, 2, 4), (Rgba{1, 2, 3, 4}));
    int x, y;
    image->GetOffset(x, y);
    EXPECT_EQ(x, 4);

    doc.UndoLast(TRUE, TRUE, nullptr);
    // The image is fetched again so that the checks do not rely on the old pointer outlasting the
    // undo.
    image = layer->GetImage();
    EXPECT_EQ(image->GetWidth(), 6);
    EXPECT_EQ(image->GetHeight(), 4);
    image->GetOffset(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
    EXPECT_EQ(AllPixels(*image), pixels);
}

TEST_F(PlacementTest, ReplacedLayerPixelsStaleItsPreviewsAndAFloatingOutline)
{
    CDibImage* image = layer->GetImage();
    // The flag is set by hand, so that finding it cleared shows that the paste did it.
    image->m_bPreviewCacheValid = TRUE;
    CDibImage* result = MakeColourImage(3, 5, true, [](int, int) { return Rgba{1, 2, 3, 4}; }).release();
    transform_paste_result(image, result, 4, 0, FALSE, kUndoName);
    EXPECT_FALSE(image->m_bPreviewCacheValid);

    CDibImage* floating =
        transform_paste_result(image, MakeColourImage(2, 2, true, [](int, int) {
                                          return Rgba{9, 9, 9, 255};
                                      }).release(),
                               0, 0, TRUE, kUndoName);
    CSprite* floater = floating->GetOwnerLayer();
    ASSERT_NE(floater, nullptr);
    ASSERT_TRUE(floater->IsFloating());
    int count = 0;
    // Asking for the outline makes it valid. Without this the final check would pass even if
    // replacing the pixels did not touch it.
    floater->GetFloatingOutline(&count);
    ASSERT_TRUE(floater->IsOutlineValid());
    transform_replace_pixels(floating, FALSE, 0,
                             MakeColourImage(3, 3, true, [](int, int) {
                                 return Rgba{5, 5, 5, 255};
                             }).release());
    EXPECT_FALSE(floater->IsOutlineValid());
}

TEST_F(PlacementTest, FloatingResultBecomesTheFloatingLayer)
{
    CDibImage* image = layer->GetImage();
    const auto pixels = AllPixels(*image);
    // Counted before the paste, so it serves both the check for one extra layer and the check that
    // undoing removes it.
    const int layers = doc.GetLayerList().GetCount();
    CDibImage* result = MakeColourImage(2, 2, true, [](int, int) { return Rgba{9, 8, 7, 255}; }).release();
    CDibImage* placed = transform_paste_result(image, result, 5, 6, TRUE, kUndoName);
    CSprite* floating = doc.GetFloatingLayer();
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(placed, floating->GetImage());
    EXPECT_EQ(floating->GetName(), kTransformFloatingLayerName);
    EXPECT_EQ(floating->GetOpacity(), 100);
    // The new layer remembers the image it was made from, while the returned image is the floating
    // layer's own.
    EXPECT_EQ(floating->GetFloatTarget(), image);
    int x, y;
    placed->GetOffset(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    EXPECT_EQ(PixelAt(*placed, 1, 1), (Rgba{9, 8, 7, 255}));
    EXPECT_EQ(doc.GetLayerList().GetCount(), layers + 1);

    // Everything is undone, however many steps the paste took. The layer from SetUp survives this,
    // as the layer count must return to its earlier value and its pixels are read afterwards.
    while (doc.CanUndo())
        doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(doc.GetFloatingLayer(), nullptr);
    EXPECT_EQ(doc.GetLayerList().GetCount(), layers);
    EXPECT_EQ(AllPixels(*layer->GetImage()), pixels);
}

// Colour images give the same kind with or without an alpha plane, while a single-channel image
// gives another. No fill is involved, so this needs no fixture.
TEST(FloatingLayerKind, KindWithAlphaOfTheTarget)
{
    const ImagePtr colour = MakeColourImage(1, 1, false, ByColumn);
    const ImagePtr alpha = MakeColourImage(1, 1, true, ByColumn);
    const ImagePtr grey = MakeChannelImage(1, 1, [](int, int) { return 0; });
    EXPECT_EQ(floating_layer_kind(colour.get()), 1);
    EXPECT_EQ(floating_layer_kind(alpha.get()), 1);
    EXPECT_EQ(floating_layer_kind(grey.get()), 3);
}

} // namespace
