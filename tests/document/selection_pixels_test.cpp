/*
 * Checks the operations that read or change pixels through the selection: pasting back, filling,
 * clearing, copying and cutting, together with the rectangles and menu commands they rest on. Most
 * tests put a layer at x = 100 on a wider canvas, so canvas and image coordinates differ and a
 * mix-up shows as a shift of 100 columns. The larger tests run the operation on one layer, build
 * the expected result on an identical second layer by another route, and compare every pixel and
 * alpha value. Undo is checked by the records added and by the pixels it brings back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LocalClipboard.h"
#include "document/Sprite.h"
#include "document/image_apply_region.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"
#include "res/channel_strings.h"
#include "res/command_ids.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

// Sets the global foreground to red and the background to blue and puts the earlier colours back
// afterwards, since other tests share these globals. The selection channel covers the canvas but
// starts with nothing selected, which the operations treat as having no selection.
class SelectionPixelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedColours[0] = g_foregroundColor;
        savedColours[1] = g_backgroundColor;
        g_foregroundColor = RGB(255, 0, 0);
        g_backgroundColor = RGB(0, 0, 255);
        doc.SetCanvasSize(250, 2);
        doc.SetSelection(CChannel::NewSelection(250, 2, &doc));
    }
    void TearDown() override
    {
        g_foregroundColor = savedColours[0];
        g_backgroundColor = savedColours[1];
    }

    // A 150 x 2 grey layer at (100, 0) on the 250 x 2 canvas.
    CSprite* AddOffsetLayer(BYTE grey)
    {
        return doc.AddLayer(NewImageLayer("Layer", 150, 2, grey, 100, 0), -1, FALSE, FALSE);
    }

    // Selects both rows of the given canvas columns, adding to what is selected already. For the
    // layer at x = 100, Select(150, 50) means image columns 50 to 99.
    void Select(int x, int width)
    {
        doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, x, 0, width, 2);
    }

    // The image columns whose pixels differ from `grey` on row 1.
    static std::vector<int> ChangedColumns(const CDibImage& image, BYTE grey)
    {
        std::vector<int> columns;
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetPixelValue(x, 1) != static_cast<LONG>(RGB(grey, grey, grey)))
                columns.push_back(x);
        return columns;
    }

    // Every pixel's colour with its alpha in the top byte.
    static std::vector<LONG> AllValues(const CDibImage& image)
    {
        std::vector<LONG> values;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                values.push_back(image.GetPixelValue(x, y) |
                                 (image.HasAlpha() ? LONG(image.GetAlpha(x, y)) << 24 : 0));
        return values;
    }

    static std::vector<LONG> Edges(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

    static std::vector<int> Range(int from, int to)
    {
        std::vector<int> values;
        for (int i = from; i < to; ++i)
            values.push_back(i);
        return values;
    }

    // The palettes and the undo level come before the document, so they exist when it is built and
    // outlast it.
    COLORREF savedColours[2] = {};
    PaletteSet palettes;
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
};

TEST_F(SelectionPixelsTest, PasteBackChangesOnlySelectedColumnsOfAnOffsetLayer)
{
    CSprite* layer = AddOffsetLayer(0x20);
    Select(150, 50);
    std::unique_ptr<CDibImage> processed(NewGreyImage(150, 2, 0xE0));
    // The rectangle is in image pixels and covers the whole layer; the selection alone narrows the
    // change to columns 50 to 99.
    doc.PasteBackThroughSelection(processed.get(), 0, 0, 150, 2, IDS_UNDO_FILL);

    EXPECT_EQ(ChangedColumns(*layer->GetImage(), 0x20), Range(50, 100));
    EXPECT_EQ(layer->GetImage()->GetPixelValue(50, 0), static_cast<LONG>(RGB(0xE0, 0xE0, 0xE0)));
    EXPECT_EQ(doc.GetUndoName(), "Fill");
    // Undo has to restore the columns, and not just drop the record.
    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_TRUE(ChangedColumns(*layer->GetImage(), 0x20).empty());
}

TEST_F(SelectionPixelsTest, PasteBackWithoutSelectionCoversTheRectangle)
{
    CSprite* layer = AddOffsetLayer(0x20);
    std::unique_ptr<CDibImage> processed(NewGreyImage(40, 2, 0xE0));
    // A rectangle reaching past the left edge reads the processed copy from further in.
    processed->SetPixel(10, 1, RGB(1, 2, 3));
    // Columns -10 to 29 are asked for and 0 to 29 exist, so column 10 of the processed image lands
    // on column 0 of the layer. The last argument, 0, names no undo step, and none is recorded.
    doc.PasteBackThroughSelection(processed.get(), -10, 0, 40, 2, 0);
    EXPECT_EQ(ChangedColumns(*layer->GetImage(), 0x20), Range(0, 30));
    EXPECT_EQ(layer->GetImage()->GetPixelValue(0, 1), static_cast<LONG>(RGB(1, 2, 3)));
    EXPECT_TRUE(doc.GetUndoArray().empty());
}

TEST_F(SelectionPixelsTest, PasteBackOfAGreyImageChangesNothing)
{
    CSprite* layer = AddOffsetLayer(0x20);
    auto grey = std::make_unique<CDibImage>();
    // An 8-bit image does not match the colour layer. The call leaves both the pixels and the undo
    // list alone, even though an undo name is given.
    ASSERT_TRUE(grey->CreateGrayDIB(150, 2));
    doc.PasteBackThroughSelection(grey.get(), 0, 0, 150, 2, IDS_UNDO_FILL);
    EXPECT_TRUE(ChangedColumns(*layer->GetImage(), 0x20).empty());
    EXPECT_TRUE(doc.GetUndoArray().empty());
}

// One fill and its outcome. When the result is FALSE the selected value is not used, as the pixel
// must then keep what it had.
struct FillCase {
    const char* name;
    bool channel; // fill the 8-bit image of an alpha channel instead of the layer
    int fillType;
    BOOL result;
    LONG selected; // the value at a selected pixel afterwards
};

class FillSelectionTest : public SelectionPixelsTest,
                          public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillSelectionTest, FillsOnlyTheSelectedPart)
{
    const FillCase& c = GetParam();
    CSprite* layer = AddOffsetLayer(0x20);
    CChannel* channel = doc.AddChannel(CChannel::NewChannel(250, 2, "Alpha", 50, nullptr, &doc));
    Select(150, 50);
    // Counted after the setup, so only records made by the fill enter the difference.
    const std::size_t steps = doc.GetUndoArray().size();
    CDibImage* image = c.channel ? channel->GetImage() : layer->GetImage();
    // Both positions are canvas column 160, inside the selected 150 to 199: the channel starts at
    // the canvas edge, the layer 100 pixels further right.
    const int x = c.channel ? 160 : 60;
    const LONG before = image->GetPixelValue(0, 0);
    const LONG untouched = image->GetPixelValue(x, 0);

    // The pattern is passed in every case, but only type 6 takes it; type 2 fails although a
    // pattern is given.
    std::unique_ptr<CDibImage> pattern(NewGreyImage(1, 1, 0x77));
    EXPECT_EQ(doc.FillSelection(image, c.fillType, TRUE, pattern.get()), c.result);
    EXPECT_EQ(image->GetPixelValue(x, 1), c.result ? c.selected : untouched);
    EXPECT_EQ(image->GetPixelValue(0, 0), before) << "outside the selection";
    // A refused fill must not leave an undo record behind, since undoing it would appear to do
    // nothing.
    EXPECT_EQ(doc.GetUndoArray().size() - steps, c.result ? 1u : 0u);
}

// On the 8-bit channel the fill colour becomes a grey level: red turns into 76 and blue into 28. A
// transparent fill of a layer without alpha leaves black.
INSTANTIATE_TEST_SUITE_P(
    Types, FillSelectionTest,
    ::testing::Values(FillCase{"Foreground", false, 0, TRUE, RGB(255, 0, 0)},
                      FillCase{"Background", false, 1, TRUE, RGB(0, 0, 255)},
                      FillCase{"White", false, 5, TRUE, RGB(255, 255, 255)},
                      FillCase{"GivenPattern", false, 6, TRUE, RGB(0x77, 0x77, 0x77)},
                      FillCase{"TransparentOnOpaque", false, 4, TRUE, RGB(0, 0, 0)},
                      FillCase{"TypeThree", false, 3, FALSE, 0},
                      FillCase{"NoCurrentPattern", false, 2, FALSE, 0},
                      FillCase{"GreyForeground", true, 0, TRUE, 76},
                      FillCase{"GreyBackground", true, 1, TRUE, 28},
                      FillCase{"WhiteOnChannel", true, 5, TRUE, 255}),
    [](const auto& info) { return std::string(info.param.name); });

// A fill without a selection gives the bytes of the same fill through a selection of the whole
// canvas, whatever the layer's alpha, its transparency lock and the channels that may change.
struct WholeFillCase {
    const char* name;
    bool alpha;
    bool lockTransparency;
    int lockedChannel; // an edit flag turned off, or -1
    int fillType;
};

class WholeFillTest : public SelectionPixelsTest,
                      public ::testing::WithParamInterface<WholeFillCase> {
protected:
    // A 250 x 2 layer at (0, 0) of varied colours and, with `alpha`, varied alpha from 0 to 255.
    CSprite* AddVariedLayer(bool alpha)
    {
        CSprite* layer = doc.AddLayer(NewImageLayer("Layer", 250, 2, 0, 0, 0), -1, FALSE, FALSE);
        CDibImage* image = layer->GetImage();
        if (alpha)
            image->CreateAlpha(255);
        // Colours and alpha change along the row and differ between the two rows, so a pixel taken
        // from the wrong place gives a different value.
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 250; ++x) {
                image->SetPixel(x, y, RGB(x, 3 * x + y, 255 - x));
                if (alpha)
                    image->SetAlpha(x, y, BYTE(x + 5 * y));
            }
        }
        return layer;
    }
};

TEST_P(WholeFillTest, MatchesTheFillThroughAWholeSelection)
{
    const WholeFillCase& c = GetParam();
    int flags[4] = {1, 1, 1, 1};
    if (c.lockedChannel >= 0)
        flags[c.lockedChannel] = 0;
    // The flags belong to the document, so both fills below run under the same locks.
    doc.ReplaceChannelEditFlags(flags, nullptr);
    CSprite* unselected = AddVariedLayer(c.alpha);
    CSprite* selected = AddVariedLayer(c.alpha);
    for (CSprite* layer : {unselected, selected})
        layer->SetLockTransparency(c.lockTransparency ? 1 : 0, FALSE);
    const std::vector<LONG> before = AllValues(*unselected->GetImage());

    // The reference fill goes first, through a full selection. The selection is then cleared, so
    // the second fill takes the path for no selection.
    doc.GetSelection()->SelectAll(FALSE);
    ASSERT_TRUE(doc.FillSelection(selected->GetImage(), c.fillType, FALSE, nullptr));
    doc.GetSelection()->Clear(FALSE);
    // Counted between the two fills, so the reference fill cannot affect the count. The fill of
    // the unselected layer is then the newest record, the one that UndoLast takes back.
    const std::size_t steps = doc.GetUndoArray().size();
    ASSERT_TRUE(doc.FillSelection(unselected->GetImage(), c.fillType, TRUE, nullptr));

    EXPECT_EQ(AllValues(*unselected->GetImage()), AllValues(*selected->GetImage()));
    EXPECT_EQ(doc.GetUndoArray().size(), steps + 1);
    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(AllValues(*unselected->GetImage()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, WholeFillTest,
    ::testing::Values(WholeFillCase{"Opaque", false, false, -1, FILL_BACKGROUND},
                      WholeFillCase{"Alpha", true, false, -1, FILL_FOREGROUND},
                      WholeFillCase{"AlphaLocked", true, true, -1, FILL_BACKGROUND},
                      WholeFillCase{"GreenOff", true, false, 1, FILL_BACKGROUND},
                      WholeFillCase{"AlphaOff", true, false, 3, FILL_WHITE},
                      WholeFillCase{"TransparentOverAlpha", true, false, -1, FILL_TRANSPARENT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectionPixelsTest, ClearErasesToBackgroundOrTransparency)
{
    CSprite* opaque = AddOffsetLayer(0x20);
    Select(150, 50);
    EXPECT_TRUE(doc.ClearSelection(opaque->GetImage(), TRUE));
    EXPECT_EQ(ChangedColumns(*opaque->GetImage(), 0x20), Range(50, 100));
    EXPECT_EQ(opaque->GetImage()->GetPixelValue(50, 1), static_cast<LONG>(RGB(0, 0, 255)));
    EXPECT_EQ(doc.GetUndoName(), "Clear");

    // The selection is still canvas columns 150 to 199, so on this second layer column 50 is the
    // first one cleared and 49 the last one kept.
    CSprite* clear = AddOffsetLayer(0x20);
    clear->GetImage()->CreateAlpha(255);
    EXPECT_TRUE(doc.ClearSelection(clear->GetImage(), TRUE));
    EXPECT_EQ(clear->GetImage()->GetAlpha(50, 1), 0);
    EXPECT_EQ(clear->GetImage()->GetAlpha(49, 1), 255);
    // Without an image there is nothing to clear, and the call reports that by its result.
    EXPECT_FALSE(doc.ClearSelection(nullptr, TRUE));
}

// Clearing a layer with alpha takes coverage away exactly as the erase composite of an opaque
// block of the background colour over the selection's bounds: soft selection values, a layer
// offset on the canvas, its transparency lock and the channel edit flags.
TEST_F(SelectionPixelsTest, ClearOfALayerWithAlphaIsTheEraseComposite)
{
    struct Case {
        const char* name;
        int selectionFrom, selectionTo; // the soft-valued columns, none when equal
        bool lockTransparency, alphaOff;
    };
    // The layer covers canvas columns 100 to 249. In the second case columns 60 to 99 therefore
    // lie off the layer and must be clipped; in the third the selection becomes image columns 30
    // to 39.
    const Case cases[] = {
        {"no selection", 0, 0, false, false},
        {"soft selection over the layer's left edge", 60, 250, false, false},
        {"inside the layer", 130, 140, false, false},
        {"locked layer, alpha flag off", 90, 230, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own document, so flags, layers and undo records do not carry over to
        // the next.
        CImageDoc page;
        page.SetCanvasSize(250, 2);
        page.SetSelection(CChannel::NewSelection(250, 2, &page));
        int flags[4] = {1, 1, 1, c.alphaOff ? 0 : 1};
        page.ReplaceChannelEditFlags(flags, nullptr);
        CSprite* layers[2];
        // Both layers get the same pixels and alpha. The first is cleared, the second serves as
        // the expected result.
        for (CSprite*& layer : layers) {
            layer = page.AddLayer(NewImageLayer("Layer", 150, 2, 0x20, 100, 0), -1, FALSE, FALSE);
            CDibImage* image = layer->GetImage();
            image->CreateAlpha(255);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 150; ++x) {
                    image->SetPixel(x, y, RGB(x, 7 * y, 200 - x));
                    image->SetAlpha(x, y, BYTE(x * 53 + y * 101));
                }
            layer->SetLockTransparency(c.lockTransparency ? 1 : 0, FALSE);
        }
        CDibImage* mask = page.GetSelection()->GetImage();
        // An empty range leaves the mask at zero, which stands for no selection. Otherwise the
        // values vary over the whole byte range, so partly selected pixels are covered as well.
        for (int y = 0; y < 2; ++y)
            for (int x = c.selectionFrom; x < c.selectionTo; ++x)
                mask->SetPixel(x, y, DWORD((x * 29 + y * 113) % 256));
        // The mask was written pixel by pixel, past the channel's own operations, so bounds worked
        // out earlier no longer hold.
        page.GetSelection()->InvalidateBounds();

        CDibImage* cleared = layers[0]->GetImage();
        CDibImage* composited = layers[1]->GetImage();
        const std::vector<LONG> before = AllValues(*cleared);
        ASSERT_TRUE(page.ClearSelection(cleared, TRUE));
        int x1, y1, x2, y2;
        // The bounds are in image pixels and serve twice: as the size of the block and as the
        // place where it is composited.
        composited->GetSelectionBounds(&page, &x1, &y1, &x2, &y2);
        CDibImage block;
        ASSERT_TRUE(block.CreateDIB(x2 - x1, y2 - y1, 24));
        ASSERT_TRUE(block.CreateAlpha(255));
        // The same blue that SetUp makes the background colour, which the clear is expected to
        // use.
        block.FillRGB(0, 0, 255);
        PixelRegion region;
        pixel_region_attach_image(&region, &block, 0, 0, x2 - x1, y2 - y1, false);
        image_apply_region(composited, &page, &region, FALSE, 0, 255, LAYER_MODE_ERASE, x1, y1,
                           nullptr, 0);

        EXPECT_EQ(AllValues(*cleared), AllValues(*composited));
        // Guards against a test that passes because neither layer changed.
        EXPECT_NE(AllValues(*cleared), before);
        EXPECT_EQ(page.GetUndoName(), "Clear");
        // The composite was applied later but without an undo record, so the newest record is
        // still that of the clear.
        page.UndoLast(FALSE, TRUE, nullptr);
        EXPECT_EQ(AllValues(*cleared), before);
    }
}

// A colour fill or clear through a soft selection taller than the bands it is composited in
// gives the composite of one block of the whole selected part: each mode, with and without
// alpha, clears included; one undo record takes it back.
TEST_F(SelectionPixelsTest, ColourFillsInBandsMatchOneBlockOfThePart)
{
    struct Case {
        const char* name;
        bool alpha, clear;
        int opacity, mode;
    };
    // Dissolve matches only if its scatter is the same for both layers and does not start over at
    // each band. The opaque cases cover images and blocks without alpha.
    const Case cases[] = {
        {"normal", true, false, 255, LAYER_MODE_NORMAL},
        {"dissolve", true, false, 150, LAYER_MODE_DISSOLVE},
        {"multiply on an opaque layer", false, false, 200, LAYER_MODE_MULTIPLY},
        {"clear of an opaque layer", false, true, 255, LAYER_MODE_ERASE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageDoc page;
        page.SetCanvasSize(97, 203);
        page.SetSelection(CChannel::NewSelection(97, 203, &page));
        CSprite* layers[2];
        for (CSprite*& layer : layers) {
            // The layer is at (5, 2) and smaller than the canvas, so the selection has to be
            // shifted in both directions.
            layer = page.AddLayer(NewImageLayer("Layer", 90, 200, 0, 5, 2), -1, FALSE, FALSE);
            CDibImage* image = layer->GetImage();
            if (c.alpha)
                image->CreateAlpha(255);
            for (int y = 0; y < 200; ++y)
                for (int x = 0; x < 90; ++x) {
                    image->SetPixel(x, y, RGB(x * 3, y, (x * y) % 256));
                    if (c.alpha)
                        image->SetAlpha(x, y, BYTE(x * 41 + y * 7));
                }
        }
        CDibImage* mask = page.GetSelection()->GetImage();
        // Selected canvas rows 9 to 189 are layer rows 7 to 187. Columns 3 and 4 lie left of the
        // layer and are clipped away.
        for (int y = 9; y < 190; ++y)
            for (int x = 3; x < 80; ++x)
                mask->SetPixel(x, y, DWORD((x * 29 + y * 13) % 256));
        page.GetSelection()->InvalidateBounds();

        CDibImage* banded = layers[0]->GetImage();
        CDibImage* whole = layers[1]->GetImage();
        const std::vector<LONG> before = AllValues(*banded);
        if (c.clear)
            ASSERT_TRUE(page.ClearSelection(banded, TRUE));
        else
            ASSERT_TRUE(page.FillSelectionBlended(banded, FILL_FOREGROUND, TRUE, nullptr, c.opacity,
                                                  c.mode, 0, IDS_UNDO_FILL));
        int x1, y1, x2, y2;
        whole->GetSelectionBounds(&page, &x1, &y1, &x2, &y2);
        // The selected part has 181 rows. At 128 or fewer the fill might fit in one band, and the
        // comparison would no longer show that bands join without a seam.
        ASSERT_GT(y2 - y1, 128);
        CDibImage block;
        ASSERT_TRUE(block.CreateDIB(x2 - x1, y2 - y1, 24));
        if (c.alpha)
            ASSERT_TRUE(block.CreateAlpha(255));
        // A clear works with the background colour and the other cases with the foreground, so the
        // block has to follow the case.
        const COLORREF colour = c.clear ? g_backgroundColor : g_foregroundColor;
        block.FillRGB(GetRValue(colour), GetGValue(colour), GetBValue(colour));
        PixelRegion region;
        pixel_region_attach_image(&region, &block, 0, 0, x2 - x1, y2 - y1, false);
        image_apply_region(whole, &page, &region, FALSE, 0, c.opacity, c.mode, x1, y1, nullptr, 0);

        EXPECT_EQ(AllValues(*banded), AllValues(*whole));
        EXPECT_NE(AllValues(*banded), before);
        // However many bands the fill took, they must share one record, so that a single undo
        // brings back all of the part.
        EXPECT_EQ(page.GetUndoArray().size(), 1u);
        page.UndoLast(FALSE, TRUE, nullptr);
        EXPECT_EQ(AllValues(*banded), before);
    }
}

TEST_F(SelectionPixelsTest, CopyCropsToVisiblePixelsUnlessCopiedThroughASelection)
{
    CSprite* layer = AddOffsetLayer(0x20);
    CDibImage* image = layer->GetImage();
    image->CreateAlpha(0);
    // Only columns 20 and 29 hold visible pixels, on different rows, so the crop is 10 x 2. Its
    // offset is in canvas pixels, 100 + 20 = 120. The half-transparent pixel counts as visible.
    image->SetAlpha(20, 1, 255);
    image->SetAlpha(29, 0, 128);

    std::unique_ptr<CDibImage> copy(doc.CopySelection(image, FALSE, FALSE));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetWidth(), 10);
    EXPECT_EQ(copy->GetHeight(), 2);
    int x, y;
    copy->GetOffset(x, y);
    EXPECT_EQ(x, 120);

    // Canvas columns 110 to 139 are image columns 10 to 39, and the copy keeps all 30, transparent
    // ones included.
    Select(110, 30);
    // This copy goes to the local clipboard, which then holds the image, so unlike the first copy
    // it is not wrapped in an owning pointer.
    CDibImage* held = doc.CopySelection(image, TRUE, FALSE);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(GetLocalClipboardImage(), held);
    EXPECT_EQ(held->GetWidth(), 30);
    EXPECT_EQ(image->GetAlpha(20, 1), 255) << "copying leaves the image";

    CDibImage* cut = doc.CutSelection(image, TRUE, TRUE);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(GetLocalClipboardImage(), cut);
    // The cut starts at image column 10, so its column 10 holds the pixel from image column 20,
    // which is now transparent in the layer.
    EXPECT_EQ(cut->GetAlpha(10, 1), 255);
    EXPECT_EQ(image->GetAlpha(20, 1), 0);
    // The local clipboard outlives the test, so it is emptied before another test can find the
    // image there.
    SetLocalClipboardImage(nullptr);

    image->CreateAlpha(0);
    EXPECT_EQ(doc.CopySelection(image, FALSE, FALSE), nullptr) << "nothing visible";
}

TEST_F(SelectionPixelsTest, ChannelsAreFoundByTheirExactName)
{
    CChannel* quick = doc.AddChannel(CChannel::NewChannel(250, 2, "Qmask", 50, nullptr, &doc));
    EXPECT_EQ(doc.FindChannel("Qmask"), quick);
    // The lookup is case-sensitive.
    EXPECT_EQ(doc.FindChannel("qmask"), nullptr);
}

TEST_F(SelectionPixelsTest, RectanglesInImageAndCanvasPixels)
{
    CSprite* layer = AddOffsetLayer(0x20);
    RECT r;
    // With nothing selected the whole canvas counts. Seen from the layer it runs from -100 to 150,
    // and this rectangle is not clipped to the image, whereas the edit bounds are.
    EXPECT_EQ(Edges(*doc.GetSelectionRectInImage(&r, layer->GetImage())),
              (std::vector<LONG>{-100, 0, 150, 2}));
    EXPECT_EQ(Edges(*doc.GetEditBounds(&r)), (std::vector<LONG>{0, 0, 150, 2}));
    // Canvas columns 90 to 109 straddle the layer's left edge: -10 to 10 in image pixels, and 0 to
    // 10 after clipping.
    Select(90, 20);
    EXPECT_EQ(Edges(*doc.GetSelectionRectInImage(&r, layer->GetImage())),
              (std::vector<LONG>{-10, 0, 10, 2}));
    EXPECT_EQ(Edges(*doc.GetSelectionBounds(&r)), (std::vector<LONG>{90, 0, 110, 2}));
    EXPECT_EQ(Edges(*doc.GetEditBounds(&r)), (std::vector<LONG>{0, 0, 10, 2}));
}

TEST_F(SelectionPixelsTest, SelectionCommandsTakeTheLayersAlphaOrMask)
{
    CSprite* layer = AddOffsetLayer(0x20);
    // Runs the same update handler a menu would, with a fresh command object each time, so no
    // state is left from the query before.
    auto enabled = [this](UINT id) {
        CCmdUI ui(id);
        doc.UpdateCommand(&ui);
        return ui.enabled;
    };
    EXPECT_FALSE(enabled(ID_SELECT_TRANSPARENCY)) << "no alpha";
    EXPECT_FALSE(enabled(ID_SELECT_MASK)) << "no mask";
    layer->GetImage()->CreateAlpha(0);
    layer->GetImage()->SetAlpha(20, 1, 255);
    EXPECT_TRUE(enabled(ID_SELECT_TRANSPARENCY));
    EXPECT_FALSE(enabled(ID_SELECT_ADD_TO_SELECTION)) << "nothing selected";

    ASSERT_TRUE(doc.ExecuteCommand(ID_SELECT_TRANSPARENCY));
    CChannel* selection = doc.GetSelection();
    // Alpha at image column 20 becomes selection at canvas column 120, with the layer's offset
    // added.
    EXPECT_EQ(selection->GetValueAt(120, 1), 255);
    EXPECT_EQ(selection->GetValueAt(121, 1), 0);

    layer->GetImage()->SetAlpha(30, 1, 255);
    EXPECT_TRUE(enabled(ID_SELECT_ADD_TO_SELECTION));
    ASSERT_TRUE(doc.ExecuteCommand(ID_SELECT_ADD_TO_SELECTION));
    // The selection is fetched again after each command, so the checks do not depend on whether a
    // command replaced the channel.
    EXPECT_EQ(doc.GetSelection()->GetValueAt(120, 1), 255);
    EXPECT_EQ(doc.GetSelection()->GetValueAt(130, 1), 255);

    layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    EXPECT_TRUE(enabled(ID_SELECT_MASK));
    EXPECT_TRUE(enabled(ID_MASK_INTERSECT_WITH_SELECTION));
    ASSERT_TRUE(doc.ExecuteCommand(ID_MASK_INTERSECT_WITH_SELECTION));
    // A mask that reveals all covers the whole layer, so the intersection must leave the selected
    // pixel as it was.
    EXPECT_EQ(doc.GetSelection()->GetValueAt(130, 1), 255);
    ASSERT_TRUE(doc.ExecuteCommand(ID_SELECT_MASK));
    // Selecting the mask replaces the two single pixels with the layer's whole area, which starts
    // at canvas column 100, so 99 stays unselected.
    EXPECT_EQ(doc.GetSelection()->GetValueAt(101, 0), 255);
    EXPECT_EQ(doc.GetSelection()->GetValueAt(99, 0), 0);
}

} // namespace
