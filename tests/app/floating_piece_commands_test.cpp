// The menu commands of each family, chosen while a pasted or floated piece is shown over a
// layer, a layer mask or an alpha channel: each changes the picture only as it means to, the
// piece floats over an image of the document or not at all, the active layer is in the stack,
// and Undo and Redo give back the pictures, the stack and the piece.

#include <cctype>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "document/DocumentDialogs.h"
#include "floating_piece_scene.h"
#include "res/document_commands.h"

namespace {

// What the command means to do to what the user sees.
enum class Shows {
    Same,         // every picture stays as it was
    Emptied,      // the piece's pixels no longer show: its target shows its own
    WithoutPiece, // the piece is gone and its target shows its own pixels
    PieceChanged, // only the pixels under the piece change
    Changed,      // the pictures change in the command's own way
    TargetAlone,  // the layers change as they do without the piece, which floats on over them
    TargetGone,   // the piece goes with the layer it floats over, which goes as without it
    Disabled,     // the command is not offered while the piece floats
    AsOverALayer, // over a mask or a channel: as over a layer
};

struct Row {
    const char* family;
    const char* name;
    std::vector<UINT> commands; // chosen one after the other, the last one the row's own
    Shows shows;
    const char* clickedFirst = nullptr; // the layer the user makes active in the Layers palette
    Shows overMask = Shows::AsOverALayer;
    Shows overChannel = Shows::AsOverALayer;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.family << ": " << row.name;
}

Shows ShowsFor(const Row& row, Over over)
{
    const Shows own = over == Over::Mask      ? row.overMask
                      : over == Over::Channel ? row.overChannel
                                              : Shows::AsOverALayer;
    return own == Shows::AsOverALayer ? row.shows : own;
}

bool UnderPiece(const Plane& plane, std::size_t valueIndex)
{
    const int pixel = static_cast<int>(valueIndex / 2);
    const int x = pixel % plane.width, y = pixel / plane.width;
    return x >= kPiece.left && x < kPiece.right && y >= kPiece.top && y < kPiece.bottom;
}

// Only pixels under the piece differ between the two looks, and some do.
void ExpectOnlyThePieceChanged(const Seen& before, const Seen& after)
{
    bool changed = false;
    for (const auto& [was, is] : SharedPlanes(before, after)) {
        ASSERT_EQ(was->values.size(), is->values.size()) << was->name;
        for (std::size_t i = 0; i < was->values.size(); ++i) {
            if (was->values[i] == is->values[i])
                continue;
            changed = true;
            EXPECT_TRUE(UnderPiece(*was, i)) << was->name << " value " << i;
        }
    }
    EXPECT_TRUE(changed);
}

class FloatingPieceCommands : public FloatingPieceScene,
                              public testing::WithParamInterface<std::tuple<Row, Over>> {
protected:
    void SetUp() override
    {
        FloatingPieceScene::SetUp();
        // The Fill dialog is answered with a chosen colour at half strength.
        askFill =
            std::exchange(TheDocumentDialogs().askFill, [](const CImageDoc&, FillRequest& request) {
                request.content = FILL_CONTENT_CHOSEN;
                request.color = RGB(20, 180, 90);
                request.opacity = 50;
                return TRUE;
            });
    }
    void TearDown() override
    {
        TheDocumentDialogs().askFill = askFill;
        FloatingPieceScene::TearDown();
    }

    // The same document with the piece taken away again (a float leaves its hole), the row's
    // commands chosen on it.
    Seen AfterTheCommandsWithoutAPiece(const Row& row, Over over)
    {
        CImageDoc* doc = OpenLayeredPicture(over);
        EXPECT_NE(doc, nullptr);
        if (!doc)
            return {};
        RemoveFloatingLayer(FloatPiece(doc, over), FALSE);
        if (row.clickedFirst)
            doc->SetActiveLayer(FindLayer(*doc, row.clickedFirst));
        for (UINT id : row.commands)
            ChooseFromMenu(id);
        QApplication::processEvents();
        const Seen seen = Look(doc);
        doc->SetModifiedFlag(FALSE);
        Run(ID_FILE_CLOSE);
        QApplication::processEvents();
        return seen;
    }

    void RunRow(const Row& row, Over over);

    BOOL (*askFill)(const CImageDoc&, FillRequest&) = nullptr;
};

void FloatingPieceCommands::RunRow(const Row& row, Over over)
{
    const Shows shows = ShowsFor(row, over);
    const Seen withoutPieceAfter = shows == Shows::TargetAlone || shows == Shows::TargetGone
                                       ? AfterTheCommandsWithoutAPiece(row, over)
                                       : Seen{};
    CImageDoc* doc = OpenLayeredPicture(over);
    ASSERT_NE(doc, nullptr);
    const ClosedAtTheEnd closer{doc};
    ASSERT_NE(FloatPiece(doc, over), nullptr);
    if (row.clickedFirst)
        doc->SetActiveLayer(FindLayer(*doc, row.clickedFirst));
    const Seen before = Look(doc);
    const Seen withoutPiece = SeenWithoutThePiece(doc);
    ASSERT_NE(before.floatsOver, "nothing");
    ASSERT_NE(before.planes, withoutPiece.planes) << "the piece shows";
    const std::size_t steps = doc->GetUndoArray().size();

    for (std::size_t i = 0; i + 1 < row.commands.size(); ++i) {
        ChooseFromMenu(row.commands[i]);
        QApplication::processEvents();
    }
    const UINT command = row.commands.back();
    if (shows == Shows::Disabled) {
        EXPECT_FALSE(MenuEnabled(command));
    } else {
        ASSERT_TRUE(MenuEnabled(command));
        ChooseFromMenu(command);
        QApplication::processEvents();
    }
    ASSERT_EQ(app->ActiveImageDocument(), doc);
    const Seen after = Look(doc);
    ExpectSoundStack(doc, after);
    switch (shows) {
    case Shows::Same:
    case Shows::Disabled:
        ExpectSamePlanes(before, after);
        break;
    case Shows::WithoutPiece:
        EXPECT_EQ(after.floatsOver, "nothing");
        ExpectSamePlanes(withoutPiece, after);
        break;
    case Shows::Emptied:
        ExpectSamePlanes(withoutPiece, after);
        break;
    case Shows::PieceChanged:
        EXPECT_EQ(after.floatsOver, before.floatsOver);
        ExpectOnlyThePieceChanged(before, after);
        break;
    case Shows::AsOverALayer:
    case Shows::Changed:
        EXPECT_FALSE(after == before);
        break;
    case Shows::TargetAlone:
        EXPECT_EQ(after.floatsOver, before.floatsOver);
        ExpectSameSeen(withoutPieceAfter, SeenWithoutThePiece(doc));
        break;
    case Shows::TargetGone:
        ExpectSameSeen(withoutPieceAfter, after);
        break;
    }

    UndoBackTo(doc, steps);
    {
        SCOPED_TRACE("after Undo");
        ExpectSameSeen(before, Look(doc));
    }
    RedoAll(doc);
    {
        SCOPED_TRACE("after Redo");
        const Seen redone = Look(doc);
        ExpectSoundStack(doc, redone);
        ExpectSameSeen(after, redone);
    }
}

// clang-format off
const Row kRows[] = {
    // Filters with a command of their own, no dialog.
    {"filter", "Blur", {ID_FILTER_BLUR}, Shows::PieceChanged},
    {"filter", "Blur of the target", {ID_FILTER_BLUR}, Shows::TargetAlone, "Top"},
    {"filter", "Find Edges", {ID_FILTER_FIND_EDGES}, Shows::PieceChanged},
    {"filter", "Despeckle", {ID_FILTER_DESPECKLE}, Shows::PieceChanged},
    {"filter", "Tile", {ID_EFFECT_TILE}, Shows::Disabled},
    // Adjustments without a dialog.
    {"adjustment", "Invert", {ID_ADJUST_INVERT}, Shows::PieceChanged},
    {"adjustment", "Invert of the target", {ID_ADJUST_INVERT}, Shows::TargetAlone, "Top"},
    {"adjustment", "Equalize", {ID_ADJUST_EQUALIZE}, Shows::PieceChanged},
    {"adjustment", "Auto Contrast", {ID_ADJUST_AUTO_CONTRAST}, Shows::PieceChanged},
    // Layer commands besides Merge Down and Anchor. New makes the piece a layer: over a mask
    // a colour one, and the mask shows its own pixels.
    {"layer", "New", {ID_LAYER_NEW}, Shows::Same, nullptr, Shows::Changed},
    {"layer", "Delete", {ID_LAYER_DELETE}, Shows::WithoutPiece},
    // The piece goes with the layer it floats over; over a channel it stays.
    {"layer", "Delete of the target", {ID_LAYER_DELETE}, Shows::TargetGone, "Top",
     Shows::AsOverALayer, Shows::TargetAlone},
    {"layer", "Duplicate", {ID_LAYER_DUPLICATE}, Shows::Disabled},
    {"layer", "Move Down", {ID_LAYER_MOVE_DOWN}, Shows::Disabled},
    {"layer", "Merge Visible", {ID_LAYER_MERGE_VISIBLE}, Shows::Same},
    {"layer", "Merge All", {ID_LAYER_MERGE_ALL}, Shows::Same},
    {"layer", "Merge Linked", {ID_LAYER_MERGE_LINKED}, Shows::Same},
    {"layer", "Flip", {ID_LAYER_FLIP}, Shows::PieceChanged},
    {"layer", "Mirror", {ID_LAYER_MIRROR}, Shows::PieceChanged},
    {"layer", "Rotate 90 CW", {ID_LAYER_ROTATE_90_CW}, Shows::Changed},
    {"layer", "Delete Mask", {ID_LAYER_DELETE_MASK}, Shows::Disabled},
    // Edit commands.
    {"edit", "Cut", {ID_EDIT_CUT}, Shows::WithoutPiece},
    {"edit", "Copy", {ID_EDIT_COPY}, Shows::Same},
    {"edit", "Clear", {ID_EDIT_CLEAR}, Shows::Emptied},
    {"edit", "Fill", {ID_EDIT_FILL}, Shows::PieceChanged},
    {"edit", "Fill of the target", {ID_EDIT_FILL}, Shows::TargetAlone, "Top"},
    {"edit", "Copy Merged", {ID_EDIT_COPY_MERGED}, Shows::Same},
    {"edit", "Paste over the piece", {ID_EDIT_COPY, ID_EDIT_PASTE}, Shows::Changed},
    {"edit", "Paste as New Layer", {ID_EDIT_COPY, ID_EDIT_PASTE_AS_NEW_LAYER}, Shows::Changed},
    // Select commands that read the image.
    {"select", "Select Transparency", {ID_SELECT_TRANSPARENCY}, Shows::Disabled},
    {"select", "Select Mask", {ID_SELECT_MASK}, Shows::Disabled},
    {"select", "Quick Mask Mode", {ID_SELECT_QUICK_MASK_MODE}, Shows::Changed},
    // Channel commands; the Channels palette's buttons have no edited channel while the piece
    // floats.
    {"channel", "Add Alpha Channel", {ID_CHANNEL_ADD_ALPHA}, Shows::Disabled},
    {"channel", "Delete Channel", {ID_VIEW_CHANNELS, ID_CHANNEL_DELETE}, Shows::Disabled},
    {"channel", "Duplicate Channel", {ID_VIEW_CHANNELS, ID_CHANNEL_DUPLICATE}, Shows::Disabled},
};
// clang-format on

// Rows whose picture differs for a cause that is not the piece.
const struct {
    const char* row;
    Over over;
    const char* reason;
} kPending[] = {
    {"Merge All", Over::Mask,
     "also without a piece, Merge All gives pixels one level off the picture shown where a "
     "mask partly hides a layer: the flattened result is combined on an opaque base, the "
     "window's picture on a base with its own alpha, and the two round the masked pixels "
     "differently"},
};

std::string TestName(const testing::TestParamInfo<std::tuple<Row, Over>>& info)
{
    const auto& [row, over] = info.param;
    std::string name = std::string(row.family) + "_" + row.name + "_" + OverName(over);
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

TEST_P(FloatingPieceCommands, KeepsThePictureThePieceAndUndo)
{
    const auto& [row, over] = GetParam();
    for (const auto& pending : kPending)
        if (pending.over == over && std::string(pending.row) == row.name)
            GTEST_SKIP() << pending.reason;
    RunRow(row, over);
    EXPECT_TRUE(prompter->prompts.empty());
}

INSTANTIATE_TEST_SUITE_P(Families, FloatingPieceCommands,
                         testing::Combine(testing::ValuesIn(kRows),
                                          testing::Values(Over::Layer, Over::Mask, Over::Channel)),
                         TestName);

} // namespace
