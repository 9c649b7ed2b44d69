/*
 * Lets view tests drive a CImageObjectView with synthetic input and compare text logs. Mouse(),
 * Drag() and Pen() turn canvas points into client points with Client() and send Qt events to the
 * canvas. What the view's own tools then ask for lands in RecordingView::calls, and what reaches a
 * core tool set by UseRecordingTool() lands in g_coreToolLog. Tools and settings are globals, so
 * PointerViewTest saves or resets them around each test. RecordingBar is separate: a test that
 * wants to see option pages creates one itself.
 */
#pragma once
// A white 60 x 20 canvas in a 200 x 150 image view at 100 %, a view that records what its
// view-handled tools ask for, a stand-in core tool that records its events, a tool options
// bar that records the pages it shows, and helpers that send Qt pointer, pen and key events.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTabletEvent>

#include "base/settings/app_settings.h"
#include "canvas/ViewOverlay.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/selection/selection_tool_options.h"
#include "image/DibImage.h"
#include "platform/registry.h"
#include "tests/app/qt_app_support.h"
#include "tests/view/test_pens.h"
#include "tests/view/view_test_document.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"
#include "view/ImageObjectView.h"
#include "view/ToolOptionsPane.h"
#include "view/ToolOptionsSite.h"
#include "view/ToolPageValues.h"
#include "view/ViewToolId.h"

// Everything a stand-in core tool was given, as "press 10,10 p0.50" lines.
inline std::vector<std::string> g_coreToolLog;

inline std::string CoreEvent(const char* what, const ToolMouseEvent* event)
{
    char text[80];
    std::snprintf(text, sizeof text, "%s %d,%d p%.2f", what, event->x, event->y,
                  event->pressure);
    return text;
}

// A record of `type` whose callbacks log their events; a press makes it active.
inline ToolRecord* NewRecordingTool(int type)
{
    ToolRecord* tool = tool_new(type);
    // The callbacks capture nothing and so write to the global log, which SetUp() clears.
    tool->button_press = [](ToolRecord* t, ToolMouseEvent* e, ToolView* v) {
        t->state = TOOL_ACTIVE;
        t->view = v;
        g_coreToolLog.push_back(CoreEvent("press", e));
    };
    tool->motion = [](ToolRecord*, ToolMouseEvent* e, ToolView*) {
        g_coreToolLog.push_back(CoreEvent("motion", e));
    };
    tool->button_release = [](ToolRecord* t, ToolMouseEvent* e, ToolView*) {
        t->state = TOOL_INACTIVE;
        g_coreToolLog.push_back(CoreEvent("release", e));
    };
    tool->snap_to_guides = 0;
    return tool;
}

// The overrides log their arguments and do not call the base class, so these requests change
// neither the selection nor the pixels of the document.
class RecordingView : public CImageObjectView {
public:
    using CImageObjectView::CImageObjectView;

    std::vector<std::string> calls;

    void SelectRectangleArea(int x, int y, int w, int h, int op, BOOL) override
    {
        Record("rect", x, y, w, h, op);
    }
    void SelectRoundedRectangle(int x, int y, int w, int h, int op) override
    {
        Record("round rect", x, y, w, h, op);
    }
    void SelectEllipseArea(int x, int y, int w, int h, int op, BOOL) override
    {
        Record("ellipse", x, y, w, h, op);
    }
    // The points stay in the view, so only their number is logged, followed by op.
    void SelectLasso(int op, UINT) override
    {
        Record("lasso", static_cast<int>(LassoPoints().size()), op, 0, 0, 0);
    }
    void MagicWandSelect(int x, int y, int op, BOOL contiguous, BOOL, int threshold,
                         int) override
    {
        Record("wand", x, y, op, contiguous, threshold);
    }
    void DrawLineShape(BOOL arrow, POINT a, POINT b) override
    {
        Record(arrow ? "arrow" : "line", a.x, a.y, b.x, b.y, 0);
    }
    // Logs the rectangle's edges, not its size as the selection methods do: {10, 5, 30, 15} filled
    // gives "draw rect 10 5 30 15 1". A tool other than the ellipse is logged as a rectangle.
    void DrawAreaShape(int tool, const RECT& r, BOOL filled) override
    {
        Record(tool == VIEW_TOOL_DRAW_ELLIPSE ? "draw ellipse" : "draw rect", r.left, r.top,
               r.right, r.bottom, filled);
    }
    void BeginCurve(POINT p) override { Record("curve", p.x, p.y, 0, 0, 0); }
    void TextToolPress(UINT, POINT p) override { Record("text", p.x, p.y, 0, 0, 0); }

private:
    // Five numbers follow the name in every entry. Calls with fewer values fill up with 0, and
    // expected strings must contain those zeros: a press of the text tool at 10, 5 reads "text 10
    // 5 0 0 0".
    void Record(const char* what, int a, int b, int c, int d, int e)
    {
        char text[96];
        std::snprintf(text, sizeof text, "%s %d %d %d %d %d", what, a, b, c, d, e);
        calls.push_back(text);
    }
};

// Keeps the raw parameters and answers 0. A pointer in lParam is stored as a number, so what it
// points to may be gone when a test looks.
class MessageLog : public MessageTarget {
public:
    struct Message {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> messages;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back({message, wParam, lParam});
        return 0;
    }
};

