/*
 * Tests the scissors selection at three levels: the gradient map made from an image, snapping and
 * edge-following on such a map, and the tool driven by mouse events. In the tool tests a press and
 * release place a point, pieces join the points, closing the outline builds a mask, and a press
 * inside commits it to the document's selection. The tool keeps its progress in private_data,
 * which the tests read through State(), so the order of clicks matters.
 */
#include "tools/scissors/scissors_tool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "tests/tools/fake_tool_view.h"
#include "tests/tools/white_layer_test.h"
#include "tools/tool_registry.h"

namespace {

// Black left of column `edge`, white from it on.
void PaintStepEdge(CDibImage* image, int edge)
{
    for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            image->SetPixelRGB(x, y, x < edge ? RGB(0, 0, 0) : RGB(255, 255, 255));
}

// Both ends are included, so columns 7 to 12 give six values. A column outside the map is recorded
// as a failure, yet the loop goes on and the list keeps its length.
std::vector<int> MagnitudesOfRow(const ScissorsMap& map, int y, int x1, int x2)
{
    std::vector<int> out;
    for (int x = x1; x <= x2; ++x) {
        BYTE magnitude = 0, direction = 0;
        EXPECT_TRUE(scissors_map_value(map, x, y, &magnitude, &direction));
        out.push_back(magnitude);
    }
    return out;
}

TEST(ScissorsMap, AStepEdgeGivesTheScaledGradient)
{
    CDibImage image;
    image.CreateDIB(20, 20, 24);
    PaintStepEdge(&image, 10);
    ScissorsMap map;
    ASSERT_TRUE(scissors_gradient_map_new(&image, &map));
    // Blurred columns 8..11 are 0, 23, 231, 255; the derivatives give h = -92, -128, -128, -96
    // at 8..11 and v = 0, so magnitude trunc(|h| x 255 / 179.606).
    EXPECT_EQ(MagnitudesOfRow(map, 5, 7, 12), (std::vector<int>{0, 130, 181, 181, 136, 0}));
    BYTE magnitude = 0, direction = 0;
    scissors_map_value(map, 9, 5, &magnitude, &direction);
    EXPECT_EQ(direction, 127); // a horizontal gradient
    scissors_map_value(map, 7, 5, &magnitude, &direction);
    EXPECT_EQ(direction, kNoDirection);
    // The border never has an edge.
    for (const POINT p : {POINT{9, 0}, POINT{0, 5}, POINT{9, 19}, POINT{19, 5}}) {
        scissors_map_value(map, p.x, p.y, &magnitude, &direction);
        EXPECT_EQ(magnitude, 0);
        EXPECT_EQ(direction, kNoDirection);
    }
    // Columns run from 0 to 19, so 20 is the first one outside, and the lookup has to report that.
    EXPECT_FALSE(scissors_map_value(map, 20, 5, &magnitude, &direction));
}

TEST(ScissorsMap, AOneByteChannelImageIsReadByteByByte)
{
    CDibImage grey;
    grey.CreateDIB(20, 20, 8);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            grey.SetPixel(x, y, x < 10 ? 0 : 255);
    ScissorsMap map;
    ASSERT_TRUE(scissors_gradient_map_new(&grey, &map));
    // The same numbers as from the 24-bit image: the same step must give the same map whatever the
    // bytes per pixel. Stepping three bytes a pixel here would put the edge in the wrong column.
    EXPECT_EQ(MagnitudesOfRow(map, 5, 7, 12), (std::vector<int>{0, 130, 181, 181, 136, 0}));
}

// Moves the step to column 32 of a 64 x 64 image. The row pattern shifts with it, so columns 30 to
// 33 hold 130, 181, 181 and 136, and the rest of an inner row holds 0.
class ScissorsEdge : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_image.CreateDIB(64, 64, 24);
        PaintStepEdge(&m_image, 32);
        ASSERT_TRUE(scissors_gradient_map_new(&m_image, &m_map));
    }
    CDibImage m_image;
    ScissorsMap m_map;
};

