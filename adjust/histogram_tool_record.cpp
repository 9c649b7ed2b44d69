// The histogram tool in the tool registry: showing and hiding its dialog.

#include "adjust/histogram_tool.h"

#include "adjust/adjustment_dialog.h"
#include "tools/tool_record.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

HistogramDialogMaker g_histogramDialogMaker = nullptr;

ToolRecord* histogram_tool_new()
{
    ToolRecord* tool = tool_new(TOOL_TYPE_HISTOGRAM);
    tool->flag = 1;
    tool->keep = 0;
    tool->control = histogram_tool_control;
    return tool;
}

void histogram_tool_destroy(ToolRecord*)
{
    // Only the dialog is hidden; the state stays for the next start.
    if (g_histogramTool)
        histogram_tool_hide(g_histogramTool);
}

void histogram_tool_control(ToolRecord*, int action, ToolView*)
{
    if (action == TOOL_ACTION_HALT && g_histogramTool)
        histogram_tool_hide(g_histogramTool);
}

void histogram_tool_init(ToolView* view)
{
    if (!g_histogramTool) {
        // The state is made once and reused by later starts. Without a maker the dialog stays null
        // and the tool still computes its statistics.
        g_histogramTool = histogram_tool_state_new();
        if (g_histogramDialogMaker)
            g_histogramTool->dialog = g_histogramDialogMaker(g_histogramTool);
    }
    // A refresh for another document's view while the dialog is shown keeps the user's view.
    if (!g_histogramTool->view)
        g_histogramTool->view = view;
    // The view must not be null here. The image is set before ShowDialog, which takes its controls
    // from the state.
    histogram_tool_show_image(g_histogramTool, view->GetActiveImage());
    if (g_histogramTool->dialog)
        g_histogramTool->dialog->ShowDialog();
}

void histogram_tool_hide(HistogramToolState* state)
{
    if (state->dialog)
        state->dialog->HideDialog();
    state->view = nullptr;
    // The tool record must not keep pointing to a view or image that may close while the dialog is
    // hidden.
    if (current_tool) {
        current_tool->view = nullptr;
        current_tool->image = nullptr;
    }
}

void histogram_tool_close(HistogramToolState* state)
{
    // Read before hiding, because histogram_tool_hide sets state->view to null.
    ToolView* view = state->view;
    histogram_tool_hide(state);
    adjustment_tool_end(view);
}

void histogram_tool_forget_view(ToolView* view)
{
    // Closing some other view leaves the remembered one in place.
    if (g_histogramTool && g_histogramTool->view == view)
        g_histogramTool->view = nullptr;
}
