// The whole tool registry as the program has it: the tools' rows and the adjustment tools'
// rows that the adjustments register (adjust/adjust_level_registration.h).

#include <gtest/gtest.h>

#include "tools/tool_record.h"
#include "tools/tool_registry.h"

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
