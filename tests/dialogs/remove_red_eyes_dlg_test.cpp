// The red-eye dialog without a display: the threshold re-runs the last corrected area as one
// replacing step, nothing runs before an area was picked, and Cancel takes back only the
// dialog's own newest step.

#include <gtest/gtest.h>

#include <map>

#include "adjust/adjust_fixtures.h"
#include "base/settings/profile.h"
#include "dialogs/RemoveRedEyesDlg.h"
#include "document/CommandLock.h"
#include "document/RedEyeArea.h"
#include "platform/message_box.h"
#include "res/channel_strings.h"
#include "res/filter_dialogs.h"
#include "res/trackbar_codes.h"
#include "settings_test_support.h"

namespace {

// A window that keeps its texts and the status texts it was shown.
class FakeWindow : public RemoveRedEyesWindow {
public:
    std::string GetItemText(int id) const override
    {
        const auto it = texts.find(id);
        // An item that was never set reads as empty text instead of failing.
        return it == texts.end() ? std::string() : it->second;
    }
    void SetItemText(int id, const std::string& text) override { texts[id] = text; }
    int GetCheck(int) const override { return 0; }
    void SetCheck(int, int) override {}
    int GetRadioIndex(int) const override { return -1; }
    void SetRadioIndex(int, int) override {}
    int GetListIndex(int) const override { return -1; }
    void SetListIndex(int, int) override {}
    void FocusItem(int) override {}
    void SetSliderRange(int, int) override {}
    void SetSliderPos(int pos) override { slider = pos; }
    int GetSliderPos() const override { return slider; }
    void SetProgressStyle(int) override {}
    CProgressCtrl* Progress() override { return nullptr; }
    void EnableAll(bool) override {}
    void ShowStatus(const std::string& text) override { statuses.push_back(text); }
    bool FocusInThreshold() const override { return focusInEdit; }
    void MoveTo(int, int) override {}
    void DestroyWindow() override { destroyed = true; }

    std::map<int, std::string> texts;
    std::vector<std::string> statuses;
    int slider = 0;
    bool focusInEdit = false;
    bool destroyed = false;
};

// Strongly red, with green and blue close together, so a correction shows up in the red channel
// alone.
constexpr Rgba kEye{200, 50, 40, 255};

class RemoveRedEyesDlgTest : public FreshProfileTest {
protected:
    void SetUp() override
    {
        // The fresh profile comes first, because the dialog created below takes its threshold from
        // the stored settings.
        FreshProfileTest::SetUp();
        m_prompter = std::make_shared<RecordingPrompter>();
        SetMessagePrompter(m_prompter);
        m_dlg = std::make_unique<RemoveRedEyesDlg>(nullptr, &m_photo.doc);
        m_dlg->OnInitDialog(m_window);
    }
    void TearDown() override
    {
        // The dialog goes before the prompter and the profile it may still use.
        m_dlg.reset();
        SetMessagePrompter(nullptr);
        FreshProfileTest::TearDown();
    }
    // What the image view does with a rectangle dragged over the eye.
    void PickArea(int x1, int y1, int x2, int y2)
    {
        // Uses the stored threshold, or 50 when none is stored, so a pick after a slider move runs
        // with the moved value.
        ASSERT_TRUE(m_photo.doc.RemoveRedEye(GetProfileInt("red eye", "threshold", 50),
                                             POINT{x1, y1}, POINT{x2, y2}));
    }
    void ReleaseSliderAt(int threshold)
    {
        // The window's slider is set first, so its position agrees with the value both messages
        // carry. The pair stands for one drag: a tracking message, then the release.
        m_window.slider = threshold;
        m_dlg->OnHScroll(TB_THUMBTRACK, threshold);
        m_dlg->OnHScroll(TB_THUMBPOSITION, threshold);
    }
    std::size_t Steps() const { return m_photo.doc.GetUndoArray().size(); }

