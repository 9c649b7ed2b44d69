// The layer-style dialogs beyond the frame: the gradient and pattern pickers and the
// program's current entries, the edits that preview per keystroke, the inner glow's stale
// start, Reset of the satin, the bevel's centred opening and the angle knob.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "base/state/program_state.h"
#include "controls/ButtonCombo.h"
#include "controls/MySliderControl.h"
#include "controls/RoundSliderCtrl.h"
#include "controls/StatusProgressControl.h"
#include "dialogs/EffectDlgView.h"
#include "dialogs/LayerStyleDialogs.h"
#include "document/ImageDoc.h"
#include "res/command_ids.h"
#include "res/effect_dialogs.h"
#include "res/trackbar_codes.h"
#include "settings_test_support.h"
#include "tools/gradients.h"
#include "tools/patterns.h"

namespace {

// Brings up the settings, the Qt application, the program state and the gradient and pattern lists
// in that order, and takes them down in reverse. A dialog still open is cancelled first, while the
// lists and the state it may give back to still exist.
class LayerStyleDlgs : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        ASSERT_TRUE(CreateProgramState());
        gradients_load_all();
        patterns_load_all();
    }
    void TearDown() override
    {
        // The guarded pointer turns null once the view is destroyed, so a dialog that is already
        // gone is not cancelled again.
        if (m_view)
            m_view->Dialog().OnCancel();
        QApplication::processEvents();
        patterns_free_all();
        gradients_free_all();
        DestroyProgramState();
        FreshProfileTest::TearDown();
    }

    // Opens the command's dialog on an empty document: its routine refuses quietly, so only
    // what the dialog does shows.
    EffectDlgView& Open(UINT command)
    {
        const char* caption = "";
        std::unique_ptr<CEffectDlg> dlg = MakeLayerStyleDlg(command, &m_doc, &caption);
        EXPECT_NE(dlg, nullptr);
        m_view = EffectDlgView::Open(std::move(dlg), caption);
        return *m_view;
    }
    CEffectDlg& Dlg() { return m_view->Dialog(); }
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(m_view->Item(id)); }
    // In Qt setChecked does not emit clicked, so the signal is sent by hand to reach the handlers
    // a user's click would reach.
    void SetPreview(bool on)
    {
        m_view->PreviewCheck()->setChecked(on);
        emit m_view->PreviewCheck()->clicked(on);
    }

    CImageDoc m_doc;
    QPointer<EffectDlgView> m_view;
};

TEST_F(LayerStyleDlgs, EveryStyleCommandHasItsDialogAndCaption)
{
    const std::pair<UINT, const char*> rows[] = {
        {ID_LAYER_STYLE_COLOR_OVERLAY, "Color Overlay"},
        {ID_LAYER_STYLE_GRADIENT_OVERLAY, "Gradient Overlay"},
        {ID_LAYER_STYLE_PATTERN_OVERLAY, "Pattern Overlay"},
        {ID_LAYER_STYLE_STROKE, "Stroke"},
        {ID_LAYER_STYLE_OUTER_GLOW, "Outer Glow"},
        {ID_LAYER_STYLE_INNER_GLOW, "Inner Glow"},
        {ID_LAYER_STYLE_INNER_SHADOW, "Inner Shadow"},
        {ID_LAYER_STYLE_DROP_SHADOW, "Drop Shadow"},
        {ID_LAYER_STYLE_SATIN, "Satin"},
        {ID_LAYER_STYLE_BEVEL_AND_EMBOSS, "Bevel and Emboss"},
        {ID_LAYER_STYLE_3D_PATTERN_BORDER, "3D Pattern Border"},
    };
    for (const auto& [id, caption] : rows) {
        // Cleared for each row, so a caption left from the row before cannot pass for this one's.
        const char* made = "";
        EXPECT_NE(MakeLayerStyleDlg(id, &m_doc, &made), nullptr) << caption;
        EXPECT_STREQ(made, caption);
    }
    const char* none = "";
    // A command that is no layer style yields no dialog.
    EXPECT_EQ(MakeLayerStyleDlg(ID_FILTER_BLUR, &m_doc, &none), nullptr);
}

TEST_F(LayerStyleDlgs, GradientPickThenCancelGivesTheProgramItsGradientBack)
{
    // The program's gradient and the overlay's stored one differ, so the checks can tell which of
    // the two is current at each step.
    current_gradient_index = 5;
    WriteProfileInt("gradient overlay", "index", 7);
    EffectDlgView& view = Open(ID_LAYER_STYLE_GRADIENT_OVERLAY);
    // The picker opens on the overlay's own choice.
    EXPECT_EQ(current_gradient_index, 7);
    ASSERT_NE(view.Picker(), nullptr);
    view.Picker()->OnCellPicked(9, 9);
    // A pick takes effect at once, without OK, both in the program's current index and in the
    // overlay's settings.
    EXPECT_EQ(current_gradient_index, 9);
    EXPECT_EQ(GetProfileInt("gradient overlay", "index", -1), 9);
    view.CancelButton()->click();
    // Cancel restores the current index in memory but does not undo what the pick stored: 5 is
    // current again while both settings sections hold 9.
    EXPECT_EQ(current_gradient_index, 5);
    EXPECT_EQ(GetProfileInt("gradient overlay", "index", -1), 9);
    EXPECT_EQ(GetProfileInt("gradient", "index", -1), 9);
}

