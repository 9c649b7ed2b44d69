// The photo effect dialogs beyond the frame: first-run values, ranges, the "Merge layers"
// box that only an exchange reads, the vignette's spins that run nothing, and the exposure
// dialog's checks before a run.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "controls/MySliderControl.h"
#include "controls/NumSpinCtrl.h"
#include "dialogs/EffectDlgView.h"
#include "dialogs/PhotoEffectDialogs.h"
#include "dialogs/PhotoEffectDlgs.h"
#include "document/ImageDoc.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "res/photo_effect_dialogs.h"
#include "res/trackbar_codes.h"
#include "photo_dlg_fixture.h"

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class PhotoEffectDlgs : public PhotoDlgFixture {};

TEST_F(PhotoEffectDlgs, EveryPhotoCommandHasItsDialogAndCaption)
{
    const std::pair<UINT, const char*> rows[] = {
        {ID_EFFECT_SOFT_ORTON, "Orton Effect"},     {ID_EFFECT_SOFT_FOCUS, "Soft Focus Effect"},
        {ID_EFFECT_WATER_PAINT, "Water Paint"},     {ID_EFFECT_RANDOM_LOMO, "Lomo Effect"},
        {ID_EFFECT_VIGNETTE, "Vignette"},           {ID_EFFECT_EXPOSURE_BLENDING, "Exposure Blending"},
    };
    for (const auto& [id, caption] : rows) {
        // Starts as an empty string, so a factory that makes the dialog but leaves the caption
        // unset fails the comparison below.
        const char* made = "";
        EXPECT_NE(MakePhotoEffectDlg(id, &m_doc, &made), nullptr) << caption;
        EXPECT_STREQ(made, caption);
    }
    const char* none = "";
    // A blur command is no photo effect, so the factory answers null instead of some default
    // dialog.
    EXPECT_EQ(MakePhotoEffectDlg(ID_FILTER_BLUR, &m_doc, &none), nullptr);
}

TEST_F(PhotoEffectDlgs, FirstOpeningShowsTheDefaults)
{
    struct Row {
        // Each dialog is a separate instantiation of Open, so a row holds a callable. The lambdas
        // name their return type because a deduced one would drop the reference.
        std::function<EffectDlgView&()> open;
        std::vector<std::pair<int, const char*>> edits;
        int mergeBox; // 0: none
    };
    const Row rows[] = {
        {[this]() -> EffectDlgView& { return Open<COrtonDlg>(); },
         {{IDC_PHOTO_EDIT_2, "100"}, {IDC_PHOTO_EDIT_3, "90"}}, IDC_PHOTO_MERGE_LAYERS},
        {[this]() -> EffectDlgView& { return Open<CSoftFocusDlg>(); },
         {{IDC_PHOTO_EDIT_2, "30"}, {IDC_PHOTO_EDIT_3, "50"}}, IDC_PHOTO_MERGE_LAYERS},
        {[this]() -> EffectDlgView& { return Open<CWaterColorDlg>(); },
         {{IDC_PHOTO_EDIT_2, "5"}, {IDC_PHOTO_EDIT_3, "100"}}, IDC_PHOTO_MERGE_LAYERS},
        {[this]() -> EffectDlgView& { return Open<CLomoDlg>(); },
         {{IDC_PHOTO_EDIT_1, "100"},
          {IDC_PHOTO_EDIT_2, "40"},
          {IDC_PHOTO_EDIT_3, "40"},
          {IDC_PHOTO_EDIT_4, "80"}},
         IDC_PHOTO_MERGE_ADJUSTMENT_LAYERS},
        {[this]() -> EffectDlgView& { return Open<CVignetteDlg>(); },
         {{IDC_PHOTO_EDIT_1, "0"}, {IDC_PHOTO_EDIT_2, "0"}, {IDC_PHOTO_EDIT_3, "0"},
          {IDC_VIGNETTE_OPACITY, "100"}},
         IDC_PHOTO_MERGE_LAYERS},
        {[this]() -> EffectDlgView& { return Open<CExposureBlending>(); },
         {{IDC_PHOTO_EDIT_1, "20"}, {IDC_PHOTO_EDIT_2, "170"}, {IDC_PHOTO_EDIT_3, "15"}}, 0},
    };
    for (const Row& row : rows) {
        EffectDlgView& view = row.open();
        SCOPED_TRACE(view.windowTitle().toStdString());
        for (const auto& [id, text] : row.edits)
            EXPECT_EQ(Edit(id)->text().toStdString(), text) << id;
        if (row.mergeBox)
            EXPECT_TRUE(Box(row.mergeBox)->isChecked());
        EXPECT_FALSE(view.PreviewCheck()->isChecked());
        // Each dialog is cancelled and its pending events handled before the next row opens one
        // and replaces the fixture's current view.
        view.Dialog().OnCancel();
        QApplication::processEvents();
    }
    // The routine adds an entry at each run, so an empty list shows that none of the six dialogs
    // ran anything with Preview off.
    EXPECT_TRUE(merges.empty());
}

