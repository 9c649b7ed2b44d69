/*
 * Sends mouse, pen and key events to an image view and checks where they end up: in the log of a
 * recording core tool, in the view's list of calls, in the undo list or in the picked colours. A
 * typical test sets the view tool id, puts a recording tool in place, plays a press, moves and a
 * release at canvas points, and compares g_coreToolLog with the expected lines after ClientLog has
 * shifted them to client points. Tool id, page values, colours, prompter and command lock are
 * global state, so a test that changes one can affect those that run after it.
 */
#include <QCursor>

#include "base/state/frame_globals.h"
#include "document/CommandLock.h"
#include "document/paths/path_operations.h"
#include "platform/message_box.h"
#include "tests/view/pointer_view_fixture.h"

namespace {

using Log = std::vector<std::string>;

// A log line holds the event, its point and the pressure. A mouse has no pressure of its own, and
// its events arrive with 0.50.
const Log kStroke = {"press 10,10 p0.50", "motion 20,10 p0.50", "release 20,10 p0.50"};
// The transform tools' press carries nothing but the point.
const Log kTransformStroke = {"press 10,10 p0.00", "motion 20,10 p0.50", "release 20,10 p0.50"};

// One row of the routing table. For tools the view handles itself, coreType still names a
// recording tool, so that an event wrongly passed on would show up in the log.
struct DispatchCase {
    int tool;
    int coreType;
    const Log* log; // what the core tool hears of a drag; null: nothing
    const char* undo; // the stroke's undo step, or "" for none
};

// The client point of canvas (x, y) is (x + 70, y + 65): the drag logs in client points.
class PointerDispatchTest : public PointerViewTest {
protected:
    // Lets expected logs be written in canvas points: each line is parsed, its point is mapped
    // with Client and the line is printed again in the same form. "press 10,10 p0.50" becomes
    // "press 80,75 p0.50". The pressure is carried over as text, so it cannot change by rounding.
    Log ClientLog(const Log& canvasLog) const
    {
        Log log;
        for (const std::string& line : canvasLog) {
            // The %15s in the scan below leaves room for the closing null in these 16 bytes; the
            // two sizes must change together.
            char what[16];
            int x = 0, y = 0;
            char pressure[16];
            std::sscanf(line.c_str(), "%15s %d,%d %15s", what, &x, &y, pressure);
            const QPointF at = Client(x, y);
            // Two words of up to 15 characters, two ints of up to 11 and the separators come to 55
            // characters, well within 80.
            char text[80];
            std::snprintf(text, sizeof text, "%s %d,%d %s", what, int(at.x()), int(at.y()),
                          pressure);
            log.push_back(text);
        }
        return log;
    }
};

TEST_F(PointerDispatchTest, EachViewToolRoutesItsDragAsItsTableSays)
{
    const DispatchCase cases[] = {
        {VIEW_TOOL_PENCIL, TOOL_TYPE_PENCIL, &kStroke, "Pencil"},
        {VIEW_TOOL_BRUSH, TOOL_TYPE_PAINTBRUSH, &kStroke, "Paint Brush"},
        {VIEW_TOOL_ERASER, TOOL_TYPE_ERASER, &kStroke, "Eraser"},
        {VIEW_TOOL_AIRBRUSH, TOOL_TYPE_AIRBRUSH, &kStroke, "Air Brush"},
        {VIEW_TOOL_BLUR_SHARPEN_SMUDGE, TOOL_TYPE_BLUR, &kStroke, "Blur"},
        {VIEW_TOOL_DODGE_BURN, TOOL_TYPE_DODGE, &kStroke, "Dodge"},
        {VIEW_TOOL_CLONE, TOOL_TYPE_CLONE, &kStroke, "Clone"},
        {VIEW_TOOL_HEAL, TOOL_TYPE_HEAL, &kStroke, "Heal"},
        {VIEW_TOOL_FILL, TOOL_TYPE_BUCKET_FILL, &kStroke, ""},
        {VIEW_TOOL_GRADIENT, TOOL_TYPE_BLEND, &kStroke, ""},
        {VIEW_TOOL_PATH, TOOL_TYPE_PATH, &kStroke, ""},
        {VIEW_TOOL_SCISSORS, TOOL_TYPE_SCISSORS, &kStroke, ""},
        {VIEW_TOOL_MEASURE, TOOL_TYPE_MEASURE, &kStroke, ""},
        {VIEW_TOOL_MOVE, TOOL_TYPE_MOVE, &kStroke, ""},
        {VIEW_TOOL_CROP, TOOL_TYPE_CROP, &kTransformStroke, ""},
        {VIEW_TOOL_ROTATE, TOOL_TYPE_ROTATE, &kTransformStroke, ""},
        {VIEW_TOOL_SCALE, TOOL_TYPE_SCALE, &kTransformStroke, ""},
        {VIEW_TOOL_SKEW, TOOL_TYPE_SKEW, &kTransformStroke, ""},
        {VIEW_TOOL_STRAIGHTEN, TOOL_TYPE_STRAIGHTEN, &kTransformStroke, ""},
        {VIEW_TOOL_CONTENT_SCALE, TOOL_TYPE_SCALE, &kTransformStroke, ""},
        {VIEW_TOOL_PERSPECTIVE, TOOL_TYPE_PERSPECTIVE, &kTransformStroke, ""},
        {VIEW_TOOL_CURVES, TOOL_TYPE_CURVES, &kTransformStroke, ""},
        // The view does these itself; the core tool hears nothing.
        {VIEW_TOOL_NONE, TOOL_TYPE_PAINTBRUSH, nullptr, ""},
        {VIEW_TOOL_RECT_MARQUEE, TOOL_TYPE_PAINTBRUSH, nullptr, ""},
        {VIEW_TOOL_ELLIPTIC_MARQUEE, TOOL_TYPE_PAINTBRUSH, nullptr, ""},
        {VIEW_TOOL_LASSO, TOOL_TYPE_PAINTBRUSH, nullptr, ""},
        {VIEW_TOOL_ZOOM, TOOL_TYPE_PAINTBRUSH, nullptr, ""},
        {VIEW_TOOL_HAND, TOOL_TYPE_PAINTBRUSH, nullptr, ""},
        {VIEW_TOOL_LINE, TOOL_TYPE_PAINTBRUSH, nullptr, ""},
        {VIEW_TOOL_TEXT, TOOL_TYPE_PAINTBRUSH, nullptr, ""},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.tool);
        g_coreToolLog.clear();
        // Emptying the undo list makes the size checked below count this row's steps alone.
        m_doc.OnEditPurgeUndo();
        SetViewToolId(c.tool);
        UseRecordingTool(c.coreType);
        Drag({{10, 10}, {20, 10}});
        // A null log stands for silence, so the core tool must then have recorded nothing at all.
        EXPECT_EQ(g_coreToolLog, c.log ? ClientLog(*c.log) : Log{});
        EXPECT_EQ(m_doc.GetUndoArray().size(), std::string(c.undo).empty() ? 0u : 1u);
        // Tests the first character, so rows with an empty name skip the name check; for them the
        // empty undo list is the whole expectation.
        if (*c.undo) {
            EXPECT_EQ(m_doc.GetUndoName(), c.undo);
        }
        // The release must also clear the view's own button state, or the next row would start
        // with a stroke still open.
        EXPECT_FALSE(m_view->IsCoreToolButtonDown());
    }
}

