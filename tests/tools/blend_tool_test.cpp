/*
 * Drives the gradient tool as a view would, with press, motion and release events, and checks the
 * line it shows, the pixels it fills and the undo step it leaves. Two plain tests cover the
 * snapping of the line and the mapping from option page types to shapes. Settings reach the tool
 * through the profile and are read when it is initialised on a view, so they must be written
 * before that call. Options, opacity and the current gradient are globals, which the fixture frees
 * or resets.
 */
#include "tools/blend_tool.h"

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "tests/settings_test_support.h"
#include "tests/tools/fake_tool_view.h"
#include "tests/tools/white_layer_test.h"
#include "tools/blend_fill.h"
#include "tools/gradients.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"

namespace {

// The end point turns around the start to the nearest multiple of 15 degrees: (10, 100) lies at
// 84.3 degrees and goes to 90. Results are cut to whole pixels, so (100, 100), already at 45
// degrees, still comes back as (99, 99).
TEST(BlendSnap, CtrlTurnsTheLineToMultiplesOf15Degrees)
{
    const struct {
        int dx, dy, snappedX, snappedY;
    } cases[] = {
        {10, 100, 0, 100},   {100, 100, 99, 99},  {-10, -100, 0, -100},
        {100, -100, 99, -99}, {100, 0, 100, 0},    {100, 27, 99, 26},
    };
    for (const auto& c : cases) {
        int x = 50 + c.dx, y = 60 + c.dy;
        blend_snap_line(50, 60, &x, &y);
        EXPECT_EQ(x - 50, c.snappedX) << c.dx << ", " << c.dy;
        EXPECT_EQ(y - 60, c.snappedY) << c.dx << ", " << c.dy;
    }
}

TEST(BlendOptionsPage, GradientTypesGiveShapes)
{
    // The index is the page type. Shape 5 has no type of its own, so types 5 and 6 give shapes 6
    // and 7.
    const int shapes[] = {0, 1, 2, 3, 4, 6, 7};
    for (int type = 0; type < 7; ++type)
        EXPECT_EQ(blend_shape_of_page_type(type, 9), shapes[type]) << type;
    // A type outside 0 to 6 returns the second argument, the shape to keep.
    EXPECT_EQ(blend_shape_of_page_type(7, 9), 9);
    EXPECT_EQ(blend_shape_of_page_type(-1, 5), 5);
}

// A white 40 x 30 layer, black to white as the colours, the gradient tool current.
class BlendTool : public WhiteLayerTest {
protected:
    BlendTool() : WhiteLayerTest(40, 30) {}
    void TearDown() override
    {
        // The tool goes first, while the options, the view and the document it works with still
        // exist.
        tools_destroy_current();
        blend_options_free();
        current_gradient_index = 0;
        WhiteLayerTest::TearDown();
    }

    ToolRecord* Select()
    {
        ToolRecord* tool = tools_select(TOOL_TYPE_BLEND);
        tools_init_on_view(TOOL_TYPE_BLEND, &m_view, m_image);
        return tool;
    }
    // The fake view maps image points at 200 % plus (3, 1).
    static ToolMouseEvent At(int x, int y, int state = 0)
    {
        ToolMouseEvent event;
        event.x = x * 2 + 3;
        event.y = y * 2 + 1;
        event.state = state;
        return event;
    }
    const ViewOverlay* Overlay(ToolRecord* tool) const
    {
        // The cast holds for the gradient tool alone, so pass the record that Select returned.
        return static_cast<BlendToolData*>(tool->private_data)->core->dc.get();
    }

