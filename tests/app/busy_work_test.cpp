// A long command in the running program: the status progress bar moves, the image window
// repaints meanwhile, and a click made while the program is busy is not run afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include "app/shell/DockChildWnd.h"
#include "app/shell/busy_work.h"
#include "app/shell/MainFrame.h"
#include "controls/StatusProgressControl.h"
#include "dialogs/EffectDlgView.h"
#include "base/state/program_state.h"
#include "document/DocumentDialogs.h"
#include "document/ImageDoc.h"
#include "document/ImageDocSave.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "effects/command_executor.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "platform/parallel_for.h"
#include "platform/status.h"
#include "res/command_ids.h"
#include "res/toolbars.h"
#include "started_program.h"
#include "view/ImageObjectView.h"

namespace {

// Watches paints while a command is busy; at the first one it asks the image window for a
// repaint (as an uncovered window does) and posts a click on `clickTarget`, when given.
class BusyWatcher : public QObject {
public:
    BusyWatcher(CStatusProgressControl* bar, QWidget* canvas, QToolButton* clickTarget)
        : m_bar(bar), m_canvas(canvas), m_clickTarget(clickTarget)
    {
        bar->installEventFilter(this);
        canvas->installEventFilter(this);
    }

    std::set<int> barPositions;
    int canvasPaintsWhileBusy = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || WaitCursorDepth() == 0)
            return false;
        if (watched == m_canvas)
            ++canvasPaintsWhileBusy;
        if (watched == m_bar) {
            barPositions.insert(m_bar->GetPos());
            if (!m_clicked) {
                m_clicked = true;
                m_canvas->update();
                if (m_clickTarget)
                    PostClick();
            }
        }
        return false;
    }

private:
    void PostClick()
    {
        const QPointF at = QRectF(m_clickTarget->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                m_clickTarget, new QMouseEvent(type, at, m_clickTarget->mapToGlobal(at),
                                               Qt::LeftButton,
                                               type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                : Qt::NoButton,
                                               Qt::NoModifier));
    }

    CStatusProgressControl* m_bar;
    QWidget* m_canvas;
    QToolButton* m_clickTarget;
    bool m_clicked = false;
};

// Lets events through at every progress report, on one core when asked so that bands report one
// after another, whatever the machine's speed; puts both back at the end.
constexpr bool kOneCore = true, kAllCores = false;
class PumpAtEveryReport {
public:
    explicit PumpAtEveryReport(bool oneCore) : m_oneCore(oneCore)
    {
        if (oneCore)
            SetParallelWorkerCount(1);
    }
    ~PumpAtEveryReport()
    {
        if (m_oneCore)
            SetParallelWorkerCount(0);
        BusyWork::pumpIntervalMs = m_pumpInterval;
    }

private:
    bool m_oneCore;
    int m_pumpInterval = std::exchange(BusyWork::pumpIntervalMs, 0);
};

class BusyCommand : public StartedProgramTest {
protected:
    // The Undo button of the Editor Toolbar, shown for the test.
    QToolButton* UndoButton()
    {
        auto* toolbar = app->GetMainFrame()->findChild<QToolBar*>(QString::number(IDW_EDITOR_TOOLBAR));
        if (!toolbar)
            return nullptr;
        toolbar->setVisible(true);
        const std::vector<QAction*> undo = app->GetMainFrame()->Actions().ActionsFor(ID_EDIT_UNDO);
        for (QToolButton* button : app->GetMainFrame()->findChildren<QToolButton*>())
            if (button->isVisible() && button->defaultAction() &&
                std::find(undo.begin(), undo.end(), button->defaultAction()) != undo.end())
                return button;
        return nullptr;
    }

    // A noisy picture in its image window, in a frame that is shown.
    CImageDoc* OpenNoisyImage(int width = 1200, int height = 900)
    {
        CMainFrame* frame = app->GetMainFrame();
        frame->resize(1000, 700);
        frame->show();
        CDibImage image;
        if (!image.CreateDIB(width, height, 24))
            return nullptr;
        {
            const LockedBits bits(image);
            for (int y = 0; y < height; ++y) {
                BYTE* row = bits.Row(y);
                for (int x = 0; x < width; ++x) {
                    row[3 * x] = BYTE((x + y) * 3);
                    row[3 * x + 1] = BYTE(y * 5);
                    row[3 * x + 2] = BYTE(x * 7);
                }
            }
        }
        return OpenAsBmp(image, "noisy.bmp");
    }
};