TEST_F(ScissorsEdge, ASnapFindsTheStrongestWeightedEdgeOrStays)
{
    // 181 at distance 6 beats 130 at 5 and 181 at 7.
    const POINT snapped = scissors_snap_to_edge(m_map, 25, 30);
    EXPECT_EQ(snapped.x, 31);
    EXPECT_EQ(snapped.y, 30);
    // Nothing within 16 pixels: the point stays.
    const POINT kept = scissors_snap_to_edge(m_map, 8, 30);
    EXPECT_EQ(kept.x, 8);
    EXPECT_EQ(kept.y, 30);
}

TEST_F(ScissorsEdge, APieceAlongTheEdgeFollowsIt)
{
    // The braces give the start (31, 5), the end (31, 50) and an empty point list. The points come
    // back from end to start, which is why front() is the end and back() the start.
    LassoCurve piece{31, 5, 31, 50, {}};
    std::vector<std::uint32_t> search;
    scissors_compute_piece(m_map, &piece, &search);
    ASSERT_FALSE(piece.points.empty());
    EXPECT_EQ(piece.points.front().x, 31);
    EXPECT_EQ(piece.points.front().y, 50);
    EXPECT_EQ(piece.points.back().x, 31);
    EXPECT_EQ(piece.points.back().y, 5);
    for (const POINT& p : piece.points)
        EXPECT_TRUE(p.x == 31 || p.x == 32) << p.x << "," << p.y;
    // Off the edge, a straight piece from one side to the other crosses it once and ends.
    LassoCurve across{2, 40, 60, 10, {}};
    // The search buffer still holds what the first piece left in it, so a used buffer must not
    // disturb the next search.
    scissors_compute_piece(m_map, &across, &search);
    EXPECT_EQ(across.points.back().x, 2);
    EXPECT_EQ(across.points.back().y, 40);
}

// The selection tools' mode and what the lasso's commit asks of the view.
class SelectingView : public FakeView {
public:
    using FakeView::FakeView;
    int SelectionMode() const override { return mode; }
    void SwitchSelectionMode(int op) override
    {
        mode = op;
        switched = TRUE;
    }
    void DeselectAll(BOOL pushUndo) override
    {
        GetImageDoc()->GetSelection()->Clear(pushUndo);
        ++deselects;
    }
    int mode = CHANNEL_OP_REPLACE;
    BOOL switched = FALSE;
    int deselects = 0;
};

// A 64 x 64 white layer with a black square (16, 16)-(48, 48); canvas (x, y) shows at client
// (2x + 3, 2y + 1).
class ScissorsTool : public WhiteLayerTest {
protected:
    ScissorsTool() : WhiteLayerTest(64, 64) {}
    void SetUp() override
    {
        WhiteLayerTest::SetUp();
        for (int y = 16; y < 48; ++y)
            for (int x = 16; x < 48; ++x)
                m_image->SetPixelRGB(x, y, RGB(0, 0, 0));
        m_doc.SetSelection(CChannel::NewSelection(64, 64, &m_doc));
        m_tool = tools_select(TOOL_TYPE_SCISSORS);
    }
    void TearDown() override
    {
        tools_destroy_current();
        WhiteLayerTest::TearDown();
    }
    // Shift is the default because it keeps a point from snapping, so a test gets the very pixel
    // it names: canvas (16, 16) becomes client (35, 33).
    static ToolMouseEvent At(int x, int y, int state = TOOL_STATE_SHIFT)
    {
        ToolMouseEvent e;
        e.x = x * 2 + 3;
        e.y = y * 2 + 1;
        e.state = state;
        return e;
    }
    // A click placing a point exactly (Shift).
    void Click(int x, int y)
    {
        ToolMouseEvent e = At(x, y);
        m_tool->button_press(m_tool, &e, &m_view);
        m_tool->button_release(m_tool, &e, &m_view);
    }
    // Four clicks leave the outline open with three pieces, since the first click only sets the
    // start. A further click near (16, 16) adds the fourth piece and closes it.
    void OutlineSquare()
    {
        Click(16, 16);
        Click(47, 16);
        Click(47, 47);
        Click(16, 47);
    }
    ScissorsState* State() { return static_cast<ScissorsState*>(m_tool->private_data); }
    int Selected(int x, int y) { return m_doc.GetSelection()->GetValueAt(x, y); }
    // Writes straight into the channel's image, right and bottom excluded, and then invalidates
    // the bounds because those writes do not go through the channel.
    void Preselect(int x1, int y1, int x2, int y2)
    {
        CChannel* selection = m_doc.GetSelection();
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                selection->GetImage()->SetPixel(x, y, 255);
        selection->InvalidateBounds();
    }
    // The press alone commits, so no release follows. The point (30, 30) lies within the outlined
    // square, and state carries the keys that choose how the mask is combined.
    void CommitInside(int state)
    {
        ToolMouseEvent e = At(30, 30, state);
        m_tool->button_press(m_tool, &e, &m_view);
    }