// The tool options bar and its pane: the pages shown, the pane shown or hidden, and the
// messages sent to the bar and to its page.
class RecordingBar : public ToolOptionsSite {
public:
    // Registers itself as the one global bar, so two of them must not overlap: the second replaces
    // the first, and the destruction of either clears both hooks.
    RecordingBar()
    {
        SetToolOptionsSite(this);
        SetToolOptionsPaneShower([this](BOOL show) { panes.push_back(show); });
    }
    ~RecordingBar() override
    {
        // The pane shower holds `this` and must not outlive the object.
        SetToolOptionsSite(nullptr);
        SetToolOptionsPaneShower(nullptr);
    }

    std::vector<int> pages;
    std::vector<BOOL> panes;
    std::vector<MessageLog::Message> messages;
    MessageLog page;

    void SetActivePage(UINT pageId) override { pages.push_back(static_cast<int>(pageId)); }
    HWND ActivePageWindow() override { return &page; }
    // One log stands for all pages; the page id asked for is not recorded.
    HWND PageWindow(UINT) override { return &page; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back({message, wParam, lParam});
        return 0;
    }
};

class PointerViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestQtApp();
        // Stored settings are removed before and after each test, so none carry over.
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
        m_saved = g_appSettings;
        m_savedPages = g_toolPageValues;
        m_savedSelectionOptions = g_selectionOptions;
        m_savedShowOptions = g_bShowToolOptions;
        // Set before the view exists: fitting on open would change the 100 % zoom that the tests
        // count on.
        g_appSettings.fitOnOpen = 0;
        g_bShowToolOptions = TRUE;
        g_coreToolLog.clear();

        m_layer = AddCanvasLayer(m_doc, NewWhiteImage(60, 20));

        m_view = NewTestView<RecordingView>(m_doc);
    }
    void TearDown() override
    {
        // The view goes first, while its document, the tool and the settings still exist; then the
        // tool is freed and the tool ids return to none for the next test.
        m_view.reset();
        tools_destroy_current();
        SetViewToolId(VIEW_TOOL_NONE);
        SetPreviousViewToolId(VIEW_TOOL_NONE);
        SetBrushStrokeType(0);
        g_toolPageValues = m_savedPages;
        g_selectionOptions = m_savedSelectionOptions;
        g_bShowToolOptions = m_savedShowOptions;
        g_appSettings = m_saved;
        RegistryDelete(HKEY_CURRENT_USER, "Software\\Corvanti", nullptr);
    }

    // Picks take what the view shows: the changed layer is composited and painted.
    void ShowChangedLayer()
    {
        m_doc.InvalidateImageAreas(RECT{0, 0, 60, 20});
        m_view->Canvas()->grab();
    }
    // The client point showing canvas point (x, y).
    QPointF Client(int x, int y) const
    {
        int cx, cy;
        // Depends on the zoom and scroll position of the moment, so a point taken before a change
        // of either is stale.
        m_view->GetToolView()->ImageToClient(x, y, &cx, &cy, nullptr);
        return QPointF(cx, cy);
    }
    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF at = Client(x, y);
        // Qt reports the buttons still down after the event: none on release, `button` on press
        // and move. A move names no button as its cause, and passing Qt::NoButton makes it a
        // hover.
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
        QMouseEvent event(type, at, m_view->Canvas()->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : button, held, modifiers);
        QApplication::sendEvent(m_view->Canvas(), &event);
    }
    // Press at the first point, moves through the others, release at the last.
    void Drag(std::initializer_list<QPoint> points,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Needs at least one point; a single one makes a click, with press and release at the same
        // place.
        const QPoint* p = points.begin();
        Mouse(QEvent::MouseButtonPress, p->x(), p->y(), Qt::LeftButton, modifiers);
        for (++p; p != points.end(); ++p)
            Mouse(QEvent::MouseMove, p->x(), p->y(), Qt::LeftButton, modifiers);
        const QPoint last = *(points.end() - 1);
        Mouse(QEvent::MouseButtonRelease, last.x(), last.y(), Qt::LeftButton, modifiers);
    }
    void Pen(QEvent::Type type, int x, int y, double pressure,
             const QPointingDevice* pen = TestStylus())
    {
        const QPointF at = Client(x, y);
        // Moves are sent with the left button held, so this helper makes strokes, not hovering.
        const Qt::MouseButton button = type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton;
        QTabletEvent event(type, pen, at,
                           m_view->Canvas()->mapToGlobal(at), pressure, 0, 0, 0, 0, 0,
                           Qt::NoModifier, button, held);
        QApplication::sendEvent(m_view->Canvas(), &event);
    }
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers)
    {
        // Keys go to the view itself, pointer events to its canvas.
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(m_view.get(), &event);
    }
    // A stand-in core tool of `type` as the current tool.
    ToolRecord* UseRecordingTool(int type)
    {
        // The old tool is freed before its pointer is overwritten. The returned one lasts until
        // the next tools_destroy_current(), at the latest in TearDown().
        tools_destroy_current();
        current_tool = NewRecordingTool(type);
        return current_tool;
    }

    AppSettings m_saved;
    ToolPageValues m_savedPages;
    SelectionToolOptions m_savedSelectionOptions;
    BOOL m_savedShowOptions = FALSE;
    CImageDoc m_doc;
    CSprite* m_layer = nullptr;
    std::unique_ptr<RecordingView> m_view;
};
