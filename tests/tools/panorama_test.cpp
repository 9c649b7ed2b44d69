// Panorama Blend Layers.

#include <gtest/gtest.h>

#include <memory>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/DocumentDialogs.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "settings_test_support.h"
#include "tests/document/test_support.h"
#include "tests/document/test_support_layers.h"
#include "tests/document/test_support_state.h"

namespace {

// Runs the panorama command on layers built in memory. The dialog hook accepts without showing
// anything, so the options come from the profile values a test writes beforehand, and the
// recording prompter takes the place of message boxes.
class PanoramaTest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        SetMessagePrompter(prompter);
        TheDocumentDialogs().askPanorama = [] { return TRUE; };
    }
    void TearDown() override
    {
        // The hooks are global, so they are put back here; later fixtures must not find this one's
        // dialog answer or prompter.
        TheDocumentDialogs() = DocumentDialogs{};
        SetMessagePrompter(nullptr);
        FreshProfileTest::TearDown();
    }

    // n layers of width x height at the origin; the first added ends at the bottom.
    std::vector<CSprite*> Layers(int n, int width, int height)
    {
        doc.SetCanvasSize(width, height);
        // The greys step by 40 so that the layers differ; from the eighth layer on, 40 x 7 = 280
        // would wrap to 24.
        for (int i = 0; i < n; ++i)
            doc.AddLayer(NewImageLayer("L", width, height, static_cast<BYTE>(40 * i)), -1, FALSE,
                         FALSE);
        std::vector<CSprite*> top;
        // Index 0 is the bottom layer: with the top on the right it lands leftmost and gets no
        // mask.
        for (int i = 0; i < n; ++i)
            top.push_back(doc.GetLayerList().GetAt(i));
        return top;
    }
    static POINT Place(const CSprite* layer)
    {
        int x = 0, y = 0;
        layer->GetPosition(&x, &y);
        return {x, y};
    }

    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    PaletteSet palettes;
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
};

TEST_F(PanoramaTest, ThreeLayersHalfOverlappedFadeTowardsTheirLeftEdges)
{
    WriteProfileInt("panorama", "overlap", 50);
    const std::vector<CSprite*> layers = Layers(3, 100, 60);
    const DocumentState before = CaptureDocument(doc);
    const COLORREF foreground = g_foregroundColor, background = g_backgroundColor;

    CCmdUI ui(ID_LAYER_PANORAMA_BLEND);
    doc.UpdateCommand(&ui);
    ASSERT_TRUE(ui.enabled);
    ASSERT_TRUE(doc.ExecuteCommand(ID_LAYER_PANORAMA_BLEND));
    // The layers span columns 0 to 200, so the canvas has 35 columns more; in height, 18 rows lie
    // above the 60 and 19 below.
    EXPECT_EQ(doc.GetWidth(), 235);
    EXPECT_EQ(doc.GetHeight(), 97);
    const int xs[] = {0, 50, 100};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Place(layers[i]).x, xs[i]);
        EXPECT_EQ(Place(layers[i]).y, 18);
    }
    EXPECT_EQ(layers[0]->GetLayerMask(), nullptr);
    for (size_t i = 1; i < 3; ++i) {
        const CChannel* mask = layers[i]->GetLayerMask();
        ASSERT_NE(mask, nullptr);
        // Editing must stay on the layer image and not move to the new mask.
        EXPECT_FALSE(layers[i]->IsMaskEdited());
        // The overlap is 50 pixels, yet the fade is complete by column 25: nearly 0 at the edge,
        // partial at 12, full at 25 and 99.
        EXPECT_LT(mask->GetImage()->GetPixelValue(0, 30), 10);
        EXPECT_GT(mask->GetImage()->GetPixelValue(12, 30), 0);
        EXPECT_LT(mask->GetImage()->GetPixelValue(12, 30), 255);
        EXPECT_EQ(mask->GetImage()->GetPixelValue(25, 30), 255);
        EXPECT_EQ(mask->GetImage()->GetPixelValue(99, 30), 255);
    }
    EXPECT_EQ(g_foregroundColor, foreground);
    EXPECT_EQ(g_backgroundColor, background);
    EXPECT_EQ(doc.GetUndoName(), "Panorama");

    // A single undo has to bring back the whole captured state, since the command is one step.
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_TRUE(CaptureDocument(doc) == before);
}

TEST_F(PanoramaTest, TopLayerOnTheLeftFadesTheOthersTowardsTheirRightEdges)
{
    WriteProfileInt("panorama", "top on right", 0);
    WriteProfileInt("panorama", "overlap", 50);
    const std::vector<CSprite*> layers = Layers(2, 100, 60);
    ASSERT_TRUE(doc.PanoramaBlendLayers());
    // With the option off the order flips: the upper layer goes to x 0 and its right edge fades
    // over the lower one, which starts at 50.
    EXPECT_EQ(Place(layers[0]).x, 50);
    EXPECT_EQ(Place(layers[1]).x, 0);
    const CDibImage* mask = layers[1]->GetLayerMask()->GetImage();
    EXPECT_EQ(mask->GetPixelValue(0, 0), 255);
    EXPECT_LT(mask->GetPixelValue(99, 0), 16);
}

TEST_F(PanoramaTest, NoOverlapPlacesLayersEndToEndWithoutMasks)
{
    WriteProfileInt("panorama", "overlap", 0);
    const std::vector<CSprite*> layers = Layers(3, 100, 60);
    layers[1]->AttachMask(layers[1]->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    ASSERT_TRUE(doc.PanoramaBlendLayers());
    // 3 x 100 pixels with nothing shared: 300 wide, the last layer at 200, and no extra border as
    // in the overlapped case.
    EXPECT_EQ(doc.GetWidth(), 300);
    EXPECT_EQ(doc.GetHeight(), 60);
    EXPECT_EQ(Place(layers[2]).x, 200);
    EXPECT_EQ(Place(layers[2]).y, 0);
    EXPECT_EQ(layers[2]->GetLayerMask(), nullptr);
    // A mask the layer had stays as it was.
    EXPECT_EQ(layers[1]->GetLayerMask()->GetImage()->GetPixelValue(0, 0), 255);
}

TEST_F(PanoramaTest, NeedsTwoLayers)
{
    // An empty document is refused by the call itself; with a single layer the command is already
    // disabled.
    EXPECT_FALSE(doc.PanoramaBlendLayers());
    Layers(1, 10, 10);
    CCmdUI ui(ID_LAYER_PANORAMA_BLEND);
    doc.UpdateCommand(&ui);
    EXPECT_FALSE(ui.enabled);
}

} // namespace
