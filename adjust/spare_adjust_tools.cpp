/*
 * Serves three adjustment tools with one set of helpers; the public entries only supply their tool
 * type. Each type has a row that owns a dialog, made at the first binding and restarted at later
 * ones. Halting or destroying a tool cancels the dialog's adjustment but keeps the dialog for
 * reuse.
 */
#include "adjust/spare_adjust_tools.h"

#include <memory>

#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

namespace {
struct SpareRow {
    SpareAdjustDialogMaker maker = nullptr;
    std::unique_ptr<SpareAdjustDialog> dialog;
};

SpareRow* row_of(int type)
{
    static SpareRow rows[3];
    // The index is the distance from the colour balance type, so the three types must stay
    // consecutive, with hue-saturation last.
    if (type < TOOL_TYPE_COLOR_BALANCE || type > TOOL_TYPE_HUE_SATURATION)
        return nullptr;
    return &rows[type - TOOL_TYPE_COLOR_BALANCE];
}

// The dialog outlives its adjustments, so its Cancel can be called when none is open and must cope
// with that.
void cancel(int type)
{
    if (SpareAdjustDialog* dialog = SpareAdjustDialogOf(type))
        dialog->Cancel();
}

void control(int type, int action)
{
    if (action == TOOL_ACTION_HALT)
        cancel(type);
}

ToolRecord* make_tool(int type, ToolControlCallback control)
{
    ToolRecord* tool = tool_new(type);
    tool->flag = 1;
    tool->keep = 0;
    tool->control = control;
    return tool;
}

// The type must be one of the three, as the row is used without a null test.
void bind(int type, ToolView* view)
{
    SpareRow* row = row_of(type);
    if (!view)
        return;
    // The adjustment works on this view's image: a halt from it cancels the adjustment.
    if (current_tool && current_tool->type == type)
        current_tool->view = view;
    // A kept dialog has to be begun again, while a new one comes from its maker already begun.
    // With neither dialog nor maker, no adjustment starts.
    if (row->dialog)
        row->dialog->Begin(view, view->GetActiveImage());
    else if (row->maker)
        row->dialog.reset(row->maker(view, view->GetActiveImage()));
}
} // namespace

void SetSpareAdjustDialogMaker(int toolType, SpareAdjustDialogMaker maker)
{
    // The old dialog is deleted at once, without a Cancel call, so the next binding uses the new
    // maker.
    if (SpareRow* row = row_of(toolType)) {
        row->dialog.reset();
        row->maker = maker;
    }
}

SpareAdjustDialog* SpareAdjustDialogOf(int toolType)
{
    // Null means either an unknown type or a dialog not made yet.
    const SpareRow* row = row_of(toolType);
    return row ? row->dialog.get() : nullptr;
}

ToolRecord* color_balance_tool_new()
{
    return make_tool(TOOL_TYPE_COLOR_BALANCE, color_balance_tool_control);
}
void color_balance_tool_destroy(ToolRecord*)
{
    cancel(TOOL_TYPE_COLOR_BALANCE);
}
void color_balance_tool_control(ToolRecord*, int action, ToolView*)
{
    control(TOOL_TYPE_COLOR_BALANCE, action);
}
void color_balance_tool_init(ToolView* view)
{
    bind(TOOL_TYPE_COLOR_BALANCE, view);
}

ToolRecord* brightness_contrast_tool_new()
{
    return make_tool(TOOL_TYPE_BRIGHTNESS_CONTRAST, brightness_contrast_tool_control);
}
void brightness_contrast_tool_destroy(ToolRecord*)
{
    // Takes the same path as a halt; the tool record itself is not freed here.
    cancel(TOOL_TYPE_BRIGHTNESS_CONTRAST);
}
void brightness_contrast_tool_control(ToolRecord*, int action, ToolView*)
{
    control(TOOL_TYPE_BRIGHTNESS_CONTRAST, action);
}
void brightness_contrast_tool_init(ToolView* view)
{
    bind(TOOL_TYPE_BRIGHTNESS_CONTRAST, view);
}

ToolRecord* hue_saturation_tool_new()
{
    return make_tool(TOOL_TYPE_HUE_SATURATION, hue_saturation_tool_control);
}
void hue_saturation_tool_destroy(ToolRecord*)
{
    cancel(TOOL_TYPE_HUE_SATURATION);
}
// The record and view play no part: a halt reaches the type's one dialog whichever view it comes
// from.
void hue_saturation_tool_control(ToolRecord*, int action, ToolView*)
{
    control(TOOL_TYPE_HUE_SATURATION, action);
}
void hue_saturation_tool_init(ToolView* view)
{
    bind(TOOL_TYPE_HUE_SATURATION, view);
}
