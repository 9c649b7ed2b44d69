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

TEST(ToolRegistryTable, EveryRowMakesAToolOfItsOwnTypeThatReplacesTheLast)
{
    ASSERT_EQ(tool_registry_count, 32u);
    int lastSerial = -1;
    for (std::size_t i = 0; i < tool_registry_count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tool_registry[i].type, static_cast<int>(i));
        ToolRecord* tool = tools_select(static_cast<int>(i));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(current_tool, tool);
        // The transform rows make the mode the settings name: rotate by default.
        const bool transform = i >= TOOL_TYPE_STRAIGHTEN && i <= TOOL_TYPE_PERSPECTIVE;
        // Blur and sharpen share one record type, dodge and burn another.
        const int made = transform                ? TOOL_TYPE_ROTATE
                         : i == TOOL_TYPE_SHARPEN ? TOOL_TYPE_BLUR
                         : i == TOOL_TYPE_BURN    ? TOOL_TYPE_DODGE
                                                  : static_cast<int>(i);
        EXPECT_EQ(tool->type, made);
        EXPECT_GT(tool->serial, lastSerial);
        lastSerial = tool->serial;
        EXPECT_EQ(tool->state, TOOL_INACTIVE);
        // The move tool snaps its drags by itself; the intelligent lasso snaps to edges.
        EXPECT_EQ(tool->snap_to_guides, i == TOOL_TYPE_MOVE || i == TOOL_TYPE_SCISSORS ? 0 : 1);
        // The adjustment tools (rows 23 to 30 but curves), transform, path and crop tools lower
        // the keep byte for themselves.
        const bool lowersKeep = i == TOOL_TYPE_HISTOGRAM || i == TOOL_TYPE_LEVELS ||
                                i == TOOL_TYPE_THRESHOLD || i == TOOL_TYPE_POSTERIZE ||
                                (i >= TOOL_TYPE_COLOR_BALANCE && i <= TOOL_TYPE_HUE_SATURATION) ||
                                i == TOOL_TYPE_PATH || i == TOOL_TYPE_CROP || transform;
        EXPECT_EQ(tool->keep, lowersKeep ? 0 : 1);
    }
    tools_destroy_current();
    EXPECT_EQ(current_tool, nullptr);
    EXPECT_EQ(tools_select(32), nullptr);
    EXPECT_EQ(tools_select(-1), nullptr);
}

TEST(ToolRegistryTable, DestroyingWithoutACurrentToolDoesNothing)
{
    tools_destroy_current();
    tools_destroy_current();
    EXPECT_EQ(current_tool, nullptr);
    EXPECT_EQ(tools_control(TOOL_ACTION_HALT, nullptr), 0);
}

TEST_F(Registry, PausesOfAnInactiveToolNeverReachIt)
{
    for (int action :
         {TOOL_ACTION_PAUSE, TOOL_ACTION_PAUSE, TOOL_ACTION_RESUME, TOOL_ACTION_RESUME})
        tools_control(action, &m_view);
    EXPECT_TRUE(g_controls.empty());
    EXPECT_EQ(current_tool->paused, 0);
    EXPECT_EQ(current_tool->state, TOOL_INACTIVE);
}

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
    tools_init_on_view(TOOL_TYPE_PAINTBRUSH, &m_view, &image);
    EXPECT_EQ(current_tool->image, &image);
}
