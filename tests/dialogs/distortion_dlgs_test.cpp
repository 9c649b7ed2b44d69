// The glass and spherize dialogs: their values and ranges, the spherize edit that takes no
// sign while its slider reaches the negative amounts, and previews of the real routines that
// Reset and Cancel take back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "controls/MySliderControl.h"
#include "dialogs/DistortionDlgs.h"
#include "dialogs/EffectDlgView.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "effect_dlg_fixture.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "res/effect_dialogs.h"
#include "res/trackbar_codes.h"
#include "settings_test_support.h"

namespace {

class DistortionDlgs : public EffectDlgFixture {
protected:
    // The base SetUp comes first, since it prepares the profile, the application and the message
    // recorder before the document is filled.
    void SetUp() override
    {
        EffectDlgFixture::SetUp();
        // A 40 x 30 layer whose every pixel differs, so any displacement shows.
        m_doc.SetCanvasSize(40, 30);
        auto* image = new CDibImage;
        image->CreateDIB(40, 30, 24);
        // Red and green alone tell the pixels apart, and neither overflows a byte: the largest
        // values are 6 * 39 = 234 and 8 * 29 = 232. Only the product for blue needs the modulo.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                image->SetPixelRGB(x, y, RGB(6 * x, 8 * y, (x * y) % 256));
        auto* layer = new CSprite;
        layer->SetLayerImage(image);
        layer->AttachImageAtView(nullptr, nullptr);
        m_doc.AddLayer(layer, -1, FALSE, FALSE);
        // Taken once the layer is in the document, because Pixels() reads the active layer. Every
        // later comparison with the untouched image relies on this copy.
        m_original = Pixels();
    }
    EffectDlgView& Open(UINT command)
    {
        const char* caption = "";
        m_view = EffectDlgView::Open(MakeDistortionDlg(command, &m_doc, &caption), caption);
        return *m_view;
    }
    // Reads the active layer row by row into 40 * 30 = 1200 colours. The fixed order lets two
    // snapshots be compared with a plain vector comparison.
    std::vector<COLORREF> Pixels()
    {
        std::vector<COLORREF> pixels;
        const CDibImage* image = m_doc.GetActiveLayer()->GetImage();
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                COLORREF c = 0;
                image->GetPixelRGB(x, y, &c);
                pixels.push_back(c);
            }
        return pixels;
    }

    std::vector<COLORREF> m_original;
};

TEST_F(DistortionDlgs, EachCommandHasItsDialogAndCaption)
{
    for (const auto& [id, caption] :
         {std::pair{ID_EFFECT_SPHERIZE, "Spherize"}, std::pair{ID_EFFECT_GLASS, "Glass"}}) {
        const char* made = "";
        EXPECT_NE(MakeDistortionDlg(id, &m_doc, &made), nullptr) << caption;
        EXPECT_STREQ(made, caption);
    }
    // A command that belongs to another dialog family yields no dialog, so a caller has to check
    // for null.
    const char* none = "";
    EXPECT_EQ(MakeDistortionDlg(ID_FILTER_BLUR, &m_doc, &none), nullptr);
}

TEST_F(DistortionDlgs, GlassOpensAtItsDefaultsRefusesTwentyOneAndResetPreviews)
{
    Open(ID_EFFECT_GLASS);
    const int edits[] = {IDC_GLASS_SPREAD, IDC_GLASS_DENSITY, IDC_GLASS_CURVINESS};
    const char* defaults[] = {"5", "2", "5"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Edit(edits[i])->text().toStdString(), defaults[i]) << edits[i];
    EXPECT_EQ(Slider(IDC_GLASS_SPREAD_SLIDER)->value(), 5);
    EXPECT_FALSE(m_view->PreviewCheck()->isChecked());
    for (int i = 0; i < 3; ++i) {
        // Clearing the recorder first makes each field prove its own refusal. The default goes
        // back in afterwards, so that no field is left out of range for the preview below.
        m_prompter->prompts.clear();
        Edit(edits[i])->setText("21");
        ASSERT_FALSE(m_prompter->prompts.empty()) << edits[i];
        EXPECT_EQ(m_prompter->prompts.back().text, "Enter an integer between 0 and 20.");
        Edit(edits[i])->setText(defaults[i]);
    }
    // The edit's slider follows a typed value.
    Edit(IDC_GLASS_DENSITY)->setText("7");
    EXPECT_EQ(Slider(IDC_GLASS_DENSITY_SLIDER)->value(), 7);

    SetPreview(true);
    ASSERT_TRUE(Dlg().IsApplied());
    // The preview stores the values before it runs, so the typed 7 is already in the profile
    // although OK was never pressed.
    EXPECT_EQ(GetProfileInt("disperse", "density", -1), 7);
    // Reset previews with the defaults in place of the run before.
    Dlg().OnReset();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Edit(edits[i])->text().toStdString(), defaults[i]) << edits[i];
    EXPECT_EQ(GetProfileInt("disperse", "density", -1), 2);
    // Two runs have happened, the preview and the reset, yet one step remains: the second run took
    // back the first before recording its own.
    ASSERT_EQ(m_doc.GetUndoArray().size(), 1u);
    EXPECT_EQ(m_doc.GetUndoName(), "Glass Effect");
}

