#pragma once
// What an adjustment's own dialog does for the adjustment when it ends: the headless states
// of the adjustment panel have none.

#include "adjust/image_map.h"
#include "tools/tool_registry.h"
#include "tools/tool_view.h"

class AdjustmentDialog {
public:
    virtual ~AdjustmentDialog() = default;
    // Commit and cancel hide the dialog; it is never destroyed by them.
    virtual void Hide() = 0;
    // Every value back to 0, controls included.
    virtual void ResetValues() = 0;
};

// The dialog's values back to 0 once the adjustment of `state` (one that holds its dialog,
// or null, as `dialog`) has ended.
template <class State> void adjustment_reset_dialog(State* state)
{
    if (state->dialog)
        state->dialog->ResetValues();
}

// The cancel of an adjustment whose state holds `dialog`, `preview` and `image_map`: the
// dialog hidden, the preview off, the image restored, then the dialog's values reset.
template <class State> void adjustment_cancel(State* state)
{
    if (!state)
        return;
    if (state->dialog)
        state->dialog->Hide();
    state->preview = 0;
    image_map_abort(state->image_map);
    state->image_map = nullptr;
    adjustment_reset_dialog(state);
}

// The dialog of an adjustment tool has gone: while that tool is still the current one (no
// other tool replaced it), it goes too and `view` gives the user back the tool chosen before.
inline void adjustment_tool_end(ToolView* view)
{
    if (!current_tool)
        return;
    tools_destroy_current();
    if (view)
        view->RestoreToolBeforeAdjustment();
}
