/*
 * Checks the geometry of view-side drags at two levels: first the plain functions that square a
 * rectangle, place a rubber line, box an ellipse and move the hand's scroll position, then the
 * same rules through pointer events on a real view. The table tests need no view. The others build
 * on PointerViewTest: they pick a tool with SetViewToolId, send events to the canvas and read the
 * logged calls, the overlay, the scroll position or the painted pixels.
 */
#include "document/selection/selection_tool_options.h"
#include "res/command_ids.h"
#include "tests/view/pointer_view_fixture.h"
#include "view/ViewTrackers.h"

namespace {

TEST(ViewTrackers, SquaringKeepsTheSmallerSignedExtentFromTheFirstCorner)
{
    struct Case {
        RECT in;
        RECT out;
    };
    // The smaller of the signed width and height becomes both, counted from left and top, which
    // stay put. The last case has width 0 and height 4, so the rectangle collapses to its first
    // corner.
    const Case cases[] = {
        {{10, 10, 30, 20}, {10, 10, 20, 20}},  // down-right: the height wins
        {{40, 40, 20, 30}, {40, 40, 20, 20}},  // up-left: -20 is smaller than -10
        {{40, 40, 60, 10}, {40, 40, 10, 10}},  // up-right: the negative side wins
        {{5, 5, 5, 9}, {5, 5, 5, 5}},
    };
    for (const Case& c : cases) {
        RECT r = c.in;
        SquareRect(&r);
        EXPECT_EQ(r.left, c.out.left);
        EXPECT_EQ(r.top, c.out.top);
        EXPECT_EQ(r.right, c.out.right);
        EXPECT_EQ(r.bottom, c.out.bottom);
    }
}

TEST(ViewTrackers, RubberLinesRunThroughTheMiddleOfZoomedPixels)
{
    struct Case {
        POINT in;
        float zoom;
        POINT out;
    };
    // The offset in these cases is half the zoom less one, with the fraction dropped and never
    // below 0: 16 / 2 - 1 = 7 takes {7, 3} to {14, 10}, while 3 / 2 - 1 = 0.5 leaves the point
    // where it is.
    const Case cases[] = {
        {{10, 10}, 4.0f, {11, 11}}, {{20, 10}, 4.0f, {21, 11}}, {{10, 10}, 1.0f, {10, 10}},
        {{10, 10}, 0.5f, {10, 10}}, {{10, 10}, 3.0f, {10, 10}}, {{7, 3}, 16.0f, {14, 10}},
    };
    for (const Case& c : cases) {
        const POINT p = RubberLinePoint(c.in, c.zoom);
        EXPECT_EQ(p.x, c.out.x) << c.zoom;
        EXPECT_EQ(p.y, c.out.y) << c.zoom;
    }
    // The ellipse covers its last zoomed pixel; with the circle held, the smaller side.
    const RECT box = RubberEllipseBox(POINT{30, 30}, POINT{10, 20}, 2.0f, true);
    // Sorted, the corners are 10, 20 and 30, 30; one zoomed pixel of 2 added at the far edges
    // makes the box 22 x 12. The circle takes 12 for both sides from the top-left corner, not from
    // the press point: 10 + 12 = 22 and 20 + 12 = 32.
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 22);
    EXPECT_EQ(box.bottom, 32);
}

TEST(ViewTrackers, TheHandStopsAtZeroAndKeepsAxesWithoutBars)
{
    struct Case {
        POINT scroll;
        SIZE step;
        bool h, v;
        POINT out;
    };
    // The step is subtracted from the scroll position and the result held at 0 from below. An axis
    // without a bar comes out as 0, not as the 30 or 40 passed in.
    const Case cases[] = {
        {{30, 40}, {10, 5}, true, true, {20, 35}},
        {{30, 40}, {50, 60}, true, true, {0, 0}},     // beyond the top-left corner
        {{30, 40}, {-10, -5}, true, true, {40, 45}},  // the far edge is the view's to clamp
        {{30, 40}, {10, 5}, true, false, {20, 0}},
        {{30, 40}, {10, 5}, false, true, {0, 35}},
    };
    for (const Case& c : cases) {
        const POINT p = HandScrollPosition(c.scroll, c.step, c.h, c.v);
        EXPECT_EQ(p.x, c.out.x);
        EXPECT_EQ(p.y, c.out.y);
    }
}

class TrackerViewTest : public PointerViewTest {};

TEST_F(TrackerViewTest, ASquareMarqueeDraggedUpLeftStaysSquare)
{
    g_selectionOptions.rectEqual = true;
    SetViewToolId(VIEW_TOOL_RECT_MARQUEE);
    Drag({{40, 18}, {30, 14}, {20, 12}});
    // 20 left and 6 up: the side is 20, from the press point up and left.
    EXPECT_EQ(m_view->calls, std::vector<std::string>{"rect 20 -2 20 20 2"});
}