    FakeView m_view{&m_doc};
};

TEST_F(BlendTool, OptionsComeFromTheSettings)
{
    WriteProfileInt("blend", "gradient type", 5);
    WriteProfileInt("blend", "opacity", 50);
    WriteProfileInt("blend", "offset", 30);
    WriteProfileInt("blend", "reverse", 1);
    WriteProfileInt("blend", "supersampling", 1);
    // A second opacity under another key, so that the checks below can tell which of the two was
    // used.
    WriteProfileInt("qpaint", "opacity", 40);
    current_gradient_index = 48;
    Select();
    ASSERT_NE(blend_options, nullptr);
    EXPECT_EQ(blend_options->shape, BLEND_SHAPE_SHAPEBURST_ANGULAR);
    EXPECT_EQ(blend_options->blend_mode, BLEND_CUSTOM);
    EXPECT_EQ(blend_options->offset, 30.0);
    EXPECT_EQ(blend_options->reverse, 1);
    EXPECT_EQ(blend_options->supersample, 1);
    EXPECT_EQ(blend_options->max_depth, 3);
    EXPECT_EQ(blend_options->threshold, 0.2);
    // The shared opacity while quick paint is on, the tool's own otherwise.
    EXPECT_EQ(blend_opacity, 40);
    // The switch takes effect at the next initialisation, not at once. It is set back to 1 right
    // after, since it is a global.
    quick_paint_options = 0;
    tools_init_on_view(TOOL_TYPE_BLEND, &m_view, m_image);
    quick_paint_options = 1;
    EXPECT_EQ(blend_opacity, 50);

    current_gradient_index = 2;
    // 42 is no valid type, so the shape from the earlier initialisation stays.
    WriteProfileInt("blend", "gradient type", 42);
    tools_init_on_view(TOOL_TYPE_BLEND, &m_view, m_image);
    EXPECT_EQ(blend_options->blend_mode, BLEND_FG_TRANSPARENT);
    EXPECT_EQ(blend_options->shape, BLEND_SHAPE_SHAPEBURST_ANGULAR);
}

TEST_F(BlendTool, AClickRecordsNothingAndADragIsOneUndoableStep)
{
    ToolRecord* tool = Select();
    ASSERT_NE(tool, nullptr);
    ToolMouseEvent press = At(0, 5);
    tool->button_press(tool, &press, &m_view);
    EXPECT_EQ(tool->state, TOOL_ACTIVE);
    // Press and release at the same point give a line without length, which must not fill or
    // record a step.
    tool->button_release(tool, &press, &m_view);
    EXPECT_EQ(tool->state, TOOL_INACTIVE);
    EXPECT_FALSE(m_doc.CanUndo());
    EXPECT_EQ(Red(0, 5), 255);

    ToolMouseEvent end = At(39, 5);
    tool->button_press(tool, &press, &m_view);
    EXPECT_EQ(m_view.captures, 1);
    tool->motion(tool, &end, &m_view);
    // The line shows while dragging, in client coordinates.
    ASSERT_EQ(Overlay(tool)->Shapes().size(), 1u);
    const OverlayShape& line = Overlay(tool)->Shapes()[0];
    EXPECT_EQ(line.points[0].x, 3);
    // Image x 39 maps to 39 x 2 + 3 = 81 in the view.
    EXPECT_EQ(line.points[1].x, 81);
    tool->button_release(tool, &end, &m_view);
    EXPECT_EQ(m_view.captures, 0);
    EXPECT_TRUE(Overlay(tool)->IsEmpty());

    EXPECT_EQ(Red(0, 20), 0);
    EXPECT_EQ(Red(39, 0), 255);
    // 20 / 39 x 255 is 130.8, cut to 130.
    EXPECT_EQ(Red(20, 29), static_cast<int>(20.0 / 39 * 255));
    ASSERT_EQ(m_doc.GetUndoArray().size(), 1u);
    EXPECT_EQ(m_doc.GetUndoName(), "Gradient");
    m_doc.UndoLast(FALSE, TRUE, nullptr);
    EXPECT_EQ(Red(0, 20), 255);
}

TEST_F(BlendTool, CtrlDragSnapsAndAViewWithoutDocumentStartsNothing)
{
    ToolRecord* tool = Select();
    ToolMouseEvent press = At(10, 0), move = At(11, 10, TOOL_STATE_CONTROL);
    tool->button_press(tool, &press, &m_view);
    tool->motion(tool, &move, &m_view);
    const auto* data = static_cast<BlendToolData*>(tool->private_data);
    // The raw offset from the press is (1, 10), again 84.3 degrees. It snaps to vertical, which
    // brings x back to 10.
    EXPECT_EQ(data->end_x, 10);
    EXPECT_EQ(data->end_y, 10);
    tool->button_release(tool, &move, &m_view);
    // A vertical black-to-white ramp.
    EXPECT_EQ(Red(30, 0), 0);
    EXPECT_EQ(Red(0, 10), 255);

    FakeView empty{nullptr};
    // Without a document the press must neither activate the tool nor capture the mouse.
    tool->button_press(tool, &press, &empty);
    EXPECT_EQ(tool->state, TOOL_INACTIVE);
    EXPECT_EQ(empty.captures, 0);
}

} // namespace
