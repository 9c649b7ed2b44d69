/*
 * Drives the shared effect dialog frame through the inner shadow dialog, with a recording routine
 * in place of the real effect. A control's change goes to the edit or slider beside it, then to
 * the profile, and with Preview ticked on to the routine, which reads the profile and records an
 * undo step. The tests follow that path by comparing the routine's run count, the document's
 * history, the stored values and the command lock. Each dialog has to be closed before the next is
 * opened, because the lock and the open dialog's handle are global.
 */
#include "dialogs/EffectDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "app/qt_app_support.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "base/state/screen_metrics.h"
#include "controls/MySliderControl.h"
#include "controls/StatusProgressControl.h"
#include "dialogs/ColorGridPageView.h"
#include "dialogs/EffectDlgView.h"
#include "dialogs/InnerShadowDlg.h"
#include "dialogs/SelectColorDialog.h"
#include "dialogs/modal_script.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "effect_dlg_fixture.h"
#include "platform/message_box.h"
#include "res/effect_dialogs.h"
#include "res/trackbar_codes.h"
#include "settings_test_support.h"

namespace {

constexpr UINT kInnerShadowName = 48156; // "Inner Shadow"

// A stand-in for the document's routine: records one undo group per run, reports its
// status texts, and keeps the settings it read.
struct RecordingRoutine {
    int runs = 0;
    std::vector<int> opacities;
    // Set to FALSE, it makes a run fail before anything is recorded in the document; the run and
    // the opacity it read are still noted.
    BOOL result = TRUE;

    // The returned function keeps a pointer to this object, so the object must stay in place for
    // as long as a dialog holds the function. Resetting it by assignment is fine, as the address
    // does not change.
    EffectRoutine Routine()
    {
        return [this](CImageDoc& doc, HWND status, CProgressCtrl*) {
            ++runs;
            // Read from the profile and not from the dialog, which shows that the settings were
            // written before the run. The fallback -1 lies outside the valid 0 to 100 and so marks
            // a missing value.
            opacities.push_back(GetProfileInt("inner shadow", "opacity", -1));
            if (!result)
                return FALSE;
            const std::string text = "Create Shadow layer";
            // The message carries the address of a local string. SendMessage returns only after
            // the message is handled, so the string outlives the call, but a receiver that wants
            // to keep the text needs its own copy.
            SendMessage(status, WM_EFFECT_STATUS, reinterpret_cast<WPARAM>(&text));
            // Begin and end are given the same id, and the one step between them makes each
            // successful run count as a single step in the history.
            doc.BeginUndoGroup(kInnerShadowName);
            doc.RecordUndoStep("Inner Shadow", nullptr, 0, 1, 0, TRUE, nullptr, nullptr);
            doc.EndUndoGroup(kInnerShadowName);
            const std::string done = "Done";
            SendMessage(status, WM_EFFECT_STATUS, reinterpret_cast<WPARAM>(&done));
            return TRUE;
        };
    }
};

class EffectDlgTest : public EffectDlgFixture {
protected:
    EffectDlgView& Open()
    {
        // The view takes over the dialog. The routine it calls belongs to the fixture, whose
        // TearDown cancels the dialog while the fixture's members still exist.
        m_view = EffectDlgView::Open(
            std::make_unique<CInnerShadowDlg>(nullptr, &m_doc, m_routine.Routine()),
            CInnerShadowDlg::kCaption);
        return *m_view;
    }
    // Adds a step the dialog knows nothing about, as another tool would. The preview logic must
    // notice that the newest step is no longer its own.
    void RecordForeignStep()
    {
        m_doc.RecordUndoStep("Paint", nullptr, 0, 1, 0, TRUE, nullptr, nullptr);
    }

    RecordingRoutine m_routine;
};

enum class Act {
    PreviewOn,
    PreviewOff,
    Slide,
    Radio,
    Blend,
    Ok,
    Cancel,
    Foreign,
    Reset,
    EnterInEdit,
    Close,
};

// One row of the protocol table: the acts are played in order on a newly opened dialog, then the
// four results are compared. The redo count is checked against a yes or no answer, so only 0 and 1
// make sense there.
struct Sequence {
    const char* name;
    std::vector<Act> acts;
    int runs;      // runs of the routine
    int undoSteps; // steps left in the document's history
    int redoSteps; // steps the history can redo
    bool open;     // the dialog is still open
};

} // namespace

