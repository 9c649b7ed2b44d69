/*
 * Checks how a document gets a layer that can be painted on when the active layer is text, and how
 * text layers and alpha are turned into plain pixels. PrepareActiveLayer works on an image copy
 * and hides the text, all as one undo step; PrepareDrawingLayer adds an empty layer above and
 * records nothing. Both leave the stack alone while a channel or mask is the target of the edit.
 * The fixture starts from one opaque 6 x 4 background, and the tests compare layer names and the
 * raw undo entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/TransformSelectionMode.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

using Names = std::vector<std::string>;

class PrepareTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.SetCanvasSize(6, 4);
        // Added without an undo entry, since several tests expect an empty undo array after their
        // own calls.
        doc.AddLayer(NewImageLayer("Background", 6, 4, 0x10), -1, FALSE, FALSE);
    }

    // A text layer whose rendered text is a 3 x 2 image with alpha at (1, 1).
    CSprite* AddTextLayer(const std::string& name)
    {
        CSprite* layer = NewImageLayer(name, 3, 2, 0xC0, 1, 1);
        CDibImage* text = layer->m_pImage;
        // The picture moves from the image slot to the text slot; clearing the first keeps the
        // layer from holding the same picture twice.
        layer->m_pImage = nullptr;
        text->CreateAlpha(200);
        layer->SetTextImage(text);
        layer->SetKind(LAYER_KIND_TEXT);
        layer->SetText(name);
        return doc.AddLayer(layer, -1, FALSE, FALSE);
    }

    // Gives each undo entry as its kind number and name, group marks included, so a test sees the
    // exact order in which a command recorded its work.
    std::vector<std::string> Steps() const
    {
        std::vector<std::string> steps;
        for (const auto& step : doc.GetUndoArray())
            steps.push_back(std::to_string(step->m_nKind) + " " + step->m_strName);
        return steps;
    }

    // Members are destroyed in reverse order, so the document goes first, while the undo level and
    // the palettes still exist.
    PaletteSet palettes;
    ScopedUndoLevel level{40, TRUE};
    CImageDoc doc;
};

TEST_F(PrepareTest, AnActiveTextLayerGetsAnImageCopyInOneGroup)
{
    CSprite* title = AddTextLayer("Title");
    EXPECT_TRUE(doc.PrepareActiveLayer());

    EXPECT_EQ(StackNames(doc.GetLayerList()),
              (Names{"Image from Title Copy", "Title", "Background"}));
    CSprite* copy = doc.GetActiveLayer();
    EXPECT_EQ(copy->GetName(), "Image from Title Copy");
    EXPECT_TRUE(copy->IsImageLayer());
    EXPECT_TRUE(copy->IsVisible());
    // 200 is the alpha AddTextLayer gave the rendered text, so the copy has taken over the text's
    // pixels and not a blank image.
    EXPECT_EQ(copy->GetImage()->GetAlpha(0, 0), 200);
    EXPECT_EQ(doc.GetActiveImage(), copy->GetImage());
    EXPECT_TRUE(title->IsTextLayer());
    EXPECT_FALSE(title->IsVisible());
    EXPECT_EQ(doc.GetUndoStepCount(), 1);
    EXPECT_EQ(doc.GetUndoName(), "Add Text Image");
    // Kinds 10 and 11 open and close a group. The outer pair wraps hiding the text layer, adding
    // the copy, and an inner pair that converts and renames that copy, so these eight entries
    // count as the one step checked above.
    EXPECT_EQ(Steps(), (std::vector<std::string>{
                           "10 Add Text Image", "39 Layer visibility", "27 Add Layer",
                           "10 Text Layer to Image Layer", "35 Text Layer to Image Layer",
                           "1 Layer Rename", "11 Text Layer to Image Layer", "11 Add Text Image"}));

    doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(StackNames(doc.GetLayerList()), (Names{"Title", "Background"}));
    EXPECT_TRUE(title->IsVisible());
    EXPECT_EQ(doc.GetActiveLayer(), title);
    // The undone copy has left the stack but still exists for the redo, so it can be read here: it
    // is a text layer again, under the name it had before the rename.
    EXPECT_EQ(copy->GetName(), "Title Copy");
    EXPECT_TRUE(copy->IsTextLayer());
    doc.RedoLast();
    EXPECT_EQ(StackNames(doc.GetLayerList()),
              (Names{"Image from Title Copy", "Title", "Background"}));
    EXPECT_TRUE(copy->IsImageLayer());
}

TEST_F(PrepareTest, ImageLayersEditedMasksAndChannelsAreLeftAlone)
{
    EXPECT_TRUE(doc.PrepareActiveLayer());
    EXPECT_TRUE(doc.GetUndoArray().empty());

    CSprite* title = AddTextLayer("Title");
    std::unique_ptr<CChannel> channel(CChannel::NewChannel(6, 4, "Alpha", 50, nullptr, &doc));
    doc.SetEditedChannelMember(channel.get());
    EXPECT_TRUE(doc.PrepareActiveLayerForTool());
    // The test owns the channel, so the document's pointer to it is cleared while the channel
    // still exists.
    doc.SetEditedChannelMember(nullptr);
    title->AttachMask(title->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    // With a mask attached to the text layer, the call succeeds without making a copy.
    EXPECT_TRUE(doc.PrepareActiveLayer());
    EXPECT_TRUE(doc.GetUndoArray().empty());
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
}

TEST_F(PrepareTest, DrawingOnATextLayerGetsATransparentLayerAboveWithoutUndo)
{
    CSprite* title = AddTextLayer("Title");
    // Without being asked for a layer the call still reports success.
    EXPECT_TRUE(doc.PrepareDrawingLayer(FALSE));
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2) << "no layer unless asked";

    EXPECT_TRUE(doc.PrepareDrawingLayer(TRUE));
    EXPECT_EQ(StackNames(doc.GetLayerList()), (Names{"Layer#2", "Title", "Background"}));
    CSprite* drawing = doc.GetActiveLayer();
    ASSERT_NE(drawing, title);
    EXPECT_TRUE(drawing->IsImageLayer());
    // The text stays visible here, whereas PrepareActiveLayer hides it behind its copy.
    EXPECT_TRUE(title->IsVisible());
    CDibImage* image = drawing->GetImage();
    // The new layer covers the whole 6 x 4 canvas and not only the 3 x 2 text, and its alpha is 0
    // throughout, so adding it does not change the picture.
    EXPECT_EQ(image->GetWidth(), 6);
    EXPECT_EQ(image->GetHeight(), 4);
    EXPECT_EQ(image->GetBitCount(), 24);
    ASSERT_TRUE(image->HasAlpha());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(image->GetAlpha(x, y), 0) << x << "," << y;
    EXPECT_TRUE(doc.GetUndoArray().empty());

    // The new layer is an image layer, so a second call adds nothing; back on the text layer
    // the next layer takes the next default name.
    EXPECT_TRUE(doc.PrepareDrawingLayer(TRUE));
    EXPECT_EQ(doc.GetLayerList().GetCount(), 3);
    doc.SetActiveLayer(title);
    doc.PrepareDrawingLayer(TRUE);
    // Layer#3 lands directly above Title and below Layer#2: the place follows the active layer,
    // not the top of the stack.
    EXPECT_EQ(StackNames(doc.GetLayerList()), (Names{"Layer#2", "Layer#3", "Title", "Background"}));
}

TEST_F(PrepareTest, NoDrawingLayerWhileAChannelOrMaskIsEdited)
{
    CSprite* title = AddTextLayer("Title");
    std::unique_ptr<CChannel> channel(CChannel::NewChannel(6, 4, "Alpha", 50, nullptr, &doc));
    doc.SetEditedChannelMember(channel.get());
    EXPECT_TRUE(doc.PrepareDrawingLayer(TRUE));
    doc.SetEditedChannelMember(nullptr);
    title->AttachMask(title->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    EXPECT_TRUE(doc.PrepareDrawingLayer(TRUE));
    EXPECT_EQ(doc.GetLayerList().GetCount(), 2);
}

TEST_F(PrepareTest, RasterizingAllTextLayersConvertsThemWhereTheyStand)
{
    AddTextLayer("Low");
    // Low was added on top, so index 1 is Background, which is therefore active when High is
    // added.
    doc.SetActiveLayer(doc.GetLayerList().GetAt(1));
    AddTextLayer("High");
    doc.RasterizeAllTextLayers();
    doc.ConvertTextLayersToImages();
    for (int i = 0; i < doc.GetLayerList().GetCount(); ++i)
        EXPECT_TRUE(doc.GetLayerList().GetAt(i)->IsImageLayer()) << i;
    const Names names = StackNames(doc.GetLayerList());
    EXPECT_EQ(std::count(names.begin(), names.end(), "Image from High"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "Image from Low"), 1);
    // Three layers went in and five come out, one more for each text layer.
    EXPECT_EQ(names.size(), 5u);
}

TEST_F(PrepareTest, RemoveAlphaChannelFlattensOverTheBackgroundColour)
{
    CCmdUI ui(ID_CHANNEL_REMOVE_ALPHA);
    doc.UpdateCommand(&ui);
    EXPECT_FALSE(ui.enabled) << "an opaque layer";

    // The background colour is a global that other tests share, so it is kept here and put back on
    // the last line.
    const COLORREF savedBackground = g_backgroundColor;
    g_backgroundColor = RGB(0, 0, 255);
    CSprite* layer = doc.AddLayer(NewImageLayer("Half", 2, 1, 0xFF), -1, FALSE, FALSE);
    layer->GetImage()->CreateAlpha(128);
    layer->GetImage()->SetPixel(1, 0, RGB(0, 0, 0));
    doc.UpdateCommand(&ui);
    EXPECT_TRUE(ui.enabled);
    ASSERT_TRUE(doc.ExecuteCommand(ID_CHANNEL_REMOVE_ALPHA));

    CDibImage* image = layer->GetImage();
    EXPECT_FALSE(image->HasAlpha());
    // With alpha 128, white over blue gives 255 * 128 / 255 = 128 in red and green and 255 in
    // blue; black over blue leaves 255 * 127 / 255 = 127 in blue.
    EXPECT_EQ(image->GetPixelValue(0, 0), static_cast<LONG>(RGB(128, 128, 255)));
    EXPECT_EQ(image->GetPixelValue(1, 0), static_cast<LONG>(RGB(0, 0, 127)));
    EXPECT_EQ(doc.GetUndoName(), "Delete Transparency");
    doc.UndoLast(FALSE, TRUE, nullptr);
    // The image pointer was taken before the undo, so the pixels and the alpha must come back into
    // the same image object.
    EXPECT_TRUE(image->HasAlpha());
    EXPECT_EQ(image->GetPixelValue(0, 0), static_cast<LONG>(RGB(255, 255, 255)));
    EXPECT_EQ(image->GetAlpha(1, 0), 128);
    g_backgroundColor = savedBackground;
}

TEST_F(PrepareTest, TransformSwitchTicksOneOfTwo)
{
    // Both commands set one global, and the ticks are derived from it: 1 ticks the selection
    // entry, 0 clears it.
    CCmdUI selection(ID_TRANSFORM_SELECTION), object(ID_TRANSFORM_OBJECT);
    ASSERT_TRUE(doc.ExecuteCommand(ID_TRANSFORM_SELECTION));
    doc.UpdateCommand(&selection);
    doc.UpdateCommand(&object);
    EXPECT_EQ(g_transformSelectionMode, 1);
    EXPECT_EQ(selection.checked, 1);
    EXPECT_EQ(object.checked, 0);
    ASSERT_TRUE(doc.ExecuteCommand(ID_TRANSFORM_OBJECT));
    doc.UpdateCommand(&selection);
    EXPECT_EQ(g_transformSelectionMode, 0);
    EXPECT_EQ(selection.checked, 0);
}

} // namespace
