// The filter dialogs on the effect dialog frame: the one-value tables, the real values stored
// as text and held to their ranges, the angle dials, the bump map's source, the smart
// sharpen merge box and the shadows/highlights caches.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "adjust/adjust_fixtures.h"
#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "controls/MySliderControl.h"
#include "controls/RoundSliderCtrl.h"
#include "dialogs/EffectDlgView.h"
#include "dialogs/FilterDialogs.h"
#include "dialogs/NoiseBlurEmbossDlgs.h"
#include "dialogs/OneValueDlgs.h"
#include "dialogs/ShadowHighlightDlg.h"
#include "dialogs/SmartSharpenDlg.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "res/filter_dialogs.h"
#include "res/trackbar_codes.h"
#include "settings_test_support.h"

namespace {

class FilterDlgs : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        TestQtApp();
        m_prompter = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(m_prompter);
    }
    // The dialog is cancelled first, while the recorder and the document it works on are still
    // there; the base class then ends the profile.
    void TearDown() override
    {
        Close();
        SetMessagePrompter(nullptr);
        FreshProfileTest::TearDown();
    }

    // The command's dialog, running a routine that counts its runs.
    EffectDlgView& OpenCommand(UINT id)
    {
        const char* caption = "";
        // Made in a statement of its own, so the caption is filled in before it is passed on. The
        // order in which arguments of one call are evaluated is not fixed.
        std::unique_ptr<CEffectDlg> dlg = MakeFilterDlg(id, &m_doc, &caption);
        EXPECT_NE(dlg, nullptr);
        m_view = EffectDlgView::Open(std::move(dlg), caption);
        return *m_view;
    }
    // A dialog of ours on the fixture's document, with its real routine.
    EffectDlgView& Open(std::unique_ptr<CEffectDlg> dlg, const char* caption)
    {
        m_view = EffectDlgView::Open(std::move(dlg), caption);
        return *m_view;
    }
    void Close()
    {
        // The pointer is null once a dialog has closed, so this can be called after OK or a second
        // time without harm.
        if (m_view)
            m_view->Dialog().OnCancel();
        QApplication::processEvents();
    }
    CEffectDlg& Dlg() { return m_view->Dialog(); }
    QLineEdit* Edit(int id) { return qobject_cast<QLineEdit*>(m_view->Item(id)); }
    QCheckBox* Box(int id) { return qobject_cast<QCheckBox*>(m_view->Item(id)); }
    QComboBox* List(int id) { return qobject_cast<QComboBox*>(m_view->Item(id)); }
    // The dial is set first and the dialog told afterwards, as with a real turn. TB_THUMBTRACK
    // stands for a turn in progress and TB_THUMBPOSITION for its release.
    void Turn(int dialId, int position, int code)
    {
        auto* dial = qobject_cast<CRoundSliderCtrl*>(m_view->Item(dialId));
        dial->SetPos(position);
        Dlg().OnHScroll(code, position, dialId);
    }
    void Drag(int sliderId, int value)
    {
        auto* slider = qobject_cast<CMySliderControl*>(m_view->Item(sliderId));
        slider->setValue(value);
        // The tracking message updates the numbers and the final one marks the release, the point
        // at which a preview may run.
        Dlg().OnHScroll(TB_THUMBTRACK, value, sliderId);
        Dlg().OnHScroll(TB_THUMBPOSITION, value, sliderId);
    }
    void SetPreview(bool on)
    {
        m_view->PreviewCheck()->setChecked(on);
        // Qt sends clicked only for a user's click and not for setChecked, so the dialog would
        // otherwise not hear of the change.
        emit m_view->PreviewCheck()->clicked(on);
    }
    void EnterIn(int editId)
    {
        // With the focus in an edit, OnOK means the Enter key: it takes the value over and leaves
        // the dialog open.
        Edit(editId)->setFocus();
        Dlg().OnOK();
    }
    std::string LastPrompt() const
    {
        // Gives an empty text when nothing was recorded, so a missing message fails a comparison
        // instead of reading from an empty list.
        return m_prompter->prompts.empty() ? "" : m_prompter->prompts.back().text;
    }

    // A checker of two colours: every filter here changes it.
    AdjustDocument m_photo{12, 10,
                           [](int x, int y) {
                               // Colours alternate with the parity of x + y, so every pixel
                               // differs from its four direct neighbours. The pixel (5, 5) used
                               // below has the even sum 10 and is the green {20, 100, 60}.
                               return (x + y) % 2 ? Rgba{200, 30, 40, 255} : Rgba{20, 100, 60, 255};
                           },
                           false};
    // Must be declared after m_photo, since members are initialised in the order of declaration
    // and this one refers into it.
    CImageDoc& m_doc = m_photo.doc;
    QPointer<EffectDlgView> m_view;
    std::shared_ptr<RecordingPrompter> m_prompter;
};