TEST_F(DistortionDlgs, SpherizeShowsAStoredNegativeAmountAndTakesNoTypedSign)
{
    // Stored before the dialog opens, because the controls are filled from the profile at that
    // point.
    WriteProfileInt("spherize", "amount", -40);
    Open(ID_EFFECT_SPHERIZE);
    EXPECT_EQ(Edit(IDC_SPHERIZE_AMOUNT)->text().toStdString(), "-40");
    EXPECT_EQ(Slider(IDC_SPHERIZE_SLIDER)->minimum(), -100);
    EXPECT_EQ(Slider(IDC_SPHERIZE_SLIDER)->value(), -40);

    QLineEdit* edit = Edit(IDC_SPHERIZE_AMOUNT);
    edit->setFocus();
    edit->clear();
    // Real key events pass through the edit's input filter. The minus is dropped and the digits
    // stay, so the result is 25, while the stored -40 above could still be shown with its sign.
    QTest::keyClicks(edit, "-25");
    EXPECT_EQ(edit->text().toStdString(), "25");
    EXPECT_EQ(Slider(IDC_SPHERIZE_SLIDER)->value(), 25);

    // The slider reaches -100; its release previews with it.
    SetPreview(true);
    // Counted after the preview has recorded its step, so an equal count after the drag means that
    // the new run replaced that step.
    const std::size_t stepsBefore = m_doc.GetUndoArray().size();
    Drag(IDC_SPHERIZE_SLIDER, -100);
    EXPECT_EQ(Edit(IDC_SPHERIZE_AMOUNT)->text().toStdString(), "-100");
    EXPECT_EQ(GetProfileInt("spherize", "amount", 0), -100);
    EXPECT_EQ(m_doc.GetUndoArray().size(), stepsBefore);
    EXPECT_EQ(m_doc.GetUndoName(), "Spherize");
    Dlg().OnReset();
    EXPECT_EQ(Edit(IDC_SPHERIZE_AMOUNT)->text().toStdString(), "0");
    EXPECT_EQ(Slider(IDC_SPHERIZE_SLIDER)->value(), 0);
}

TEST_F(DistortionDlgs, OkKeepsOneStepAndCancelPutsThePixelsBack)
{
    for (const UINT command : {ID_EFFECT_GLASS, ID_EFFECT_SPHERIZE}) {
        SCOPED_TRACE(command);
        Open(command);
        SetPreview(true);
        // An assertion, because the checks after Cancel would prove nothing if the preview had
        // left the pixels alone.
        ASSERT_NE(Pixels(), m_original);
        Dlg().OnCancel();
        QApplication::processEvents();
        // A QPointer turns null when its object is destroyed, so this shows that the view is gone
        // and not merely hidden.
        EXPECT_EQ(m_view, nullptr);
        EXPECT_EQ(Pixels(), m_original);
        EXPECT_TRUE(m_doc.GetUndoArray().empty());

        Open(command);
        // The focus matters: OnOK with the focus in an edit only previews and keeps the dialog
        // open.
        m_view->OkButton()->setFocus();
        Dlg().OnOK();
        QApplication::processEvents();
        EXPECT_EQ(m_view, nullptr);
        EXPECT_NE(Pixels(), m_original);
        ASSERT_EQ(m_doc.GetUndoArray().size(), 1u);
        // Besides checking that the kept step can be undone, this empties the history again, which
        // the next command's check after Cancel depends on.
        m_doc.UndoLast(FALSE, FALSE, nullptr);
        EXPECT_EQ(Pixels(), m_original);
    }
}

} // namespace
