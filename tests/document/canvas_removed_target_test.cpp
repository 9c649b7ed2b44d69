// A canvas command that removes the layer a piece floats over (its image or its mask), as the
// layer no longer meets the new canvas or scales to nothing, takes the piece first, in the
// same step: nothing floats over a layer out of the document, and Undo gives back the layer
// with the piece floating over it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "res/layer_strings.h"
#include "test_support.h"
#include "test_support_floating.h"
#include "test_support_layers.h"

namespace {

// A 16 x 10 canvas: "Bottom" over all of it and "Small", 1 x 2 at (1, 1), with a mask that
// shows all of it. A 4 x 2 piece pasted over Small's image, or all of its mask floated, is
// dragged by (8, 5), wholly off the small layer.
std::unique_ptr<CImageDoc> DocumentWithPieceOffSmallLayer(PieceOver over)
{
    auto doc = std::make_unique<CImageDoc>();
    doc->SetCanvasSize(16, 10);
    doc->AddLayer(NewImageLayer("Bottom", 16, 10, 80), -1, FALSE, FALSE);
    CSprite* small = doc->AddLayer(NewImageLayer("Small", 1, 2, 160, 1, 1), -1, FALSE, FALSE);
    small->AttachMask(small->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE));
    doc->SetSelection(CChannel::NewSelection(16, 10, doc.get()));
    if (over == PieceOver::Image) {
        PasteAsFloatingLayer(doc.get(), small->GetImage(), PASTE_AT_SOURCE,
                             NewGreyImage(4, 2, 250, 1, 1), TRUE, FALSE);
    } else {
        doc->GetSelection()->CombineRect(CHANNEL_OP_REPLACE, 1, 1, 1, 2);
        doc->FloatSelection(small->GetLayerMask()->GetImage(), 0, 0, FALSE);
    }
    EXPECT_EQ(FloatPlace(*doc), over == PieceOver::Image ? "Small image" : "Small mask");
    doc->MoveActiveAndLinkedLayersBy(8, 5);
    return doc;
}

const BYTE kWhite[4] = {255, 255, 255, 255};

TEST(CanvasRemovedTarget, TheLayerTakesThePieceFloatingOverItInTheSameStep)
{
    ScopedUndoLevel level{40, TRUE};
    const struct {
        const char* name;
        std::function<void(CImageDoc&)> run;
        std::vector<PieceOver> overs;
    } commands[] = {
        {"Crop to the piece",
         [](CImageDoc& doc) { EXPECT_TRUE(doc.ExecuteCommand(ID_IMAGE_CROP)); },
         {PieceOver::Image, PieceOver::Mask}},
        {"Canvas Size away from the small layer",
         [](CImageDoc& doc) {
             doc.ResizeCanvas(8, 5, -8, -5, FALSE, TRUE, IDS_UNDO_CANVAS_SIZE, kWhite);
         },
         {PieceOver::Image, PieceOver::Mask}},
        // The small layer's column scales to nothing, the wider piece does not.
        {"Scale Image to a quarter of the width",
         [](CImageDoc& doc) { doc.ScaleImage(0, 4, 10); }, {PieceOver::Image}},
    };
    for (const auto& command : commands)
        for (PieceOver over : command.overs) {
            SCOPED_TRACE(testing::Message() << command.name << ", over Small's "
                                            << (over == PieceOver::Image ? "image" : "mask"));
            std::unique_ptr<CImageDoc> doc = DocumentWithPieceOffSmallLayer(over);
            // The same document without the piece, its rectangle selected, shows what the
            // command leaves.
            std::unique_ptr<CImageDoc> withoutPiece = DocumentWithPieceOffSmallLayer(over);
            RECT piece;
            withoutPiece->GetFloatingLayer()->GetRect(&piece);
            RemoveFloatingLayer(withoutPiece->GetFloatingLayer(), FALSE);
            withoutPiece->GetSelection()->CombineRect(CHANNEL_OP_REPLACE, piece.left, piece.top,
                                                      piece.right - piece.left,
                                                      piece.bottom - piece.top);
            command.run(*withoutPiece);
            const SeenDocument before = Look(*doc);
            const std::string activeBefore = ActiveName(*doc);

            const int steps = doc->GetUndoStepCount();
            command.run(*doc);
            EXPECT_EQ(doc->GetUndoStepCount(), steps + 1) << "one step";
            const SeenDocument after = Look(*doc);
            EXPECT_EQ(after, Look(*withoutPiece));
            EXPECT_EQ(after.place, "none");
            EXPECT_EQ(ActiveName(*doc), "Bottom");
            ExpectWholeStack(*doc);

            doc->OnEditUndo();
            EXPECT_EQ(Look(*doc), before);
            EXPECT_EQ(ActiveName(*doc), activeBefore);
            ExpectWholeStack(*doc);
            doc->OnEditRedo();
            EXPECT_EQ(Look(*doc), after);
            EXPECT_EQ(ActiveName(*doc), "Bottom");
            ExpectWholeStack(*doc);
        }
}

} // namespace
