// The film grain, colour pencil and texturizer dialogs: their first-run values, the grain
// size radios, and the pattern the two pattern dialogs show in the program's current pattern
// while open and give back when they close.

#include <QImage>
#include <QRadioButton>

#include "controls/RoundSliderCtrl.h"
#include "dialogs/GrainPatternDlgs.h"
#include "photo_dlg_fixture.h"
#include "res/photo_effect_dialogs.h"
#include "res/picker_controls.h"
#include "tools/patterns.h"

namespace {

// Sets the program's pattern to 10 before each test, the value that must be back in
// current_pattern_index after a dialog closes. The index found at the start is restored last,
// after the base class has torn down, so nothing done there can overwrite it.
class GrainPatternDlgs : public PhotoDlgFixture {
protected:
    void SetUp() override
    {
        PhotoDlgFixture::SetUp();
        patterns_load_all();
        m_savedPattern = current_pattern_index;
        current_pattern_index = 10;
    }
    void TearDown() override
    {
        PhotoDlgFixture::TearDown();
        current_pattern_index = m_savedPattern;
    }
    // Pending events run after the cancel, so whatever the close has queued is done before the
    // caller checks the index or opens the next dialog.
    void Close()
    {
        Dlg().OnCancel();
        QApplication::processEvents();
    }
    QRadioButton* Radio(int id) { return qobject_cast<QRadioButton*>(m_view->Item(id)); }
    int m_savedPattern = 0;
};

TEST_F(GrainPatternDlgs, FilmGrainStoresTheChosenSizeAndPreviews)
{
    Open<CFilmGrainDlg>();
    EXPECT_EQ(Edit(IDC_PHOTO_EDIT_3)->text(), "100");
    EXPECT_TRUE(Radio(IDC_PHOTO_FIRST_RADIO)->isChecked());
    SetPreview(true);
    ASSERT_EQ(merges.size(), 1u);
    // The radio ids are consecutive and the stored size is the offset from the first one, so the
    // fourth button stores 3.
    Radio(IDC_PHOTO_FIRST_RADIO + 3)->click(); // "Tiny"
    EXPECT_EQ(Radio(IDC_PHOTO_FIRST_RADIO + 3)->text(), "Tiny");
    EXPECT_EQ(GetProfileInt("film grain", "size", -1), 3);
    // Switching the preview on made the first merge and the click the second: a new size previews
    // at once.
    EXPECT_EQ(merges.size(), 2u);
    Drag(IDC_PHOTO_SLIDER_3, 40);
    EXPECT_EQ(GetProfileInt("film grain", "opacity", -1), 40);
    Dlg().OnReset();
    EXPECT_TRUE(Radio(IDC_PHOTO_FIRST_RADIO)->isChecked());
    EXPECT_EQ(GetProfileInt("film grain", "size", -1), 0);
    EXPECT_EQ(GetProfileInt("film grain", "opacity", -1), 100);
}

TEST_F(GrainPatternDlgs, PatternDialogsShowTheirOwnPatternAndGiveTheProgramsBack)
{
    struct Row {
        const char* section;
        std::function<EffectDlgView&()> open;
        int firstRun; // the pattern shown when nothing is stored
    };
    // The texturizer's first-run pattern equals the program's 10, so only the stored 40 below
    // tells the two apart for it; the colour pencil's 25 differs from the start.
    const Row rows[] = {
        {"color pencil", [this]() -> EffectDlgView& { return Open<CColorPencilDlg>(); }, 25},
        {"texturizer", [this]() -> EffectDlgView& { return Open<CTexturizerDlg>(); }, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.section);
        row.open();
        // The first-run pattern applies only while the section holds none, so this opening has to
        // come before the loop below stores one.
        EXPECT_EQ(current_pattern_index, row.firstRun);
        EXPECT_NE(m_view->Item(IDC_PATTERN_PICKER), nullptr);
        Close();
        EXPECT_EQ(current_pattern_index, 10);
        // A stored pattern of the list is shown; one off the list gives way to the default.
        for (const auto& [stored, shown] :
             {std::pair{40, 40}, std::pair{63, row.firstRun}, std::pair{-1, row.firstRun}}) {
            WriteProfileInt(row.section, "pattern", stored);
            row.open();
            EXPECT_EQ(current_pattern_index, shown) << stored;
            SetPreview(true);
            // The preview writes back the pattern actually shown: a stored 63 becomes 25 for the
            // colour pencil. The fallback is -5 because -1 is one of the stored values and would
            // hide a missing key.
            EXPECT_EQ(GetProfileInt(row.section, "pattern", -5), shown) << stored;
            Close();
            EXPECT_EQ(current_pattern_index, 10);
        }
    }
}

TEST_F(GrainPatternDlgs, WithoutThePatternListTheDialogRunsOnTheProgramsPattern)
{
    patterns_free_all();
    Open<CColorPencilDlg>();
    Radio(IDC_PHOTO_FIRST_RADIO + 1)->click(); // "Single color"
    SetPreview(true);
    // The radio was clicked while the preview was still off, so switching it on makes the only
    // merge.
    EXPECT_EQ(merges, (std::vector<int>{1}));
    EXPECT_EQ(GetProfileInt("color pencil", "type", -1), 1);
    // With the list freed, the dialog does not move to its own first-run pattern 25; it stores the
    // program's 10.
    EXPECT_EQ(GetProfileInt("color pencil", "pattern", -1), 10);
    Close();
    EXPECT_EQ(current_pattern_index, 10);
}

TEST_F(GrainPatternDlgs, TexturizerDepthAndKnobPreview)
{
    EffectDlgView& view = Open<CTexturizerDlg>();
    EXPECT_EQ(Edit(IDC_TEXTURIZER_DEPTH)->text(), "0");
    EXPECT_EQ(Edit(IDC_TEXTURIZER_ANGLE)->text(), "135");
    auto* knob = qobject_cast<CRoundSliderCtrl*>(view.Item(IDC_PHOTO_SLIDER_3));
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetPos(), 135);
    SetPreview(true);
    ASSERT_EQ(merges.size(), 1u);
    Drag(IDC_TEXTURIZER_DEPTH_SLIDER, 120);
    EXPECT_EQ(GetProfileInt("texturizer", "distance", -1), 120);
    // The angle may be negative; Enter in its edit previews with it.
    Edit(IDC_TEXTURIZER_ANGLE)->setText("-45");
    EXPECT_EQ(knob->GetPos(), -45);
    EnterIn(IDC_TEXTURIZER_ANGLE);
    EXPECT_EQ(GetProfileInt("texturizer", "angle", 0), -45);
    // One merge each for the preview switch, the drag and Enter. Typing the angle moved the knob
    // but added none.
    EXPECT_EQ(merges.size(), 3u);
    const QImage shot = view.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // Reset: 135 and 0, the pattern kept.
    Dlg().OnReset();
    EXPECT_EQ(Edit(IDC_TEXTURIZER_ANGLE)->text(), "135");
    EXPECT_EQ(GetProfileInt("texturizer", "distance", -1), 0);
    EXPECT_EQ(GetProfileInt("texturizer", "pattern", -1), 10);
}

} // namespace