TEST_F(FilterDlgs, EachOneValueTypeHasItsCaptionRowsDefaultsAndSection)
{
    struct Row {
        UINT id;
        const char* caption;
        const char* section;
        std::vector<std::pair<const char*, const char*>> rows; // label, shown value
    };
    // Each type keeps its values in a section of its own, numbered by type, so the same key
    // "Value1" or "Value" can be used by several filters without a clash.
    const Row rows[] = {
        {ID_FILTER_MEDIAN, "Median Cut Filter", "FilterType 0", {{"Radius (1 to 16)", "1"}}},
        {ID_FILTER_EMBOSS_3D, "Emboss", "FilterType 1", {{"Height (1-10 pixels)", "1"}}},
        {ID_FILTER_TWIRL, "Twirl", "FilterType 2", {{"Angle (0 to 500)", "60"}}},
        {ID_FILTER_SMOOTH, "Smooth", "FilterType 3", {{"Radius (1 to 16)", "1"}}},
        {ID_FILTER_OIL_PAINT, "Oil Paint", "FilterType 4", {{"Radius (1 to 20)", "5"}}},
        {ID_FILTER_WAVE,
         "Wave",
         "FilterType 5",
         {{"Wave length:", "150"}, {"Wave amplitude:", "25"}}},
        {ID_FILTER_SPREAD, "Spread", "FilterType 6", {{"Amount (1-20):", "5"}}},
        {ID_FILTER_ROUND_CORNERS,
         "Round Corners",
         "FilterType 7",
         {{"Corner radius (1 to 200)", "16"}}},
        {ID_FILTER_SELECTIVE_SHARPENING, "Sharpen", "FilterType 8", {{"Percent (0 to 100)", "50"}}},
        {ID_FILTER_GAUSSIAN_BLUR,
         "Gaussian Blur",
         "FilterType1 0",
         {{"Radius (0.10 to 250.00)", "1.00"}}},
        {ID_FILTER_SHARPEN, "Sharpen", "FilterType1 2", {{"Radius (0.10 to 250.00)", "1.00"}}},
        {ID_FILTER_UNSHARP_MASK,
         "Unsharp Mask",
         "FilterType1 3",
         {{"Radius (0.10 to 250.00)", "1.00"},
          {"Amount (1-500):", "50"},
          {"Threshold (0-255):", "0"}}},
        {ID_FILTER_SOLARIZE, "Solarize", "FilterType1 4", {{"Factor (0.10-99.90):", "1.00"}}},
        {ID_FILTER_PINCH, "Pinch", "FilterType1 5", {{"Factor (-99.90-99.90):", "50.00"}}},
        {ID_FILTER_DETECT_EDGES,
         "Detect Edges",
         "FilterType1 6",
         {{"Radius (0.10 to 250.00)", "1.00"}}},
        {ID_FILTER_CHARCOAL, "Charcoal Paint", "FilterType1 7", {{"Radius (0.10 to 250.00)", "1.00"}}},
        {ID_FILTER_SELECTIVE_BLUR,
         "Selective Blur",
         "FilterType1 8",
         {{"Radius (0.10 to 250.00)", "5.00"}, {"Threshold (0-255):", "25"}}},
    };
    for (const Row& row : rows) {
        EffectDlgView& view = OpenCommand(row.id);
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(view.windowTitle().toStdString(), row.caption);
        EXPECT_EQ(Dlg().Section(), row.section);
        // An assertion, because the loop below indexes the dialog's parameters by the table's row
        // count.
        ASSERT_EQ(Dlg().Params().size(), row.rows.size());
        for (std::size_t i = 0; i < row.rows.size(); ++i) {
            const EffectParam& p = Dlg().Params()[i];
            EXPECT_STREQ(p.label, row.rows[i].first);
            EXPECT_EQ(Edit(p.id)->text().toStdString(), row.rows[i].second);
            // Reset puts back the default over a typed value.
            Edit(p.id)->setText("2");
        }
        EXPECT_FALSE(view.PreviewCheck()->isChecked());
        Dlg().OnReset();
        for (std::size_t i = 0; i < row.rows.size(); ++i)
            EXPECT_EQ(Edit(Dlg().Params()[i].id)->text().toStdString(), row.rows[i].second);
        Close();
    }
    // The typed 2 lies inside every range in the table, so the whole run must pass without a
    // message.
    EXPECT_TRUE(m_prompter->prompts.empty());
    // No command opens the automatic sharpening's type.
    EXPECT_EQ(COneValueFloatDlg::TypeRow(1).caption, nullptr);
}

