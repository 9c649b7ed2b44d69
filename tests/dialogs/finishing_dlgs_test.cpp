// The Velvia saturation, vintage colour variation and rainbow dialogs: first-run values, the
// intensity kept as text, the options that preview, the zero band and the direction buttons.

#include <QRadioButton>

#include "controls/NumSpinCtrl.h"
#include "dialogs/PhotoEffectDialogs.h"
#include "dialogs/PhotoEffectDlgs.h"
#include "dialogs/RainbowDlgs.h"
#include "dialogs/VintageDlgs.h"
#include "photo_dlg_fixture.h"
#include "res/command_ids.h"
#include "res/photo_effect_dialogs.h"

namespace {

// Tests on this fixture drive a dialog through its controls by id, then read back what reached the
// profile and how often the effect ran. Runs are counted from the list the base fixture keeps, so
// a count grows through a whole test and includes the run made by switching Preview on.
class FinishingDlgs : public PhotoDlgFixture {
protected:
    // Cancels, then drains the event queue, so that work the closing has posted is done before a
    // test reopens a dialog or counts undo steps.
    void Close()
    {
        Dlg().OnCancel();
        QApplication::processEvents();
    }
    // Gives null for an id that is no radio button, and the callers use the result unchecked.
    QRadioButton* Radio(int id) { return qobject_cast<QRadioButton*>(m_view->Item(id)); }
    int runs() const { return static_cast<int>(merges.size()); }
};

TEST_F(FinishingDlgs, EachFinishingCommandHasItsDialogAndCaption)
{
    const std::pair<UINT, const char*> rows[] = {
        {ID_EFFECT_VELVIA_SATURATION, "Velvia Saturation"},
        {ID_EFFECT_FILM_GRAIN, "Film Grain"},
        {ID_EFFECT_COLOR_PENCIL_ON_PAPER, "Color Pencil On Paper"},
        {ID_EFFECT_VINTAGE_PHOTO_WITH_COLOR_VARIATION, "Vintage Photo with Color Variation"},
        {ID_EFFECT_RAINBOW_MAPPING, "Rainbow Mapping"},
        {ID_EFFECT_RAINBOW_GRADIENT, "Rainbow Gradient"},
    };
    for (const auto& [id, caption] : rows) {
        // Emptied for each row, so a caption left by the row before cannot pass for this one.
        const char* made = "";
        EXPECT_NE(MakePhotoEffectDlg(id, &m_doc, &made), nullptr) << caption;
        EXPECT_STREQ(made, caption);
    }
}

TEST_F(FinishingDlgs, VelviaKeepsItsIntensityAsText)
{
    Open<CVelviaSaturationDlg>();
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_1)->text(), "1.50");
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_3)->text(), "70");
    EXPECT_FALSE(Box(IDC_VELVIA_LESS_BLUE)->isChecked());
    EXPECT_TRUE(Box(IDC_VELVIA_MASK)->isChecked());
    EXPECT_TRUE(Box(IDC_PHOTO_MERGE_LAYERS)->isChecked());
    // Arrows step by 0.1 and run nothing.
    qobject_cast<CNumSpinCtrl*>(m_view->Item(IDC_VIGNETTE_FACTOR_SPIN))->OnDeltaPos(1);
    // One arrow step from the first-run value: 1.50 + 0.1 = 1.60.
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_1)->text(), "1.60");
    EXPECT_EQ(runs(), 0);
    Edit(IDC_PHOTO_EDIT_1)->setText("12.25");
    EnterIn(IDC_PHOTO_EDIT_1);
    // The text is stored padded with blanks to six characters: "12.25" gets one, "1.50" after
    // Reset gets two. The comparison has to include them.
    EXPECT_EQ(GetProfileString("saturation", "intensity", ""), "12.25 ");
    EXPECT_EQ(runs(), 0); // Preview is off
    SetPreview(true);
    // Switching Preview on makes a run by itself, with no further edit.
    EXPECT_EQ(runs(), 1);
    // The options preview at once; "Merge layers" waits for the next exchange.
    Box(IDC_VELVIA_LESS_BLUE)->click();
    EXPECT_EQ(GetProfileInt("saturation", "red and green", -1), 1);
    // The mask starts checked, so this click clears it and 0 is stored.
    Box(IDC_VELVIA_MASK)->click();
    EXPECT_EQ(GetProfileInt("saturation", "mask", -1), 0);
    // One run from switching Preview on and one from each of the two options.
    EXPECT_EQ(runs(), 3);
    Box(IDC_PHOTO_MERGE_LAYERS)->click();
    EXPECT_EQ(runs(), 3);
    // Reset writes the defaults to the profile as well as showing them, so the stored values are
    // checked without another exchange.
    Dlg().OnReset();
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_1)->text(), "1.50");
    EXPECT_EQ(GetProfileString("saturation", "intensity", ""), "1.50  ");
    EXPECT_EQ(GetProfileInt("saturation", "opacity", -1), 70);
    EXPECT_EQ(GetProfileInt("saturation", "red and green", -1), 0);
    EXPECT_EQ(GetProfileInt("saturation", "mask", -1), 1);
    Close();
    // Stored text that is no number reads as 0.
    WriteProfileString("saturation", "intensity", "strong");
    Open<CVelviaSaturationDlg>();
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_1)->text(), "0.00");
}

