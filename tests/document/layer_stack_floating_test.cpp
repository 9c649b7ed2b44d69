// The commands that add, remove, reorder or merge layers, chosen while a piece floats and the
// window has drawn it: nothing floats over an image out of the document, and Undo and Redo
// give back what the user saw.

#include <gtest/gtest.h>

#include <memory>

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "platform/command_router.h"
#include "res/command_ids.h"
#include "test_support_floating.h"

namespace {

TEST(LayerStackFloating, EachCommandKeepsThePieceInTheDocumentThroughUndoAndRedo)
{
    const struct {
        const char* name;
        UINT id;
        bool enabled;      // layer order and duplicates wait until the piece is anchored
        bool keepsPicture; // merges and anchoring change nothing the user sees
    } commands[] = {
        {"Delete Layer", ID_LAYER_DELETE, true, false},
        {"Duplicate Layer", ID_LAYER_DUPLICATE, false, false},
        {"Bring to Top", ID_LAYER_BRING_TO_TOP, false, false},
        {"Move Up", ID_LAYER_MOVE_UP, false, false},
        {"Move Down", ID_LAYER_MOVE_DOWN, false, false},
        {"Send to Bottom", ID_LAYER_BRING_TO_BOTTOM, false, false},
        {"Anchor", ID_LAYER_ANCHOR, true, true},
        {"Merge Down", ID_LAYER_MERGE_DOWN, true, true},
        {"Merge Visible", ID_LAYER_MERGE_VISIBLE, true, true},
        {"Merge Linked", ID_LAYER_MERGE_LINKED, true, true},
        {"Merge All", ID_LAYER_MERGE_ALL, true, true},
    };
    const struct {
        const char* name;
        PieceOver over;
    } overs[] = {
        {"over the image", PieceOver::Image},
        {"over the mask", PieceOver::Mask},
        {"over an alpha channel", PieceOver::Channel},
    };
    for (const auto& command : commands)
        for (const auto& over : overs)
            for (const char* active : {"the piece", "Middle", "Top"}) {
                SCOPED_TRACE(testing::Message()
                             << command.name << ", " << over.name << ", " << active << " active");
                std::unique_ptr<CImageDoc> doc = NewDocumentWithPiece("Middle", over.over);
                for (const char* linked : {"Top", "Middle"})
                    FindLayer(*doc, linked)->SetLinked(TRUE);
                if (std::string(active) != "the piece")
                    doc->SetActiveLayer(FindLayer(*doc, active));
                const SeenDocument before = Look(*doc);
                CCmdUI state(command.id);
                ASSERT_TRUE(doc->UpdateCommand(&state));
                EXPECT_EQ(state.enabled, command.enabled);
                if (!state.enabled)
                    continue;

                const int steps = doc->GetUndoStepCount();
                ASSERT_TRUE(doc->ExecuteCommand(command.id));
                ExpectWholeStack(*doc);
                const SeenDocument after = Look(*doc);
                if (command.keepsPicture)
                    EXPECT_EQ(after.picture, before.picture);
                // Anchor of a layer that does not float does nothing.
                if (doc->GetUndoStepCount() == steps) {
                    EXPECT_EQ(after, before);
                    continue;
                }
                EXPECT_EQ(doc->GetUndoStepCount(), steps + 1) << "one step";

                doc->OnEditUndo();
                EXPECT_EQ(Look(*doc), before);
                ExpectWholeStack(*doc);
                doc->OnEditRedo();
                EXPECT_EQ(Look(*doc), after);
                ExpectWholeStack(*doc);
            }
}

} // namespace
