/*
 * Runs one posterize session at a time on a single global state. Starting a session builds the
 * lookup table, the image map and then the dialog; level changes are only stored until a preview
 * or the commit rebuilds the table and applies it. Commit and cancel finish the map but leave the
 * state alive, and the dialog's destruction frees it, so a dialog calls one of them before it
 * goes.
 */
#include "adjust/posterize.h"


#include "adjust/adjustment_dialog.h"
#include "adjust/image_map.h"
#include "adjust/lut_builders.h"
#include "image/DibImage.h"
#include "pixel/lut.h"
#include "platform/status.h"
#include "res/adjust_strings.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

PosterizeDialogMaker g_posterizeDialogMaker = nullptr;
PosterizeState* g_posterizeTool = nullptr;

namespace {

void release_current_tool()
{
    if (current_tool) {
        current_tool->view = nullptr;
        current_tool->image = nullptr;
    }
}

// The table for the current levels, applied through the map.
void apply_levels(PosterizeState* state)
{
    if (!state->image_map)
        return;
    // One table channel per colour byte, plus one for alpha: 3 bytes a pixel with alpha give 4.
    const int count = state->image->GetBytesPerPixel() + (state->image->HasAlpha() ? 1 : 0);
    lut_setup_posterize(state->lut, state->levels, count);
    image_map_apply(state->image_map, lut_apply_region_callback, state->lut);
}

} // namespace

ToolRecord* posterize_tool_new()
{
    ToolRecord* tool = tool_new(TOOL_TYPE_POSTERIZE);
    tool->flag = 1;
    tool->keep = 0;
    tool->control = posterize_tool_control;
    return tool;
}

void posterize_tool_destroy(ToolRecord*)
{
    // Another tool or a halt ends the dialog as its Cancel does: no dialog stays open over a
    // map that is gone.
    if (g_posterizeTool && g_posterizeTool->dialog)
        g_posterizeTool->dialog->CancelDialog();
}

void posterize_tool_control(ToolRecord* tool, int action, ToolView*)
{
    if (action == TOOL_ACTION_HALT)
        posterize_tool_destroy(tool);
}

void posterize_tool_init(ToolView* view)
{
    // A running session wins: a second start is ignored, so its map and table are not lost.
    if (g_posterizeTool || !view || !view->GetActiveImage())
        return;
    auto* state = new PosterizeState;
    g_posterizeTool = state;
    state->lut = lut_new();
    state->view = view;
    state->image = view->GetActiveImage();
    state->image_map =
        image_map_new(view, view->GetImageDoc(), state->image, IDS_UNDO_POSTERIZE);
    // The maker runs last because it receives the state, which by now has its table, image and
    // map.
    if (g_posterizeDialogMaker)
        state->dialog = g_posterizeDialogMaker(state);
}

void posterize_tool_dialog_destroyed(PosterizeState* state)
{
    if (!state)
        return;
    if (g_posterizeTool == state)
        g_posterizeTool = nullptr;
    // Copied out first, since the state is deleted before the tool's end needs the view.
    ToolView* view = state->view;
    image_map_free(state->image_map);
    lut_free(state->lut);
    delete state;
    adjustment_tool_end(view);
}

void posterize_set_levels(int levels)
{
    if (g_posterizeTool)
        g_posterizeTool->levels = levels;
}

void posterize_preview()
{
    if (!g_posterizeTool)
        return;
    BeginWaitCursor();
    apply_levels(g_posterizeTool);
    EndWaitCursor();
}

void posterize_commit()
{
    PosterizeState* state = g_posterizeTool;
    if (!state)
        return;
    // Applied afresh, because the levels may have changed since the last preview or none may have
    // run.
    apply_levels(state);
    image_map_commit(state->image_map);
    state->image_map = nullptr;
    release_current_tool();
}

void posterize_cancel()
{
    PosterizeState* state = g_posterizeTool;
    if (!state)
        return;
    image_map_abort(state->image_map);
    state->image_map = nullptr;
    release_current_tool();
}
