// The "&Levels..." command end to end: the levels dialog on the active image, its strips,
// eyedroppers, preview, OK and Cancel.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "adjust_dialog_fixture.h"
#include "base/state/frame_globals.h"
#include "dialogs/LevelDlgView.h"
#include "dialogs/SliderStripView.h"
#include "document/CommandLock.h"
#include "res/command_ids.h"
#include "view/ViewToolId.h"

namespace {

// Strip x of a level: the strips put level v at trunc(v / 255 * 256) + 2.
int StripX(int level)
{
    return static_cast<int>(level / 255.0 * 256) + 2;
}

// The level a handle takes when dropped at strip position p (strip x p + 2).
int LevelAt(int p)
{
    return static_cast<int>(p / 256.0 * 255);
}

// Chooses `path` in the next file dialog that opens.
void AnswerFileDialog(const std::string& path)
{
    QTimer::singleShot(0, [path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(dialog)->accept(); // the file dialog's own is protected
    });
}

// The five values of every channel.
struct LevelsValues {
    std::vector<int> levels;
    std::vector<double> gammas;
};

LevelsValues ValuesOf(const LevelsState* s)
{
    LevelsValues v;
    for (int c = 0; c < kLevelsChannels; ++c) {
        v.levels.insert(v.levels.end(),
                        {s->low_input[c], s->high_input[c], s->low_output[c], s->high_output[c]});
        v.gammas.push_back(s->gamma[c]);
    }
    return v;
}

class LevelsDialog : public AdjustDialogTest {
protected:
    LevelDlgView* Open()
    {
        OpenRamp();
        return RunForDialog<LevelDlgView>(ID_ADJUST_LEVELS);
    }
    void Drag(QWidget* strip, int fromX, int toX)
    {
        SendMouse(strip, QEvent::MouseButtonPress, QPoint(fromX, 20));
        SendMouse(strip, QEvent::MouseMove, QPoint(toX, 20));
        SendMouse(strip, QEvent::MouseButtonRelease, QPoint(toX, 20));
    }
};

} // namespace

TEST_F(LevelsDialog, OkUntouchedKeepsOneLevelStepAndUnlocks)
{
    EXPECT_FALSE(Enabled(ID_ADJUST_LEVELS)); // no image yet
    LevelDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(IsCommandLocked());
    EXPECT_FALSE(Enabled(ID_ADJUST_LEVELS));
    EXPECT_EQ(g_openEffectDialog, &view->Dlg());
    ASSERT_NE(current_tool, nullptr);
    EXPECT_EQ(current_tool->type, TOOL_TYPE_LEVELS);
    EXPECT_EQ(view->ChannelCombo()->count(), 4); // no alpha plane
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_PICKER); // clicks pick colours
    EXPECT_FALSE(view->PreviewCheck()->isChecked());

    const std::vector<BYTE> before = Pixels();
    const int steps = Doc()->GetUndoStepCount();
    view->OkButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps + 1);
    EXPECT_EQ(Doc()->GetUndoName(), "Level");
    EXPECT_EQ(Pixels(), before);
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(g_openEffectDialog, nullptr);
    EXPECT_EQ(current_tool, nullptr);
    EXPECT_NE(GetViewToolId(), VIEW_TOOL_PICKER);
}

TEST_F(LevelsDialog, HandlesStopAtEachOtherAndSetTheGamma)
{
    LevelDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    QWidget* input = view->InputStrip();

    // A press on the gradient does nothing.
    SendMouse(input, QEvent::MouseButtonPress, QPoint(StripX(100), 5));
    SendMouse(input, QEvent::MouseButtonRelease, QPoint(StripX(100), 5));
    EXPECT_EQ(view->Edit(0)->value(), 0);

    Drag(input, StripX(255), 180 + 2); // the high input handle to position 180
    EXPECT_EQ(view->Edit(1)->value(), LevelAt(180));
    Drag(input, StripX(0), 250 + 2); // the low input dragged past it stops there
    EXPECT_EQ(view->Edit(0)->value(), LevelAt(180));
    view->Edit(0)->setValue(0);
    view->Edit(1)->setValue(200); // handles at 0 and 200: the gamma's middle is 100

    const struct {
        int position;
        double gamma;
    } gammas[] = {{100, 1.0}, {200, 0.1}, {0, 10.0}, {300, 0.1}, {150, 0.32}};
    for (const auto& row : gammas) {
        SCOPED_TRACE(row.position);
        view->GammaEdit()->setValue(1.0);
        ASSERT_EQ(view->Dlg().State()->slider_positions[kGammaSlider], 100);
        Drag(input, 100 + 2, row.position + 2);
        EXPECT_DOUBLE_EQ(view->GammaEdit()->value(), row.gamma);
    }

    // With both inputs at one place a gamma drag keeps the gamma.
    view->Edit(0)->setValue(200);
    LevelsState* state = view->Dlg().State();
    const double gamma = state->gamma[0];
    state->active_slider = kGammaSlider;
    levels_slider_motion(state, 150 + 2);
    EXPECT_DOUBLE_EQ(state->gamma[0], gamma);
    view->CancelButton()->click();
}

