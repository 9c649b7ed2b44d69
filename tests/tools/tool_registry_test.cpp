/*
 * Tests the tool registry: the table of rows that make and free tools, the one current tool, and
 * the control actions sent to it. A tool's state, its pause count and the view it is bound to
 * decide whether an action reaches its control callback, so the fixture swaps in a callback that
 * records what arrives. The table and the current tool are global, so tests put back what they
 * change.
 */
#include "tools/tool_registry.h"

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/tools/fake_tool_view.h"

namespace {

std::vector<int> g_controls; // actions that reached the tool's control callback

void record_control(ToolRecord*, int action, ToolView*)
{
    g_controls.push_back(action);
}

// A plain current tool bound to a view, its control callback recorded.
class Registry : public ::testing::Test {
protected:
    // The callback and the view are set on the record directly, without tools_init_on_view, so the
    // tool starts bound but inactive, and g_controls holds only what the test itself sends.
    void SetUp() override
    {
        g_controls.clear();
        ToolRecord* tool = tools_select(TOOL_TYPE_MEASURE);
        ASSERT_NE(tool, nullptr);
        tool->control = record_control;
        tool->view = &m_view;
    }
    void TearDown() override { tools_destroy_current(); }

    CImageDoc m_doc;
    FakeView m_view{&m_doc};
    FakeView m_otherView{&m_doc};
};

} // namespace

namespace {

int g_freed = 0; // tools the registered row below has freed

ToolRecord* registered_curves_new()
{
    return tool_new(TOOL_TYPE_CURVES);
}

void registered_curves_free(ToolRecord*)
{
    ++g_freed;
}

} // namespace

TEST(ToolRegistryTable, AnAdjustmentRowMakesNoToolUntilItIsRegistered)
{
    // This binary registers the tool level only: the adjustments' rows stay empty.
    for (int type = TOOL_TYPE_COLOR_BALANCE; type <= TOOL_TYPE_HISTOGRAM; ++type) {
        SCOPED_TRACE(type);
        EXPECT_EQ(tool_registry[type].type, type);
        EXPECT_EQ(tools_select(type), nullptr);
        EXPECT_EQ(current_tool, nullptr);
    }

    // The row is kept so that it can be put back below; the table is shared by the whole binary.
    const ToolInfo empty = tool_registry[TOOL_TYPE_CURVES];
    tools_register({TOOL_TYPE_CURVES, registered_curves_new, registered_curves_free, nullptr});
    ToolRecord* tool = tools_select(TOOL_TYPE_CURVES);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->type, TOOL_TYPE_CURVES);
    // Reset just before the destroy, so that the count covers this one tool.
    g_freed = 0;
    tools_destroy_current();
    EXPECT_EQ(g_freed, 1);
    tools_register(empty);
    EXPECT_EQ(tools_select(TOOL_TYPE_CURVES), nullptr);

    // A row of a type outside the registry is refused.
    tools_register({32, registered_curves_new, registered_curves_free, nullptr});
    EXPECT_EQ(tools_select(32), nullptr);
}

TEST(ToolRegistryTable, DestroyingWithoutACurrentToolDoesNothing)
{
    tools_destroy_current();
    tools_destroy_current();
    EXPECT_EQ(current_tool, nullptr);
    EXPECT_EQ(tools_control(TOOL_ACTION_HALT, nullptr), 0);
}

// An inactive tool does not even count its pauses. If it did, the count would outlast the idle
// time and the tool could start its next use already paused.
TEST_F(Registry, PausesOfAnInactiveToolNeverReachIt)
{
    for (int action :
         {TOOL_ACTION_PAUSE, TOOL_ACTION_PAUSE, TOOL_ACTION_RESUME, TOOL_ACTION_RESUME})
        tools_control(action, &m_view);
    EXPECT_TRUE(g_controls.empty());
    EXPECT_EQ(current_tool->paused, 0);
    EXPECT_EQ(current_tool->state, TOOL_INACTIVE);
}

// Pauses nest: two raise the count to 2 and the first resume lowers it to 1, so the tool stays
// paused. Only the steps from 0 to 1 and from 1 to 0 are passed on.
TEST_F(Registry, OnlyTheOutermostPauseAndItsResumeReachAnActiveTool)
{
    current_tool->state = TOOL_ACTIVE;
    tools_control(TOOL_ACTION_PAUSE, &m_view);
    tools_control(TOOL_ACTION_PAUSE, &m_view);
    EXPECT_EQ(current_tool->state, TOOL_PAUSED);
    EXPECT_EQ(current_tool->paused, 2);
    tools_control(TOOL_ACTION_RESUME, &m_view);
    EXPECT_EQ(current_tool->state, TOOL_PAUSED);
    tools_control(TOOL_ACTION_RESUME, &m_view);
    EXPECT_EQ(current_tool->state, TOOL_ACTIVE);
    EXPECT_EQ(current_tool->paused, 0);
    EXPECT_EQ(g_controls, (std::vector<int>{TOOL_ACTION_PAUSE, TOOL_ACTION_RESUME}));
}

TEST_F(Registry, HaltFromAnotherViewStopsTheToolWithoutCallingIt)
{
    current_tool->state = TOOL_ACTIVE;
    tools_control(TOOL_ACTION_PAUSE, &m_otherView); // not the tool's view: ignored
    EXPECT_EQ(current_tool->paused, 0);
    // A halt, unlike a pause, takes effect from a foreign view too, but only on the state: the
    // callback stays uncalled.
    tools_control(TOOL_ACTION_HALT, &m_otherView);
    EXPECT_EQ(current_tool->state, TOOL_INACTIVE);
    EXPECT_TRUE(g_controls.empty());

    current_tool->state = TOOL_ACTIVE;
    tools_control(TOOL_ACTION_HALT, &m_view);
    EXPECT_EQ(current_tool->state, TOOL_INACTIVE);
    EXPECT_EQ(g_controls, std::vector<int>{TOOL_ACTION_HALT});

    tools_control(TOOL_ACTION_DESTROY, &m_view);
    EXPECT_EQ(current_tool, nullptr);
}

TEST_F(Registry, BindingToAViewSetsTheImageOnlyForRowsWithAnInitEntry)
{
    CDibImage image;
    tools_init_on_view(TOOL_TYPE_MEASURE, &m_view, &image); // no init entry
    EXPECT_EQ(current_tool->image, nullptr);
    ASSERT_NE(tool_registry[TOOL_TYPE_PAINTBRUSH].init, nullptr);
    // The row of the type passed in decides, not the current tool, which is still the measure tool
    // here.
    tools_init_on_view(TOOL_TYPE_PAINTBRUSH, &m_view, &image);
    EXPECT_EQ(current_tool->image, &image);
}
