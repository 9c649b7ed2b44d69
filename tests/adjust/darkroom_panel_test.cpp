// The Darkroom panel's logic over a one-layer document: which adjustment each value drives,
// when one is committed, the levels gammas of backlighting and fill flash, Reset, OK and
// Cancel with the panel's undo group, and the panel letting go of a closing document.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "adjust/DarkroomDlg.h"
#include "adjust/brightness_contrast.h"
#include "adjust/color_balance.h"
#include "adjust/hue_saturation.h"
#include "adjust_fixtures.h"
#include "base/settings/profile.h"
#include "document/CommandLock.h"
#include "platform/status.h"
#include "settings_test_support.h"

namespace {

// Stands in for the panel's real window and keeps what the panel asked of it in public fields, so
// a test can drive the logic with no dialog on screen. ShowPanel and HidePanel must really flip
// visible, because the panel reads it back through IsPanelVisible.
class FakeWindow : public DarkroomWindow {
public:
    void ShowValues() override { ++shown; }
    bool IsPanelVisible() const override { return visible; }
    void ShowPanel() override { visible = true; }
    void HidePanel() override { visible = false; }
    void EnableChildren(bool enable) override { enabled = enable; }
    void BeginColorCastPick() override { picking = true; }
    void EndColorCastPick() override { picking = false; }
    void BeginRedEyePick(HWND view) override { redEyeView = view; }

    int shown = 0;
    bool picking = false;
    HWND redEyeView = nullptr;
    bool visible = false;
    // Starts true so that the first WM_ENABLE_CHILDREN with 0 shows up as a change.
    bool enabled = true;
};

// On the 20 x 16 document red runs from 40 to 211, green from 200 down to 35 and blue from 90 to
// 149. No channel starts at 0 or 255, and the pixels are coloured, so hue and saturation edits
// have something to change.
Rgba photo_pixel(int x, int y)
{
    return {40 + x * 9, 200 - y * 11, 90 + (x * y) % 60, 255};
}

// Copies the pixels row by row. The result is a snapshot that later edits do not touch, so two of
// them can be compared as whole pictures.
std::vector<Rgba> All(const AdjustDocument& d)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < d.image->GetHeight(); ++y)
        for (int x = 0; x < d.image->GetWidth(); ++x)
            pixels.push_back(d.At(x, y));
    return pixels;
}

// Lists the undo steps oldest first, so the step that opens the panel's group comes at the front
// and back() is the newest.
std::vector<std::string> StepNames(const CImageDoc& doc)
{
    std::vector<std::string> names;
    for (const auto& step : doc.GetUndoArray())
        names.push_back(step->m_strName);
    return names;
}

// Gives each test a fresh profile, a document and a panel tied to the fake window. The panel is
// declared last and so is destroyed first, while the window and the document it works with still
// exist.
class DarkroomPanel : public FreshProfileTest {
protected:
    void SetUp() override
    {
        FreshProfileTest::SetUp();
        panel = std::make_unique<CDarkroomDlg>();
        panel->OnInitDialog(window);
        SetDarkroom(panel.get());
    }
    // The global pointer is cleared before the panel is destroyed. The command lock is
    // process-wide, and some tests end with the panel still shown, so it is released here rather
    // than left for the next test.
    void TearDown() override
    {
        SetDarkroom(nullptr);
        panel->OnDestroy();
        SetCommandLock(FALSE);
        FreshProfileTest::TearDown();
    }
    void Show() { panel->ShowFor(&d.doc); }

    AdjustDocument d{20, 16, photo_pixel, false};
    FakeWindow window;
    std::unique_ptr<CDarkroomDlg> panel;
};

