/*
 * Keeps the table of tool types and runs the life of the one current tool. tools_select destroys
 * the old tool and creates the next through its row, tools_init_on_view binds it to a view and an
 * image, and tools_control passes pauses, resumes and halts on to the record's control callback.
 * Rows are found by index, so a row's type must equal its position. The adjustment rows start
 * empty and have to be filled through tools_register before those types can be selected.
 */
#include "tools/tool_registry.h"

#include <iterator>

#include "tools/airbrush.h"
#include "tools/blend_tool.h"
#include "tools/bucket_tool.h"
#include "tools/clone.h"
#include "tools/convolve.h"
#include "tools/crop/crop_tool.h"
#include "tools/dodgeburn.h"
#include "tools/eraser.h"
#include "tools/heal.h"
#include "tools/measure_tool.h"
#include "tools/move_tool.h"
#include "tools/paintbrush.h"
#include "tools/path/path_tool.h"
#include "tools/pencil.h"
#include "tools/scissors/scissors_tool.h"
#include "tools/smudge.h"
#include "tools/transform/transform_tool.h"

ToolRecord* current_tool = nullptr;

namespace {

// Rows 3 to 8 share the transform core; the options' mode decides what a row makes.
template <int Type> constexpr ToolInfo transform_row()
{
    return {Type, transform_tool_create, transform_tool_destroy, transform_tool_init_entry};
}

// The adjustment tools' rows stay empty until the adjustments register them.
template <int Type> constexpr ToolInfo adjustment_row()
{
    return {Type, nullptr, nullptr, nullptr};
}

bool in_registry(int type)
{
    // The sign is tested first because a negative type would turn into a huge value in the cast.
    return type >= 0 && static_cast<std::size_t>(type) < tool_registry_count;
}

const ToolInfo* row_of(int type)
{
    // A row without a create entry counts as missing, so callers treat an unregistered adjustment
    // like an unknown type.
    if (!in_registry(type) || !tool_registry[type].create)
        return nullptr;
    return &tool_registry[type];
}

// Counts every pause but tells the tool about the first one only. Two pauses of an active tool
// call control once and leave the count at 2; the first resume just lowers it to 1, and the second
// reaches 0 and calls control again. An inactive tool is counted too, without a change of state.
void pause(ToolRecord* tool, ToolView* view)
{
    if (tool->state == TOOL_ACTIVE && tool->paused == 0) {
        tool->state = TOOL_PAUSED;
        tool->control(tool, TOOL_ACTION_PAUSE, view);
    }
    ++tool->paused;
}

// Must match an earlier pause, since the count has no lower limit. The state test keeps a tool
// that was halted while paused from becoming active again.
void resume(ToolRecord* tool, ToolView* view)
{
    --tool->paused;
    if (tool->state == TOOL_PAUSED && tool->paused == 0) {
        tool->state = TOOL_ACTIVE;
        tool->control(tool, TOOL_ACTION_RESUME, view);
    }
}

} // namespace

