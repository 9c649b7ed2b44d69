/*
 * Tests the layer properties that can be undone, hit testing and the conversion of colours to
 * pixel bytes. A table drives each property setter through set, undo and redo, while a recording
 * view shows whether a repaint was sent. The setters are also run without a document and without
 * undo. The last test keeps its examples as functions in a table and calls them while a known
 * global foreground colour is set.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/UndoKinds.h"
#include "image/DibImage.h"
#include "image/pixel_colors.h"
#include "res/document_undo_kinds.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

class LayerPropertyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetCanvasSize(8, 8);
        layer = doc.AddLayer(NewImageLayer("Layer", 4, 4, 0x30, 2, 2), -1, FALSE, FALSE);
        doc.AddView(&view);
        // Drops the messages caused by the setup, so Repainted sees only what a test triggers.
        MessageLog().clear();
    }
    // The view is declared after the document and so is destroyed before it; it has to be removed
    // while both exist.
    void TearDown() override { doc.RemoveView(&view); }

    bool Repainted() const
    {
        for (const ReceivedMessage& m : MessageLog())
            if (m.window == "view" && m.hint == 3)
                return true;
        return false;
    }

    PaletteSet palettes;
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
    RecordingWindow view{"view"};
    CSprite* layer = nullptr;
};

TEST_F(LayerPropertyTest, EachSetterUndoesAndRedoesItsOwnValue)
{
    struct Case {
        int kind;
        const char* name;
        std::function<void(CSprite&, int)> set;
        std::function<int(const CSprite&)> get;
        int from, to;
        bool repaints;
    };
    // Only the transparency lock sends no repaint.
    const Case cases[] = {
        {UNDO_KIND_LAYER_OPACITY, "Layer Opacity", [](CSprite& l, int v) { l.SetOpacity(v, TRUE); },
         [](const CSprite& l) { return l.GetOpacity(); }, 100, 50, true},
        {UNDO_KIND_LAYER_LOCK_TRANSPARENCY, "Layer Lock Transparency",
         [](CSprite& l, int v) { l.SetLockTransparency(v, TRUE); },
         [](const CSprite& l) { return static_cast<int>(l.GetLockTransparency()); }, 0, 1, false},
        {UNDO_KIND_LAYER_BLEND_MODE, "Layer Blend Mode",
         [](CSprite& l, int v) { l.SetBlendMode(v, TRUE); },
         [](const CSprite& l) { return l.GetBlendMode(); }, 0, 3, true},
        {UNDO_KIND_LAYER_VISIBILITY, "Layer visibility",
         [](CSprite& l, int v) { l.SetVisible(v, TRUE); },
         [](const CSprite& l) { return static_cast<int>(l.IsVisible()); }, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.get(*layer), c.from);
        // Read again for each case, because the undo and redo of the case before may have left
        // entries in the array.
        const std::size_t steps = doc.GetUndoArray().size();
        c.set(*layer, c.to);
        EXPECT_TRUE(Repainted() == c.repaints);
        // Setting the same value twice must record one step, not two.
        c.set(*layer, c.to);
        ASSERT_EQ(doc.GetUndoArray().size(), steps + 1) << "an unchanged value records nothing";
        EXPECT_EQ(doc.GetUndoArray().back()->m_nKind, c.kind);
        EXPECT_EQ(doc.GetUndoName(), c.name);
        EXPECT_EQ(c.get(*layer), c.to);

        // The log is cleared so that the repaint checked next comes from the undo and not from the
        // setter.
        MessageLog().clear();
        doc.UndoLast(FALSE, TRUE, nullptr);
        EXPECT_EQ(c.get(*layer), c.from);
        EXPECT_TRUE(Repainted() == c.repaints);
        doc.RedoLast();
        EXPECT_EQ(c.get(*layer), c.to);
        // Ends each case on the original value, so the next one starts from an unchanged layer.
        doc.UndoLast(FALSE, TRUE, nullptr);
        EXPECT_EQ(c.get(*layer), c.from);
        MessageLog().clear();
    }
}

TEST_F(LayerPropertyTest, WithoutDocumentOrUndoTheValueStillChanges)
{
    std::unique_ptr<CSprite> loose(NewImageLayer("Loose"));
    // A layer outside a document has no history to record in, so the result is null, and the
    // setter must cope with that.
    EXPECT_EQ(loose->RecordPropertyUndo(21, UNDO_KIND_LAYER_OPACITY), nullptr);
    loose->SetOpacity(10, TRUE);
    EXPECT_EQ(loose->GetOpacity(), 10);

    layer->SetBlendMode(5, FALSE);
    EXPECT_EQ(layer->GetBlendMode(), 5);
    EXPECT_TRUE(doc.GetUndoArray().empty());

    // The shared callback leaves other kinds alone.
    LayerPropertyUndo record{layer, 9, 9, 9, 9};
    EXPECT_EQ(SwapLayerProperty(&doc, UNDO_MODE_UNDO, UNDO_KIND_LAYER_MOVE, &record), 1);
    EXPECT_EQ(layer->GetBlendMode(), 5);
    EXPECT_EQ(record.blendMode, 9);
}

TEST_F(LayerPropertyTest, HiddenLayersAreNotHit)
{
    EXPECT_TRUE(layer->HitTest(3, 3));
    layer->SetVisible(FALSE, TRUE);
    EXPECT_FALSE(layer->HitTest(3, 3));
}

// The worked examples of hit testing, greyscale masks and the colour conversions.
TEST(LayerPixelExamples, WorkedExamples)
{
    // The foreground colour is a global shared with other tests. It is restored at the end, and
    // the loop uses EXPECT, which does not leave the function early on a failure.
    const COLORREF savedForeground = g_foregroundColor;
    g_foregroundColor = RGB(255, 0, 0);

    // One pixel layers: alpha a, and a mask of 128 when `masked`.
    auto hit = [](BYTE alpha, bool masked) {
        std::unique_ptr<CSprite> layer(NewImageLayer("Hit", 1, 1, 0, 5, 5));
        layer->GetImage()->CreateAlpha(alpha);
        if (masked) {
            layer->AttachMask(layer->CreateMaskChannel(MASK_FILL_HIDE_ALL, FALSE));
            // The mask starts at 0 and is then set to 128, which halves the layer's alpha: 127 x
            // 128 / 255 = 63.7 stays below the limit of 64, while 128 x 128 / 255 = 64.3 reaches
            // it.
            layer->GetLayerMask()->GetImage()->SetPixel(0, 0, 128);
        }
        return static_cast<int>(layer->HitTest(5, 5));
    };
    auto redGreyMask = [] {
        std::unique_ptr<CSprite> layer(NewImageLayer("Red", 1, 1));
        layer->GetImage()->SetPixel(0, 0, RGB(255, 0, 0));
        // The layer has no alpha, so the result is the bare brightness of red, 54.
        std::unique_ptr<CChannel> mask(layer->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE));
        return static_cast<int>(mask->GetImage()->GetPixelValue(0, 0));
    };
    CDibImage colour, grey;
    colour.CreateDIB(1, 1, 24);
    grey.CreateGrayDIB(1, 1);
    auto pixel = [](std::function<void(BYTE*)> fill) {
        // Bytes start at 1 so that untouched ones show up as 01 in the result. The first byte
        // becomes the lowest, so red written in blue, green, red order reads 0xFF0000.
        BYTE out[3] = {1, 1, 1};
        fill(out);
        return out[0] | out[1] << 8 | out[2] << 16;
    };
    const BYTE greyByte = 90;
    struct Example {
        const char* what;
        std::function<int()> actual;
        int expected;
    };
    // A grey target gets one byte only, hence the leading 0101. Red becomes 0x4C, or 76, there but
    // 54 in a grey mask, so the two conversions weigh colours differently and must not be merged.
    const Example examples[] = {
        {"alpha 63 misses", [&] { return hit(63, false); }, 0},
        {"alpha 64 hits", [&] { return hit(64, false); }, 1},
        {"mask 128, alpha 127 misses", [&] { return hit(127, true); }, 0},
        {"mask 128, alpha 128 hits", [&] { return hit(128, true); }, 1},
        {"grey mask of pure red", redGreyMask, 54},
        {"foreground red on colour",
         [&] { return pixel([&](BYTE* o) { GetForegroundPixel(&colour, o); }); }, 0xFF0000},
        {"foreground red on grey",
         [&] { return pixel([&](BYTE* o) { GetForegroundPixel(&grey, o); }); }, 0x01014C},
        {"grey byte 90 on colour",
         [&] {
             return pixel(
                 [&](BYTE* o) { ConvertColorToPixel(&colour, &greyByte, o, PIXEL_SOURCE_GREY); });
         },
         0x5A5A5A},
        {"grey byte 90 on grey",
         [&] {
             return pixel(
                 [&](BYTE* o) { ConvertColorToPixel(&grey, &greyByte, o, PIXEL_SOURCE_GREY); });
         },
         0x01015A},
        {"unknown mode writes nothing",
         [&] { return pixel([&](BYTE* o) { ConvertColorToPixel(&colour, &greyByte, o, 1); }); },
         0x010101},
        {"no image counts as colour with alpha", [] { return GetDibPixelKind(nullptr); },
         DIB_PIXEL_RGB_ALPHA},
    };
    // The functions run here and not when the table is built, so the foreground colour must still
    // be red at this point.
    for (const Example& e : examples)
        EXPECT_EQ(e.actual(), e.expected) << e.what;
    g_foregroundColor = savedForeground;
}

} // namespace