    SelectingView m_view{&m_doc};
    ToolRecord* m_tool = nullptr;
};

TEST_F(ScissorsTool, AReleaseNearTheFirstPointClosesOnIt)
{
    OutlineSquare();
    EXPECT_FALSE(scissors_is_closed(m_tool));
    Click(18, 18);
    ASSERT_TRUE(scissors_is_closed(m_tool));
    ASSERT_EQ(State()->pieces.size(), 4u);
    EXPECT_EQ(State()->pieces.back()->x2, 16);
    EXPECT_EQ(State()->pieces.back()->y2, 16);
    ASSERT_NE(State()->mask, nullptr);
    EXPECT_EQ(State()->mask->GetValueAt(30, 30), 255);
    EXPECT_EQ(State()->mask->GetValueAt(5, 5), 0);
}

TEST_F(ScissorsTool, ReleasingOnTheLastPointAddsNoPiece)
{
    Click(16, 16);
    Click(47, 16);
    Click(47, 16);
    EXPECT_EQ(State()->pieces.size(), 1u);
}

TEST_F(ScissorsTool, WithoutShiftAPointSnapsToTheEdge)
{
    // The square's left edge is strongest on columns 15 and 16 (180); 16 is nearer.
    ToolMouseEvent e = At(22, 30, 0);
    m_tool->button_press(m_tool, &e, &m_view);
    EXPECT_EQ(State()->x, 16);
    EXPECT_EQ(State()->y, 30);
}

TEST_F(ScissorsTool, ARightClickClosesOnlyAnOutlineWithPieces)
{
    EXPECT_FALSE(scissors_close_curve(m_tool));
    ToolMouseEvent e = At(16, 16);
    m_tool->button_press(m_tool, &e, &m_view);
    EXPECT_FALSE(scissors_close_curve(m_tool)); // the first point is still held
    m_tool->button_release(m_tool, &e, &m_view);
    EXPECT_FALSE(scissors_close_curve(m_tool)); // no piece yet
    Click(47, 16);
    Click(47, 47);
    EXPECT_TRUE(scissors_close_curve(m_tool));
    EXPECT_TRUE(scissors_is_closed(m_tool));
    // Two pieces were clicked, and closing added the third from (47, 47) back to the start.
    EXPECT_EQ(State()->pieces.size(), 3u);
}

TEST_F(ScissorsTool, AClickInsideReplacesTheSelectionAsOneStep)
{
    Preselect(0, 0, 8, 8);
    OutlineSquare();
    Click(16, 16);
    CommitInside(0);
    EXPECT_EQ(m_view.deselects, 1);
    EXPECT_FALSE(m_view.switched);
    EXPECT_EQ(Selected(30, 30), 255);
    EXPECT_EQ(Selected(2, 2), 0);
    EXPECT_EQ(Selected(55, 55), 0);
    EXPECT_EQ(m_doc.GetUndoName(), "Intelligent Lasso Select");
    EXPECT_EQ(m_doc.GetUndoGroupNesting(), 0);
    EXPECT_EQ(State()->phase, SCISSORS_IDLE);
    EXPECT_FALSE(scissors_is_closed(m_tool));

    // One undo has to reverse both halves of the commit: the square goes and the old corner
    // returns.
    m_doc.UndoLast(TRUE, TRUE, nullptr);
    m_doc.GetSelection()->InvalidateBounds();
    EXPECT_EQ(Selected(30, 30), 0);
    EXPECT_EQ(Selected(2, 2), 255);
}

