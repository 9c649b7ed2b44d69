#pragma once
// Dragging one thing with the mouse for the move tool: the selection outline, an edited
// alpha channel or layer mask, the active layer with its linked layers, or the floating
// layer (the selected pixels float at the first movement). While the drag runs it takes over
// the tool's release, motion, control and cursor callbacks and shows the moving outline; the
// whole drag is one "Move" undo group, which a release with the right or middle button held
// undoes at once.

struct ToolKeyEvent;
struct ToolMouseEvent;
struct ToolRecord;
class ToolView;

enum EditSelectionType : int {
    EDIT_FLOAT_SELECTION = 0, // the selected pixels, floated at the first movement
    EDIT_LAYER = 1,           // the active layer and, when it is linked, every linked layer
    EDIT_FLOATING_LAYER = 2,
    EDIT_CHANNEL_MASK = 3, // the edited alpha channel, moved at the release
    EDIT_LAYER_MASK = 4,   // the active layer's mask, moved at the release
    EDIT_SELECTION_MASK = 5, // the selection outline, moved at the release
};

// Starts a drag at the event's point; the caller captures the mouse afterwards.
void edit_selection_begin(ToolRecord* tool, ToolView* view, ToolMouseEvent* event,
                          EditSelectionType type);

// The move tool's arrow keys: 1 pixel, 25 with Shift, through the view's nudge.
void move_tool_arrow_key(ToolRecord* tool, ToolKeyEvent* event, ToolView* view);
