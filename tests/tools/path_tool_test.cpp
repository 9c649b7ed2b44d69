/*
 * Exercises the path tool by sending it mouse events at image points and inspecting the Bezier
 * curve it edits. An open stroke is a linked list of anchor, control, control, anchor and so on,
 * ending in a control, so n anchors give 3n - 1 points; closing adds one control and joins the
 * list into a ring of 3n. The helpers share the fixture's tool, view and curve, and build strokes
 * by clicking. Several tests also check the stored document path and whether the overlay still
 * matches the curve.
 */
#include "tools/path/path_tool.h"

#include <gtest/gtest.h>

#include <vector>

#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "document/PathRecord.h"
#include "document/paths/bezier_curve.h"
#include "res/command_ids.h"
#include "tests/tools/fake_tool_view.h"
#include "tests/tools/white_layer_test.h"
#include "tools/path/bezier_edit.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"

namespace {

// Keeps the command ids it is sent instead of acting on them, so a test can check a request to
// switch tools without the switch happening.
class CommandView : public FakeView {
public:
    using FakeView::FakeView;
    void RunCommand(UINT id) override { commands.push_back(id); }
    std::vector<UINT> commands;
};

struct Pt {
    double x, y;
};

// Binds the path tool to a 100 x 80 layer and keeps a pointer to the tool's own curve. The tests
// go on using that pointer after TOOL_ACTION_HALT, so a halt has to empty the curve in place
// rather than replace it.
class PathToolTest : public WhiteLayerTest {
protected:
    PathToolTest() : WhiteLayerTest(100, 80) {}

    void SetUp() override
    {
        WhiteLayerTest::SetUp();
        tool = tools_select(TOOL_TYPE_PATH);
        tools_init_on_view(TOOL_TYPE_PATH, &view, m_image);
        curve = path_tool_curve(tool);
    }
    void TearDown() override
    {
        tools_destroy_current();
        WhiteLayerTest::TearDown();
    }

    ToolMouseEvent At(int x, int y, int state = 0)
    {
        ToolMouseEvent event;
        // Points are given in image pixels and converted by the view, so the tests need not know
        // its zoom and offset.
        view.ImageToClient(x, y, &event.x, &event.y, nullptr);
        event.state = state;
        return event;
    }
    void Press(int x, int y, int state = 0)
    {
        ToolMouseEvent event = At(x, y, state);
        tool->button_press(tool, &event, &view);
    }
    void Move(int x, int y, int state = 0)
    {
        ToolMouseEvent event = At(x, y, state);
        tool->motion(tool, &event, &view);
    }
    void Release()
    {
        ToolMouseEvent event;
        // A press that did not leave the tool active gets no release.
        if (tool->state == TOOL_ACTIVE)
            tool->button_release(tool, &event, &view);
    }
    void Click(int x, int y, int state = 0)
    {
        Press(x, y, state);
        Release();
    }
    // Clicks the anchors and closes the stroke on the first one.
    void ClosedStroke(const std::vector<POINT>& anchors)
    {
        // Needs at least one anchor and PATH_EDIT_ADD as the mode; three anchors end as 9 points.
        for (const POINT& p : anchors)
            Click(p.x, p.y);
        Click(anchors[0].x, anchors[0].y);
    }

    // The curve's points in walking order.
    std::vector<Pt> Points() const
    {
        std::vector<Pt> points;
        bezier_curve_walk(curve, [&points](BezierPoint* p) { points.push_back({p->x, p->y}); });
        return points;
    }
    // Erasing what the overlay shows leaves nothing only when it showed the whole curve.
    bool OverlayShowsCurve()
    {
        if (!curve->core->dc || !curve->core->visible)
            return false;
        curve->draw = 5;
        // Stop erases, so the emptiness check has to sit between stop and start; start then puts
        // the overlay back for the rest of the test.
        draw_core_stop(curve->core, tool);
        const bool empty = curve->core->dc->IsEmpty();
        draw_core_start(curve->core, nullptr, tool);
        return empty;
    }

    CommandView view{&m_doc};
    ToolRecord* tool = nullptr;
    BezierCurve* curve = nullptr;
};

void ExpectPoints(const std::vector<Pt>& actual, const std::vector<Pt>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i].x, expected[i].x) << "point " << i;
        EXPECT_DOUBLE_EQ(actual[i].y, expected[i].y) << "point " << i;
    }
}