TEST_F(PointerDispatchTest, APaintToolPressMakesTheCoreToolOfItsModeCurrent)
{
    // The two mode values stand in for the choices on the tool's page. The type alone cannot tell
    // sharpen from blur or burn from dodge, so the undo name is compared too.
    struct ModeCase {
        int tool;
        int bss;
        int db;
        int type;
        const char* undo;
    };
    const ModeCase cases[] = {
        // The sharpen variant lives in the blur record's options, of type 17, and the burn
        // variant in the dodge record's, of type 19.
        {VIEW_TOOL_BLUR_SHARPEN_SMUDGE, 1, 0, TOOL_TYPE_BLUR, "Sharpen"},
        {VIEW_TOOL_BLUR_SHARPEN_SMUDGE, 2, 0, TOOL_TYPE_SMUDGE, "Smudge"},
        {VIEW_TOOL_DODGE_BURN, 0, 1, TOOL_TYPE_DODGE, "Burn"},
        {VIEW_TOOL_BRUSH, 0, 0, TOOL_TYPE_PAINTBRUSH, "Paint Brush"},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.type);
        g_toolPageValues.bssMode = c.bss;
        g_toolPageValues.dbMode = c.db;
        SetViewToolId(c.tool);
        UseRecordingTool(TOOL_TYPE_PENCIL); // the wrong type: replaced at the press
        Mouse(QEvent::MouseButtonPress, 10, 10);
        ASSERT_NE(current_tool, nullptr);
        EXPECT_EQ(current_tool->type, c.type);
        // Checked between press and release, so the step must already be named at the press.
        // Neighbouring rows have different names, so one left over from the row before would fail.
        EXPECT_EQ(m_doc.GetUndoName(), c.undo);
        // Closes the stroke, so that the next row's press opens a new one and is not paired with
        // this one first.
        Mouse(QEvent::MouseButtonRelease, 10, 10);
    }
}