TEST_F(BusyCommand, ReduceNoiseMovesTheBarRepaintsAndDropsClicksMadeMeanwhile)
{
    CMainFrame* frame = app->GetMainFrame();
    // Reduce Noise is over in a few pumps' time on a fast machine: pump at every report, on one
    // core so that the bands report one after another.
    const PumpAtEveryReport pumping(kOneCore);
    CImageDoc* doc = OpenNoisyImage();
    ASSERT_NE(doc, nullptr);
    // A first step, so that Undo is enabled and a replayed click on it would take a step back.
    ASSERT_TRUE(Run(ID_ADJUST_INVERT));
    frame->UpdateCommandStates();
    QToolButton* undo = UndoButton();
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(undo->isEnabled());

    CDockChildWnd* window = frame->MDIGetActive();
    ASSERT_NE(window, nullptr);
    CStatusProgressControl* bar = window->WorkProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    auto* view = dynamic_cast<CImageObjectView*>(window->GetActiveView());
    ASSERT_NE(view, nullptr);
    BusyWatcher watcher(bar, view->Canvas(), undo);

    const std::size_t steps = doc->GetUndoArray().size();
    ASSERT_TRUE(Run(ID_FILTER_REDUCE_NOISE));
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();

    EXPECT_GE(watcher.barPositions.size(), 2u) << "the bar did not move";
    EXPECT_GT(watcher.canvasPaintsWhileBusy, 0) << "the window was not repainted";
    EXPECT_FALSE(bar->isVisible());
    // The click made while busy was dropped: Reduce Noise is still the newest step.
    EXPECT_EQ(doc->GetUndoArray().size(), steps + 1);
    EXPECT_EQ(WaitCursorDepth(), 0);
}

// A layer style run from its dialog moves the status bar as its ramp goes, beside the
// dialog's own bar, and the image window is painted meanwhile.
TEST_F(BusyCommand, OuterGlowFromTheMenuMovesTheBarAndRepaints)
{
    const PumpAtEveryReport pumping(kAllCores);
    CImageDoc* doc = OpenNoisyImage(600, 400);
    ASSERT_NE(doc, nullptr);
    doc->AddAlphaChannel();
    CDibImage* layer = doc->GetActiveLayer()->GetImage();
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            if (x < 50 || y < 50 || x >= 550 || y >= 350)
                layer->SetAlpha(x, y, 0);
    CMainFrame* frame = app->GetMainFrame();
    frame->UpdateCommandStates();
    CDockChildWnd* window = frame->MDIGetActive();
    ASSERT_NE(window, nullptr);
    CStatusProgressControl* bar = window->WorkProgressBar();
    auto* view = dynamic_cast<CImageObjectView*>(window->GetActiveView());
    ASSERT_TRUE(bar && view);

    frame->Actions().ActionsFor(ID_LAYER_STYLE_OUTER_GLOW).front()->trigger();
    EffectDlgView* dialog = ShownDialog<EffectDlgView>();
    ASSERT_NE(dialog, nullptr);
    BusyWatcher watcher(bar, view->Canvas(), nullptr);
    dialog->OkButton()->setFocus();
    dialog->OkButton()->click();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();

    EXPECT_EQ(doc->GetLayerList().GetCount(), 2);
    EXPECT_GE(watcher.barPositions.size(), 2u) << "the bar did not move";
    EXPECT_GT(watcher.canvasPaintsWhileBusy, 0) << "the window was not repainted";
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(WaitCursorDepth(), 0);
}

// The effect commands users wait for move the bar as their rows are done, run as Apply Last
// Filter/Effect runs them (no dialog, no control of their own).
TEST_F(BusyCommand, EffectCommandsMoveTheBar)
{
    CMainFrame* frame = app->GetMainFrame();
    const PumpAtEveryReport pumping(kOneCore);
    CImageDoc* doc = OpenNoisyImage(600, 400);
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Run(ID_ADJUST_INVERT));
    frame->UpdateCommandStates();
    QToolButton* undo = UndoButton();
    CDockChildWnd* window = frame->MDIGetActive();
    ASSERT_TRUE(undo && window);
    CStatusProgressControl* bar = window->WorkProgressBar();
    auto* view = dynamic_cast<CImageObjectView*>(window->GetActiveView());
    ASSERT_TRUE(bar && view);
    const struct {
        const char* name;
        UINT id;
    } commands[] = {
        {"Motion Blur", ID_FILTER_MOTION_BLUR},
        {"Smart Sharpen", ID_FILTER_SMART_SHARPEN},
        {"Auto Local Contrast", ID_ADJUST_AUTO_LOCAL_CONTRAST},
        {"Drop Shadow", ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS},
        {"Photo Frame", ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE},
        {"Frame & Border", ID_FILTER_FRAME_AND_BORDER},
        {"Vintage Photo", ID_EFFECT_VINTAGE_PHOTO},
        {"Add Noise", ID_FILTER_ADD_NOISE},
        {"Soft Orton", ID_EFFECT_SOFT_ORTON},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        BusyWatcher watcher(bar, view->Canvas(), undo);
        {
            CWaitCursor busy;
            EXPECT_EQ(RunCommandOnDocument(*doc, command.id, nullptr, nullptr), 1);
        }
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_GE(watcher.barPositions.size(), 2u) << "the bar did not move";
        EXPECT_FALSE(bar->isVisible());
    }
}

