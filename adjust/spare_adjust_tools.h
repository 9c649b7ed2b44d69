#pragma once
// Registry rows 23 to 25: colour balance, brightness-contrast and hue-saturation as tools,
// each with a dialog of its own. No command selects these rows (the menus open the
// adjustment panel instead). The dialogs live on the window side, which gives each row the
// maker of its one dialog.

class CDibImage;
class ToolView;
struct ToolRecord;

// What a row asks of its dialog.
class SpareAdjustDialog {
public:
    virtual ~SpareAdjustDialog() = default;
    // Starts a new adjustment of `image` on the view's document, every value at 0 and the
    // preview on, and shows the dialog (the maker does this for the first binding).
    virtual void Begin(ToolView* view, CDibImage* image) = 0;
    // Ends the adjustment as the dialog's Cancel does: the pixels go back, the dialog hides.
    virtual void Cancel() = 0;
};

// Makes a row's dialog, begun on `image` and shown, the first time its tool is bound to a
// view; the dialog then serves every later binding. Setting a maker (null for none) drops
// the row's dialog.
using SpareAdjustDialogMaker = SpareAdjustDialog* (*)(ToolView* view, CDibImage* image);
void SetSpareAdjustDialogMaker(int toolType, SpareAdjustDialogMaker maker);
// The row's dialog; null before it is made.
SpareAdjustDialog* SpareAdjustDialogOf(int toolType);

// The rows' entries. A halt or the tool's end cancels the open adjustment.
ToolRecord* color_balance_tool_new();
void color_balance_tool_destroy(ToolRecord* tool);
void color_balance_tool_control(ToolRecord* tool, int action, ToolView* view);
void color_balance_tool_init(ToolView* view);
ToolRecord* brightness_contrast_tool_new();
void brightness_contrast_tool_destroy(ToolRecord* tool);
void brightness_contrast_tool_control(ToolRecord* tool, int action, ToolView* view);
void brightness_contrast_tool_init(ToolView* view);
ToolRecord* hue_saturation_tool_new();
void hue_saturation_tool_destroy(ToolRecord* tool);
void hue_saturation_tool_control(ToolRecord* tool, int action, ToolView* view);
void hue_saturation_tool_init(ToolView* view);
