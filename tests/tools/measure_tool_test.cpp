/*
 * Drives the measure tool with simulated mouse events and checks the length and angle texts it
 * reports. Events go in through the tool's press, motion and release callbacks, and the texts come
 * back through an options page owned by the fake view. Points persist between drags, so a later
 * drag can add an arm to the measurement or move one of its points.
 */
#include "tools/measure_tool.h"

#include <gtest/gtest.h>

#include "base/settings/profile.h"
#include "canvas/DrawCore.h"
#include "canvas/ViewOverlay.h"
#include "tests/tools/fake_tool_view.h"
#include "tests/tools/white_layer_test.h"
#include "tools/tool_registry.h"

namespace {

// Is both a message target, so the view can return its address as an HWND, and a
// MeasureResultsPage, through which the tool delivers its texts.
class ResultsPage : public MessageTarget, public MeasureResultsPage {
public:
    LRESULT WindowProc(UINT, WPARAM, LPARAM) override { return 0; }
    void ShowMeasureTexts(ToolRecord* t, const std::string& d, const std::string& a) override
    {
        tool = t;
        distance = d;
        angle = a;
    }
    void ForgetMeasureTool() override { tool = nullptr; }
    ToolRecord* tool = nullptr;
    std::string distance, angle;
};

class PageView : public FakeView {
public:
    using FakeView::FakeView;
    HWND ActiveOptionsPage() override { return &page; }
    ResultsPage page;
};

TEST(MeasureAngle, DirectionsWithYPointingDown)
{
    // Straight up is 90 degrees because y grows downwards. Straight down gives -90 while (1, 1)
    // gives 315, so a caller has to cope with both forms; a zero vector gives 0.
    const struct {
        int dx, dy;
        double degrees;
    } cases[] = {{1, 0, 0},    {0, -1, 90},  {-1, 0, 180},  {0, 1, -90},
                 {1, 1, 315},  {1, -1, 45},  {-1, -1, 135}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(measure_get_angle(c.dx, c.dy, 1, 1), c.degrees, 1e-9) << c.dx << ", " << c.dy;
}

// A 100 x 80 layer; the fake view shows canvas point (x, y) at client (2x + 3, 2y + 1).
class MeasureTool : public WhiteLayerTest {
protected:
    MeasureTool() : WhiteLayerTest(100, 80) {}
    void SetUp() override
    {
        WhiteLayerTest::SetUp();
        measure_options_reload();
        m_tool = tools_select(TOOL_TYPE_MEASURE);
    }
    void TearDown() override
    {
        // The tool goes first, while the view and its page still exist, because destroying it
        // makes the page forget it.
        tools_destroy_current();
        WhiteLayerTest::TearDown();
    }
    void Drag(int x1, int y1, int x2, int y2, int state = 0)
    {
        // One event object serves all three calls, so the modifier state given for the press also
        // holds for the motion and the release.
        ToolMouseEvent e;
        e.x = x1 * 2 + 3, e.y = y1 * 2 + 1, e.state = state;
        m_tool->button_press(m_tool, &e, &m_view);
        e.x = x2 * 2 + 3, e.y = y2 * 2 + 1;
        m_tool->motion(m_tool, &e, &m_view);
        m_tool->button_release(m_tool, &e, &m_view);
    }
    MeasureToolData* Data() { return static_cast<MeasureToolData*>(m_tool->private_data); }

    PageView m_view{&m_doc};
    ToolRecord* m_tool = nullptr;
};

TEST_F(MeasureTool, ALineShowsItsLengthAndAngle)
{
    Drag(0, 0, 30, 40);
    EXPECT_EQ(m_view.page.distance, "50.0 pixels");
    EXPECT_EQ(m_view.page.angle, "53.13 degrees");
    EXPECT_FALSE(Data()->core->dc->IsEmpty());
    // A press away from the points starts anew; straight down is a right angle.
    Drag(60, 10, 60, 50);
    EXPECT_EQ(m_view.page.distance, "40.0 pixels");
    EXPECT_EQ(m_view.page.angle, "90.00 degrees");
    EXPECT_DOUBLE_EQ(Data()->angle1, -90);
}

TEST_F(MeasureTool, ShiftDragFromAnEndMakesAProtractor)
{
    Drag(10, 10, 50, 10);
    // Shift on the end point: it becomes the vertex and a new arm follows the pointer.
    Drag(50, 10, 50, 50, TOOL_STATE_SHIFT);
    ASSERT_EQ(Data()->points, 3);
    EXPECT_EQ(Data()->x[0], 50);
    EXPECT_EQ(Data()->y[0], 10);
    EXPECT_EQ(m_view.page.angle, "90.00 degrees");
    // The distance is between the two arm ends.
    EXPECT_EQ(m_view.page.distance, "56.6 pixels");
    // Dragging the vertex moves it.
    Drag(50, 10, 20, 40);
    // From the vertex (20, 40) the arms run to (10, 10) and (50, 50), that is (-10, -30) and (30,
    // 10). Their cosine is -600 / 1000, which gives 126.87 degrees.
    EXPECT_EQ(Data()->x[0], 20);
    EXPECT_EQ(Data()->y[0], 40);
    EXPECT_EQ(m_view.page.angle, "126.87 degrees");
}

TEST_F(MeasureTool, CentimetresAtTheScreenResolutionAndAUnitChange)
{
    Drag(0, 0, 96, 0);
    EXPECT_EQ(m_view.page.distance, "96.0 pixels");
    WriteProfileInt("measure", "unit", 2);
    // Rewrites the texts from the points already held, without a new drag: at 96 pixels to the
    // inch the line is 1 inch or 2.54 cm.
    measure_unit_changed(m_tool);
    EXPECT_EQ(measure_distance_text, "2.54 cm");
    EXPECT_EQ(measure_angle_text, "0.00 degrees");
    WriteProfileInt("measure", "unit", 1);
    measure_unit_changed(m_tool);
    EXPECT_EQ(measure_distance_text, "1.00 inches");
    measure_options_reload();
}

TEST_F(MeasureTool, HaltTakesTheMarksOff)
{
    Drag(0, 0, 30, 40);
    tools_control(TOOL_ACTION_HALT, &m_view);
    EXPECT_TRUE(Data()->core->dc->IsEmpty());
    EXPECT_EQ(m_tool->state, TOOL_INACTIVE);
    // Halting erases the marks but leaves the page tied to the tool; the pointer is cleared when
    // the tool is destroyed.
    EXPECT_EQ(m_view.page.tool, m_tool);
    tools_destroy_current();
    EXPECT_EQ(m_view.page.tool, nullptr);
}

} // namespace