    // The whole 8 x 8 picture has the eye colour, so a pixel outside the picked area shows whether
    // the correction stayed inside it.
    AdjustDocument m_photo{8, 8, [](int, int) { return kEye; }, false};
    FakeWindow m_window;
    std::unique_ptr<RemoveRedEyesDlg> m_dlg;
    std::shared_ptr<RecordingPrompter> m_prompter;
};

TEST_F(RemoveRedEyesDlgTest, OpensWithTheStoredThresholdAndForgetsTheLastArea)
{
    // The dialog from SetUp is dropped first, so that the stored 70 and the stale area are in
    // place before the next one opens, and the lock checked below is the new dialog's own.
    m_dlg.reset();
    WriteProfileInt("red eye", "threshold", 70);
    g_lastRedEyeRect = RECT{1, 1, 3, 3};
    m_dlg = std::make_unique<RemoveRedEyesDlg>(nullptr, &m_photo.doc);
    // The lock is taken on construction, before OnInitDialog, and given back on destruction.
    EXPECT_TRUE(IsCommandLocked());
    m_dlg->OnInitDialog(m_window);
    EXPECT_EQ(m_window.texts[IDC_RED_EYE_THRESHOLD], "70");
    EXPECT_EQ(m_window.slider, 70);
    EXPECT_TRUE(IsRectEmpty(g_lastRedEyeRect));
    m_dlg.reset();
    EXPECT_FALSE(IsCommandLocked());
}

TEST_F(RemoveRedEyesDlgTest, OkWithoutAnAreaChangesNothing)
{
    ReleaseSliderAt(80);
    // The threshold is stored even with no area to run on; the default of 0 here proves that 80
    // was really written.
    EXPECT_EQ(GetProfileInt("red eye", "threshold", 0), 80);
    EXPECT_TRUE(m_window.statuses.empty());
    m_dlg->OnOK();
    EXPECT_TRUE(m_window.destroyed);
    EXPECT_EQ(Steps(), 0u);
    EXPECT_EQ(m_photo.At(2, 2), kEye);
}

TEST_F(RemoveRedEyesDlgTest, TheThresholdRerunsTheAreaAsOneReplacingStep)
{
    PickArea(1, 1, 4, 4);
    // Scaled red 102 against green 50 and scaled blue 7: red becomes 57 / 1.0267.
    EXPECT_EQ(m_photo.At(2, 2), (Rgba{55, 50, 40, 255}));
    // Just outside the picked rectangle, so still untouched.
    EXPECT_EQ(m_photo.At(5, 5), kEye);
    const std::size_t steps = Steps();

    // Threshold 0 wants the scaled red 100 above the green: the eye keeps its red.
    ReleaseSliderAt(0);
    // The exact list shows that the two slider messages cause a single re-run: the old step is
    // undone first, then the area is processed again.
    EXPECT_EQ(m_window.statuses, (std::vector<std::string>{"Undo", "Processing", "Done"}));
    // One step taken away and one added leave the count unchanged.
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(m_photo.doc.GetUndoName(), "Red Eye");
    EXPECT_EQ(m_photo.At(2, 2), kEye);
    EXPECT_TRUE(m_dlg->IsApplied());

    // Enter in the edit re-runs and keeps the dialog open.
    m_window.texts[IDC_RED_EYE_THRESHOLD] = "70";
    m_dlg->OnEditChange();
    EXPECT_EQ(m_window.slider, 70);
    // With the focus in the threshold edit, OnOK means "apply this number" and must not close the
    // window.
    m_window.focusInEdit = true;
    m_dlg->OnOK();
    EXPECT_FALSE(m_window.destroyed);
    EXPECT_EQ(Steps(), steps);
    // The same colour as the first run at 50, computed from the original pixel: the run at 0 was
    // undone before this one.
    EXPECT_EQ(m_photo.At(2, 2), (Rgba{55, 50, 40, 255}));

    m_dlg->OnCancel();
    EXPECT_TRUE(m_window.destroyed);
    // Cancel removes the single step that the pick and its re-runs share, which brings the
    // original colour back.
    EXPECT_EQ(Steps(), steps - 1);
    EXPECT_EQ(m_photo.At(2, 2), kEye);
}

TEST_F(RemoveRedEyesDlgTest, ARerunKeepsWorkRecordedAfterTheArea)
{
    PickArea(1, 1, 4, 4);
    // Another step on top: the correction is no longer the newest.
    m_photo.image->SaveUndo(IDS_UNDO_RED_EYE, TRUE, RECT{});
    const std::size_t steps = Steps();
    // Undoing the newest step here would throw away the other work, so the re-run adds a step of
    // its own. Starting from two steps the count goes to three, and Cancel brings it back to two.
    ReleaseSliderAt(60);
    EXPECT_EQ(Steps(), steps + 1);
    m_dlg->OnCancel();
    EXPECT_EQ(Steps(), steps);
}

TEST_F(RemoveRedEyesDlgTest, TheThresholdIsAWholeNumberFrom0To100)
{
    // One above the upper limit; a negative number gets a different message below.
    m_window.texts[IDC_RED_EYE_THRESHOLD] = "101";
    m_dlg->OnEditChange();
    ASSERT_FALSE(m_prompter->prompts.empty());
    EXPECT_EQ(m_prompter->prompts.back().text, "Enter an integer between 0 and 100.");
    m_window.texts[IDC_RED_EYE_THRESHOLD] = "-3";
    m_dlg->OnEditChange();
    EXPECT_EQ(m_prompter->prompts.back().text, "Enter a positive integer.");
    // Neither refused entry replaces the threshold, which is still the default of 50.
    EXPECT_EQ(m_dlg->Threshold(), 50);
}

TEST_F(RemoveRedEyesDlgTest, AnAreaOffTheLayerKeepsThePreviousOne)
{
    PickArea(1, 1, 4, 4);
    // The layer is 8 pixels wide and high, so this rectangle misses it entirely. The call must
    // fail without recording a step or overwriting the remembered area, or a later threshold
    // change would have nothing valid to re-run.
    EXPECT_FALSE(m_photo.doc.RemoveRedEye(50, POINT{20, 20}, POINT{30, 30}));
    EXPECT_EQ(g_lastRedEyeRect.left, 1);
    EXPECT_EQ(g_lastRedEyeRect.right, 4);
    EXPECT_TRUE(red_eye_step_is_newest(m_photo.doc));
}

} // namespace