TEST_F(LayerStyleDlgs, ResetKeepsThePickedGradientAndAStoredIndexOutsideTheListIsNotTaken)
{
    current_gradient_index = 5;
    // An index beyond the list is ignored on opening, and the dialog starts from the program's
    // gradient 5.
    WriteProfileInt("gradient overlay", "index", 100000);
    EffectDlgView& view = Open(ID_LAYER_STYLE_GRADIENT_OVERLAY);
    EXPECT_EQ(current_gradient_index, 5);
    view.Picker()->OnCellPicked(8, 8);
    Edit(IDC_GRADIENT_OVERLAY_ANGLE)->setText("33");
    view.ResetButton()->click();
    EXPECT_EQ(Edit(IDC_GRADIENT_OVERLAY_ANGLE)->text(), "90");
    // Reset turns the typed angle 33 back into 90 but leaves the picked gradient 8 alone.
    EXPECT_EQ(Dlg().Value("index"), 8);
}

TEST_F(LayerStyleDlgs, ANewForegroundColourRedrawsThePickerAndPreviews)
{
    // The colour has to be set before the dialog opens, so the first picker strip is drawn with
    // black and can differ from the one drawn after the change to red.
    g_foregroundColor = RGB(0, 0, 0);
    EffectDlgView& view = Open(ID_LAYER_STYLE_GRADIENT_OVERLAY);
    SetPreview(true);
    ASSERT_NE(view.Picker(), nullptr);
    const QImage before = PickerStripImage(view.Picker()->GetStripBitmap());
    // The 3 is a marker written after the first preview. Reading 100 at the end therefore proves
    // that the colour message started another one.
    WriteProfileInt("gradient overlay", "opacity", 3); // a preview writes the dialog's 100
    g_foregroundColor = RGB(255, 0, 0);
    EXPECT_EQ(SendMessage(&Dlg(), WM_FOREGROUND_CHANGED, RGB(255, 0, 0), 0), 1);
    EXPECT_NE(PickerStripImage(view.Picker()->GetStripBitmap()), before);
    EXPECT_EQ(GetProfileInt("gradient overlay", "opacity", -1), 100);
}

struct KeystrokeCase {
    const char* name;
    UINT command;
    int edit;
    int slider;
    // Whether typing in the edit is enough to start a preview, which shows by the typed value
    // reaching the settings.
    bool previews;
};

TEST_F(LayerStyleDlgs, TypedValuesPreviewPerKeystrokeWhereTheDialogSaysSo)
{
    const KeystrokeCase cases[] = {
        {"pattern opacity", ID_LAYER_STYLE_PATTERN_OVERLAY, IDC_PATTERN_OVERLAY_OPACITY,
         IDC_PATTERN_OVERLAY_OPACITY_SLIDER, true},
        {"drop shadow noise", ID_LAYER_STYLE_DROP_SHADOW, IDC_DROP_SHADOW_NOISE,
         IDC_DROP_SHADOW_NOISE_SLIDER, true},
        {"outer glow noise", ID_LAYER_STYLE_OUTER_GLOW, IDC_GLOW_NOISE, IDC_GLOW_NOISE_SLIDER,
         false},
        {"inner glow noise", ID_LAYER_STYLE_INNER_GLOW, IDC_GLOW_NOISE, IDC_GLOW_NOISE_SLIDER,
         false},
    };
    for (const KeystrokeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EffectDlgView& view = Open(c.command);
        SetPreview(true);
        // Two texts stand for the two keystrokes of 45. The slider follows them in each case,
        // whether or not the dialog previews.
        Edit(c.edit)->setText("4");
        Edit(c.edit)->setText("45");
        EXPECT_EQ(qobject_cast<CMySliderControl*>(view.Item(c.slider))->value(), 45);
        // A preview writes the settings; moving the slider alone writes nothing.
        const char* key = c.edit == IDC_PATTERN_OVERLAY_OPACITY ? "opacity" : "noise";
        // Comparing with 45 covers both ways a dialog may fail to preview the typing: the key is
        // absent, or it still holds the value from the preview switched on earlier.
        EXPECT_EQ(GetProfileInt(Dlg().Section().c_str(), key, -1) == 45, c.previews);
        view.CancelButton()->click();
        QApplication::processEvents();
    }
}