TEST_F(PathToolTest, DraggingFromTheSecondAnchorShapesBothHandles)
{
    Click(10, 10);
    Press(30, 10);
    Move(40, 20);
    // The mirror of (44, 24) about the anchor (30, 10) is 2 x 30 - 44 = 16 and 2 x 10 - 24 = -4.
    Move(44, 24);
    Release();
    // The dragged control follows the pointer; the one before the anchor mirrors it.
    ExpectPoints(Points(), {{10, 10}, {10, 10}, {16, -4}, {30, 10}, {44, 24}});
    EXPECT_EQ(curve->state, BEZIER_STATE_ADDING);
    EXPECT_TRUE(OverlayShowsCurve());

    // The palette side stored it as the document's open active path.
    const PathRecord* path = m_doc.GetActivePath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->closed, 0);
    EXPECT_EQ(path->points->GetCount(), 5);

    // With Shift only the dragged control moves.
    Press(60, 10);
    // The press added three points at (60, 10); Shift moves the last and leaves the one before the
    // anchor there, giving 8 points.
    Move(70, 10, TOOL_STATE_SHIFT);
    Release();
    ExpectPoints(Points(), {{10, 10}, {10, 10}, {16, -4}, {30, 10}, {44, 24}, {60, 10}, {60, 10},
                            {70, 10}});
}

TEST_F(PathToolTest, ClickingNearTheFirstAnchorClosesTheCurve)
{
    // At 200 % the tolerance is 3 image pixels: (13, 13) closes, (14, 14) adds an anchor.
    struct Case {
        POINT click;
        bool closes;
    };
    for (const Case& c : {Case{{13, 13}, true}, Case{{7, 7}, true}, Case{{14, 14}, false}}) {
        SCOPED_TRACE(c.click.x);
        // The cases share one tool and document, so the curve is dropped first, and the stored
        // paths are freed before the list of pointers to them is cleared.
        tools_control(TOOL_ACTION_HALT, &view);
        for (PathRecord* path : m_doc.GetPathList())
            path_free(path);
        m_doc.GetPathList().clear();
        m_doc.SetActivePathIndex(-1);

        Click(10, 10);
        Click(40, 10);
        Click(40, 40);
        Click(c.click.x, c.click.y);
        EXPECT_EQ(curve->closed, c.closes ? 1 : 0);
        EXPECT_EQ(curve->state, c.closes ? BEZIER_STATE_EDITING : BEZIER_STATE_ADDING);
        if (!c.closes)
            continue;
        // Three anchors with two controls apiece: the open stroke had 8 points and closing added
        // the ninth.
        EXPECT_EQ(curve->count, 9);
        EXPECT_EQ(curve->cur_anchor, curve->points);
        // The closing control sits at the click.
        EXPECT_DOUBLE_EQ(curve->last->x, c.click.x);
        EXPECT_EQ(curve->last->next, curve->points);
        ASSERT_NE(m_doc.GetActivePath(), nullptr);
        EXPECT_EQ(m_doc.GetActivePath()->closed, 1);
        EXPECT_EQ(m_doc.GetActivePath()->points->GetCount(), 9);
        EXPECT_TRUE(OverlayShowsCurve());
    }
}

TEST_F(PathToolTest, ClickingOffAClosedCurveStartsAFurtherStroke)
{
    ClosedStroke({{10, 10}, {40, 10}, {40, 40}});
    Click(70, 70);
    Click(90, 70);
    EXPECT_EQ(curve->state, BEZIER_STATE_ADDING);
    EXPECT_EQ(curve->closed, 0);
    // 9 points of the closed stroke plus 5 for the two anchors of the open one, so the second
    // stroke starts at index 9.
    EXPECT_EQ(curve->count, 14);
    // The stored path marks the second stroke's start.
    const PathRecord* path = m_doc.GetActivePath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->points->GetAt(path->points->FindIndex(9))->kind, PATH_POINT_STROKE_START);
    EXPECT_TRUE(OverlayShowsCurve());
}

