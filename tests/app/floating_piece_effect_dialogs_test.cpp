// Effect dialogs that preview on the document, run while a piece floats over a layer, a layer
// mask or an alpha channel: OK, then Edit > Undo, gives back the picture with the piece floating as
// before and Redo the result; a preview taken back by Cancel leaves everything as it was.

#include <cctype>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include <QPushButton>

#include "controls/MySliderControl.h"
#include "dialogs/EffectDlgView.h"
#include "floating_piece_scene.h"
#include "res/framing_dialogs.h"

namespace {

// Drives each listed dialog from its menu action and compares snapshots of the document taken
// around it. A snapshot is a pair: the document as drawn, and a duplicate with the piece removed,
// so that a change hidden under the piece shows too. The parameterised test crosses the four
// dialogs with the three float targets and follows OK, Undo and Redo. The preview test loops over
// the same targets with one dialog and cancels it. In both, the piece must float before the first
// snapshot, since later ones are compared with it.
struct DialogRow {
    const char* name;
    UINT id;
};

void PrintTo(const DialogRow& row, std::ostream* out)
{
    *out << row.name;
}

const DialogRow kDialogRows[] = {
    {"Frame and Border", ID_FILTER_FRAME_AND_BORDER},
    {"Photo Drop Shadow", ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS},
    {"Photo Frame", ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE},
    {"Perspective Reflection", ID_EFFECT_PERSPECTIVE_REFLECTION},
};

class FloatingPieceDialogScene : public FloatingPieceScene {
protected:
    // The command chosen from its menu: its dialog, shown.
    EffectDlgView* OpenDialog(UINT id)
    {
        // The states are refreshed first, so that the menu check judges the document with its
        // piece already floating. A failed check here does not stop the test; callers assert on
        // the returned dialog instead.
        app->GetMainFrame()->UpdateCommandStates();
        EXPECT_TRUE(MenuEnabled(id));
        app->GetMainFrame()->Actions().ActionsFor(id).front()->trigger();
        QApplication::processEvents();
        return ShownDialog<EffectDlgView>();
    }
    static void Press(QPushButton* button)
    {
        // click() does not move the keyboard focus by itself. Setting it first takes the focus
        // from any other control, as a real mouse click would.
        button->setFocus();
        button->click();
        QApplication::processEvents();
    }
    // What the user sees, and what shows once the piece is taken away: the pixels kept under
    // the piece.
    static std::pair<Seen, Seen> LookWithAndWithout(CImageDoc* doc)
    {
        // A braced list is evaluated left to right, so the window draws the document before the
        // copy without the piece is made from it.
        return {Look(doc), SeenWithoutThePiece(doc)};
    }
};

class FloatingPieceEffectDialogs : public FloatingPieceDialogScene,
                                   public testing::WithParamInterface<std::tuple<DialogRow, Over>> {
};

std::string DialogTestName(const testing::TestParamInfo<std::tuple<DialogRow, Over>>& info)
{
    const auto& [row, over] = info.param;
    std::string name = std::string(row.name) + "_" + OverName(over);
    // GoogleTest accepts only letters, digits and underscores in a parameter name: "Photo
    // Frame_over a mask" becomes "Photo_Frame_over_a_mask". The cast is needed because isalnum is
    // undefined for negative char values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

} // namespace

TEST_P(FloatingPieceEffectDialogs, OkThenUndoGivesBackThePictureAndThePiece)
{
    const auto& [row, over] = GetParam();
    CImageDoc* doc = OpenLayeredPicture(over);
    ASSERT_NE(doc, nullptr);
    // Declared before the next assertion, so that the window is closed even when an ASSERT leaves
    // the test early.
    const ClosedAtTheEnd closer{doc};
    ASSERT_NE(FloatPiece(doc, over), nullptr);
    const auto [before, beforeWithout] = LookWithAndWithout(doc);

    EffectDlgView* dialog = OpenDialog(row.id);
    ASSERT_NE(dialog, nullptr);
    Press(dialog->OkButton());
    ASSERT_EQ(ShownDialog<EffectDlgView>(), nullptr);
    const auto [after, afterWithout] = LookWithAndWithout(doc);
    ExpectSoundStack(doc, after);
    EXPECT_EQ(after.floatsOver, before.floatsOver);
    // Without this check an effect that did nothing would pass the Undo and Redo comparisons
    // below.
    EXPECT_NE(after.planes, before.planes);

    ChooseFromMenu(ID_EDIT_UNDO);
    {
        SCOPED_TRACE("after Undo");
        const auto [undone, undoneWithout] = LookWithAndWithout(doc);
        ExpectSameSeen(before, undone);
        ExpectSameSeen(beforeWithout, undoneWithout);
    }
    ChooseFromMenu(ID_EDIT_REDO);
    {
        SCOPED_TRACE("after Redo");
        const auto [redone, redoneWithout] = LookWithAndWithout(doc);
        ExpectSameSeen(after, redone);
        ExpectSameSeen(afterWithout, redoneWithout);
    }
    EXPECT_TRUE(prompter->prompts.empty());
}

INSTANTIATE_TEST_SUITE_P(Frames, FloatingPieceEffectDialogs,
                         testing::Combine(testing::ValuesIn(kDialogRows),
                                          testing::Values(Over::Layer, Over::Mask, Over::Channel)),
                         DialogTestName);

using FloatingPieceEffectPreview = FloatingPieceDialogScene;

TEST_F(FloatingPieceEffectPreview, APreviewMovedAndCancelledLeavesThePictureAndThePiece)
{
    for (const Over over : {Over::Layer, Over::Mask, Over::Channel}) {
        SCOPED_TRACE(OverName(over));
        CImageDoc* doc = OpenLayeredPicture(over);
        ASSERT_NE(doc, nullptr);
        const ClosedAtTheEnd closer{doc};
        ASSERT_NE(FloatPiece(doc, over), nullptr);
        const auto [before, beforeWithout] = LookWithAndWithout(doc);
        // The preview may change the document, but Cancel must leave as many undo steps as there
        // were before the dialog opened.
        const std::size_t steps = doc->GetUndoArray().size();

        EffectDlgView* dialog = OpenDialog(ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE);
        ASSERT_NE(dialog, nullptr);
        dialog->PreviewCheck()->click();
        QApplication::processEvents();
        const Seen previewed = Look(doc);
        EXPECT_NE(previewed.planes, before.planes);
        // A wider frame: the canvas grows further.
        auto* slider = qobject_cast<CMySliderControl*>(dialog->Item(IDC_PHOTO_FRAME_SIZE_SLIDER));
        ASSERT_NE(slider, nullptr);
        const int moved = slider->value() + 10;
        slider->setValue(moved);
        // The signal is emitted by hand in the order of a drag: tracking while the thumb moves,
        // then its final position on release.
        emit slider->scrolled(TB_THUMBTRACK, moved);
        emit slider->scrolled(TB_THUMBPOSITION, moved);
        QApplication::processEvents();
        // Compared with the first preview, not with the original, to prove that the slider move
        // produced a new one.
        EXPECT_NE(Look(doc).planes, previewed.planes);

        Press(dialog->CancelButton());
        ASSERT_EQ(ShownDialog<EffectDlgView>(), nullptr);
        EXPECT_EQ(doc->GetUndoArray().size(), steps);
        const auto [after, afterWithout] = LookWithAndWithout(doc);
        ExpectSameSeen(before, after);
        ExpectSameSeen(beforeWithout, afterWithout);
    }
}
