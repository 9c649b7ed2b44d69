/*
 * SetUp opens the window and keeps pointers to its frame, document, view, image and canvas; the
 * helpers work through them. A test picks a tool with Choose, sends pointer events in image
 * coordinates, then reads the image data with Pixel or the drawn canvas with Shown. The tool id
 * and the clone source are global, so TearDown resets them.
 */
#pragma once
// The running program with one 60 x 40 image window for the paint tools: its toolbar
// buttons, pointer events at image points and the pixels the window shows.

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QToolBar>

#include "app/shell/command_actions.h"
#include "image_mouse.h"
#include "running_app.h"
#include "tools/clone_source.h"
#include "view/ImageObjectView.h"
#include "view/ViewToolId.h"

class PaintToolsTest : public RunningAppTest {
protected:
    void SetUp() override
    {
        RunningAppTest::SetUp();
        StartProgram();
        frame = app->GetMainFrame();
        doc = Open(Bmp("canvas.bmp", 60, 40));
        // A fatal failure in SetUp makes googletest skip the test body, so the tests use these
        // pointers without checking them again.
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CImageObjectView*>(frame->MDIGetActive()->GetActiveView());
        ASSERT_NE(view, nullptr);
        image = doc->GetActiveImage();
        ASSERT_NE(image, nullptr);
        canvas = view->Canvas();
    }
    void TearDown() override
    {
        // Without this, a source picked in one test would still be set in the next.
        clone_state = {};
        RunningAppTest::TearDown();
        SetViewToolId(VIEW_TOOL_NONE);
    }

    // The Image Toolbar's button of the command, enabled or not.
    QAction* ToolbarAction(UINT id) const
    {
        for (QAction* action : frame->ImageToolbar()->actions())
            if (CommandIdOf(action) == id)
                return action;
        return nullptr;
    }

    // Clicks the enabled toolbar button.
    void Choose(UINT id)
    {
        // Brings the enabled state up to date first, since trigger() does nothing on a disabled
        // action.
        frame->UpdateCommandStates();
        QAction* action = ToolbarAction(id);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }

    QPointF Client(int x, int y) const
    {
        int cx = 0, cy = 0;
        view->Mapping().ImageToClient(x, y, &cx, &cy);
        return QPointF(cx, cy);
    }
    void Send(QEvent::Type type, int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        SendImageMouse(view, type, x, y, modifiers);
    }
    void Drag(int x1, int y1, int x2, int y2, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonPress, x1, y1, modifiers);
        // Drag(10, 20, 50, 20) moves through (30, 20) and then to (50, 20); integer division drops
        // a half.
        Send(QEvent::MouseMove, (x1 + x2) / 2, (y1 + y2) / 2, modifiers);
        Send(QEvent::MouseMove, x2, y2, modifiers);
        Send(QEvent::MouseButtonRelease, x2, y2, modifiers);
    }
    COLORREF Pixel(int x, int y) const
    {
        COLORREF c = 0;
        image->GetPixelRGB(x, y, &c);
        return c;
    }
    QColor Shown(int x, int y) const
    {
        // Lets pending repaints run before the canvas is grabbed.
        QApplication::processEvents();
        return canvas->grab().toImage().pixelColor(Client(x, y).toPoint());
    }

    // Borrowed pointers, null until SetUp fills them; the fixture deletes none of them.
    CMainFrame* frame = nullptr;
    CImageDoc* doc = nullptr;
    CImageObjectView* view = nullptr;
    CDibImage* image = nullptr;
    QWidget* canvas = nullptr;
};