TEST_F(LevelsDialog, PreviewThenCancelRestoresThePixels)
{
    LevelDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::vector<BYTE> before = Pixels();
    const int steps = Doc()->GetUndoStepCount();

    view->Edit(0)->setValue(128); // preview off: nothing changes yet
    EXPECT_EQ(Pixels(), before);
    EXPECT_TRUE(view->Dlg().IsDirty());
    view->PreviewCheck()->setChecked(true);
    const std::vector<BYTE> previewed = Pixels();
    EXPECT_NE(previewed, before);
    EXPECT_EQ(previewed[0], 0);
    EXPECT_EQ(previewed[3 * 15], 255);
    const QImage shot = view->InputStrip()->grab().toImage();
    // The transfer colours: black below the low input, a ramp above it.
    EXPECT_EQ(qGray(shot.pixel(StripX(100), 4)), 0);
    EXPECT_GT(qGray(shot.pixel(StripX(250), 4)), 200);

    view->CancelButton()->click();
    QApplication::processEvents();
    EXPECT_EQ(Pixels(), before);
    EXPECT_EQ(Doc()->GetUndoStepCount(), steps);
    EXPECT_FALSE(IsCommandLocked());
    EXPECT_EQ(current_tool, nullptr);
}

TEST_F(LevelsDialog, EyedroppersTakePickedColours)
{
    LevelDlgView* view = Open();
    ASSERT_NE(view, nullptr);
    CLevelDlg& dlg = view->Dlg();
    LevelsState* state = dlg.State();

    // Without an eyedropper a pick changes nothing.
    SendMessage(&dlg, WM_COLOR_PICKED, RGB(100, 50, 20));
    EXPECT_EQ(state->low_input[1], 0);

    view->Eyedropper(1)->click(); // grey point on a neutral grey
    SendMessage(&dlg, WM_COLOR_PICKED, RGB(90, 90, 90));
    for (int c = 1; c <= 3; ++c)
        EXPECT_NEAR(state->gamma[c], 1.0, 0.02);

    view->Eyedropper(0)->click(); // black point: each colour channel's own component
    SendMessage(&dlg, WM_COLOR_PICKED, RGB(40, 30, 20));
    EXPECT_EQ(state->low_input[1], 40);
    EXPECT_EQ(state->low_input[2], 30);
    EXPECT_EQ(state->low_input[3], 20);
    view->ChannelCombo()->setCurrentIndex(1);
    EXPECT_EQ(view->Edit(0)->value(), 40);

    // OK with preview off applies the levels at once.
    const std::vector<BYTE> before = Pixels();
    view->OkButton()->click();
    QApplication::processEvents();
    EXPECT_NE(Pixels(), before);
    EXPECT_EQ(Doc()->GetUndoName(), "Level");
}

TEST_F(LevelsDialog, EyedropperSettingsSavedLoadBackToTheSamePixels)
{
    OpenRamp(256, 2);
    const std::vector<BYTE> original = Pixels();
    struct Pick {
        int eyedropper;
        COLORREF colour;
    };
    struct Row {
        const char* name;
        std::vector<Pick> picks;
        bool outsideTheEdits; // red's gamma below the edit's range, inputs reversed
    };
    const Row rows[] = {
        // A grey point on (250, 10, 10) gives red a gamma near 0.017, below the gamma edit's
        // range; the black and white points then leave red's and blue's inputs in reverse
        // order.
        {"gamma below the edit's range, inputs reversed",
         {{1, RGB(250, 10, 10)}, {0, RGB(40, 30, 200)}, {2, RGB(20, 220, 100)}},
         true},
        // Red 7 at lightness 14: a gamma of 1.2388345..., which the file keeps as 1.238835.
        {"gamma with more decimals than the file keeps", {{1, RGB(7, 20, 1)}}, false},
    };
    int saved = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new file each time: the file dialog would ask before replacing one.
        const std::string path = folder / ("picked" + std::to_string(++saved) + ".lev");
        LevelDlgView* view = RunForDialog<LevelDlgView>(ID_ADJUST_LEVELS);
        ASSERT_NE(view, nullptr);
        CLevelDlg& dlg = view->Dlg();
        for (const Pick& pick : row.picks) {
            view->Eyedropper(pick.eyedropper)->click();
            SendMessage(&dlg, WM_COLOR_PICKED, pick.colour);
        }
        const LevelsValues picked = ValuesOf(dlg.State());
        if (row.outsideTheEdits) {
            ASSERT_LT(dlg.State()->gamma[1], kLevelsMinGamma);
            ASSERT_GT(dlg.State()->low_input[1], dlg.State()->high_input[1]);
            ASSERT_GT(dlg.State()->low_input[3], dlg.State()->high_input[3]);
        }
        AnswerFileDialog(path);
        view->SaveButton()->click();
        view->OkButton()->click();
        QApplication::processEvents();
        const std::vector<BYTE> levelled = Pixels();
        EXPECT_NE(levelled, original);

        ReactivateMainWindow();
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
        ASSERT_EQ(Pixels(), original);
        view = RunForDialog<LevelDlgView>(ID_ADJUST_LEVELS);
        ASSERT_NE(view, nullptr);
        AnswerFileDialog(path);
        view->LoadButton()->click();
        EXPECT_TRUE(prompter->prompts.empty()) << "no error in reading the file";
        const LevelsValues loaded = ValuesOf(view->Dlg().State());
        EXPECT_EQ(loaded.levels, picked.levels);
        EXPECT_EQ(loaded.gammas, picked.gammas);
        view->OkButton()->click();
        QApplication::processEvents();
        EXPECT_EQ(Pixels(), levelled);
        ReactivateMainWindow();
        ASSERT_TRUE(Run(ID_EDIT_UNDO));
    }
}