// Keep the rows in the order of the TOOL_TYPE_* values: row_of and tools_register index by type
// and never search.
ToolInfo tool_registry[] = {
    {TOOL_TYPE_PATH, path_tool_new, path_tool_free, path_tool_init},
    {TOOL_TYPE_SCISSORS, scissors_tool_new, scissors_tool_free, nullptr},
    {TOOL_TYPE_CROP, crop_tool_new, crop_tool_free, nullptr},
    transform_row<TOOL_TYPE_STRAIGHTEN>(),
    transform_row<TOOL_TYPE_ROTATE>(),
    transform_row<TOOL_TYPE_SCALE>(),
    transform_row<TOOL_TYPE_CONTENT_SCALE>(),
    transform_row<TOOL_TYPE_SKEW>(),
    transform_row<TOOL_TYPE_PERSPECTIVE>(),
    {TOOL_TYPE_BUCKET_FILL, bucket_tool_new, bucket_tool_free, bucket_tool_init},
    {TOOL_TYPE_BLEND, blend_tool_new, blend_tool_free, blend_tool_init},
    {TOOL_TYPE_PENCIL, pencil_new, pencil_free, pencil_init},
    {TOOL_TYPE_PAINTBRUSH, paintbrush_new, paintbrush_free, paintbrush_init},
    {TOOL_TYPE_ERASER, eraser_new, eraser_free, eraser_init},
    {TOOL_TYPE_AIRBRUSH, airbrush_new, airbrush_free, airbrush_init},
    {TOOL_TYPE_CLONE, clone_new, clone_free, clone_init},
    {TOOL_TYPE_HEAL, heal_new, heal_free, heal_init},
    {TOOL_TYPE_BLUR, blur_new, convolve_free, blur_init},
    {TOOL_TYPE_SHARPEN, sharpen_new, convolve_free, sharpen_init},
    {TOOL_TYPE_DODGE, dodge_new, dodgeburn_free, dodge_init},
    {TOOL_TYPE_BURN, burn_new, dodgeburn_free, burn_init},
    {TOOL_TYPE_SMUDGE, smudge_new, smudge_free, smudge_init},
    {TOOL_TYPE_MEASURE, measure_tool_new, measure_tool_free, nullptr},
    adjustment_row<TOOL_TYPE_COLOR_BALANCE>(),
    adjustment_row<TOOL_TYPE_BRIGHTNESS_CONTRAST>(),
    adjustment_row<TOOL_TYPE_HUE_SATURATION>(),
    adjustment_row<TOOL_TYPE_POSTERIZE>(),
    adjustment_row<TOOL_TYPE_THRESHOLD>(),
    adjustment_row<TOOL_TYPE_CURVES>(),
    adjustment_row<TOOL_TYPE_LEVELS>(),
    adjustment_row<TOOL_TYPE_HISTOGRAM>(),
    {TOOL_TYPE_MOVE, move_tool_new, move_tool_free, nullptr},
};
const std::size_t tool_registry_count = std::size(tool_registry);
static_assert(std::size(tool_registry) == 32);

// Copies the row over whatever stands there, so a later registration of the same type wins.
void tools_register(const ToolInfo& row)
{
    if (in_registry(row.type))
        tool_registry[row.type] = row;
}

ToolRecord* tools_select(int type)
{
    // Runs before the lookup, so a type that cannot be made still ends the old tool and leaves
    // none current. Selecting the type already current makes a fresh record.
    tools_destroy_current();
    if (const ToolInfo* row = row_of(type))
        current_tool = row->create();
    return current_tool;
}

void tools_destroy_current()
{
    ToolRecord* tool = current_tool;
    if (!tool)
        return;
    // Cleared first: whatever the destroy entry calls sees no half-destroyed current tool.
    current_tool = nullptr;
    // The destroy entry needs the record intact and does not free it, hence the delete afterwards.
    if (const ToolInfo* row = row_of(tool->type))
        row->destroy(tool);
    delete tool;
}

void tools_init_on_view(int type, ToolView* view, CDibImage* image)
{
    const ToolInfo* row = row_of(type);
    if (!row || !row->init)
        return;
    // The image goes to whichever tool is current after init returns; `type` is not compared with
    // that tool's own type.
    row->init(view);
    if (current_tool)
        current_tool->image = image;
}

int tools_control(int action, ToolView* view)
{
    ToolRecord* tool = current_tool;
    if (!tool)
        return 0;
    // The tool's view is null until a press stores one, so before that a real view gets 1 back and
    // no callback runs.
    if (view != tool->view) {
        if (action == TOOL_ACTION_HALT)
            tool->state = TOOL_INACTIVE;
        return 1;
    }
    switch (action) {
    case TOOL_ACTION_PAUSE:
        pause(tool, view);
        break;
    case TOOL_ACTION_RESUME:
        resume(tool, view);
        break;
    case TOOL_ACTION_HALT:
        // Set before the callback, which therefore sees an inactive tool. The pause count stays as
        // it is, so resumes still due can bring it back to 0.
        tool->state = TOOL_INACTIVE;
        tool->control(tool, TOOL_ACTION_HALT, view);
        break;
    case TOOL_ACTION_DESTROY:
        // Frees the record `tool` points to; nothing may use it after this.
        tools_destroy_current();
        break;
    default:
        break;
    }
    return 1;
}