TEST_F(PointerDispatchTest, EachPressIsPairedWithOneRelease)
{
    SetViewToolId(VIEW_TOOL_BRUSH);
    UseRecordingTool(TOOL_TYPE_PAINTBRUSH);
    Mouse(QEvent::MouseButtonPress, 10, 10);
    // With a stroke still open, this press first ends it with a release at the new point, 30,10,
    // and then starts its own. Without that the tool would hear two presses in a row.
    Mouse(QEvent::MouseButtonPress, 30, 10); // the first release went elsewhere
    Mouse(QEvent::MouseButtonRelease, 30, 10);
    Mouse(QEvent::MouseButtonRelease, 30, 10); // nothing open: no second release
    // Four mouse events give four log lines, but not one for one: the second press accounts for
    // two and the last release for none.
    EXPECT_EQ(g_coreToolLog, ClientLog({"press 10,10 p0.50", "release 30,10 p0.50",
                                        "press 30,10 p0.50", "release 30,10 p0.50"}));
}

TEST_F(PointerDispatchTest, PenPressureReachesTheToolAndZeroDropsOnlyMotion)
{
    SetViewToolId(VIEW_TOOL_BRUSH);
    UseRecordingTool(TOOL_TYPE_PAINTBRUSH);
    Pen(QEvent::TabletPress, 10, 10, 1.0);
    // A move with zero pressure is left out, so no motion to 20,10 appears below. The release also
    // has zero pressure but must get through as p0.00, or the stroke would never end.
    Pen(QEvent::TabletMove, 20, 10, 0.0);
    Pen(QEvent::TabletMove, 30, 10, 0.25);
    Pen(QEvent::TabletRelease, 30, 10, 0.0);
    EXPECT_EQ(g_coreToolLog,
              ClientLog({"press 10,10 p1.00", "motion 30,10 p0.25", "release 30,10 p0.00"}));
}

TEST_F(PointerDispatchTest, APenComingNearTheTabletBringsItsOwnPressureAxis)
{
    // Announces a pen as it comes into range. sendEvent delivers at once, so the change of pen is
    // known before the next press is sent.
    const auto comesNear = [](const QPointingDevice* pen) {
        // News to the application, not to a window.
        QTabletEvent near(QEvent::TabletEnterProximity, pen, QPointF(), QPointF(), 0, 0, 0, 0,
                          0, 0, Qt::NoModifier, Qt::NoButton, Qt::NoButton);
        QApplication::sendEvent(QCoreApplication::instance(), &near);
    };
    SetViewToolId(VIEW_TOOL_BRUSH);
    UseRecordingTool(TOOL_TYPE_PAINTBRUSH);
    Pen(QEvent::TabletPress, 10, 10, 0.25);
    Pen(QEvent::TabletRelease, 10, 10, 0.25);
    // The same cursor number, but a pen without pressure: its moves are not dropped as 0.
    comesNear(TestPlainStylus());
    // This pen reports 0.0 throughout because it cannot measure pressure. Its events are logged
    // with 0.50, as a mouse's are, and the move at 20,10 is kept.
    Pen(QEvent::TabletPress, 10, 10, 0.0, TestPlainStylus());
    Pen(QEvent::TabletMove, 20, 10, 0.0, TestPlainStylus());
    Pen(QEvent::TabletRelease, 20, 10, 0.0, TestPlainStylus());
    // Going back to the first pen must bring its pressure back too: the last stroke is expected at
    // 0.75, not 0.50.
    comesNear(TestStylus());
    Pen(QEvent::TabletPress, 10, 10, 0.75);
    Pen(QEvent::TabletRelease, 10, 10, 0.75);
    EXPECT_EQ(g_coreToolLog,
              ClientLog({"press 10,10 p0.25", "release 10,10 p0.25", "press 10,10 p0.50",
                         "motion 20,10 p0.50", "release 20,10 p0.50", "press 10,10 p0.75",
                         "release 10,10 p0.75"}));
}