TEST_F(FinishingDlgs, VintageColoursStartAtTheirDefaultsAndResetBringsThemBack)
{
    Open<CVintageDlg2>();
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_2)->text(), "100");
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_3)->text(), "100");
    // RGB puts red in the lowest byte, so this colour is 95 + 28 * 256 + 126 * 65536 = 8264799.
    // The cast matches the int that the dialog and the profile deal in.
    EXPECT_EQ(Dlg().Value("top color"), static_cast<int>(RGB(95, 28, 126)));
    EXPECT_EQ(Dlg().Value("middle color"), static_cast<int>(RGB(252, 247, 200)));
    SetPreview(true);
    Drag(IDC_PHOTO_SLIDER_2, 30);
    EXPECT_EQ(GetProfileInt("vintage 2", "top layer", -1), 30);
    // Moving one slider stores the colours too, not just the value that was dragged.
    EXPECT_EQ(GetProfileInt("vintage 2", "top color", -1), static_cast<int>(RGB(95, 28, 126)));
    // Overwrites the colour behind the open dialog. Without this the drag's stored value would
    // still be there, and the check after Reset would pass even if Reset wrote nothing.
    WriteProfileInt("vintage 2", "top color", 0);
    Dlg().OnReset();
    EXPECT_EQ(GetProfileInt("vintage 2", "top layer", -1), 100);
    EXPECT_EQ(GetProfileInt("vintage 2", "top color", -1), static_cast<int>(RGB(95, 28, 126)));
    m_prompter->prompts.clear();
    // One past the upper limit; the change of text alone brings the prompt, without Enter.
    Edit(IDC_PHOTO_EDIT_3)->setText("101");
    ASSERT_FALSE(m_prompter->prompts.empty());
    EXPECT_EQ(m_prompter->prompts.back().text, "Enter an integer between 0 and 100.");
}

TEST_F(FinishingDlgs, RainbowMappingRefusesAZeroBand)
{
    Open<CRainbowDlg>();
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_1)->text(), "3");
    SetPreview(true);
    ASSERT_EQ(runs(), 1);
    m_prompter->prompts.clear();
    Edit(IDC_PHOTO_EDIT_1)->setText("0");
    ASSERT_FALSE(m_prompter->prompts.empty());
    EXPECT_EQ(m_prompter->prompts.back().text, "Enter an integer between 1 and 10.");
    m_prompter->prompts.clear();
    // The edit's range check has already spoken. Asking for the preview directly reaches a second
    // refusal with its own message, which makes no run and leaves the dialog stale.
    Dlg().UpdatePreview(FALSE);
    ASSERT_FALSE(m_prompter->prompts.empty());
    EXPECT_EQ(m_prompter->prompts.back().text, CRainbowDlg::kZeroBand);
    EXPECT_EQ(runs(), 1);
    EXPECT_TRUE(Dlg().IsStale());
    // A run counts as applied once its step is there: Cancel takes back the one run.
    Edit(IDC_PHOTO_EDIT_1)->setText("5");
    Dlg().UpdatePreview(FALSE);
    EXPECT_EQ(runs(), 2);
    EXPECT_EQ(GetProfileInt("rainbow", "band", -1), 5);
    // Taken while the preview for band 5 stands, so the check after Close measures what Cancel
    // alone removes: one step, although two runs were made.
    const std::size_t steps = m_doc.GetUndoStepCount();
    Close();
    EXPECT_EQ(m_doc.GetUndoStepCount(), steps - 1);
}

TEST_F(FinishingDlgs, RainbowGradientDirectionsPreviewAndReturn)
{
    Open<CRainbowGradientDlg>();
    EXPECT_TRUE(Radio(IDC_PHOTO_FIRST_RADIO)->isChecked());
    SetPreview(true);
    for (int direction = 0; direction < 4; ++direction) {
        // The four direction buttons have consecutive ids, and the distance from the first is the
        // number stored. Inserting another id among them would shift the stored directions.
        Radio(IDC_PHOTO_FIRST_RADIO + direction)->click();
        EXPECT_EQ(GetProfileInt("rainbow gradient", "direction", -1), direction);
    }
    // One run from switching Preview on and four from the clicks; clicking direction 0, which was
    // already checked, counts as well.
    EXPECT_EQ(runs(), 5);
    EXPECT_EQ(Radio(IDC_PHOTO_FIRST_RADIO + 3)->text(), "To &Top");
    Drag(IDC_RAINBOW_OFFSET_SLIDER, 40);
    EXPECT_EQ(GetProfileInt("rainbow gradient", "offset", -1), 40);
    Dlg().OnPreviewCheck();
    Dlg().OnOK();
    // Lets the first dialog finish closing before the same type is opened again.
    QApplication::processEvents();
    // Reopened, the stored direction is checked.
    Open<CRainbowGradientDlg>();
    EXPECT_TRUE(Radio(IDC_PHOTO_FIRST_RADIO + 3)->isChecked());
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_2)->text(), "40");
    Dlg().OnReset();
    EXPECT_TRUE(Radio(IDC_PHOTO_FIRST_RADIO)->isChecked());
    EXPECT_EQ(qobject_cast<CMySliderControl*>(m_view->Item(IDC_RAINBOW_OFFSET_SLIDER))->value(),
              0);
}

} // namespace
