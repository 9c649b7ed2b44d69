#pragma once
// The program started with one 80 x 60 image in an image view, and the mouse and keys that
// draw paths on it with the path tool.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "running_app.h"
#include "tooloptions/BezierDlg.h"
#include "tooloptions/ToolDlg.h"
#include "view/ImageObjectView.h"
#include "view/PathSelectionPrompt.h"
#include "view/ViewToolId.h"

class PathToolAppTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartProgram();
        frame = app->GetMainFrame();
        doc = Open(Bmp("canvas.bmp", 80, 60));
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CImageObjectView*>(frame->MDIGetActive()->GetActiveView());
        ASSERT_NE(view, nullptr);
        // The window takes its final place (document tabs, docked panes) before any drawing.
        QApplication::processEvents();
    }
    void TearDown() override
    {
        SetPathSelectionPrompt(nullptr);
        RunningAppTest::TearDown();
        SetViewToolId(VIEW_TOOL_NONE);
    }

    QPointF Client(int x, int y) const
    {
        int cx = 0, cy = 0;
        view->Mapping().ImageToClient(x, y, &cx, &cy);
        return QPointF(cx, cy);
    }
    void Send(QEvent::Type type, int x, int y)
    {
        QWidget* canvas = view->Canvas();
        const QPointF at = Client(x, y);
        QMouseEvent event(type, at, canvas->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(canvas, &event);
    }
    void Click(int x, int y)
    {
        Send(QEvent::MouseButtonPress, x, y);
        Send(QEvent::MouseButtonRelease, x, y);
    }
    void Drag(int x1, int y1, int x2, int y2)
    {
        Send(QEvent::MouseButtonPress, x1, y1);
        // The path tool measures a drag from its first motion.
        Send(QEvent::MouseMove, x1 + 1, y1);
        Send(QEvent::MouseMove, x2 + 1, y2);
        Send(QEvent::MouseButtonRelease, x2, y2);
    }
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
    {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(view, &event);
    }
    // The rectangle (10, 10)-(60, 40) drawn by clicks and closed on its first corner.
    void DrawRectanglePath()
    {
        Key(QEvent::KeyPress, Qt::Key_P, Qt::ShiftModifier);
        Key(QEvent::KeyRelease, Qt::Key_P, Qt::ShiftModifier);
        Click(10, 10);
        Click(60, 10);
        Click(60, 40);
        Click(10, 40);
        Click(10, 10);
    }
    BezierDlg* Page() const
    {
        return dynamic_cast<BezierDlg*>(g_pToolDlg->PageWindow(IDD_BEZIER_PAGE));
    }

    CMainFrame* frame = nullptr;
    CImageDoc* doc = nullptr;
    CImageObjectView* view = nullptr;
};