TEST_F(FilterDlgs, WholeNumberRowsRefuseValuesOutsideTheirRange)
{
    OpenCommand(ID_FILTER_WAVE);
    // One above the upper limit of 999. The refusal comes with the change of text, without
    // pressing OK.
    Edit(IDC_FILTER_EDIT_1)->setText("1000");
    EXPECT_EQ(LastPrompt(), "Enter an integer between 1 and 999.");
    Edit(IDC_FILTER_EDIT_1)->setText("300");
    // An accepted number is readable from the dialog at once; no explicit write is needed before
    // asking for it.
    EXPECT_EQ(Dlg().Value("Value1"), 300);
    Close();
    OpenCommand(ID_FILTER_UNSHARP_MASK);
    Edit(IDC_FILTER_EDIT_2)->setText("0");
    EXPECT_EQ(LastPrompt(), "Enter an integer between 1 and 500.");
}

TEST_F(FilterDlgs, TheRealValueIsStoredAsTextAndHeldToItsRange)
{
    OpenCommand(ID_FILTER_GAUSSIAN_BLUR);
    Dlg().WriteSettings();
    // Real numbers are stored with two decimals, filled with blanks on the right to at least six
    // characters: "1.00" gets two blanks, "250.00" none.
    EXPECT_EQ(GetProfileString("FilterType1 0", "Value"), "1.00  ");
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Unlike whole numbers, real ones are not refused but pulled to the nearest limit: 300 becomes
    // 250.00 and 0 becomes 0.10. Text that is no number also ends at 0.10.
    const Case cases[] = {{"2.5", "2.50  "}, {"300", "250.00"}, {"0", "0.10  "}, {"abc", "0.10  "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Edit(IDC_FILTER_EDIT_1)->setText(c.typed);
        Dlg().WriteSettings();
        EXPECT_EQ(GetProfileString("FilterType1 0", "Value"), c.stored);
    }
    // A held value is shown as it will run.
    EXPECT_EQ(Edit(IDC_FILTER_EDIT_1)->text(), "0.10");
    Close();
    OpenCommand(ID_FILTER_PINCH);
    // The lower limit itself must survive unchanged. With its sign it fills the six characters
    // exactly, so no blank follows.
    Edit(IDC_FILTER_EDIT_1)->setText("-99.90");
    Dlg().WriteSettings();
    EXPECT_EQ(GetProfileString("FilterType1 5", "Value"), "-99.90");
    Close();
    // The next opening shows what was stored.
    OpenCommand(ID_FILTER_GAUSSIAN_BLUR);
    // A new dialog reads the stored text back and shows it without the filling blanks. The pinch
    // value has its own section and does not disturb it.
    EXPECT_EQ(Edit(IDC_FILTER_EDIT_1)->text(), "0.10");
}

TEST_F(FilterDlgs, OkRunsTheFilterOnceAndCancelRestoresThePixels)
{
    const Rgba before = m_photo.At(5, 5);
    EffectDlgView& view = OpenCommand(ID_FILTER_MEDIAN);
    Edit(IDC_FILTER_EDIT_1)->setText("3");
    // The focus goes to the button so that the click means OK; with the focus in the edit it would
    // only count as Enter there.
    view.OkButton()->setFocus();
    view.OkButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(m_doc.GetUndoName(), "Median");
    EXPECT_EQ(GetProfileInt("FilterType 0", "Value1", 0), 3);
    EXPECT_NE(m_photo.At(5, 5), before);
    m_doc.OnEditUndo();
    EXPECT_EQ(m_photo.At(5, 5), before);
    // Counted after the undo, so that the cancelled preview below has to bring the history back to
    // exactly this size.
    const std::size_t steps = m_doc.GetUndoArray().size();

    OpenCommand(ID_FILTER_GAUSSIAN_BLUR);
    SetPreview(true);
    EXPECT_NE(m_photo.At(5, 5), before);
    Close();
    EXPECT_EQ(m_photo.At(5, 5), before);
    EXPECT_EQ(m_doc.GetUndoArray().size(), steps);
}

TEST_F(FilterDlgs, NoiseAmountIsAPositiveNumberUpTo99)
{
    EffectDlgView& view = OpenCommand(ID_FILTER_ADD_NOISE);
    EXPECT_EQ(view.windowTitle(), "Add Noise");
    EXPECT_EQ(Edit(IDC_NOISE_AMOUNT)->text(), "10");
    EXPECT_TRUE(qobject_cast<QRadioButton*>(view.Item(IDC_NOISE_UNIFORM))->isChecked());
    // The two values just outside the range 1 to 99. The recorder is cleared each time, so the
    // second message cannot be left over from the first.
    for (const char* typed : {"0", "100"}) {
        m_prompter->prompts.clear();
        Edit(IDC_NOISE_AMOUNT)->setText(typed);
        EXPECT_EQ(LastPrompt(), "Enter an integer between 1 and 99.") << typed;
    }
    // A negative amount gets a message of its own and not the range: it is refused before the
    // limits are looked at.
    Edit(IDC_NOISE_AMOUNT)->setText("-5");
    EXPECT_EQ(LastPrompt(), "Enter a positive integer.");
    EXPECT_EQ(Dlg().Behaviour().defaultX, -1);
}

TEST_F(FilterDlgs, MotionBlurDistancePreviewsAsTypedAndTheDialOnRelease)
{
    OpenCommand(ID_FILTER_MOTION_BLUR);
    auto* dial = qobject_cast<CRoundSliderCtrl*>(m_view->Item(IDC_FILTER_SLIDER_1));
    EXPECT_EQ(dial->GetPos(), 45);
    EXPECT_EQ(Edit(IDC_FILTER_ANGLE)->text(), "45");
    SetPreview(true);
    // Taken with the first preview applied, so the same count after typing shows that the new run
    // replaced that step.
    const std::size_t steps = m_doc.GetUndoArray().size();
    ASSERT_TRUE(Dlg().IsApplied());
    // Each run replaces the last: the history keeps one step.
    Edit(IDC_FILTER_EDIT_1)->setText("10");
    EXPECT_EQ(m_doc.GetUndoArray().size(), steps);
    EXPECT_EQ(GetProfileInt(DefaultSection().c_str(), "motion distance", 0), 10);

    // Dragging shows whole degrees and runs only at the release.
    Turn(IDC_FILTER_SLIDER_1, 120, TB_THUMBTRACK);
    EXPECT_EQ(Edit(IDC_FILTER_ANGLE)->text(), "120");
    // While the dial is dragged, the edit shows 120 but the profile must not hold it yet; only the
    // release stores it and runs the filter.
    EXPECT_NE(GetProfileString(DefaultSection().c_str(), "motion angle"), "120.00");
    Turn(IDC_FILTER_SLIDER_1, 120, TB_THUMBPOSITION);
    EXPECT_EQ(GetProfileString(DefaultSection().c_str(), "motion angle"), "120.00");

    // A typed angle is stored as typed, wrapped onto the dial's circle; the dial stays.
    struct Case {
        const char* typed;
        const char* stored;
    };
    // Angles are wrapped into the range above -180 up to and including 180: 200 - 360 = -160, -180
    // becomes 180, and 725.5 - 720 = 5.5. The text -30 is already inside and stays.
    for (const Case& c : {Case{"-30", "-30.00"}, Case{"200", "-160.00"}, Case{"-180", "180.00"},
                          Case{"725.5", "5.50  "}}) {
        SCOPED_TRACE(c.typed);
        Edit(IDC_FILTER_ANGLE)->setText(c.typed);
        EnterIn(IDC_FILTER_ANGLE);
        EXPECT_EQ(GetProfileString(DefaultSection().c_str(), "motion angle"), c.stored);
        // The dial still stands where it was last turned to, so a typed angle and the dial may
        // differ, and the typed one is what is stored.
        EXPECT_EQ(dial->GetPos(), 120);
    }
    // C's number parsing can read "nan" as a value, yet it is answered like any text that is no
    // number. A valid 10 is put back before the steps that follow.
    Edit(IDC_FILTER_ANGLE)->setText("nan");
    EXPECT_EQ(LastPrompt(), "Enter a number.");
    Edit(IDC_FILTER_ANGLE)->setText("10");

    // Reset turns the dial to 45; the distance slider leaves it there.
    Dlg().OnReset();
    EXPECT_EQ(dial->GetPos(), 45);
    // Moving another slider must not carry an old dial position back into the angle, so both the
    // dial and its edit are checked after the drag.
    Drag(IDC_FILTER_SLIDER_2, 30);
    EXPECT_EQ(dial->GetPos(), 45);
    EXPECT_EQ(Edit(IDC_FILTER_ANGLE)->text(), "45");
}

TEST_F(FilterDlgs, EmbossAndBumpMapShareADialogWithTheirOwnOptions)
{
    // Stored in advance so that the bump map opens on the second source; otherwise the test could
    // not tell a restored choice from the default 0.
    WriteProfileInt("bumpmap", "bumpmap", 1);
    EffectDlgView& emboss = OpenCommand(ID_FILTER_EMBOSS);
    EXPECT_EQ(emboss.windowTitle(), "Emboss");
    EXPECT_EQ(Box(IDC_FILTER_OPTION)->text(), "Color shading");
    // The list exists only in the bump map's version of the dialog, so looking it up here gives
    // null.
    EXPECT_EQ(List(IDC_FILTER_LIST), nullptr);
    EXPECT_EQ(Edit(IDC_FILTER_ANGLE)->text(), "30");
    Edit(IDC_FILTER_EDIT_2)->setText("91");
    EXPECT_EQ(LastPrompt(), "Enter an integer between 1 and 90.");
    Edit(IDC_FILTER_EDIT_2)->setText("45");
    Edit(IDC_FILTER_EDIT_1)->setText("61");
    EXPECT_EQ(LastPrompt(), "Enter an integer between 1 and 60.");
    Edit(IDC_FILTER_EDIT_1)->setText("20");
    // A typed angle has no range: it wraps.
    Edit(IDC_FILTER_ANGLE)->setText("270");
    Dlg().WriteSettings();
    // 270 - 360 = -90. This dialog stores its angle as a whole number, while the motion blur keeps
    // text with two decimals.
    EXPECT_EQ(GetProfileInt("emboss", "angle", 0), -90);
    Close();

    EffectDlgView& bump = OpenCommand(ID_FILTER_BUMP_MAP);
    EXPECT_EQ(bump.windowTitle(), "Bump Map");
    EXPECT_EQ(Box(IDC_FILTER_OPTION)->text(), "Invert bump map");
    EXPECT_EQ(Edit(IDC_FILTER_ANGLE)->text(), "135");
    // The map's source opens as stored (the clipboard), the one OK would use.
    ASSERT_NE(List(IDC_FILTER_LIST), nullptr);
    EXPECT_EQ(List(IDC_FILTER_LIST)->currentIndex(), 1);
    List(IDC_FILTER_LIST)->setCurrentIndex(0);
    // Setting the index in code does not count as a user's choice, so the handler is called
    // directly; it stores the new source at once.
    Dlg().OnOptionChange();
    EXPECT_EQ(GetProfileInt("bumpmap", "bumpmap", -1), 0);
    // Moved away from 0 first, so that the reset has something to bring back.
    List(IDC_FILTER_LIST)->setCurrentIndex(1);
    Dlg().OnReset();
    EXPECT_EQ(List(IDC_FILTER_LIST)->currentIndex(), 0);
}

TEST_F(FilterDlgs, SmartSharpenKeepsTheMergeBoxAsClickedThroughReset)
{
    EffectDlgView& view = OpenCommand(ID_FILTER_SMART_SHARPEN);
    EXPECT_EQ(view.windowTitle(), "Smart Sharpen and Contrast");
    const std::pair<int, const char*> defaults[] = {{IDC_FILTER_EDIT_1, "60"},
                                                    {IDC_FILTER_EDIT_2, "50"},
                                                    {IDC_FILTER_EDIT_3, "40"},
                                                    {IDC_FILTER_EDIT_4, "50"},
                                                    {IDC_FILTER_EDIT_5, "50"}};
    EXPECT_TRUE(Box(IDC_FILTER_OPTION)->isChecked());
    // The box starts ticked, so one click clears it, and the dialog's value follows without any
    // further step.
    Box(IDC_FILTER_OPTION)->click();
    EXPECT_EQ(Dlg().Value("merge"), 0);
    // A slider drag exchanges towards the controls: the box stays as clicked.
    Drag(IDC_FILTER_SLIDER_4, 70);
    EXPECT_FALSE(Box(IDC_FILTER_OPTION)->isChecked());
    Edit(IDC_FILTER_EDIT_1)->setText("10");
    Dlg().OnReset();
    for (const auto& [id, text] : defaults)
        EXPECT_EQ(Edit(id)->text().toStdString(), text) << id;
    // Reset puts the five numbers back but skips this box, so the cleared state remains and is
    // what gets written below.
    EXPECT_FALSE(Box(IDC_FILTER_OPTION)->isChecked());
    Dlg().WriteSettings();
    EXPECT_EQ(GetProfileInt("smart contrast", "merge", -1), 0);
    EXPECT_EQ(GetProfileInt("smart contrast", "overlay opacity", -1), 50);
}

TEST_F(FilterDlgs, ShadowsHighlightsReusesTheCachesItsValuesAllow)
{
    // Negative amounts are stored before opening to show that the slider's range reaches below
    // zero and that it opens on the stored value.
    WriteProfileInt("shadow and highlight", "mamt", -40);
    WriteProfileInt("shadow and highlight", "hamt", 30);
    EffectDlgView& view =
        Open(std::make_unique<CShadowHighlightDlg>(nullptr, &m_doc), CShadowHighlightDlg::kCaption);
    // The cast holds because the dialog was created as this type just above; it is needed to look
    // at the caches.
    auto& dlg = static_cast<CShadowHighlightDlg&>(view.Dialog());
    EXPECT_EQ(qobject_cast<CMySliderControl*>(view.Item(IDC_MIDTONE_SLIDER))->value(), -40);
    EXPECT_EQ(Edit(IDC_BLACK_CLIP)->text(), "0.01");
    SetPreview(true);
    ASSERT_TRUE(dlg.IsApplied());
    ASSERT_NE(dlg.ShadowCache(), nullptr);
    ASSERT_NE(dlg.HighlightCache(), nullptr);
    const std::size_t steps = m_doc.GetUndoArray().size();
    EXPECT_EQ(m_doc.GetUndoName(), "Shadows and Highlights");

    struct Case {
        const char* name;
        int editId;
        const char* typed;
        bool shadowKept;
        bool highlightKept;
    };
    // The midtone and colour values leave both intermediate images valid, a value of one side
    // drops only that side's image, and the black clip drops both. A new parameter has to be
    // placed in one of these groups, or a preview would work from an outdated image.
    const Case cases[] = {
        {"midtone", IDC_FILTER_EDIT_7, "20", true, true},
        {"colour", IDC_FILTER_EDIT_8, "-10", true, true},
        {"highlight width", IDC_FILTER_EDIT_5, "60", true, false},
        {"shadow radius", IDC_FILTER_EDIT_3, "12", false, true},
        {"black clip", IDC_BLACK_CLIP, "0.5", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointers are only compared and never read through, because the run below may replace
        // the images they point to. Each row starts with the caches the row before has left.
        const CDibImage* shadow = dlg.ShadowCache();
        const CDibImage* highlight = dlg.HighlightCache();
        Edit(c.editId)->setText(c.typed);
        EnterIn(c.editId);
        ASSERT_TRUE(dlg.IsApplied());
        EXPECT_EQ(dlg.ShadowCache() == shadow, c.shadowKept);
        EXPECT_EQ(dlg.HighlightCache() == highlight, c.highlightKept);
        // All the rows together keep the history at one size, as every preview takes back the one
        // before it.
        EXPECT_EQ(m_doc.GetUndoArray().size(), steps);
    }
    // The last row's typed 0.5 is stored with two decimals and two filling blanks, like the real
    // values of the other filters.
    EXPECT_EQ(GetProfileString("shadow and highlight", "bclip"), "0.50  ");
    Dlg().OnReset();
    const std::pair<int, const char*> defaults[] = {
        {IDC_FILTER_EDIT_1, "50"}, {IDC_FILTER_EDIT_2, "50"}, {IDC_FILTER_EDIT_3, "30"},
        {IDC_FILTER_EDIT_4, "0"},  {IDC_FILTER_EDIT_5, "50"}, {IDC_FILTER_EDIT_6, "30"},
        {IDC_FILTER_EDIT_7, "0"},  {IDC_FILTER_EDIT_8, "0"},  {IDC_BLACK_CLIP, "0.01"},
        {IDC_WHITE_CLIP, "0.01"}};
    for (const auto& [id, text] : defaults)
        EXPECT_EQ(Edit(id)->text().toStdString(), text) << id;
    // Read from the profile after the reset, so the default was stored and not just shown in the
    // edit.
    EXPECT_EQ(GetProfileString("shadow and highlight", "wclip"), "0.01  ");
}

} // namespace