TEST_F(PathToolTest, DeletingPointsRemovesAnAnchorOrTheWholeStroke)
{
    struct Case {
        const char* name;
        std::vector<POINT> anchors;
        POINT click;
        int state;
        int countAfter;
    };
    const std::vector<Case> cases = {
        {"two anchors", {{10, 10}, {40, 10}}, {40, 10}, 0, 0},
        {"three anchors", {{10, 10}, {40, 10}, {40, 40}}, {40, 10}, 0, 6},
        {"three anchors, the first", {{10, 10}, {40, 10}, {40, 40}}, {10, 10}, 0, 6},
        {"three anchors with Shift", {{10, 10}, {40, 10}, {40, 40}}, {40, 10}, TOOL_STATE_SHIFT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tools_control(TOOL_ACTION_HALT, &view);
        ClosedStroke(c.anchors);
        curve->mode = PATH_EDIT_DELETE;
        Click(c.click.x, c.click.y, c.state);
        // Deleting takes an anchor and two controls: 9 - 3 = 6. From two anchors just one would be
        // left, so the whole stroke goes, as it does with Shift.
        EXPECT_EQ(curve->count, c.countAfter);
        if (c.countAfter == 0) {
            EXPECT_EQ(curve->state, BEZIER_STATE_START);
            EXPECT_EQ(curve->points, nullptr);
            // The next click starts a new curve.
            curve->mode = PATH_EDIT_ADD;
            Click(50, 50);
            EXPECT_EQ(curve->count, 2);
            EXPECT_EQ(curve->state, BEZIER_STATE_ADDING);
            continue;
        }
        // Still one ring of two anchors.
        EXPECT_EQ(curve->last->next, curve->points);
        // This holds when the first anchor was deleted too: the head must have moved to a
        // surviving anchor.
        EXPECT_EQ(curve->points->kind, PATH_POINT_ANCHOR);
        EXPECT_EQ(curve->points->next->next->next->kind, PATH_POINT_ANCHOR);
        // Put back so that the next case builds its stroke in the adding mode.
        curve->mode = PATH_EDIT_ADD;
    }
}

TEST_F(PathToolTest, DeletingOnAnOpenStrokeTakesItsEnds)
{
    struct Case {
        POINT click;
        std::vector<Pt> remaining;
    };
    const std::vector<Case> cases = {
        // The last anchor: the control before it ends the curve.
        {{70, 10}, {{10, 10}, {10, 10}, {40, 10}, {40, 10}, {40, 10}}},
        // The first anchor: the next one starts the stroke.
        {{10, 10}, {{40, 10}, {40, 10}, {70, 10}, {70, 10}, {70, 10}}},
    };
    for (const Case& c : cases) {
        tools_control(TOOL_ACTION_HALT, &view);
        Click(10, 10);
        Click(40, 10);
        Click(70, 10);
        curve->mode = PATH_EDIT_DELETE;
        Click(c.click.x, c.click.y);
        ExpectPoints(Points(), c.remaining);
        // The list stays open, with null at both ends, even when its head or tail was removed.
        EXPECT_EQ(curve->points->prev, nullptr);
        EXPECT_EQ(curve->last->next, nullptr);
        curve->mode = PATH_EDIT_ADD;
    }
}

TEST_F(PathToolTest, ClickingOnASegmentSplitsItInPlace)
{
    Click(10, 10);
    Press(50, 10);
    Move(50, 30);
    Release();
    const std::vector<Pt> before = Points();
    // The segment runs (10, 10), (10, 10), (50, -10), (50, 10). At its middle x = (10 + 30 + 150 +
    // 50) / 8 = 30 and y = (10 + 30 - 30 + 10) / 8 = 2.5, so the click lands almost on the curve.
    Click(30, 3);
    ASSERT_EQ(curve->count, 8);
    const std::vector<Pt> after = Points();
    // The new anchor lies on the old curve near the click and is current.
    const BezierPoint* anchor = curve->points->next->next->next;
    EXPECT_EQ(anchor->kind, PATH_POINT_ANCHOR);
    EXPECT_EQ(curve->cur_anchor, anchor);
    EXPECT_NEAR(anchor->x, 30, 3);
    EXPECT_NEAR(anchor->y, 3, 3);
    // The outer anchors stay; the end controls shrink toward them.
    EXPECT_DOUBLE_EQ(after[0].x, before[0].x);
    EXPECT_DOUBLE_EQ(after[6].x, before[3].x);
    EXPECT_EQ(after[1].x, static_cast<int>(after[1].x)); // truncated to a whole pixel
    EXPECT_TRUE(OverlayShowsCurve());
}

TEST_F(PathToolTest, EditModesOfTheOptionsPage)
{
    ClosedStroke({{10, 10}, {40, 10}, {40, 40}});
    const std::vector<Pt> before = Points();

    // "Move All" moves every point by the drag.
    curve->mode = PATH_EDIT_MOVE_ALL;
    Press(20, 20);
    Move(20, 20);
    // The shift is counted from the press: 25 - 20 = 5 and 17 - 20 = -3.
    Move(25, 17);
    Release();
    std::vector<Pt> after = Points();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_DOUBLE_EQ(after[i].x, before[i].x + 5);
        EXPECT_DOUBLE_EQ(after[i].y, before[i].y - 3);
    }
    EXPECT_TRUE(OverlayShowsCurve());

    // "Move Pt" picks the anchor and moves it with its controls.
    curve->mode = PATH_EDIT_MOVE_POINT;
    Press(45, 7);
    Move(45, 7);
    Move(47, 9);
    Release();
    EXPECT_DOUBLE_EQ(curve->cur_anchor->x, 47);
    EXPECT_DOUBLE_EQ(curve->cur_anchor->y, 9);
    EXPECT_DOUBLE_EQ(curve->cur_anchor->prev->x, 47);
    EXPECT_TRUE(OverlayShowsCurve());

    // Escape held deletes whatever the mode.
    curve->mode = PATH_EDIT_ADD;
    ToolMouseEvent event = At(47, 9);
    // The mode is adding, so it is this flag that turns the press into a deletion: 9 - 3 = 6
    // points.
    event.escape = TRUE;
    tool->button_press(tool, &event, &view);
    Release();
    EXPECT_EQ(curve->count, 6);
}