// The commands that change the canvas, and open and save, report the start of their work:
// the bar shows, the window is painted before the wait, and a click made meanwhile is
// dropped (Undo, which would take back the step just made).
TEST_F(BusyCommand, CanvasFileAndLayerCommandsPaintAndDropClicksMadeMeanwhile)
{
    CMainFrame* frame = app->GetMainFrame();
    CImageDoc* doc = OpenNoisyImage();
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(Run(ID_ADJUST_INVERT));
    frame->UpdateCommandStates();
    QToolButton* undo = UndoButton();
    ASSERT_NE(undo, nullptr);
    CDockChildWnd* window = frame->MDIGetActive();
    ASSERT_NE(window, nullptr);
    CStatusProgressControl* bar = window->WorkProgressBar();
    auto* view = dynamic_cast<CImageObjectView*>(window->GetActiveView());
    ASSERT_TRUE(bar && view);

    const DocumentDialogs dialogs = TheDocumentDialogs();
    TheDocumentDialogs().askScaleImage = [](int width, int height, unsigned, int resolution,
                                            ScaleImageRequest& request) {
        request = {width / 2, height / 2, resolution, 2};
        return TRUE;
    };
    TheDocumentDialogs().askCanvasSize = [](int width, int height, int,
                                            CanvasSizeRequest& request) {
        request.width = width + 40;
        request.height = height + 40;
        request.position = 4;
        return TRUE;
    };
    const SaveOptionsAsker asker = SetSaveOptionsAsker(nullptr);
    const std::string saved = folder / "saved.png";
    const struct {
        const char* name;
        std::function<bool()> run;
        std::size_t steps; // the least undo steps the command makes
    } commands[] = {
        {"Scale Image", [] { return Run(ID_IMAGE_SCALE); }, 1},
        {"Canvas Size", [] { return Run(ID_IMAGE_CANVAS_SIZE); }, 1},
        {"Rotate 90 CW", [] { return Run(ID_IMAGE_ROTATE_90_CW); }, 1},
        {"Mirror", [] { return Run(ID_IMAGE_MIRROR); }, 1},
        {"Flip layer", [] { return Run(ID_LAYER_FLIP); }, 1},
        {"Save As PNG", [&] { return doc->SaveAsPath(saved, 1) != FALSE; }, 0},
        {"Open PNG",
         [&] {
             // Another file: the saved one is the document's own and only comes to the front.
             const std::string other = folder / "other.png";
             std::filesystem::copy_file(saved, other);
             g_pProgramState->currentFileName = other;
             g_pProgramState->secondFileName = other;
             return frame->OpenCurrentFile(FALSE, 0) != nullptr;
         },
         0},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        frame->UpdateCommandStates();
        ASSERT_TRUE(undo->isEnabled());
        BusyWatcher watcher(bar, view->Canvas(), undo);
        const std::size_t steps = doc->GetUndoArray().size();
        // As a menu closing over the image window leaves it to be painted.
        view->Canvas()->update();
        ASSERT_TRUE(command.run());
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(watcher.barPositions.empty()) << "the bar was not shown";
        EXPECT_GT(watcher.canvasPaintsWhileBusy, 0) << "the window was not repainted";
        EXPECT_FALSE(bar->isVisible());
        EXPECT_GE(doc->GetUndoArray().size(), steps + command.steps);
        frame->UpdateCommandStates();
        EXPECT_FALSE(Enabled(ID_EDIT_REDO)) << "the click on Undo was run";
        EXPECT_EQ(WaitCursorDepth(), 0);
    }
    SetSaveOptionsAsker(asker);
    TheDocumentDialogs() = dialogs;
}

}  // namespace