TEST_F(DarkroomPanel, EachValueDrivesItsOwnSetter)
{
    Show();
    panel->OnValueEdit(kDarkroomContrast, 1);
    ASSERT_NE(g_brightnessContrastHeadless, nullptr);
    EXPECT_EQ(g_brightnessContrastHeadless->contrast, 1);
    EXPECT_EQ(g_brightnessContrastHeadless->brightness, 0);
    EXPECT_EQ(panel->Mode(), kDarkroomBrightnessContrast);
    EXPECT_EQ(panel->Label(kDarkroomContrast), "1");
    // A value of 0 rests at 127, so a contrast of 1 puts the first part at 127 + 1 = 128 and the
    // second at 127 - 1 = 126.
    EXPECT_EQ(panel->BarFirst(kDarkroomContrast), 128u);
    EXPECT_EQ(panel->BarSecond(kDarkroomContrast), 126u);

    // A value past its range is held to it.
    panel->OnValueEdit(kDarkroomMagentaGreen, 400);
    EXPECT_EQ(panel->Value(kDarkroomMagentaGreen), 100);
    ASSERT_NE(g_colorBalanceHeadless, nullptr);
    // The array holds three tonal ranges for each axis, so 3 + skips the cyan-red entries. The
    // panel's colour values go to the midtones.
    EXPECT_EQ(g_colorBalanceHeadless->values[3 + COLOR_BALANCE_MIDTONES], 100);

    panel->OnValueEdit(kDarkroomLuminosity, -30);
    ASSERT_NE(g_hueSaturationHeadless, nullptr);
    // Index 0 is the entry for all hues together, not for one colour sector.
    EXPECT_EQ(g_hueSaturationHeadless->lightness[0], -30);
}

TEST_F(DarkroomPanel, AnotherAdjustmentCommitsTheFirstAsOneStep)
{
    Show();
    const auto before = All(d);
    panel->OnValueEdit(kDarkroomBrightness, 20);
    EXPECT_NE(All(d), before);
    // Only the step that opens the panel's group is there: a preview changes pixels without
    // recording anything.
    EXPECT_EQ(StepNames(d.doc), std::vector<std::string>{"Darkroom"});

    // Hue belongs to a different adjustment, so the pending brightness has to be committed before
    // hue can begin.
    panel->OnValueEdit(kDarkroomHue, 30);

    EXPECT_EQ(StepNames(d.doc), (std::vector<std::string>{"Darkroom", "Brightness/Contrast"}));
    // The brightness is now part of the pixels, so its value, label and bar go back to rest. Left
    // at 20, it would seem to be still pending.
    EXPECT_EQ(panel->Value(kDarkroomBrightness), 0);
    EXPECT_EQ(panel->Label(kDarkroomBrightness), "0");
    EXPECT_EQ(panel->BarFirst(kDarkroomBrightness), 127u);
    EXPECT_EQ(panel->Mode(), kDarkroomHueSaturation);
    EXPECT_TRUE(panel->HasCommitted());
}

TEST_F(DarkroomPanel, BacklightingAndFillFlashShareTheLevelsGamma)
{
    Show();
    panel->OnValueEdit(kDarkroomBacklighting, 40);
    // The gamma here is log10(8) = 0.9031. Being below 1, it darkens, which the label spells out.
    EXPECT_NEAR(panel->LevelsGamma(), 0.9031, 1e-4);
    EXPECT_EQ(panel->Label(kDarkroomBacklighting), "Darker: 40");

    panel->OnValueEdit(kDarkroomFillFlash, 20);
    // A typed value counts in full: log10(10 + 20) = 1.4771. Both values drive the one levels
    // adjustment, so moving from one to the other replaces the gamma and clears the first value
    // instead of committing it.
    EXPECT_NEAR(panel->LevelsGamma(), 1.4771, 1e-4);
    EXPECT_EQ(StepNames(d.doc), std::vector<std::string>{"Darkroom"}); // nothing committed
    EXPECT_EQ(panel->Value(kDarkroomBacklighting), 0);
    EXPECT_EQ(panel->Label(kDarkroomBacklighting), "Backlighting");
    EXPECT_EQ(panel->Label(kDarkroomFillFlash), "Lighter: 20");

    // Dragging previews log10(10 + v); the release keeps log10(10 + v / 2).
    panel->OnBarChanged(kDarkroomFillFlash, 0, 60);
    EXPECT_NEAR(panel->LevelsGamma(), 1.8451, 1e-4);
    panel->OnBarDropped(kDarkroomFillFlash, 0, 60);
    // The drag gave log10(10 + 60) = 1.8451; the release gives log10(10 + 60 / 2) = log10(40) =
    // 1.6021. The value itself stays 60, so only the gamma tells the two apart.
    EXPECT_NEAR(panel->LevelsGamma(), 1.6021, 1e-4);
    EXPECT_EQ(panel->Value(kDarkroomFillFlash), 60);
    // Another split or another window changes nothing.
    panel->OnBarChanged(kDarkroomFillFlash, 1, 10);
    panel->OnBarChanged(-1, 0, 10);
    EXPECT_EQ(panel->Value(kDarkroomFillFlash), 60);

    panel->OnOK();
    // OK commits the pending levels as "Level" and then closes the group with a second "Darkroom"
    // step, so the group is framed by its name at both ends.
    EXPECT_EQ(StepNames(d.doc), (std::vector<std::string>{"Darkroom", "Level", "Darkroom"}));
    EXPECT_EQ(d.doc.GetUndoName(), "Darkroom");
}