TEST_F(ScissorsTool, KeysInReplaceModeOrThePagesModeCombine)
{
    // The probes tell the operations apart. For intersect, the old area ends at 35 and the square
    // starts at 16, so (30, 30) is in both, (10, 10) only in the old area and (40, 40) only in the
    // square. In the last row the mode is already add, so Ctrl does not turn it into subtract.
    const struct {
        int mode, state;
        RECT preselected;
        int expectedSwitch; // -1: the mode stays
        int at30, at10, at40;
    } cases[] = {
        {CHANNEL_OP_REPLACE, TOOL_STATE_SHIFT, {0, 0, 12, 12}, CHANNEL_OP_ADD, 255, 255, 255},
        {CHANNEL_OP_REPLACE, TOOL_STATE_CONTROL, {0, 0, 64, 64}, CHANNEL_OP_SUBTRACT, 0, 255, 0},
        {CHANNEL_OP_REPLACE, TOOL_STATE_SHIFT | TOOL_STATE_CONTROL, {0, 0, 35, 35},
         CHANNEL_OP_INTERSECT, 255, 0, 0},
        {CHANNEL_OP_ADD, TOOL_STATE_CONTROL, {0, 0, 12, 12}, -1, 255, 255, 255},
    };
    for (const auto& c : cases) {
        // The case before left its result and perhaps a switched mode behind, so both are set
        // anew. The commit itself resets the outline, which lets one tool serve the whole table.
        m_doc.GetSelection()->Clear(FALSE);
        Preselect(c.preselected.left, c.preselected.top, c.preselected.right,
                  c.preselected.bottom);
        m_view.mode = c.mode;
        m_view.switched = FALSE;
        OutlineSquare();
        Click(16, 16);
        CommitInside(c.state);
        m_doc.GetSelection()->InvalidateBounds();
        EXPECT_EQ(m_view.switched, c.expectedSwitch >= 0) << c.state;
        if (c.expectedSwitch >= 0)
            EXPECT_EQ(m_view.mode, c.expectedSwitch);
        EXPECT_EQ(Selected(30, 30), c.at30) << c.state;
        EXPECT_EQ(Selected(10, 10), c.at10) << c.state;
        EXPECT_EQ(Selected(40, 40), c.at40) << c.state;
    }
    EXPECT_EQ(m_view.deselects, 0);
}

TEST_F(ScissorsTool, ThePolygonLassosFeatherSoftensTheEdge)
{
    WriteProfileInt("poly", "feather", 3);
    // SetUp made its tool before the feather was stored, so the tool is selected again to take the
    // value up, and m_tool must follow to the new record.
    m_tool = tools_select(TOOL_TYPE_SCISSORS);
    OutlineSquare();
    Click(16, 16);
    CommitInside(0);
    EXPECT_EQ(Selected(30, 30), 255);
    // Column 14 is two pixels outside the square's left side at 16, within reach of the feather;
    // column 2 is 14 away and must stay empty.
    const int edge = Selected(14, 30);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    EXPECT_EQ(Selected(2, 30), 0);
}

TEST_F(ScissorsTool, AHaltDropsTheOutline)
{
    OutlineSquare();
    tools_control(TOOL_ACTION_HALT, &m_view);
    EXPECT_TRUE(State()->pieces.empty());
    EXPECT_EQ(State()->phase, SCISSORS_IDLE);
    EXPECT_FALSE(State()->shown);
}

} // namespace