TEST_F(EffectDlgTest, PreviewProtocolSequences)
{
    // A run first takes back the step of the run before it. Preview plus two slides therefore
    // means three runs and one step. With a foreign step in between the old preview cannot be
    // taken back, so preview, foreign and slide leave 1 + 1 + 1 = 3 steps from two runs.
    const Sequence sequences[] = {
        {"OK right after opening runs once", {Act::Ok}, 1, 1, 0, false},
        {"preview off: a change writes but does not run", {Act::Slide}, 0, 0, 0, true},
        {"preview off: OK runs once", {Act::Slide, Act::Slide, Act::Ok}, 1, 1, 0, false},
        {"preview on: a run per change, one step kept",
         {Act::PreviewOn, Act::Slide, Act::Slide}, 3, 1, 0, true},
        {"preview on, change, OK: no second run", {Act::PreviewOn, Act::Slide, Act::Ok}, 2, 1, 0,
         false},
        {"on, off, change, OK: the stale preview is replaced",
         {Act::PreviewOn, Act::PreviewOff, Act::Slide, Act::Ok}, 2, 1, 0, false},
        {"cancel without a preview", {Act::Slide, Act::Cancel}, 0, 0, 0, false},
        {"cancel after a preview: the step goes to redo", {Act::PreviewOn, Act::Cancel}, 1, 0, 1,
         false},
        {"closing is a cancel", {Act::PreviewOn, Act::Close}, 1, 0, 1, false},
        {"enter in an edit previews and stays open",
         {Act::PreviewOn, Act::EnterInEdit}, 2, 1, 0, true},
        {"a radio click and a blend mode choice preview",
         {Act::PreviewOn, Act::Radio, Act::Blend}, 3, 1, 0, true},
        {"reset previews the defaults", {Act::PreviewOn, Act::Slide, Act::Reset}, 3, 1, 0, true},
        {"a foreign step is never undone by the next preview",
         {Act::PreviewOn, Act::Foreign, Act::Slide}, 2, 3, 0, true},
        {"a foreign step is never undone by cancel",
         {Act::PreviewOn, Act::Foreign, Act::Cancel}, 1, 2, 0, false},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        // Profile, history and counters all start empty for every row; otherwise stored values or
        // steps of the row before would shift the expected numbers.
        ClearProfile();
        m_doc.OnEditPurgeUndo();
        m_routine = {};
        Open();
        int opacity = 10;
        for (Act act : s.acts) {
            switch (act) {
            case Act::PreviewOn:
                SetPreview(true);
                break;
            case Act::PreviewOff:
                SetPreview(false);
                break;
            case Act::Slide:
                // Each slide uses a new value, 20 for the first and 30 for the second, so every
                // slide is a real change and the stored value can be told from the default 75.
                Drag(IDC_INNER_SHADOW_OPACITY_SLIDER, opacity += 10);
                EXPECT_EQ(GetProfileInt("inner shadow", "opacity", -1), opacity);
                break;
            case Act::Radio: {
                // The buttons of a radio group have consecutive ids, so the first id plus 1 is the
                // second button, stored as position 1.
                auto* center = qobject_cast<QRadioButton*>(m_view->Item(IDC_INNER_SHADOW_EDGE + 1));
                center->click();
                EXPECT_EQ(GetProfileInt("inner shadow", "position", -1), 1);
                break;
            }
            case Act::Blend: {
                auto* combo = qobject_cast<QComboBox*>(m_view->Item(IDC_INNER_SHADOW_BLEND));
                combo->setCurrentIndex(0);
                // Qt sends activated only for a choice made by the user, not for setCurrentIndex,
                // so the signal is sent by hand.
                emit combo->activated(0);
                EXPECT_EQ(GetProfileInt("inner shadow", "blend", -1), 0); // "Normal"
                break;
            }
            case Act::Ok:
                // OK acts as Enter in an edit if an edit has the focus, so the focus is moved to
                // the button before the click.
                m_view->OkButton()->setFocus();
                m_view->OkButton()->click();
                break;
            case Act::Cancel:
                m_view->CancelButton()->click();
                break;
            case Act::Close:
                // Goes through the global handle, the way a window's close box would reach the
                // dialog, and must end in the same state as Cancel.
                SendMessage(g_openEffectDialog, WM_CLOSE);
                break;
            case Act::Foreign:
                RecordForeignStep();
                break;
            case Act::Reset:
                m_view->ResetButton()->click();
                EXPECT_EQ(Edit(IDC_INNER_SHADOW_OPACITY)->text(), "75");
                break;
            case Act::EnterInEdit:
                Edit(IDC_INNER_SHADOW_SIZE)->setText("12");
                Edit(IDC_INNER_SHADOW_SIZE)->setFocus();
                // Called with the focus in the edit, this stands for the Enter key: the typed 12
                // is stored and previewed, and the dialog stays.
                Dlg().OnOK();
                EXPECT_EQ(GetProfileInt("inner shadow", "size", -1), 12);
                break;
            }
        }
        // Pending events are handled before the view pointer and the lock are compared with the
        // expected state.
        QApplication::processEvents();
        EXPECT_EQ(m_routine.runs, s.runs);
        EXPECT_EQ(m_doc.GetUndoStepCount(), s.undoSteps);
        EXPECT_EQ(m_doc.CanRedo() ? 1 : 0, s.redoSteps);
        EXPECT_EQ(!m_view.isNull(), s.open);
        EXPECT_EQ(IsCommandLocked() != FALSE, s.open);
        // The name is checked only when a single step is left; in the rows with a foreign step the
        // history also holds "Paint".
        if (s.undoSteps == 1) {
            EXPECT_EQ(m_doc.GetUndoName(), "Inner Shadow");
        }
        // Rows that end with an open dialog are closed here, so the next row can take the lock and
        // open its own.
        if (m_view)
            m_view->CancelButton()->click();
        QApplication::processEvents();
    }
}