TEST_F(DarkroomPanel, WithoutADocumentOnlyTheLabelChanges)
{
    // Show is not called, so the panel has no document: the label follows the edit, but no
    // adjustment may begin.
    panel->OnValueEdit(kDarkroomBrightness, 12);
    EXPECT_EQ(panel->Label(kDarkroomBrightness), "12");
    EXPECT_EQ(panel->Mode(), kDarkroomNone);
    EXPECT_EQ(g_brightnessContrastHeadless, nullptr);
}

TEST_F(DarkroomPanel, AGreyLayerRefusesTheColourAdjustments)
{
    auto* grey = new CDibImage;
    ASSERT_TRUE(grey->CreateGrayDIB(20, 16));
    grey->SetDocument(&d.doc);
    // Takes over the original image before SetLayerImage puts the grey one in its place. After the
    // swap the layer could no longer give it back, and this pointer frees it when the test ends.
    const std::unique_ptr<CDibImage> colour(d.layer->GetImage());
    d.layer->SetLayerImage(grey);
    Show();
    panel->OnValueEdit(kDarkroomCyanRed, 30);
    EXPECT_EQ(panel->Mode(), kDarkroomNone);
    EXPECT_EQ(panel->Label(kDarkroomCyanRed), "30");
    panel->OnCancel();
}

// A wait cursor that shows while the panel applies a released bar sends a document change.
class ChangeDuringWait : public StatusSink {
public:
    explicit ChangeDuringWait(CDarkroomDlg& panel) : m_panel(panel) {}
    void SetStatusText(const std::string&) override {}
    void ShowWaitCursor(bool on) override
    {
        // Sends the message only while the panel is busy, which makes it arrive inside the panel's
        // own work. A wait cursor shown at another time sends nothing.
        if (on && m_panel.IsBusy())
            SendMessage(&m_panel, WM_DOC_CHANGED);
    }

private:
    CDarkroomDlg& m_panel;
};

TEST_F(DarkroomPanel, DocumentChangesCommitUnlessBusy)
{
    Show();
    SetStatusSink(std::make_shared<ChangeDuringWait>(*panel));
    panel->OnBarDropped(kDarkroomSaturation, 0, 200);
    // The sink refers to the panel and would go on sending messages, so it is removed as soon as
    // the drop is over. The next WM_DOC_CHANGED is then the test's own.
    SetStatusSink(nullptr);
    EXPECT_EQ(panel->Mode(), kDarkroomHueSaturation);
    // The message that came in mid-apply was ignored: had it committed, the mode would be none and
    // the value back at 0.
    EXPECT_EQ(panel->Value(kDarkroomSaturation), 20);

    EXPECT_EQ(SendMessage(panel.get(), WM_DOC_CHANGED), 1);
    EXPECT_EQ(panel->Mode(), kDarkroomNone);
    EXPECT_EQ(StepNames(d.doc), (std::vector<std::string>{"Darkroom", "Hue/Saturation"}));
}

TEST_F(DarkroomPanel, CancelTakesTheShowingBackAndRedoBringsItAgain)
{
    const auto before = All(d);
    Show();
    EXPECT_TRUE(IsCommandLocked());
    panel->OnValueEdit(kDarkroomBrightness, 20);
    panel->OnValueEdit(kDarkroomHue, 30);
    const auto adjusted = All(d);
    ASSERT_NE(adjusted, before);

    panel->OnCancel();

    // Both the committed brightness and the hue still in progress are gone, since Cancel undoes
    // the whole group.
    EXPECT_EQ(All(d), before);
    EXPECT_FALSE(window.visible);
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(panel->Document(), nullptr);
    EXPECT_FALSE(d.doc.CanUndo());
    d.doc.RedoLast();
    // One redo brings back hue as well as brightness, although the test never committed the hue.
    // Cancel therefore has to record the pending adjustment before it undoes the group.
    EXPECT_EQ(All(d), adjusted);
    EXPECT_EQ(d.doc.GetUndoName(), "Darkroom");
}

