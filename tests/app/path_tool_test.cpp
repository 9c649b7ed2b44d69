// The path tool in the running program: Shift+P chooses it with its page, clicks draw a
// closed path shown over the image, the page's modes change what a drag does, and the path
// becomes a selection.

#include <QAbstractButton>

#include "controls/dialog_items.h"
#include "document/Channel.h"
#include "document/PathRecord.h"
#include "document/paths/bezier_curve.h"
#include "path_app_fixture.h"
#include "res/command_ids.h"
#include "tools/path/path_tool.h"
#include "tools/tool_registry.h"

namespace {

TEST_F(PathToolAppTest, ShiftPDrawsAClosedPathThatMoveAllMoves)
{
    DrawRectanglePath();
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_PATH);
    ASSERT_NE(current_tool, nullptr);
    EXPECT_EQ(current_tool->type, TOOL_TYPE_PATH);
    ASSERT_NE(g_pToolDlg->GetActivePageEntry(), nullptr);
    EXPECT_EQ(g_pToolDlg->GetActivePageEntry()->pageId, IDD_BEZIER_PAGE);

    const PathRecord* path = doc->GetActivePath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->closed, 1);
    EXPECT_EQ(path->points->GetCount(), 12);

    // The outline is drawn over the image in inverting ink; inside stays as it was.
    QApplication::processEvents();
    QImage shot = view->Canvas()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(Client(35, 10).toPoint()), QColor(215, 175, 135));
    EXPECT_EQ(shot.pixelColor(Client(35, 25).toPoint()), QColor(40, 80, 120));

    // "Move All" on the page: a drag moves the whole path.
    BezierDlg* page = Page();
    ASSERT_NE(page, nullptr);
    auto* moveAll = qobject_cast<QAbstractButton*>(GetDlgItem(page, 982));
    ASSERT_NE(moveAll, nullptr);
    moveAll->click();
    EXPECT_EQ(page->EditMode(), PATH_EDIT_MOVE_ALL);
    Drag(30, 30, 35, 33);
    path = doc->GetActivePath();
    const PathPoint* first = path->points->GetHead();
    EXPECT_DOUBLE_EQ(first->x, 15);
    EXPECT_DOUBLE_EQ(first->y, 13);
    QApplication::processEvents();
    shot = view->Canvas()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(Client(35, 13).toPoint()), QColor(215, 175, 135));
    EXPECT_EQ(shot.pixelColor(Client(35, 10).toPoint()), QColor(40, 80, 120));

    // Showing the page again keeps the tool's mode.
    view->ExecuteCommand(ID_TOOL_BRUSH);
    view->ExecuteCommand(ID_TOOL_PATH_CREATION);
    EXPECT_EQ(Page()->EditMode(), PATH_EDIT_ADD); // a new tool starts adding
    EXPECT_EQ(path_tool_curve(current_tool)->count, 12); // and edits the active path
}

TEST_F(PathToolAppTest, EscapeHeldDeletesTheClickedAnchor)
{
    DrawRectanglePath();
    Key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    Click(60, 40);
    Key(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(doc->GetActivePath()->points->GetCount(), 9);
    // Without Escape a click on empty space of the closed path starts a further stroke.
    Click(70, 50);
    EXPECT_EQ(doc->GetActivePath()->points->GetCount(), 11);
}

TEST_F(PathToolAppTest, PathToSelectionSelectsTheInside)
{
    DrawRectanglePath();
    int asked = 0;
    SetPathSelectionPrompt([&asked](PathSelectionChoice& choice) {
        ++asked;
        choice.operation = 0;
        return true;
    });
    frame->UpdateCommandStates();
    CCmdUI state(ID_PATH_TO_SELECTION);
    view->UpdateCommand(&state);
    ASSERT_TRUE(state.enabled);
    view->ExecuteCommand(ID_PATH_TO_SELECTION);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(doc->HasSelection());
    CChannel* selection = doc->GetSelection();
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(selection->GetBounds(&x1, &y1, &x2, &y2));
    EXPECT_EQ(x1, 10);
    EXPECT_EQ(y1, 10);
    EXPECT_EQ(x2, 60);
    EXPECT_EQ(y2, 40);
    EXPECT_EQ(doc->GetUndoName(), "Deselect");

    // A cancelled dialog changes nothing.
    SetPathSelectionPrompt([](PathSelectionChoice&) { return false; });
    doc->UndoLast(TRUE, FALSE, nullptr);
    view->ExecuteCommand(ID_PATH_TO_SELECTION);
    EXPECT_FALSE(doc->HasSelection());
}

} // namespace