TEST_F(PointerDispatchTest, CtrlSpaceAndAltSpaceZoomUnderAnyToolWithoutReachingIt)
{
    // The tools differ in where a stray click would show: the brush in the core tool's log, the
    // marquee in the view's calls, the picker in the foreground colour.
    for (int tool : {VIEW_TOOL_BRUSH, VIEW_TOOL_RECT_MARQUEE, VIEW_TOOL_HAND, VIEW_TOOL_PICKER}) {
        SCOPED_TRACE(tool);
        SetViewToolId(tool);
        UseRecordingTool(TOOL_TYPE_PAINTBRUSH);
        const float before = m_view->GetZoomFactor();
        const COLORREF foreground = g_foregroundColor;

        Key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
        // A drag of a single point is a press and a release on the same spot, in other words a
        // click.
        Drag({{10, 10}}, Qt::ControlModifier);
        EXPECT_GT(m_view->GetZoomFactor(), before);
        Drag({{10, 10}}, Qt::AltModifier);
        // The step out has to undo the step in exactly, since the two floats are compared without
        // tolerance.
        EXPECT_EQ(m_view->GetZoomFactor(), before);
        // Space stayed down for both clicks; letting it go here means that the next tool starts
        // without it.
        Key(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);

        EXPECT_TRUE(g_coreToolLog.empty());
        EXPECT_TRUE(m_view->calls.empty());
        EXPECT_EQ(g_foregroundColor, foreground);
        EXPECT_FALSE(m_view->IsLeftPress());
    }
}

TEST_F(PointerDispatchTest, TheZoomToolZoomsInAndWithAltOut)
{
    SetViewToolId(VIEW_TOOL_ZOOM);
    Drag({{10, 10}});
    // The first click steps from 1 to 2, the Alt click back from 2 to 1.
    EXPECT_EQ(m_view->GetZoomFactor(), 2.0f);
    Drag({{10, 10}}, Qt::AltModifier);
    EXPECT_EQ(m_view->GetZoomFactor(), 1.0f);
}

TEST_F(PointerDispatchTest, AColourPickRequestTakesOneClickAndGivesTheToolBack)
{
    const COLORREF savedForeground = g_foregroundColor;
    const COLORREF savedBackground = g_backgroundColor;
    // A colour with three different parts would also reveal swapped channels, which a grey would
    // not.
    m_layer->GetImage()->FillRGB(10, 20, 30);
    ShowChangedLayer();
    SetViewToolId(VIEW_TOOL_BRUSH);
    UseRecordingTool(TOOL_TYPE_PAINTBRUSH);

    m_view->SetColorPickRequest(TRUE);
    Drag({{10, 10}});
    EXPECT_EQ(g_foregroundColor, RGB(10, 20, 30));
    EXPECT_TRUE(g_coreToolLog.empty());
    EXPECT_FALSE(m_view->IsColorPickRequested());

    // The click above used up the request, so the right button needs a new one. Left picks the
    // foreground, right the background.
    m_view->SetColorPickRequest(TRUE);
    // Only the press is sent: the colour must be taken and the request cleared before any release.
    Mouse(QEvent::MouseButtonPress, 12, 12, Qt::RightButton);
    EXPECT_EQ(g_backgroundColor, RGB(10, 20, 30));
    EXPECT_FALSE(m_view->IsColorPickRequested());

    Drag({{10, 10}});
    EXPECT_EQ(g_coreToolLog.size(), 2u); // the brush has its clicks again
    g_foregroundColor = savedForeground;
    g_backgroundColor = savedBackground;
}