TEST_F(DarkroomPanel, ResetUndoesOnlyThePanelsNewestCommit)
{
    Show();
    panel->OnValueEdit(kDarkroomBrightness, 20);
    // Called on the spot, so the brightness is committed before the snapshot is taken and the
    // result can be const.
    const auto afterBrightness = [&] {
        panel->CommitAdjustment();
        return All(d);
    }();
    panel->OnValueEdit(kDarkroomHue, 40);
    panel->CommitAdjustment();
    const auto afterHue = All(d);
    panel->OnValueEdit(kDarkroomContrast, 50);
    ASSERT_NE(All(d), afterHue);

    panel->OnReset(); // the contrast in progress
    EXPECT_EQ(All(d), afterHue);
    EXPECT_EQ(panel->Mode(), kDarkroomNone);
    EXPECT_EQ(panel->Value(kDarkroomContrast), 0);
    panel->OnReset(); // the hue commit
    EXPECT_EQ(All(d), afterBrightness);
    // The brightness step was the panel's too, yet it stays: once the newest commit is taken back,
    // Reset has no older one to go on to.
    panel->OnReset(); // nothing more
    EXPECT_EQ(All(d), afterBrightness);
    EXPECT_EQ(StepNames(d.doc), (std::vector<std::string>{"Darkroom", "Brightness/Contrast"}));

    // A step made elsewhere after the panel's commit is never taken back.
    panel->OnValueEdit(kDarkroomSaturation, 30);
    panel->CommitAdjustment();
    d.image->SaveUndo(1005, TRUE, RECT{});
    panel->OnReset();
    // The four are the opening "Darkroom", "Brightness/Contrast", "Hue/Saturation" and the step
    // saved by hand. Undoing here would have removed that last one, which is not the panel's.
    EXPECT_EQ(StepNames(d.doc).size(), 4u);
    panel->OnOK();
}

TEST_F(DarkroomPanel, AClosingDocumentClosesThePanelFirst)
{
    const auto before = All(d);
    Show();
    panel->OnValueEdit(kDarkroomHue, 90);
    ASSERT_NE(All(d), before);
    d.doc.NotifyDocumentClosing();
    EXPECT_EQ(panel->Document(), nullptr);
    EXPECT_EQ(panel->Mode(), kDarkroomNone);
    EXPECT_FALSE(window.visible);
    EXPECT_FALSE(IsCommandLocked());
    // The pending hue is dropped, not committed, so the document closes with the pixels it had
    // before the panel was shown.
    EXPECT_EQ(All(d), before);
    // Another document's closing leaves a shown panel alone.
    AdjustDocument other{4, 4, photo_pixel, false};
    Show();
    other.doc.NotifyDocumentClosing();
    EXPECT_EQ(panel->Document(), &d.doc);
    panel->OnOK();
}

TEST_F(DarkroomPanel, ShownOnceUntilClosedAndChildrenFollowTheFrame)
{
    Show();
    ASSERT_TRUE(window.visible);
    AdjustDocument other{4, 4, photo_pixel, false};
    // While the panel is visible a second document is ignored; the panel stays with the first
    // until it is closed.
    panel->ShowFor(&other.doc);
    EXPECT_EQ(panel->Document(), &d.doc);
    SendMessage(panel.get(), WM_ENABLE_CHILDREN, 0);
    EXPECT_FALSE(window.enabled);
    SendMessage(panel.get(), WM_ENABLE_CHILDREN, 1);
    EXPECT_TRUE(window.enabled);
    SendMessage(panel.get(), WM_CLOSE);
    EXPECT_FALSE(window.visible);
    // The fallback of 7 differs from the expected 0, so this passes only if closing really wrote
    // the setting.
    EXPECT_EQ(GetProfileInt("Default", "darkroom", 7), 0);
}

TEST_F(DarkroomPanel, FirstPlaceIsTheFramesLowerRightCorner)
{
    const RECT client{0, 0, 800, 600};
    POINT at = panel->InitialPosition(client, SIZE{200, 400}, nullptr);
    // The corner is the client size less the panel size: 800 - 200 = 600 and 600 - 400 = 200.
    EXPECT_EQ(at.x, 600);
    EXPECT_EQ(at.y, 200);
    at = panel->InitialPosition(client, SIZE{900, 700}, nullptr);
    // 800 - 900 and 600 - 700 are both -100, which is held to 0 so that the top left of an
    // oversized panel stays in view.
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 0);
    panel->OnMoved(0, 50); // not kept
    EXPECT_EQ(panel->InitialPosition(client, SIZE{200, 400}, nullptr).x, 600);
    panel->OnMoved(30, 50);
    at = panel->InitialPosition(client, SIZE{200, 400}, nullptr);
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 50);
}