TEST_F(PathToolTest, HitTestTruncatesTheToleranceBox)
{
    struct Case {
        double px, py;
        int x, y;
        bool hit;
    };
    // Both box edges are truncated toward zero and count as hits. 10.5 gives 7.5 and 13.5, so 7 to
    // 13; -0.5 gives -3.5 and 2.5, so -3 to 2, where rounding down would have reached -4.
    const Case cases[] = {
        {10.5, 10, 7, 10, true},   {10.5, 10, 13, 10, true}, {10.5, 10, 14, 10, false},
        {10.5, 10, 6, 10, false},  {-0.5, 0, -3, 0, true},   {-0.5, 0, 2, 0, true},
        {-0.5, 0, 3, 0, false},    {10, 10, 10, 14, false},
    };
    for (const Case& c : cases) {
        BezierPoint point{PATH_POINT_ANCHOR, c.px, c.py, 0, 0, nullptr, nullptr, nullptr, 0};
        EXPECT_EQ(bezier_point_hit(&point, c.x, c.y, 3), c.hit) << c.px << " " << c.x;
    }
}

TEST_F(PathToolTest, EditingAStoredPathLoadsACopy)
{
    BezierCurve* source = bezier_curve_new();
    // The count is read before the point is added, so points 0 and 3, (5, 5) and (10, 5), become
    // the anchors.
    for (const Pt& p : std::vector<Pt>{{5, 5}, {6, 5}, {9, 5}, {10, 5}, {10, 6}, {10, 9}})
        bezier_curve_add_point(source, source->count % 3 == 0 ? PATH_POINT_ANCHOR
                                                             : PATH_POINT_CONTROL,
                               p.x, p.y);
    bezier_curve_close_stroke(source, source->points);
    source->closed = 1;
    source->state = BEZIER_STATE_EDITING;

    bezier_select_edit_curve(&view, source);
    EXPECT_EQ(tool->state, TOOL_ACTIVE);
    EXPECT_EQ(curve->count, 6);
    EXPECT_EQ(curve->closed, 1);
    EXPECT_EQ(curve->state, BEZIER_STATE_EDITING);
    EXPECT_EQ(curve->cur_anchor, curve->points);
    // The nodes differ, so edits in the tool do not reach the source, which the test still owns
    // and frees at the end.
    EXPECT_NE(curve->points, source->points);
    EXPECT_TRUE(OverlayShowsCurve());

    // An empty curve leaves the tool active with nothing drawn.
    bezier_select_edit_curve(&view, nullptr);
    EXPECT_EQ(curve->count, 0);
    EXPECT_EQ(curve->draw, 0);
    EXPECT_TRUE(curve->core->dc->IsEmpty());

    // Another tool current: the view is asked to choose the path tool.
    tools_select(TOOL_TYPE_BLEND);
    bezier_select_edit_curve(&view, source);
    // Exactly one command: the two calls made with the path tool current sent none.
    EXPECT_EQ(view.commands, std::vector<UINT>{ID_TOOL_PATH_CREATION});
    bezier_curve_free(source);
}

} // namespace