TEST_F(EffectDlgTest, ConstructionWritesNothingAndHoldsTheLockUntilDestroyed)
{
    WriteProfileInt("inner shadow", "opacity", 40);
    auto dlg = std::make_unique<CInnerShadowDlg>(nullptr, &m_doc, m_routine.Routine());
    // The constructor already takes the command lock, while the global handle stays null until a
    // view is opened on the dialog.
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, nullptr);
    EXPECT_EQ(dlg->Value("opacity"), 40);
    EXPECT_EQ(dlg->Value("size"), 5);
    // The dialog shows 5 for the size, but the profile still answers with the fallback -1:
    // defaults are used without being stored.
    EXPECT_EQ(GetProfileInt("inner shadow", "size", -1), -1);

    // The plain pointer is taken before the move, because the unique_ptr is null afterwards. It
    // serves only for comparing addresses.
    CEffectDlg* raw = dlg.get();
    m_view = EffectDlgView::Open(std::move(dlg), CInnerShadowDlg::kCaption);
    EXPECT_EQ(g_openEffectDialog, raw);
    EXPECT_EQ(GetProfileInt("inner shadow", "size", -1), -1);
    EXPECT_EQ(Edit(IDC_INNER_SHADOW_OPACITY)->text(), "40");
    EXPECT_FALSE(m_view->PreviewCheck()->isChecked());

    m_view->CancelButton()->click();
    // No events are processed between the click and these checks, so Cancel itself has to release
    // the lock and clear the handle.
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, nullptr);
}

