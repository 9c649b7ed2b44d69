// The eraser, air brush, clone and heal tools in the running program: chosen from the Image
// Toolbar and driven with the mouse on a real image window.

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QToolBar>

#include "app/shell/command_actions.h"
#include "base/settings/app_settings.h"
#include "base/state/frame_globals.h"
#include "res/command_ids.h"
#include "res/cursor_ids.h"
#include "paint_tools_fixture.h"
#include "running_app.h"
#include "tools/clone_source.h"
#include "tools/tool_registry.h"
#include "view/ImageObjectView.h"
#include "view/ViewToolId.h"

namespace {

// The tests trigger a tool's toolbar button and follow the effect outwards, from the current
// tool's ids to the image's pixels or alpha, the drawn canvas and the undo name. The clone and
// eraser tests end with an undo that must bring the old value back.
TEST_F(PaintToolsTest, ImageToolbarChoosesTheTools)
{
    struct Case {
        UINT command;
        int viewTool;
        int coreType;
    };
    for (const Case& c : {Case{ID_TOOL_ERASE, VIEW_TOOL_ERASER, TOOL_TYPE_ERASER},
                          Case{ID_TOOL_AIR_BRUSH, VIEW_TOOL_AIRBRUSH, TOOL_TYPE_AIRBRUSH},
                          Case{ID_TOOL_CLONE, VIEW_TOOL_CLONE, TOOL_TYPE_CLONE},
                          Case{ID_TOOL_HEAL, VIEW_TOOL_HEAL, TOOL_TYPE_HEAL}}) {
        SCOPED_TRACE(c.command);
        QAction* action = ToolbarAction(c.command);
        ASSERT_NE(action, nullptr);
        // Refreshed before the trigger for the enabled state, and again after it for the check
        // mark.
        frame->UpdateCommandStates();
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(GetViewToolId(), c.viewTool);
        ASSERT_NE(current_tool, nullptr);
        EXPECT_EQ(current_tool->type, c.coreType);
        frame->UpdateCommandStates();
        EXPECT_TRUE(action->isChecked());
    }
}

TEST_F(PaintToolsTest, CtrlClickThenDragClones)
{
    // A red patch to clone from.
    for (int y = 2; y < 12; ++y)
        for (int x = 2; x < 12; ++x)
            image->SetPixelRGB(x, y, RGB(255, 0, 0));
    // Read before the stroke and outside the red patch, which covers 2 to 11 both ways.
    const COLORREF background = Pixel(40, 20);
    Choose(ID_TOOL_CLONE);
    EXPECT_EQ(view->GetToolCursorId(), IDC_CLONE_WITHOUT_SOURCE);

    // The Ctrl click sets the source at (6, 6), inside the patch. The stroke starts at (40, 20),
    // so that pixel takes its red from 34 columns left and 14 rows up.
    Send(QEvent::MouseButtonPress, 6, 6, Qt::ControlModifier);
    Send(QEvent::MouseButtonRelease, 6, 6, Qt::ControlModifier);
    EXPECT_TRUE(clone_source_is_set());
    EXPECT_EQ(view->GetToolCursorId(), IDC_CLONE_WITH_SOURCE);

    Drag(40, 20, 42, 20);
    EXPECT_EQ(Pixel(40, 20), RGB(255, 0, 0));
    // Ten rows below the stroke, so beyond the brush's reach.
    EXPECT_EQ(Pixel(40, 30), background);
    EXPECT_EQ(Shown(40, 20), QColor(255, 0, 0));
    EXPECT_EQ(doc->GetUndoName(), "Clone");

    // One undo takes back the stroke, though it came from several mouse events.
    doc->OnEditUndo();
    EXPECT_EQ(Pixel(40, 20), background);
}

TEST_F(PaintToolsTest, EraserDragShowsTheCheckerboard)
{
    // Starts with alpha 255, so the 0 under the stroke can only come from the eraser.
    image->CreateAlpha(255);
    Choose(ID_TOOL_ERASE);
    Drag(10, 20, 50, 20);
    EXPECT_EQ(image->GetAlpha(30, 20), 0);
    EXPECT_EQ(image->GetAlpha(30, 5), 255);
    EXPECT_EQ(doc->GetUndoName(), "Eraser");
    const QColor erased = Shown(30, 20);
    const auto color = [](COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); };
    // Either colour will do, as it depends on which square of the board the point falls in.
    EXPECT_TRUE(erased == color(g_appSettings.checkerColor1) ||
                erased == color(g_appSettings.checkerColor2))
        << erased.name().toStdString();
    // Row 5 is still opaque, so it shows the image and not the board.
    EXPECT_NE(erased, Shown(30, 5));

    doc->OnEditUndo();
    EXPECT_EQ(image->GetAlpha(30, 20), 255);
}

} // namespace