TEST_F(PointerDispatchTest, APointPickSendsTheColourAndTheClickThenRestoresTheTool)
{
    const COLORREF savedForeground = g_foregroundColor;
    m_layer->GetImage()->FillRGB(200, 100, 50);
    ShowChangedLayer();
    RecordingBar bar;
    MessageLog dialog;
    SetViewToolId(VIEW_TOOL_BRUSH);

    m_view->BeginPointPick(&dialog, 1);
    // The second call must change nothing: the bar still has one message afterwards, and the click
    // below still reaches the first dialog.
    m_view->BeginPointPick(nullptr, 1); // one pick at a time
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_PICKER);
    EXPECT_EQ(bar.pages.back(), 30287);
    ASSERT_EQ(bar.messages.size(), 1u);
    EXPECT_EQ(bar.messages[0].message, WM_COLOR_PICKED);
    // The bar gets 1 in wParam when a pick begins and 0 when it ends, under the same message that
    // brings the dialog its colour.
    EXPECT_EQ(bar.messages[0].wParam, 1u);

    Drag({{5, 6}});
    EXPECT_EQ(g_foregroundColor, RGB(200, 100, 50));
    ASSERT_EQ(dialog.messages.size(), 1u);
    const QPoint click = Client(5, 6).toPoint();
    EXPECT_EQ(dialog.messages[0].message, WM_COLOR_PICKED);
    EXPECT_EQ(dialog.messages[0].wParam, static_cast<WPARAM>(RGB(200, 100, 50)));
    // The client point is packed with y in the high 16 bits and x in the low ones. Canvas (5, 6)
    // is client (75, 71), which gives 71 * 65536 + 75 = 4653131.
    EXPECT_EQ(dialog.messages[0].lParam, (click.y() << 16) | click.x());

    // The pick is ended by this call, which brings back the tool that was set before
    // BeginPointPick.
    m_view->EndPointPick();
    EXPECT_EQ(GetViewToolId(), VIEW_TOOL_BRUSH);
    EXPECT_EQ(bar.pages.back(), 30260);
    EXPECT_EQ(bar.messages.back().message, WM_COLOR_PICKED);
    EXPECT_EQ(bar.messages.back().wParam, 0u);
    g_foregroundColor = savedForeground;
}

