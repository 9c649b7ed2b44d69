// The toolbox chooses a tool in the running program, and the tool works on the image.

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabWidget>

#include "base/state/frame_globals.h"
#include "dialogs/ColorGridPageView.h"
#include "dialogs/SelectColorDialog.h"
#include "dialogs/modal_script.h"
#include "res/command_ids.h"
#include "running_app.h"
#include "tooloptions/ToolDlg.h"
#include "tools/tool_registry.h"
#include "view/ImageObjectView.h"
#include "view/ViewToolId.h"

namespace {

// Chooses tools by menu action or by key events sent to the view, and reads the choice back from
// the global tool id. The brush test goes on to paint with mouse events on the canvas and compares
// pixels in both the document and the window. The foreground colour is global too, so each test
// saves it and puts it back at its end.
class ChooseToolTest : public RunningAppTest {
protected:
    void TearDown() override
    {
        RunningAppTest::TearDown();
        // Reset after the base teardown, so a tool that is still chosen while the program goes
        // away doesn't carry over into the next test.
        SetViewToolId(VIEW_TOOL_NONE);
    }
};

TEST_F(ChooseToolTest, TheToolboxBrushPaintsTheImageWithTheForegroundColour)
{
    StartProgram();
    CMainFrame* frame = app->GetMainFrame();
    CImageDoc* doc = Open(Bmp("canvas.bmp", 60, 40));
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<CImageObjectView*>(frame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    const COLORREF savedForeground = g_foregroundColor;
    // Blue differs from the bitmap's own colour, (40, 80, 120), so painted and untouched pixels
    // can be told apart.
    g_foregroundColor = RGB(0, 0, 255);

    // "Brush Tool (Shift+O)" in the Toolbox menu.
    QAction* brush = nullptr;
    // Several actions can share one command id, so the text picks the wanted one; if more than one
    // matches, the last is used.
    for (QAction* action : frame->Actions().ActionsFor(ID_TOOL_BRUSH))
        if (action->text().startsWith("Brush Tool"))
            brush = action;
    ASSERT_NE(brush, nullptr);
    // The action must be enabled by now, because a disabled one ignores its trigger.
    frame->UpdateCommandStates();
    ASSERT_TRUE(brush->isEnabled());
    brush->trigger();
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_BRUSH);
    ASSERT_NE(current_tool, nullptr);
    EXPECT_EQ(current_tool->type, TOOL_TYPE_PAINTBRUSH);
    ASSERT_NE(g_pToolDlg, nullptr);
    ASSERT_NE(g_pToolDlg->GetActivePageEntry(), nullptr);
    EXPECT_EQ(g_pToolDlg->GetActivePageEntry()->pageId, 30260u);
    EXPECT_FALSE(frame->ToolOptionsPane()->isHidden());
    // The check mark follows the command states, so they are updated again after the tool has
    // changed.
    frame->UpdateCommandStates();
    EXPECT_TRUE(brush->isChecked());

    // A drag across the image paints it, as one undo step.
    QWidget* canvas = view->Canvas();
    // Both the mouse events and the pixel checks on the grabbed canvas go through this mapping, so
    // they agree on where an image pixel lies.
    const auto client = [&](int x, int y) {
        int cx = 0, cy = 0;
        view->Mapping().ImageToClient(x, y, &cx, &cy);
        return QPointF(cx, cy);
    };
    // Qt wants the button that caused the event and then the buttons held after it. A press is
    // therefore left and left, a move none and left, and a release left and none.
    const auto send = [&](QEvent::Type type, int x, int y) {
        const QPointF at = client(x, y);
        QMouseEvent event(type, at, canvas->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    };
    // The stroke runs along row 20 from x 10 to 50. The pixel checked at x 30 lies on it, while
    // the one in row 2 is 18 rows away, out of the brush's reach.
    send(QEvent::MouseButtonPress, 10, 20);
    send(QEvent::MouseMove, 30, 20);
    send(QEvent::MouseMove, 50, 20);
    send(QEvent::MouseButtonRelease, 50, 20);

    COLORREF painted = 0, untouched = 0;
    CDibImage* image = doc->GetActiveImage();
    ASSERT_NE(image, nullptr);
    image->GetPixelRGB(30, 20, &painted);
    image->GetPixelRGB(30, 2, &untouched);
    EXPECT_EQ(painted, RGB(0, 0, 255));
    EXPECT_EQ(untouched, RGB(40, 80, 120));
    EXPECT_EQ(doc->GetUndoName(), "Paint Brush");
    // Delivers the updates still queued from the stroke before the canvas is grabbed.
    QApplication::processEvents();
    const QImage shot = canvas->grab().toImage();
    EXPECT_EQ(shot.pixelColor(client(30, 20).toPoint()), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(client(30, 2).toPoint()), QColor(40, 80, 120));
    g_foregroundColor = savedForeground;
}

TEST_F(ChooseToolTest, TheWindowKeysChooseToolsAndPaintColours)
{
    StartProgram();
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(Open(Bmp("keys.bmp", 60, 40)), nullptr);
    auto* view = dynamic_cast<CImageObjectView*>(frame->MDIGetActive()->GetActiveView());
    ASSERT_NE(view, nullptr);
    // Sends the key straight to the view, so the test doesn't depend on which widget has the
    // focus.
    const auto press = [view](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(view, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(view, &up);
    };
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int tool;
    } tools[] = {
        {Qt::Key_O, Qt::ShiftModifier, VIEW_TOOL_BRUSH},
        {Qt::Key_Z, Qt::ShiftModifier, VIEW_TOOL_ZOOM},
        {Qt::Key_E, Qt::ShiftModifier, VIEW_TOOL_ELLIPTIC_MARQUEE},
        {Qt::Key_M, Qt::ShiftModifier, VIEW_TOOL_MEASURE},
        {Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier, VIEW_TOOL_PICKER},
    };
    // Each row names a different tool, so a key that does nothing leaves the previous tool and
    // fails. The last row leaves the picker chosen for the check that follows.
    for (const auto& t : tools) {
        press(t.key, t.modifiers);
        EXPECT_EQ(GetViewToolId(), t.tool) << t.key;
    }
    // Without Shift a letter chooses nothing; a disabled command (the hand needs scroll
    // bars, the small image has none) is not run by its key either.
    press(Qt::Key_O, Qt::NoModifier);
    press(Qt::Key_H, Qt::ShiftModifier);
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_PICKER);

    // Shift+F opens the colour chooser on the foreground colour; OK keeps what it chose.
    const COLORREF savedForeground = g_foregroundColor;
    // A starting value other than white, so the white found later must come from the dialog.
    g_foregroundColor = RGB(1, 2, 3);
    {
        // The web-safe page's first cell is white.
        ModalScript<SelectColorSheet> script([](SelectColorSheet& sheet) {
            sheet.Tabs()->setCurrentIndex(1);
            const RECT cell = sheet.WebSafePage()->Page().Grid().CellRect(0);
            // One pixel in from the cell's corner, so the click falls inside the cell and not on
            // its edge.
            sheet.WebSafePage()->Page().OnLButtonDown({cell.left + 1, cell.top + 1});
            return IDOK;
        });
        press(Qt::Key_F, Qt::ShiftModifier);
    }
    EXPECT_EQ(g_foregroundColor, RGB(255, 255, 255));
    {
        ModalScript<SelectColorSheet> cancel([](SelectColorSheet&) { return IDCANCEL; });
        press(Qt::Key_B, Qt::ShiftModifier);
        press(Qt::Key_F, Qt::ShiftModifier);
    }
    // Still the white from the first dialog, so Cancel left the colour alone.
    EXPECT_EQ(g_foregroundColor, RGB(255, 255, 255));
    g_foregroundColor = savedForeground;
}

} // namespace
