// Canvas commands with floating pixels: after the command, its Undo and its Redo the piece
// floats over its target's image as the document now holds it, and the picture and the
// target are what they are when the piece was anchored before the command.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "res/layer_strings.h"
#include "test_support.h"
#include "test_support_layers.h"

namespace {

enum class Over { Image, Mask, Channel };

const char* NameOf(Over over)
{
    switch (over) {
    case Over::Image: return "over the middle layer";
    case Over::Mask: return "over the middle layer's mask";
    default: return "over an alpha channel";
    }
}

CSprite* Middle(const CImageDoc& doc)
{
    const CSpriteList& layers = doc.GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        if (layers.GetAt(i)->GetName() == "Middle")
            return layers.GetAt(i);
    return nullptr;
}

// The image the piece floats over, as the document holds it now.
CDibImage* TargetOf(CImageDoc& doc, Over over)
{
    switch (over) {
    case Over::Image: return Middle(doc)->GetImage();
    case Over::Mask: return Middle(doc)->GetLayerMask()->GetImage();
    default: return doc.GetAlphaChannels().front()->GetImage();
    }
}

// A 12 x 7 canvas: "Bottom" 10 x 6 at the origin, "Middle" 6 x 4 at (2, 1) with a mask that
// shows all of it, an alpha channel selected over the middle layer's part. A 3 x 2 piece at
// (4, 2), its right column half transparent, floats at 60 % over the target; `anchored`
// anchors it at once.
std::unique_ptr<CImageDoc> MakeDocument(Over over, bool anchored)
{
    auto doc = std::make_unique<CImageDoc>();
    doc->SetCanvasSize(12, 7);
    doc->AddLayer(NewImageLayer("Bottom", 10, 6, 80), -1, FALSE, FALSE);
    CSprite* middle = doc->AddLayer(NewImageLayer("Middle", 6, 4, 120, 2, 1), -1, FALSE, FALSE);
    middle->AttachMask(middle->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    CChannel* channel = CChannel::NewChannel(12, 7, "Alpha 1", 50, nullptr, doc.get());
    channel->CombineRect(CHANNEL_OP_ADD, 2, 1, 6, 4);
    doc->AddChannel(channel);
    doc->SetSelection(CChannel::NewSelection(12, 7, doc.get()));
    doc->SetActiveLayer(middle);
    if (over == Over::Image) {
        CDibImage* piece = NewGreyImage(3, 2, 250, 4, 2);
        piece->CreateAlpha(255);
        for (int y = 0; y < 2; ++y)
            piece->SetAlpha(2, y, 128);
        PasteAsFloatingLayer(doc.get(), middle->GetImage(), PASTE_AT_SOURCE, piece, TRUE, FALSE);
    } else {
        CChannel* selection = doc->GetSelection();
        selection->CombineRect(CHANNEL_OP_REPLACE, 4, 2, 2, 2);
        for (int y = 2; y < 4; ++y)
            selection->AddToRun(6, y, 1, 128);
        selection->InvalidateBounds();
        doc->FloatSelection(TargetOf(*doc, over), 0, 0, FALSE);
    }
    CSprite* floating = doc->GetFloatingLayer();
    EXPECT_NE(floating, nullptr);
    floating->SetOpacity(60, FALSE);
    if (anchored)
        AnchorFloatingLayer(floating, FALSE);
    return doc;
}

// What the user has: the picture (colour and alpha of every pixel) and the target's pixels,
// each after the window drew the piece into its target.
std::vector<long> Look(CImageDoc& doc, Over over)
{
    std::vector<long> values;
    const std::unique_ptr<CDibImage> picture = doc.ComposePicture();
    const CDibImage* target = TargetOf(doc, over);
    for (const CDibImage* image : {static_cast<const CDibImage*>(picture.get()), target}) {
        values.push_back(image->GetWidth());
        values.push_back(image->GetHeight());
        const std::vector<long> pixels = PixelValues(*image);
        values.insert(values.end(), pixels.begin(), pixels.end());
    }
    return values;
}

void ExpectFloatsOverTarget(CImageDoc& doc, Over over)
{
    const CSprite* floating = doc.GetFloatingLayer();
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(doc.IsLayerInStack(floating));
    EXPECT_EQ(floating->GetFloatTarget(), TargetOf(doc, over));
}

struct Command {
    const char* name;
    std::function<void(CImageDoc&)> run;
    // The command changes the piece only: anchored first, the document stays as it is.
    bool pieceOnly = false;
};

const BYTE kWhite[4] = {255, 255, 255, 255};

const Command kCommands[] = {
    {"Canvas Size",
     [](CImageDoc& doc) {
         doc.ResizeCanvas(16, 9, 2, 1, FALSE, TRUE, IDS_UNDO_CANVAS_SIZE, kWhite);
     }},
    {"Canvas Size, layers not resized",
     [](CImageDoc& doc) {
         doc.ResizeCanvas(16, 9, 2, 1, FALSE, FALSE, IDS_UNDO_CANVAS_SIZE, kWhite);
     }},
    {"Crop",
     [](CImageDoc& doc) {
         const RECT rect{1, 1, 9, 6};
         doc.CropToRect(&rect);
     }},
    {"Fit Canvas to Layers", [](CImageDoc& doc) { doc.FitCanvasToLayers(); }},
    {"Scale Image", [](CImageDoc& doc) { doc.ScaleImage(0, 24, 14); }},
    {"Mirror", [](CImageDoc& doc) { doc.OnCanvasMirror(); }},
    {"Flip", [](CImageDoc& doc) { doc.FlipCanvas(1); }},
    {"Rotate 90 CW", [](CImageDoc& doc) { doc.RotateCanvas(0); }},
    {"Rotate 180", [](CImageDoc& doc) { doc.RotateCanvas(1); }},
    {"Rotate 90 CCW", [](CImageDoc& doc) { doc.RotateCanvas(2); }},
    {"Layer to Canvas Size of the piece",
     [](CImageDoc& doc) { doc.ExecuteCommand(ID_LAYER_TO_CANVAS_SIZE); }, true},
};

TEST(CanvasFloating, ThePieceFollowsItsTargetThroughTheCommandItsUndoAndRedo)
{
    ScopedUndoLevel level{40, TRUE};
    for (const Command& command : kCommands)
        for (Over over : {Over::Image, Over::Mask, Over::Channel}) {
            SCOPED_TRACE(testing::Message() << command.name << ", " << NameOf(over));
            std::unique_ptr<CImageDoc> doc = MakeDocument(over, false);
            std::unique_ptr<CImageDoc> anchored = MakeDocument(over, true);
            const std::vector<long> before = Look(*doc, over);
            command.run(*doc);
            if (!command.pieceOnly)
                command.run(*anchored);
            const std::vector<long> after = Look(*anchored, over);

            ExpectFloatsOverTarget(*doc, over);
            EXPECT_EQ(Look(*doc, over), after);
            doc->UndoLast(TRUE, TRUE, nullptr);
            ExpectFloatsOverTarget(*doc, over);
            EXPECT_EQ(Look(*doc, over), before);
            doc->RedoLast();
            ExpectFloatsOverTarget(*doc, over);
            EXPECT_EQ(Look(*doc, over), after);
            // Anchored now, the piece goes into the document's own target.
            AnchorFloatingLayer(doc->GetFloatingLayer(), TRUE);
            EXPECT_EQ(Look(*doc, over), after);
        }
}

// Undo gives back `before` and Redo `after`, the piece floating over its target after each;
// the piece then taken away leaves what `removed`, the same document without it, shows.
void ExpectUndoRedoAndRemoval(CImageDoc& doc, Over over, const std::vector<long>& before,
                              const std::vector<long>& after, CImageDoc& removed)
{
    doc.UndoLast(TRUE, TRUE, nullptr);
    ExpectFloatsOverTarget(doc, over);
    EXPECT_EQ(Look(doc, over), before);
    doc.RedoLast();
    ExpectFloatsOverTarget(doc, over);
    EXPECT_EQ(Look(doc, over), after);
    RemoveFloatingLayer(doc.GetFloatingLayer(), TRUE);
    EXPECT_EQ(Look(doc, over), Look(removed, over));
}

// Auto Crop Layer of the piece drops its see-through right column: the target holds its own
// pixels wherever the piece no longer lies, through Undo and Redo.
TEST(CanvasFloating, AutoCropLayerOfThePieceGivesTheTargetBackWhereThePieceLeft)
{
    ScopedUndoLevel level{40, TRUE};
    for (Over over : {Over::Image, Over::Mask, Over::Channel}) {
        SCOPED_TRACE(NameOf(over));
        std::unique_ptr<CImageDoc> doc = MakeDocument(over, false);
        std::unique_ptr<CImageDoc> removed = MakeDocument(over, false);
        RemoveFloatingLayer(removed->GetFloatingLayer(), FALSE);
        const std::vector<long> before = Look(*doc, over);
        CSprite* piece = doc->GetFloatingLayer();
        doc->AutoCrop(piece->GetImage(), TRUE, TRUE);
        ASSERT_EQ(piece->GetWidth(), 1);
        const std::vector<long> after = Look(*doc, over);

        ExpectUndoRedoAndRemoval(*doc, over, before, after, *removed);
    }
}

// Layer > Flip, Mirror and the turns of the piece itself: it floats on over its target,
// half transparent where it was, and taken away it leaves the target as it was.
TEST(CanvasFloating, TurningThePieceKeepsItsTransparencyAndItsTarget)
{
    ScopedUndoLevel level{40, TRUE};
    for (UINT id : {ID_LAYER_FLIP, ID_LAYER_MIRROR, ID_LAYER_ROTATE_90_CW, ID_LAYER_ROTATE_180,
                    ID_LAYER_ROTATE_90_CCW})
        for (Over over : {Over::Image, Over::Mask, Over::Channel}) {
            SCOPED_TRACE(testing::Message() << id << ", " << NameOf(over));
            std::unique_ptr<CImageDoc> doc = MakeDocument(over, false);
            std::unique_ptr<CImageDoc> removed = MakeDocument(over, false);
            RemoveFloatingLayer(removed->GetFloatingLayer(), FALSE);
            const std::vector<long> before = Look(*doc, over);
            ASSERT_TRUE(doc->ExecuteCommand(id));
            const CDibImage* piece = doc->GetFloatingLayer()->GetImage();
            ASSERT_TRUE(piece->HasAlpha());
            int halfTransparent = 0;
            for (int y = 0; y < piece->GetHeight(); ++y)
                for (int x = 0; x < piece->GetWidth(); ++x)
                    halfTransparent += piece->GetAlpha(x, y) == 128;
            EXPECT_EQ(halfTransparent, 2);
            const std::vector<long> after = Look(*doc, over);

            ExpectUndoRedoAndRemoval(*doc, over, before, after, *removed);
        }
}

} // namespace