TEST_F(TrackerViewTest, TheHandScrollsWithThePointerAndStopsAtZero)
{
    // At 16:1 the 60 x 20 canvas measures 960 x 320, more than the 200 x 150 view, so both axes
    // can scroll.
    m_view->ExecuteCommand(ID_VIEW_ZOOM_16_1);
    ASSERT_TRUE(m_view->HasHorizontalScrollBar());
    m_view->ScrollToDevicePosition(POINT{30, 20});
    SetViewToolId(VIEW_TOOL_HAND);
    const QPointF from = Client(10, 5);
    // Offsets in client pixels from a fixed press point. The fixture's Mouse() would map canvas
    // points through the current scroll position, which this drag itself changes.
    auto at = [&](double dx, double dy) { return QPointF(from.x() + dx, from.y() + dy); };
    auto send = [&](QEvent::Type type, QPointF p) {
        QMouseEvent event(type, p, m_view->Canvas()->mapToGlobal(p),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(m_view->Canvas(), &event);
    };
    send(QEvent::MouseButtonPress, at(0, 0));
    send(QEvent::MouseMove, at(-10, -4)); // the image follows the pointer left and up
    // Scrolling runs against the pointer: 30 + 10 = 40 and 20 + 4 = 24. The next move, 70 right
    // and 54 down, would give -30 on both axes.
    EXPECT_EQ(m_view->GetScrollPosition().x, 40);
    EXPECT_EQ(m_view->GetScrollPosition().y, 24);
    send(QEvent::MouseMove, at(60, 50));
    EXPECT_EQ(m_view->GetScrollPosition().x, 0);
    EXPECT_EQ(m_view->GetScrollPosition().y, 0);
    send(QEvent::MouseButtonRelease, at(60, 50));
    EXPECT_TRUE(m_view->calls.empty());
}

TEST_F(TrackerViewTest, ABandDrawnTwiceLeavesNothing)
{
    m_view->ExecuteCommand(ID_VIEW_ZOOM_4_1);
    SetViewToolId(VIEW_TOOL_LINE);
    Mouse(QEvent::MouseButtonPress, 10, 10);
    Mouse(QEvent::MouseMove, 20, 10);
    const std::vector<OverlayShape> shown = m_view->RubberBandOverlay()->Shapes();
    ASSERT_EQ(shown.size(), 1u);
    const QPointF start = Client(10, 10);
    const QPointF end = Client(20, 10);
    // Through the middles of the 4 x 4 pixels.
    EXPECT_EQ(shown[0].points[0].x, LONG(start.x()) + 1);
    EXPECT_EQ(shown[0].points[0].y, LONG(start.y()) + 1);
    EXPECT_EQ(shown[0].points[1].x, LONG(end.x()) + 1);

    // Drawing the same band again takes it off, as inverting ink does.
    m_view->DrawRubberLine(TRUE, FALSE);
    EXPECT_TRUE(m_view->RubberBandOverlay()->IsEmpty());
    // Puts the band back, so the release starts from a visible band as in a plain drag.
    m_view->DrawRubberLine(TRUE, FALSE);
    Mouse(QEvent::MouseButtonRelease, 20, 10);
    EXPECT_TRUE(m_view->RubberBandOverlay()->IsEmpty());
    EXPECT_FALSE(m_view->IsRubberBandActive());
}

TEST_F(TrackerViewTest, TheMarqueeRectangleShowsWhileDraggedAndGoesOnRelease)
{
    m_view->show();
    SetViewToolId(VIEW_TOOL_RECT_MARQUEE);
    const auto pixel = [&](int x, int y) {
        QApplication::processEvents();
        return m_view->Canvas()->grab().toImage().pixelColor(Client(x, y).toPoint());
    };
    ASSERT_EQ(pixel(10, 5), QColor(255, 255, 255));
    Mouse(QEvent::MouseButtonPress, 10, 5);
    Mouse(QEvent::MouseMove, 30, 15);
    // The frame's edge is drawn in inverting ink over the white layer; inside stays white.
    EXPECT_EQ(pixel(10, 5), QColor(0, 0, 0));
    EXPECT_EQ(pixel(20, 5), QColor(0, 0, 0));
    EXPECT_EQ(pixel(20, 10), QColor(255, 255, 255));
    Mouse(QEvent::MouseButtonRelease, 30, 15);
    EXPECT_EQ(pixel(10, 5), QColor(255, 255, 255));
    EXPECT_EQ(pixel(20, 5), QColor(255, 255, 255));
    EXPECT_TRUE(m_view->RubberBandOverlay()->IsEmpty());

    // Esc ends the drag without a selection.
    m_view->calls.clear();
    Mouse(QEvent::MouseButtonPress, 10, 5);
    Mouse(QEvent::MouseMove, 30, 15);
    Key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    Mouse(QEvent::MouseButtonRelease, 30, 15);
    EXPECT_TRUE(m_view->calls.empty());
    EXPECT_TRUE(m_view->RubberBandOverlay()->IsEmpty());
}

} // namespace