TEST_F(PhotoEffectDlgs, RangesComeFromEachDialogsTable)
{
    Open<COrtonDlg>();
    // One below and one above the range 5 to 1000. The messages are cleared in each round, so each
    // value has to raise its own, and it does so on the text change alone, without Enter.
    for (const char* typed : {"4", "1001"}) {
        m_prompter->prompts.clear();
        Edit(IDC_PHOTO_EDIT_2)->setText(typed);
        ASSERT_FALSE(m_prompter->prompts.empty()) << typed;
        EXPECT_EQ(m_prompter->prompts.back().text, "Enter an integer between 5 and 1000.");
    }
    Dlg().OnCancel();
    QApplication::processEvents();
    Open<CWaterColorDlg>();
    m_prompter->prompts.clear();
    // Both ends belong to the range: 1 and 32 raise no message, while 33 below does.
    for (const char* typed : {"1", "32"})
        Edit(IDC_PHOTO_EDIT_2)->setText(typed);
    EXPECT_TRUE(m_prompter->prompts.empty());
    Edit(IDC_PHOTO_EDIT_2)->setText("33");
    ASSERT_FALSE(m_prompter->prompts.empty());
    EXPECT_EQ(m_prompter->prompts.back().text, "Enter an integer between 1 and 32.");
    Dlg().OnCancel();
    QApplication::processEvents();
    Open<CLomoDlg>();
    m_prompter->prompts.clear();
    // The first value past the upper end, 127.
    Edit(IDC_PHOTO_EDIT_2)->setText("128");
    ASSERT_FALSE(m_prompter->prompts.empty());
    EXPECT_EQ(m_prompter->prompts.back().text, "Enter an integer between 0 and 127.");
}

TEST_F(PhotoEffectDlgs, TheMergeBoxReachesTheRoutineOnlyThroughAnExchange)
{
    Open<COrtonDlg>();
    SetPreview(true);
    // An entry is the stored "merge" value read inside the routine, so this 1 also shows that the
    // setting was written before the routine ran.
    ASSERT_EQ(merges, (std::vector<int>{1}));
    // A click runs nothing.
    Box(IDC_PHOTO_MERGE_LAYERS)->click();
    EXPECT_EQ(merges.size(), 1u);
    // A slider drag puts the box back to the member's state and previews with it.
    Drag(IDC_PHOTO_SLIDER_3, 60);
    EXPECT_TRUE(Box(IDC_PHOTO_MERGE_LAYERS)->isChecked());
    EXPECT_EQ(merges, (std::vector<int>{1, 1}));
    // Unticked, then Preview off and on: the next run merges nothing.
    Box(IDC_PHOTO_MERGE_LAYERS)->click();
    // Turning Preview off adds no run: the list grows from two entries to three over this pair of
    // calls, and the new entry is 0 because the box was unticked.
    SetPreview(false);
    SetPreview(true);
    EXPECT_EQ(merges, (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(GetProfileInt("orton", "opacity", -1), 60);
    // Reset restores the numbers, keeps the box and previews.
    Dlg().OnReset();
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_3)->text(), "90");
    EXPECT_FALSE(Box(IDC_PHOTO_MERGE_LAYERS)->isChecked());
    EXPECT_EQ(merges, (std::vector<int>{1, 1, 0, 0}));
    // Cancel takes the last run back.
    const std::size_t before = m_doc.GetUndoStepCount();
    // The routine records an undo step at each run, as a real effect would. Cancel has to remove
    // the step of the run still on the image, so the count drops by exactly one.
    Dlg().OnCancel();
    EXPECT_EQ(m_doc.GetUndoStepCount(), before - 1);
}