TEST_F(LayerStyleDlgs, InnerGlowStartsStaleAndSaysStartProcessing)
{
    EffectDlgView& view = Open(ID_LAYER_STYLE_INNER_GLOW);
    EXPECT_TRUE(Dlg().IsStale());
    EXPECT_STREQ(Dlg().Behaviour().processingText, "Start processing");
    // OK right after opening runs the glow: the settings are written for it.
    EXPECT_EQ(GetProfileInt("inner glow", "size", -1), -1);
    // A click made from code does not move the keyboard focus as a mouse click on a button can, so
    // the focus is set first.
    view.OkButton()->setFocus();
    view.OkButton()->click();
    // No control was touched, yet OK ran the glow and stored the size 5, because the dialog
    // started stale.
    EXPECT_EQ(GetProfileInt("inner glow", "size", -1), 5);
}

TEST_F(LayerStyleDlgs, SatinResetTurnsInverseBackOnWithAngleAndDistance)
{
    EffectDlgView& view = Open(ID_LAYER_STYLE_SATIN);
    auto* inverse = qobject_cast<QCheckBox*>(view.Item(IDC_SATIN_INVERSE));
    ASSERT_NE(inverse, nullptr);
    EXPECT_TRUE(inverse->isChecked());
    inverse->click();
    Edit(IDC_SATIN_ANGLE)->setText("-40");
    Edit(IDC_SATIN_DISTANCE)->setText("9");
    EXPECT_EQ(GetProfileInt("satin", "reverse", -1), 0); // the click previews, writing it
    view.ResetButton()->click();
    EXPECT_TRUE(inverse->isChecked());
    EXPECT_EQ(Edit(IDC_SATIN_ANGLE)->text(), "20");
    EXPECT_EQ(Edit(IDC_SATIN_DISTANCE)->text(), "2");
    // Reset also writes the settings: the 0 stored by the click on the check box is 1 again, and
    // the knob below follows the angle back to 20.
    EXPECT_EQ(GetProfileInt("satin", "reverse", -1), 1);
    EXPECT_EQ(qobject_cast<CRoundSliderCtrl*>(view.Item(IDC_SATIN_KNOB))->GetPos(), 20);
}

TEST_F(LayerStyleDlgs, BevelOpensCentredUntilAPositionIsSaved)
{
    // The other style dialogs read 0 and open at the screen's corner.
    Open(ID_LAYER_STYLE_BEVEL_AND_EMBOSS);
    // Here -1 means that no position is saved; it must not reach the window as a coordinate.
    EXPECT_EQ(Dlg().SavedPosition().x, -1);
    EXPECT_NE(m_view->pos(), QPoint(-1, 0));
}

TEST_F(LayerStyleDlgs, KnobDragTracksTheEditAndItsReleasePreviews)
{
    EffectDlgView& view = Open(ID_LAYER_STYLE_DROP_SHADOW);
    auto* knob = qobject_cast<CRoundSliderCtrl*>(view.Item(IDC_DROP_SHADOW_KNOB));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetPos(), 120);
    EXPECT_EQ(knob->Model().GetRangeMin(), -179);
    EXPECT_EQ(knob->Model().GetZeroAngle(), 90);
    EXPECT_TRUE(knob->Model().IsInverted());
    // With the preview off, neither opening nor tracking stores the angle, so the value found
    // after the release can only come from the release.
    SetPreview(false);
    // The two signals stand for a mouse drag: the track code is sent while the thumb moves and
    // only updates the edit, and the position code marks the release, which stores 45.
    emit knob->scrolled(TB_THUMBTRACK, 45);
    EXPECT_EQ(Edit(IDC_DROP_SHADOW_ANGLE)->text(), "45");
    EXPECT_EQ(GetProfileInt("outer shadow", "angle", -1), -1);
    emit knob->scrolled(TB_THUMBPOSITION, 45);
    EXPECT_EQ(GetProfileInt("outer shadow", "angle", -1), 45);
    // A typed angle moves the knob.
    Edit(IDC_DROP_SHADOW_ANGLE)->setText("-90");
    EXPECT_EQ(knob->GetPos(), -90);
}

TEST_F(LayerStyleDlgs, ColourOverlayKeepsItsControlsEnabledWhileRunning)
{
    Open(ID_LAYER_STYLE_COLOR_OVERLAY);
    // Other code disables the controls through this call while an effect runs; for this dialog it
    // changes nothing, so OK stays usable and the dialog does not count as busy.
    Dlg().EnableControls(FALSE);
    EXPECT_FALSE(Dlg().IsBusy());
    EXPECT_TRUE(m_view->OkButton()->isEnabled());
}

} // namespace
