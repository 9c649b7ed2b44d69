// A long command in the running program: the status progress bar moves, the image window
// repaints meanwhile, and a click made while the program is busy is not run afterwards.

#include <gtest/gtest.h>

#include <set>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "controls/StatusProgressControl.h"
#include "document/ImageDoc.h"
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
// repaint (as an uncovered window does) and posts a click on `clickTarget`.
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
};

TEST_F(BusyCommand, ReduceNoiseMovesTheBarRepaintsAndDropsClicksMadeMeanwhile)
{
    CMainFrame* frame = app->GetMainFrame();
    frame->resize(1000, 700);
    frame->show();
    // Reduce Noise runs in vectors over the cores: on one core and a larger image it still
    // takes long enough for the bar to move between the pumps of the event loop.
    SetParallelWorkerCount(1);
    struct AllCores {
        ~AllCores() { SetParallelWorkerCount(0); }
    } restore;
    constexpr int kWidth = 3000, kHeight = 2000;
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(kWidth, kHeight, 24));
    {
        const LockedBits bits(image);
        for (int y = 0; y < kHeight; ++y) {
            BYTE* row = bits.Row(y);
            for (int x = 0; x < kWidth; ++x) {
                row[3 * x] = BYTE((x + y) * 3);
                row[3 * x + 1] = BYTE(y * 5);
                row[3 * x + 2] = BYTE(x * 7);
            }
        }
    }
    CImageDoc* doc = OpenAsBmp(image, "noisy.bmp");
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

}  // namespace