TEST_F(PointerDispatchTest, ViewHandledToolsReachTheirWork)
{
    // The magic wand's page values reach the wand.
    g_selectionOptions.fuzzyContiguous = 1;
    g_selectionOptions.fuzzyTolerance = 15;
    struct Case {
        int tool;
        std::vector<QPoint> drag;
        std::string call;
    };
    const QPoint a = Client(10, 5).toPoint();
    const QPoint b = Client(30, 15).toPoint();
    char line[64];
    std::snprintf(line, sizeof line, "line %d %d %d %d 0", a.x(), a.y(), b.x(), b.y());
    char arrow[64];
    std::snprintf(arrow, sizeof arrow, "arrow %d %d %d %d 0", a.x(), a.y(), b.x(), b.y());
    char curve[64];
    std::snprintf(curve, sizeof curve, "curve %d %d 0 0 0", a.x(), a.y());
    char text[64];
    std::snprintf(text, sizeof text, "text %d %d 0 0 0", a.x(), a.y());
    // Marquees log corner and size: from (10, 5) to (30, 15) is 20 wide and 10 high. Drawn
    // rectangles and ellipses log both corners instead. The wand's last two numbers are the page
    // values set above.
    const Case cases[] = {
        {VIEW_TOOL_RECT_MARQUEE, {{10, 5}, {30, 15}}, "rect 10 5 20 10 2"},
        {VIEW_TOOL_ROUND_RECT_MARQUEE, {{10, 5}, {30, 15}}, "round rect 10 5 20 10 2"},
        {VIEW_TOOL_ELLIPTIC_MARQUEE, {{10, 5}, {30, 15}}, "ellipse 10 5 20 10 2"},
        {VIEW_TOOL_FUZZY_SELECT, {{10, 5}}, "wand 10 5 2 1 15"},
        {VIEW_TOOL_LASSO, {{10, 5}, {30, 5}, {30, 15}}, "lasso 51 2 0 0 0"},
        {VIEW_TOOL_LINE, {{10, 5}, {30, 15}}, line},
        {VIEW_TOOL_DRAW_ARROW, {{10, 5}, {30, 15}}, arrow},
        {VIEW_TOOL_DRAW_RECTANGLE, {{10, 5}, {30, 15}}, "draw rect 10 5 30 15 0"},
        {VIEW_TOOL_DRAW_ELLIPSE, {{10, 5}, {30, 15}}, "draw ellipse 10 5 30 15 0"},
        {VIEW_TOOL_DRAW_CURVE, {{10, 5}}, curve},
        {VIEW_TOOL_TEXT, {{10, 5}}, text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        m_view->calls.clear();
        SetViewToolId(c.tool);
        Mouse(QEvent::MouseButtonPress, c.drag.front().x(), c.drag.front().y());
        // Starts at 1 because the press has already used the first point; a one-point drag
        // therefore sends no move.
        for (size_t i = 1; i < c.drag.size(); ++i)
            Mouse(QEvent::MouseMove, c.drag[i].x(), c.drag[i].y());
        Mouse(QEvent::MouseButtonRelease, c.drag.back().x(), c.drag.back().y());
        // Comparing the whole list also catches a second call, not just a wrong one.
        EXPECT_EQ(m_view->calls, std::vector<std::string>{c.call});
        // A curve holds the mouse until a right click ends it.
        Mouse(QEvent::MouseButtonPress, 0, 0, Qt::RightButton);
        // Whatever outline was drawn during the drag has to be gone before the next tool starts.
        EXPECT_TRUE(m_view->RubberBandOverlay()->IsEmpty());
    }
}

TEST_F(PointerDispatchTest, ShapesOffTheActiveLayerAreRefused)
{
    auto prompts = std::make_shared<RecordingPrompter>();
    SetMessagePrompter(prompts);
    // The view is made wide enough for the area right of the canvas to lie inside it, and
    // setup_scale is run for the new size before the drag.
    m_view->resize(400, 150);
    m_view->setup_scale();
    SetViewToolId(VIEW_TOOL_DRAW_RECTANGLE);
    Drag({{70, 5}, {80, 15}}); // right of the 60-pixel canvas
    EXPECT_TRUE(m_view->calls.empty());
    ASSERT_EQ(prompts->prompts.size(), 1u);
    EXPECT_EQ(prompts->prompts[0].text,
              "Drawing to the empty area!  Check active layer's location or check off 'New "
              "Layer' option.");

    g_toolPageValues.drawNewLayer = true; // a new layer takes the shape anywhere
    Drag({{70, 5}, {80, 15}});
    // The list was still empty after the refused drag, so this one call comes from the second.
    EXPECT_EQ(m_view->calls.size(), 1u);
    SetMessagePrompter(nullptr);
}

TEST_F(PointerDispatchTest, UnderTheCommandLockOnlyTheWarpTextPathTakesPresses)
{
    SetCommandLock(TRUE);
    // The first two rows each meet one half of the condition, warp text without the path tool and
    // the path tool without warp text. Only the third has both and gets through.
    const struct {
        int tool;
        int coreType;
        bool warpText;
        bool reaches;
    } cases[] = {
        {VIEW_TOOL_BRUSH, TOOL_TYPE_PAINTBRUSH, true, false},
        {VIEW_TOOL_PATH, TOOL_TYPE_PATH, false, false},
        {VIEW_TOOL_PATH, TOOL_TYPE_PATH, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        g_coreToolLog.clear();
        g_warpTextActive = c.warpText;
        SetViewToolId(c.tool);
        UseRecordingTool(c.coreType);
        Drag({{10, 10}, {20, 10}});
        EXPECT_EQ(g_coreToolLog, c.reaches ? ClientLog(kStroke) : Log{});
        // Only shapes care for the left-press flag; this press never sets it.
        EXPECT_FALSE(m_view->IsLeftPress());
    }
    // Both are global; a lock left on would keep presses from the tools in later tests.
    g_warpTextActive = false;
    SetCommandLock(FALSE);
}

} // namespace
