/*
 * Merges and flattens small layer stacks with known pixels and checks the rectangle, alpha,
 * colours, names and stack order that come out. The fixture tests share a three-layer document,
 * with the global background set to blue so that filled areas stand out from the grey layers. The
 * later test builds two equal documents, merges one with an undo step and one without, and
 * compares the results byte for byte. Layer lists run from top to bottom, and the layers in them
 * must not be used after a merge without undo.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/MergeLayers.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "platform/global_memory.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

using Names = std::vector<std::string>;

// A 4 x 2 canvas: "Top" (grey 200, 2 x 2 at (3, 0), half off the canvas) over "Low" (grey
// 100, 2 x 2 at (0, 0)) over "Base" (grey 50, the canvas), all opaque with alpha planes.
class MergeLayersTest : public ::testing::Test {
protected:
    // The bounds table also calls this by hand after replacing doc, so it has to set every layer
    // pointer again. Layers go in from the bottom up because Add inserts at index 0, the top of
    // the stack.
    void SetUp() override
    {
        g_backgroundColor = RGB(0, 0, 255);
        doc->SetCanvasSize(4, 2);
        doc->SetSelection(CChannel::NewSelection(4, 2, doc.get()));
        base = Add("Base", 4, 2, 50, 0);
        low = Add("Low", 2, 2, 100, 0);
        top = Add("Top", 2, 2, 200, 3);
    }
    void TearDown() override { g_backgroundColor = savedBackground; }

    CSprite* Add(const std::string& name, int w, int h, BYTE grey, int x)
    {
        CSprite* layer = NewImageLayer(name, w, h, grey, x, 0);
        layer->GetImage()->CreateAlpha(255);
        doc->AddLayer(layer, 0, FALSE, FALSE);
        return layer;
    }

    std::unique_ptr<CImageDoc> doc = std::make_unique<CImageDoc>();
    CSprite* base = nullptr;
    CSprite* low = nullptr;
    CSprite* top = nullptr;
    // Initialised when the fixture is constructed, before SetUp changes the global, so a second
    // SetUp call within a test can't overwrite it with blue.
    COLORREF savedBackground = g_backgroundColor;
};

// Low covers columns 0 and 1, Top columns 3 and 4, so column 2 is a gap and column 4 lies off the
// canvas. Mode 0 keeps the union, mode 1 cuts it at the canvas, and mode 2 keeps Low's rectangle,
// which loses Top entirely. Modes 3 and 4 give a canvas-sized result without alpha, so the gap
// turns blue. Mode 3 also takes Base out of the stack, while mode 4 keeps it above the result.
TEST_F(MergeLayersTest, BoundsModesAsATable)
{
    const COLORREF blue = RGB(0, 0, 255);
    struct Case {
        int mode;
        RECT rect;
        bool alpha;
        Names stack;
        // Colours of the result's pixel row 0, from its left edge.
        std::vector<COLORREF> row;
    } cases[] = {
        {0, {0, 0, 5, 2}, true, {"Low", "Base"},
         {RGB(100, 100, 100), RGB(100, 100, 100), 0, RGB(200, 200, 200), RGB(200, 200, 200)}},
        {1, {0, 0, 4, 2}, true, {"Low", "Base"},
         {RGB(100, 100, 100), RGB(100, 100, 100), 0, RGB(200, 200, 200)}},
        {2, {0, 0, 2, 2}, true, {"Low", "Base"}, {RGB(100, 100, 100), RGB(100, 100, 100)}},
        {3, {0, 0, 4, 2}, false, {"Low"},
         {RGB(100, 100, 100), RGB(100, 100, 100), blue, RGB(200, 200, 200)}},
        {4, {0, 0, 4, 2}, false, {"Base", "Low"},
         {RGB(100, 100, 100), RGB(100, 100, 100), blue, RGB(200, 200, 200)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The first case uses the document the framework's SetUp call built. For the others SetUp
        // must follow the assignment, because it fills whatever doc points to.
        if (&c != cases) {
            doc = std::make_unique<CImageDoc>();
            SetUp();
        }
        const Names before = StackNames(doc->GetLayerList());
        std::vector<CSprite*> list = {top, low};
        CSprite* merged = MergeLayers(&list, c.mode, TRUE);
        ASSERT_NE(merged, nullptr);
        EXPECT_TRUE(list.empty());
        RECT r;
        merged->GetRect(&r);
        EXPECT_EQ(r.left, c.rect.left);
        EXPECT_EQ(r.right, c.rect.right);
        EXPECT_EQ(r.bottom, c.rect.bottom);
        EXPECT_EQ(merged->HasAlpha(), c.alpha);
        EXPECT_EQ(StackNames(doc->GetLayerList()), c.stack);
        for (size_t x = 0; x < c.row.size(); ++x) {
            // In a result with alpha, 0 in the table marks a transparent pixel, not black: its
            // alpha must be 0 and its colour isn't compared.
            const bool empty = c.alpha && c.row[x] == 0;
            if (c.alpha)
                EXPECT_EQ(merged->GetImage()->GetAlpha(static_cast<int>(x), 1), empty ? 0 : 255)
                    << x;
            if (!empty)
                EXPECT_EQ(merged->GetImage()->GetPixelValue(static_cast<int>(x), 1), c.row[x])
                    << x;
        }
        EXPECT_EQ(doc->GetUndoName(), "Merge");
        doc->OnEditUndo();
        EXPECT_EQ(StackNames(doc->GetLayerList()), before) << "one step undoes the merge";
    }
}

// Mode 5 is one past the last mode in the table above. The refused call still empties the caller's
// list, and a nesting of 0 shows that it leaves no undo group open.
TEST_F(MergeLayersTest, UnknownModeOrEmptyListMergesNothing)
{
    std::vector<CSprite*> list = {top, low};
    EXPECT_EQ(MergeLayers(&list, 5, TRUE), nullptr);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(StackNames(doc->GetLayerList()), (Names{"Top", "Low", "Base"}));
    EXPECT_EQ(doc->GetUndoGroupNesting(), 0);
}

// Top moves from column 3 to 0 so that both layers cover the same pixels. The product is 20000 /
// 255 = 78, with 1 allowed for rounding; using Screen for Top would give about 222. Reading low
// afterwards works only because a merge with undo keeps the merged layers.
TEST_F(MergeLayersTest, MultiplyDownOntoScreenAndDissolveKept)
{
    top->StoreBlendMode(LAYER_MODE_MULTIPLY);
    low->StoreBlendMode(LAYER_MODE_SCREEN);
    top->MoveTo(0, 0);
    std::vector<CSprite*> list = {top, low};
    CSprite* merged = MergeLayers(&list, 0, TRUE);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetName(), "Low");
    EXPECT_EQ(low->GetBlendMode(), LAYER_MODE_SCREEN) << "kept for undo";
    // 100 as Normal into the transparent base, then 200 multiplied: 100 * 200 / 255.
    const int value = GetRValue(merged->GetImage()->GetPixelValue(0, 0));
    EXPECT_NEAR(value, 100 * 200 / 255, 1);
    EXPECT_EQ(merged->GetImage()->GetAlpha(0, 0), 255);
}

// The hide-all mask keeps Low out of the result even while switched off, so the overlap shows
// Base's 50 and not Low's 100. No undo is recorded, so only the returned layer may be used after
// the merge.
TEST_F(MergeLayersTest, DisabledMaskStillApplies)
{
    low->AttachMask(low->CreateMaskChannel(MASK_FILL_HIDE_ALL, FALSE));
    low->StoreMaskEnabled(FALSE);
    std::vector<CSprite*> list = {low, base};
    CSprite* merged = MergeLayers(&list, 0, FALSE);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetImage()->GetPixelValue(0, 0), RGB(50, 50, 50));
}

TEST_F(MergeLayersTest, FlattenRemovesHiddenLayers)
{
    low->GetImage()->SetVisible(FALSE);
    CSprite* flat = doc->FlattenImage();
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(StackNames(doc->GetLayerList()), (Names{"Base"}));
    EXPECT_FALSE(flat->HasAlpha());
    EXPECT_EQ(flat->GetImage()->GetPixelValue(3, 0), RGB(200, 200, 200));
    EXPECT_EQ(flat->GetImage()->GetPixelValue(1, 0), RGB(50, 50, 50));
}

// One visible layer still has to be composited, since the result must span the canvas without
// alpha. Low is 2 pixels wide and the result 4, so (3, 1), which Low doesn't reach, takes the blue
// background.
TEST_F(MergeLayersTest, FlattenOneVisibleLayerOntoTheBackground)
{
    base->GetImage()->SetVisible(FALSE);
    top->GetImage()->SetVisible(FALSE);
    CSprite* flat = doc->FlattenImage();
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(StackNames(doc->GetLayerList()), (Names{"_"}));
    EXPECT_EQ(flat->GetWidth(), 4);
    EXPECT_FALSE(flat->HasAlpha());
    EXPECT_EQ(flat->GetImage()->GetPixelValue(0, 0), RGB(100, 100, 100));
    EXPECT_EQ(flat->GetImage()->GetPixelValue(3, 1), RGB(0, 0, 255));
}

// Null is a regular outcome here and doesn't mean the document was left alone: all three layers
// are gone.
TEST_F(MergeLayersTest, FlattenWithNothingVisibleRemovesEveryLayer)
{
    for (CSprite* layer : {base, low, top})
        layer->GetImage()->SetVisible(FALSE);
    EXPECT_EQ(doc->FlattenImage(), nullptr);
    EXPECT_EQ(doc->GetLayerList().GetCount(), 0);
}

// Low and Top are hidden so that Base is the only visible layer once the piece is anchored. The
// count of 3 shows that MergeVisible keeps hidden layers, which FlattenImage removes.
TEST_F(MergeLayersTest, MergeVisibleAnchorsAFloatingLayerFirst)
{
    low->GetImage()->SetVisible(FALSE);
    top->GetImage()->SetVisible(FALSE);
    CChannel* selection = doc->GetSelection();
    selection->GetImage()->SetPixel(1, 1, 255);
    selection->InvalidateBounds();
    ASSERT_NE(doc->FloatSelection(base->GetImage(), 0, 0, TRUE), nullptr);
    EXPECT_EQ(doc->MergeVisible(0, TRUE), base) << "anchored, one visible layer: nothing merged";
    EXPECT_EQ(doc->GetFloatingLayer(), nullptr);
    EXPECT_EQ(doc->GetLayerList().GetCount(), 3);
}

// Alpha of a layer in TwoLayerDoc.
enum class LayerAlpha { Varied, None, Opaque, OpaqueButOne };

// Two layers of varied colours on a 7 x 5 canvas (rows of 21 bytes, so the DIB rows carry
// padding): "Low" over the canvas and "Up", 5 x 4 at (upX, 1), or over the whole canvas when
// `upCovers`.
struct TwoLayerDoc {
    TwoLayerDoc(LayerAlpha lowAlpha, int upX, int upMode, int lowOpacity, bool upMask,
                bool upCovers = false, LayerAlpha upAlpha = LayerAlpha::Varied)
    {
        doc.SetCanvasSize(7, 5);
        low = NewImageLayer("Low", 7, 5, 0);
        up = upCovers ? NewImageLayer("Up", 7, 5, 0) : NewImageLayer("Up", 5, 4, 0, upX, 1);
        for (CSprite* layer : {low, up}) {
            CDibImage* image = layer->GetImage();
            const LayerAlpha alpha = layer == up ? upAlpha : lowAlpha;
            if (alpha != LayerAlpha::None)
                image->CreateAlpha(255);
            for (int y = 0; y < image->GetHeight(); ++y)
                for (int x = 0; x < image->GetWidth(); ++x) {
                    // The offset of 50 gives Up other colours than Low at equal coordinates. Pixel
                    // (1, 0) has k = 37 and RGB(37, 111, 3) in Low, but k = 87 and RGB(87, 5, 97)
                    // in Up. Its varied alpha is 185 in Low and 179 in Up.
                    const int k = x * 37 + y * 91 + (layer == up ? 50 : 0);
                    image->SetPixelRGB(x, y, RGB(k % 256, k * 3 % 256, k * 7 % 256));
                    if (alpha == LayerAlpha::Varied)
                        image->SetAlpha(x, y, BYTE((x + y) % 3 == 0 ? 0 : k * 5 % 256));
                }
            if (alpha == LayerAlpha::OpaqueButOne)
                image->SetAlpha(4, 3, 100);
            doc.AddLayer(layer, 0, FALSE, FALSE);
        }
        low->StoreOpacity(lowOpacity);
        up->StoreBlendMode(upMode);
        if (upMask)
            up->AttachMask(up->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE));
    }
    CImageDoc doc;
    CSprite* low = nullptr;
    CSprite* up = nullptr;
};

// Every byte of the DIB, header and row padding included, then the alpha plane.
std::vector<BYTE> ImageBytes(const CDibImage& image)
{
    // The bytes are copied while the block is locked, since the pointer is good only until
    // GlobalUnlock. Alpha isn't in this block and is appended pixel by pixel.
    const auto* block = static_cast<const BYTE*>(GlobalLock(image.GetHandle()));
    std::vector<BYTE> bytes(block, block + GlobalSize(image.GetHandle()));
    GlobalUnlock(image.GetHandle());
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            bytes.push_back(image.GetAlpha(x, y));
    return bytes;
}

TEST(MergeLayersWithoutUndo, GivesTheSameLayerAsAMergeThatKeepsTheLayersForUndo)
{
    // A merge that records no undo frees the layers it merged, so it may build on the
    // bottom layer's own pixels; the result must be the one a recorded merge composites.
    struct Case {
        LayerAlpha lowAlpha;
        int upX, upMode, lowOpacity;
        bool upMask;
        int bounds;
        bool upCovers = false;
        LayerAlpha upAlpha = LayerAlpha::Varied;
        int lowMode = LAYER_MODE_NORMAL;
    };
    constexpr LayerAlpha varied = LayerAlpha::Varied, none = LayerAlpha::None,
                         opaque = LayerAlpha::Opaque, opaqueButOne = LayerAlpha::OpaqueButOne;
    // Where Up covers the canvas, the last three rows each take away one condition for hiding Low:
    // one pixel has alpha 100, the mode is Multiply, or a mask is attached. The last three
    // flattened rows do the same to Low: opacity 60, one pixel of alpha 100, or Multiply as its
    // own mode.
    const Case cases[] = {
        {varied, 1, LAYER_MODE_NORMAL, 100, false, MERGE_BOUNDS_UNION},
        {varied, 1, LAYER_MODE_VALUE, 100, true, MERGE_BOUNDS_UNION},
        {none, 1, LAYER_MODE_OVERLAY, 100, true, MERGE_BOUNDS_BOTTOM},
        {varied, 3, LAYER_MODE_NORMAL, 100, false, MERGE_BOUNDS_UNION}, // Up sticks out
        {varied, 3, LAYER_MODE_GRAIN_MERGE, 100, false, MERGE_BOUNDS_BOTTOM},
        {varied, 1, LAYER_MODE_NORMAL, 60, false, MERGE_BOUNDS_UNION},
        {varied, 1, LAYER_MODE_SCREEN, 100, false, MERGE_BOUNDS_FLATTEN},
        // Up over the whole canvas: opaque in Normal mode it hides Low.
        {varied, 0, LAYER_MODE_NORMAL, 100, false, MERGE_BOUNDS_UNION, true, opaque},
        {varied, 0, LAYER_MODE_NORMAL, 60, false, MERGE_BOUNDS_UNION, true, none},
        {varied, 0, LAYER_MODE_NORMAL, 100, false, MERGE_BOUNDS_UNION, true, opaqueButOne},
        {varied, 0, LAYER_MODE_MULTIPLY, 100, false, MERGE_BOUNDS_UNION, true, opaque},
        {varied, 0, LAYER_MODE_NORMAL, 100, true, MERGE_BOUNDS_UNION, true, opaque},
        // Flattened: an opaque Low at full strength is the filled canvas's pixels.
        {none, 1, LAYER_MODE_SCREEN, 100, false, MERGE_BOUNDS_FLATTEN_BELOW},
        {opaque, 3, LAYER_MODE_NORMAL, 100, true, MERGE_BOUNDS_FLATTEN},
        {opaque, 1, LAYER_MODE_MULTIPLY, 100, false, MERGE_BOUNDS_FLATTEN_BELOW, false, none},
        {opaque, 1, LAYER_MODE_NORMAL, 60, false, MERGE_BOUNDS_FLATTEN_BELOW},
        {opaqueButOne, 1, LAYER_MODE_NORMAL, 100, false, MERGE_BOUNDS_FLATTEN_BELOW},
        {opaque, 1, LAYER_MODE_NORMAL, 100, false, MERGE_BOUNDS_FLATTEN_BELOW, false, varied,
         LAYER_MODE_MULTIPLY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.lowAlpha) << " " << c.upX << " " << c.upMode << " "
                                        << c.lowOpacity << " " << c.upMask << " " << c.bounds << " "
                                        << c.upCovers << " " << int(c.upAlpha) << " " << c.lowMode);
        // Both documents start with identical pixels and settings, so a difference in the results
        // can come only from the undo flag.
        TwoLayerDoc recorded(c.lowAlpha, c.upX, c.upMode, c.lowOpacity, c.upMask, c.upCovers,
                             c.upAlpha);
        TwoLayerDoc freed(c.lowAlpha, c.upX, c.upMode, c.lowOpacity, c.upMask, c.upCovers,
                          c.upAlpha);
        for (const TwoLayerDoc* d : {&recorded, &freed})
            d->low->StoreBlendMode(c.lowMode);
        std::vector<CSprite*> recordedList{recorded.up, recorded.low};
        std::vector<CSprite*> freedList{freed.up, freed.low};
        CSprite* expected = MergeLayers(&recordedList, c.bounds, TRUE);
        CSprite* merged = MergeLayers(&freedList, c.bounds, FALSE);
        ASSERT_NE(expected, nullptr);
        ASSERT_NE(merged, nullptr);
        RECT expectedRect, rect;
        expected->GetRect(&expectedRect);
        merged->GetRect(&rect);
        EXPECT_EQ(std::vector({rect.left, rect.top, rect.right, rect.bottom}),
                  std::vector({expectedRect.left, expectedRect.top, expectedRect.right,
                               expectedRect.bottom}));
        EXPECT_EQ(merged->GetName(), expected->GetName());
        EXPECT_EQ(merged->GetOpacity(), expected->GetOpacity());
        EXPECT_EQ(merged->GetImage()->GetPalette() != nullptr,
                  expected->GetImage()->GetPalette() != nullptr);
        // Header and row padding count too, so a merge that reuses Low's buffer must leave the
        // same filler bytes as one that composites into a new image.
        EXPECT_EQ(ImageBytes(*merged->GetImage()), ImageBytes(*expected->GetImage()));
        EXPECT_EQ(StackNames(freed.doc.GetLayerList()), StackNames(recorded.doc.GetLayerList()));
    }
}

} // namespace
