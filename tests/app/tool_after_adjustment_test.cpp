// The tool a user chose before Levels, Curves or the Histogram is the tool again once the
// dialog closes: its options page in the shown bar, its tick, and the window keys and drags of
// the tools.

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "adjust_dialog_fixture.h"
#include "base/state/frame_globals.h"
#include "dialogs/AdjustDlgView.h"
#include "dialogs/HistogramDlgView.h"
#include "document/Channel.h"
#include "res/command_ids.h"
#include "tooloptions/ToolDlg.h"
#include "view/ViewToolId.h"

namespace {

class ToolAfterAdjustment : public AdjustDialogTest {
protected:
    void TearDown() override
    {
        AdjustDialogTest::TearDown();
        SetViewToolId(VIEW_TOOL_NONE);
    }

    bool Checked(UINT id) const
    {
        app->GetMainFrame()->UpdateCommandStates();
        return TheCommandRouter().Update(id).checked != 0;
    }

    // How the user ends the dialog: Levels and Curves have OK and Cancel, the Histogram its
    // Close button and the keys that hide it.
    enum class Ending { Ok, Cancel, CloseButton, Escape, Enter };

    // Opens the adjustment's dialog and ends it.
    void RunAndClose(UINT command, Ending ending)
    {
        if (ending == Ending::Ok || ending == Ending::Cancel) {
            AdjustDlgView* dialog = RunForDialog<AdjustDlgView>(command);
            ASSERT_NE(dialog, nullptr);
            (ending == Ending::Ok ? dialog->OkButton() : dialog->CancelButton())->click();
        } else {
            HistogramDlgView* dialog = RunForDialog<HistogramDlgView>(command);
            ASSERT_NE(dialog, nullptr);
            if (ending == Ending::CloseButton)
                dialog->CloseButton()->click();
            else
                QTest::keyClick(dialog, ending == Ending::Escape ? Qt::Key_Escape : Qt::Key_Return);
            EXPECT_FALSE(dialog->isVisible());
        }
        QApplication::processEvents();
        ReactivateMainWindow();
    }

    // A key as the user types it: to the widget that has the keyboard focus.
    static void Type(int key, Qt::KeyboardModifiers modifiers)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(focus, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(focus, &up);
    }

    void Drag(QPoint from, QPoint to)
    {
        QWidget* canvas = View()->Canvas();
        const auto client = [this](QPoint image) {
            int x = 0, y = 0;
            View()->Mapping().ImageToClient(image.x(), image.y(), &x, &y);
            return QPoint(x, y);
        };
        SendMouse(canvas, QEvent::MouseButtonPress, client(from));
        SendMouse(canvas, QEvent::MouseMove, client((from + to) / 2));
        SendMouse(canvas, QEvent::MouseMove, client(to));
        SendMouse(canvas, QEvent::MouseButtonRelease, client(to));
    }
};

TEST_F(ToolAfterAdjustment, TheBrushComesBackWithItsBarTickAndKeys)
{
    CMainFrame* frame = app->GetMainFrame();
    OpenRamp(60, 40);
    const struct {
        UINT adjustment;
        Ending ending;
        const char* name;
    } rows[] = {{ID_ADJUST_LEVELS, Ending::Ok, "Levels OK"},
                {ID_ADJUST_LEVELS, Ending::Cancel, "Levels Cancel"},
                {ID_ADJUST_CURVES, Ending::Ok, "Curves OK"},
                {ID_ADJUST_CURVES, Ending::Cancel, "Curves Cancel"},
                {ID_ADJUST_HISTOGRAM, Ending::CloseButton, "Histogram Close"},
                {ID_ADJUST_HISTOGRAM, Ending::Escape, "Histogram Escape"},
                {ID_ADJUST_HISTOGRAM, Ending::Enter, "Histogram Enter"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Run(ID_TOOL_BRUSH));
        ASSERT_TRUE(frame->IsToolOptionsVisible());
        RunAndClose(row.adjustment, row.ending);

        EXPECT_EQ(GetViewToolId(), VIEW_TOOL_BRUSH);
        ASSERT_NE(current_tool, nullptr);
        EXPECT_EQ(current_tool->type, TOOL_TYPE_PAINTBRUSH);
        EXPECT_TRUE(frame->IsToolOptionsVisible());
        ASSERT_NE(g_pToolDlg->GetActivePageEntry(), nullptr);
        EXPECT_EQ(g_pToolDlg->GetActivePageEntry()->pageId, 30260u);
        EXPECT_TRUE(Checked(ID_TOOL_BRUSH));
        EXPECT_TRUE(Checked(ID_VIEW_TOOL_OPTIONS));

        // The window keys reach the image again: Shift+E and a drag select.
        Doc()->GetSelection()->Clear(FALSE);
        Type(Qt::Key_E, Qt::ShiftModifier);
        EXPECT_EQ(GetViewToolId(), VIEW_TOOL_ELLIPTIC_MARQUEE);
        Drag({10, 10}, {50, 30});
        EXPECT_EQ(Doc()->GetSelection()->GetValueAt(30, 20), 255);
        EXPECT_EQ(Doc()->GetSelection()->GetValueAt(2, 2), 0);
    }
}

// The Histogram leaves the image usable: what the user starts from it replaces it, and the
// tool from before the Histogram is the one that comes back.
TEST_F(ToolAfterAdjustment, TheToolBeforeTheHistogramComesBackAfterWhatReplacedIt)
{
    OpenRamp(60, 40);
    const struct {
        UINT adjustment;
        Ending ending;
        const char* name;
    } rows[] = {{ID_ADJUST_HISTOGRAM, Ending::CloseButton, "Histogram again"},
                {ID_ADJUST_LEVELS, Ending::Ok, "Levels"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Run(ID_TOOL_BRUSH));
        ASSERT_NE(RunForDialog<HistogramDlgView>(ID_ADJUST_HISTOGRAM), nullptr);
        RunAndClose(row.adjustment, row.ending);
        EXPECT_EQ(GetViewToolId(), VIEW_TOOL_BRUSH);
        EXPECT_TRUE(Checked(ID_TOOL_BRUSH));
        EXPECT_EQ(ShownDialog<HistogramDlgView>(), nullptr);
    }
}

TEST_F(ToolAfterAdjustment, TheLassoAndRotateToolsComeBackAfterCurves)
{
    OpenRamp(60, 40);
    const struct {
        UINT command;
        int tool;
        UINT page;
    } rows[] = {{ID_TOOL_POLYGON_LASSO, VIEW_TOOL_POLYGON_LASSO, 30271},
                {ID_TOOL_ROTATE, VIEW_TOOL_ROTATE, 127}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        ASSERT_TRUE(Run(row.command));
        RunAndClose(ID_ADJUST_CURVES, Ending::Ok);
        EXPECT_EQ(GetViewToolId(), row.tool);
        EXPECT_TRUE(Checked(row.command));
        ASSERT_NE(g_pToolDlg->GetActivePageEntry(), nullptr);
        EXPECT_EQ(g_pToolDlg->GetActivePageEntry()->pageId, row.page);
    }
}

} // namespace