// --- The spare control ids ----------------------------------------------------------------

TEST_F(DarkroomPanel, OldPhotoCommitsThePendingBrightnessFirst)
{
    Show();
    panel->OnValueEdit(kDarkroomBrightness, 20);
    EXPECT_EQ(SendMessage(panel.get(), WM_COMMAND, 1713), 1);
    const std::vector<std::string> names = StepNames(d.doc);
    // Old Photo is a group of its own, opened and closed by steps of the same name. With the
    // panel's opening step and the committed brightness that makes at least four.
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(names[1], "Brightness/Contrast");
    EXPECT_EQ(names[2], "Old Photo");
    EXPECT_EQ(names.back(), "Old Photo");
    EXPECT_EQ(panel->Mode(), kDarkroomNone);
    EXPECT_EQ(panel->Value(kDarkroomBrightness), 0);
    panel->OnOK();
    EXPECT_EQ(d.doc.GetUndoName(), "Darkroom");
}

TEST_F(DarkroomPanel, SparePreviewAndThresholdAnswerTheirIds)
{
    Show();
    panel->OnPreviewCheck(FALSE);
    const auto before = All(d);
    panel->OnValueEdit(kDarkroomBrightness, 40);
    EXPECT_EQ(All(d), before);
    // With preview off the edit is held but not drawn; this command applies it once. A result of 1
    // means the id was handled, and the unknown id 1234 below gives 0.
    EXPECT_EQ(SendMessage(panel.get(), WM_COMMAND, IDC_DARKROOM_PREVIEW_NOW), 1);
    EXPECT_NE(All(d), before);

    EXPECT_EQ(SendMessage(panel.get(), WM_COMMAND, IDC_DARKROOM_RED_EYE_THRESHOLD), 1);
    EXPECT_EQ(panel->RedEyeThresholdLabel(), "Remove Red Eye Threshold: 50");
    EXPECT_EQ(panel->RedEyeBarLabel(), "Threshold: 50");
    EXPECT_EQ(SendMessage(panel.get(), WM_COMMAND, 1234), 0);
    panel->OnCancel();
    EXPECT_EQ(All(d), before);
}

TEST_F(DarkroomPanel, ColourCastPickEndsAsOneStepThatResetTakesBack)
{
    Show();
    panel->OnValueEdit(kDarkroomHue, 20);
    EXPECT_EQ(SendMessage(panel.get(), WM_COMMAND, IDC_DARKROOM_COLOR_CAST), 1);
    EXPECT_EQ(panel->Mode(), kDarkroomColorCastPick);
    EXPECT_TRUE(window.picking);
    // Starting the pick commits the pending hue first, so the snapshot below includes it and Reset
    // later takes back the colour cast alone.
    EXPECT_EQ(StepNames(d.doc).back(), "Hue/Saturation");
    const auto before = All(d);

    panel->OnColorCastPicked(RGB(200, 120, 90));

    EXPECT_FALSE(window.picking);
    EXPECT_EQ(panel->Mode(), kDarkroomNone);
    EXPECT_EQ(d.doc.GetUndoArray().back()->m_strName, "Color Cast");
    EXPECT_NE(All(d), before);
    panel->OnReset();
    EXPECT_EQ(All(d), before);
    // A click with no pick under way does nothing.
    panel->OnColorCastPicked(RGB(1, 2, 3));
    EXPECT_EQ(All(d), before);
    panel->OnOK();
}

TEST_F(DarkroomPanel, RedEyePickWaitsForTheViewsChange)
{
    Show();
    WriteProfileInt("red eye", "threshold", 9);
    EXPECT_EQ(SendMessage(panel.get(), WM_COMMAND, IDC_DARKROOM_RED_EYE), 1);
    EXPECT_EQ(panel->Mode(), kDarkroomRedEyePick);
    // The 9 written above has been replaced by 50, so the pick starts from the panel's threshold
    // and not from a stored one.
    EXPECT_EQ(GetProfileInt("red eye", "threshold", 0), 50);
    EXPECT_EQ(window.redEyeView, nullptr); // no image view to pick in here
    SendMessage(panel.get(), WM_DOC_CHANGED);
    EXPECT_EQ(panel->Mode(), kDarkroomNone);
    // The change message ends the pick, and the panel counts the change as a commit of its own.
    EXPECT_TRUE(panel->HasCommitted());
    panel->OnOK();
}

} // namespace