TEST_F(EffectDlgTest, RefusedValuesReachNeitherSettingsNorRoutine)
{
    Open();
    SetPreview(true);
    ASSERT_EQ(m_routine.runs, 1);
    struct Row {
        const char* typed;
        const char* message;
    };
    // The twenty-digit number does not fit an int and is answered as no integer at all, not as one
    // out of range. Empty text gets the same message, while 150 and -1 are readable and get the
    // range.
    const Row rows[] = {
        {"abc", "Enter an integer."},
        {"", "Enter an integer."},
        {"150", "Enter an integer between 0 and 100."},
        {"-1", "Enter an integer between 0 and 100."},
        {"99999999999999999999", "Enter an integer."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        m_prompter->prompts.clear();
        Edit(IDC_INNER_SHADOW_OPACITY)->setText(row.typed);
        m_view->OkButton()->setFocus();
        m_view->OkButton()->click();
        ASSERT_FALSE(m_prompter->prompts.empty());
        EXPECT_EQ(m_prompter->prompts.back().text, row.message);
        EXPECT_TRUE(m_view);
        // The count stays at the one run made by ticking Preview, and the profile keeps the 75
        // that run stored. The focus returns to the refused edit so that the user can correct it.
        EXPECT_EQ(m_routine.runs, 1);
        EXPECT_EQ(GetProfileInt("inner shadow", "opacity", -1), 75);
        EXPECT_EQ(m_view->focusWidget(), Edit(IDC_INNER_SHADOW_OPACITY));
    }
    // A routine that fails leaves nothing applied: Cancel undoes nothing, OK runs again.
    Edit(IDC_INNER_SHADOW_OPACITY)->setText("30");
    m_routine.result = FALSE;
    Drag(IDC_INNER_SHADOW_SIZE_SLIDER, 9);
    // The earlier preview is taken back before the new run, and the failing run records nothing,
    // so the history drops from 1 step to 0 and there is nothing left to call applied.
    EXPECT_FALSE(Dlg().IsApplied());
    EXPECT_EQ(m_doc.GetUndoStepCount(), 0);
    m_routine.result = TRUE;
    m_view->OkButton()->setFocus();
    m_view->OkButton()->click();
    // OK may skip the run only when the result on the document is current. After the failure it
    // must run, and the routine then sees the typed 30.
    EXPECT_EQ(m_routine.opacities.back(), 30);
    EXPECT_EQ(m_doc.GetUndoStepCount(), 1);
}

TEST_F(EffectDlgTest, SlidersEditsAndStatusStayInStep)
{
    EffectDlgView& view = Open();
    const std::pair<int, int> rows[] = {{IDC_INNER_SHADOW_SIZE, IDC_INNER_SHADOW_SIZE_SLIDER},
                                        {IDC_INNER_SHADOW_CHOKE, IDC_INNER_SHADOW_CHOKE_SLIDER},
                                        {IDC_INNER_SHADOW_DISTANCE, IDC_INNER_SHADOW_DISTANCE_SLIDER},
                                        {IDC_INNER_SHADOW_OPACITY, IDC_INNER_SHADOW_OPACITY_SLIDER},
                                        {IDC_INNER_SHADOW_NOISE, IDC_INNER_SHADOW_NOISE_SLIDER}};
    for (auto [edit, slider] : rows) {
        SCOPED_TRACE(edit);
        EXPECT_EQ(Edit(edit)->text().toInt(), Slider(slider)->value());
        // Only the signal is sent and the slider itself is not moved, so the 33 in the edit must
        // come from the number carried by the signal.
        emit Slider(slider)->scrolled(TB_THUMBTRACK, 33); // dragging: numbers only
        EXPECT_EQ(Edit(edit)->text(), "33");
        Edit(edit)->setText("44");
        EXPECT_EQ(Slider(slider)->value(), 44);
        emit Slider(slider)->scrolled(TB_LINEDOWN, 45); // arrow keys change nothing
        EXPECT_EQ(Edit(edit)->text(), "44");
    }
    EXPECT_EQ(Edit(IDC_INNER_SHADOW_ANGLE)->text(), "120");
    EXPECT_EQ(Slider(IDC_INNER_SHADOW_SIZE_SLIDER)->minimum(), 1);
    EXPECT_EQ(Slider(IDC_INNER_SHADOW_SIZE_SLIDER)->maximum(), 200);
    // All the dragging and typing above happened with Preview off, so the routine has not run yet.
    EXPECT_EQ(m_routine.runs, 0);

    // The routine's last status text stays on the progress bar.
    SetPreview(true);
    view.resize(view.sizeHint());
    const QImage shot = view.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_EQ(m_routine.runs, 1);
    EXPECT_EQ(view.ProgressControl()->GetStyle(), 0x402);

    // Reset brings back the constructor's defaults, not the stored values.
    view.ResetButton()->click();
    // The five edits held 44 until now, so these numbers can only come from the reset. They are
    // read from the profile, because Reset previews and a preview stores its values first.
    for (auto [key, value] : {std::pair{"size", 5}, {"choke", 0}, {"position", 0}, {"noise", 0},
                              {"angle", 120}, {"offset", 2}, {"opacity", 75}, {"blend", 3},
                              {"color", 0}}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(GetProfileInt("inner shadow", key, -1), value);
    }
    EXPECT_TRUE(view.PreviewCheck()->isChecked());
}

TEST_F(EffectDlgTest, ColourButtonOpensTheChooserAndPreviews)
{
    EffectDlgView& view = Open();
    SetPreview(true);
    // The count is remembered here, so that a cancelled chooser must add nothing to it and an
    // accepted one exactly one run.
    const int runs = m_routine.runs;
    auto* swatch = view.Item(IDC_INNER_SHADOW_COLOR);
    ASSERT_NE(swatch, nullptr);
    {
        // Cancel keeps the colour and runs nothing.
        ModalScript<SelectColorSheet> script([](SelectColorSheet&) { return IDCANCEL; });
        qobject_cast<QPushButton*>(swatch)->click();
    }
    EXPECT_EQ(m_routine.runs, runs);
    EXPECT_EQ(Dlg().Value("color"), 0);
    {
        // A click on the web-safe page's first cell (white), then OK.
        ModalScript<SelectColorSheet> script([](SelectColorSheet& sheet) {
            sheet.Tabs()->setCurrentIndex(1);
            // One pixel in from the cell's corner lies inside the cell, so the click cannot land
            // on a neighbour.
            const RECT cell = sheet.WebSafePage()->Page().Grid().CellRect(0);
            sheet.WebSafePage()->Page().OnLButtonDown({cell.left + 1, cell.top + 1});
            return IDOK;
        });
        qobject_cast<QPushButton*>(swatch)->click();
    }
    EXPECT_EQ(m_routine.runs, runs + 1);
    // The colour is kept as a plain integer: white is 255 + 255 * 256 + 255 * 65536 = 16777215.
    EXPECT_EQ(Dlg().Value("color"), static_cast<int>(RGB(255, 255, 255)));
    EXPECT_EQ(GetProfileInt("inner shadow", "color", -1), static_cast<int>(RGB(255, 255, 255)));
    const QImage shot = swatch->grab().toImage();
    // Looks at the painted button itself, since a stored colour alone would not show that the
    // swatch was redrawn.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, 2), QColor(255, 255, 255));
}

TEST_F(EffectDlgTest, SavedPositionRules)
{
    ScreenMetrics metrics;
    // A fixed screen size makes the edges independent of the machine. With a width of 1000 the
    // last column is 999, so a saved x of 1000 is already outside.
    metrics.primary = {1000, 800};
    SetScreenMetrics(metrics);
    struct Row {
        const char* name;
        int savedX;
        int savedY;
        bool moved;
    };
    const Row rows[] = {
        // No move keeps a zero coordinate, so (0, 0) means nothing was saved: the dialog is
        // not put over the menu bar in the screen's corner.
        {"nothing saved", 0, 0, false},
        {"a zero coordinate was never saved", 0, 200, false},
        {"inside the screen", 300, 200, true},
        {"beyond the right edge", 1000, 10, false},
        {"above the screen", 10, -5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteProfileInt("dialog", "x", row.savedX);
        WriteProfileInt("dialog", "y", row.savedY);
        Open();
        // The saved position is reported as stored even when it is not used; the decision whether
        // to move the window is separate.
        EXPECT_EQ(Dlg().SavedPosition().x, row.savedX);
        // Only a moved dialog has a known place. In the other rows the window system chooses it,
        // so nothing is compared.
        if (row.moved) {
            EXPECT_EQ(m_view->pos(), QPoint(row.savedX, row.savedY));
        }
        m_view->CancelButton()->click();
        QApplication::processEvents();
    }

    Open();
    // Written after opening, so that a refused move can be recognised: (0, 40) and (40, 0) each
    // contain a zero and leave 5 and 6 untouched, while (41, 42) replaces both.
    WriteProfileInt("dialog", "x", 5);
    WriteProfileInt("dialog", "y", 6);
    const struct {
        int x;
        int y;
        int storedX;
        int storedY;
    } moves[] = {{0, 40, 5, 6}, {40, 0, 5, 6}, {41, 42, 41, 42}};
    for (const auto& move : moves) {
        Dlg().OnMoved(move.x, move.y);
        EXPECT_EQ(GetProfileInt("dialog", "x", -1), move.storedX);
        EXPECT_EQ(GetProfileInt("dialog", "y", -1), move.storedY);
    }
    // The metrics are global, so the default ones are put back for the tests that follow.
    SetScreenMetrics(ScreenMetrics{});
}