TEST_F(PhotoEffectDlgs, VignetteSpinsRunNothingUntilTheNextTrigger)
{
    Open<CVignetteDlg>();
    SetPreview(true);
    ASSERT_EQ(merges.size(), 1u);
    auto* spin = qobject_cast<CNumSpinCtrl*>(m_view->Item(IDC_VIGNETTE_OFFSET_X_SPIN));
    ASSERT_NE(spin, nullptr);
    // Two steps of one take the offset from 0 to 2 in the edit, with no run.
    spin->OnDeltaPos(1);
    spin->OnDeltaPos(1);
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_2)->text(), "2");
    Edit(IDC_PHOTO_EDIT_3)->setText("-7.9");
    Edit(IDC_PHOTO_EDIT_1)->setText("250");
    EXPECT_EQ(merges.size(), 1u);
    // Still the 0 stored by the first preview: the spins and the typed texts have changed only the
    // controls. The fallback of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(GetProfileInt("vignette", "offset x", -1), 0);
    // Enter in an edit previews with the spins' values, cut toward zero, typed ones unchanged.
    EnterIn(IDC_PHOTO_EDIT_3);
    EXPECT_EQ(merges.size(), 2u);
    EXPECT_EQ(GetProfileInt("vignette", "offset x", -1), 2);
    // -7.9 becomes -7; rounding down would have given -8.
    EXPECT_EQ(GetProfileInt("vignette", "offset y", 0), -7);
    EXPECT_EQ(GetProfileInt("vignette", "factor", 0), 250);
    // Reset sets the spins back to 0.
    Dlg().OnReset();
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_2)->text(), "0");
    EXPECT_EQ(GetProfileInt("vignette", "factor", -1), 0);
    EXPECT_EQ(GetProfileInt("vignette", "opacity", -1), 100);
}

TEST_F(PhotoEffectDlgs, ExposureChecksTheOrderAndStoresTheValuesAnyway)
{
    Open<CExposureBlending>();
    SetPreview(true);
    ASSERT_EQ(merges.size(), 1u);
    // Typing alone checks nothing here. The drag that follows triggers the exchange, which finds
    // lower 150 above higher 120 and refuses to run.
    Edit(IDC_PHOTO_EDIT_1)->setText("150");
    Drag(IDC_PHOTO_SLIDER_2, 120);
    ASSERT_FALSE(m_prompter->prompts.empty());
    EXPECT_EQ(m_prompter->prompts.back().text, CExposureBlending::kWrongOrder);
    EXPECT_EQ(merges.size(), 1u);
    // The refused run leaves the preview behind the controls, and the dialog has to know it.
    EXPECT_TRUE(Dlg().IsStale());
    // The values are stored before the order is checked, so the refused pair 150 and 120 is in the
    // profile all the same.
    EXPECT_EQ(GetProfileInt("exposure blending", "lower", -1), 150);
    EXPECT_EQ(GetProfileInt("exposure blending", "higher", -1), 120);
    // Equal intensities run.
    m_prompter->prompts.clear();
    // Lower goes to 100 while higher is still 120, then the drag brings higher down to 100. The
    // order is valid at both steps, so no message appears and one run is added.
    Edit(IDC_PHOTO_EDIT_1)->setText("100");
    Drag(IDC_PHOTO_SLIDER_2, 100);
    EXPECT_TRUE(m_prompter->prompts.empty());
    EXPECT_EQ(merges.size(), 2u);
    // Reset restores 20, 170 and 15 and moves the sliders.
    Dlg().OnReset();
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_2)->text(), "170");
    EXPECT_EQ(qobject_cast<CMySliderControl*>(m_view->Item(IDC_PHOTO_SLIDER_3))->value(), 15);
    // Reset runs the routine once more, since Preview is still on.
    EXPECT_EQ(merges.size(), 3u);
}

} // namespace

namespace {

TEST_F(PhotoEffectDlgs, LomoKeepsItsMergeBoxWhileARunDisablesTheRest)
{
    Open<CLomoDlg>();
    // Called directly, as no real run is needed to see which controls it disables. The merge box
    // has to stay enabled while the edits go off and come back.
    Dlg().EnableControls(FALSE);
    EXPECT_TRUE(Box(IDC_PHOTO_MERGE_ADJUSTMENT_LAYERS)->isEnabled());
    EXPECT_FALSE(Edit(IDC_PHOTO_EDIT_2)->isEnabled());
    Dlg().EnableControls(TRUE);
    EXPECT_TRUE(Edit(IDC_PHOTO_EDIT_2)->isEnabled());
}

} // namespace
