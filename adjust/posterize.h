#pragma once
// Posterize: every colour channel of the active image reduced to a number of evenly spaced
// levels through the posterize lookup table, previewed through an image map by the
// posterize tool (registry row 26) and its dialog and committed as one undo step "Posterize".

#include "platform/win_types.h"

class CDibImage;
class ToolView;
struct ImageMap;
struct Lut;
struct ToolRecord;

inline constexpr int kPosterizeDefaultLevels = 3;
inline constexpr int kPosterizeMinLevels = 2;
inline constexpr int kPosterizeMaxLevels = 256;

// The posterize dialog as the tool drives it; the window side implements it.
class PosterizeToolDialog {
public:
    virtual ~PosterizeToolDialog() = default;
    // Ends the dialog as its Cancel does.
    virtual void CancelDialog() = 0;
};

struct PosterizeState {
    PosterizeToolDialog* dialog = nullptr;
    CDibImage* image = nullptr;
    ImageMap* image_map = nullptr; // null after commit or cancel
    int levels = kPosterizeDefaultLevels;
    Lut* lut = nullptr; // owned; refilled at every preview
    ToolView* view = nullptr;
};

using PosterizeDialogMaker = PosterizeToolDialog* (*)(PosterizeState* state);
extern PosterizeDialogMaker g_posterizeDialogMaker;
// The state of the moment; null when no posterize dialog is open.
extern PosterizeState* g_posterizeTool;

ToolRecord* posterize_tool_new();
void posterize_tool_destroy(ToolRecord* tool);
void posterize_tool_control(ToolRecord* tool, int action, ToolView* view);
// Starts a state with 3 levels on the view's active image; nothing is previewed yet.
void posterize_tool_init(ToolView* view);
// The dialog is going: the state is freed, the tool ends and the rectangle marquee follows.
void posterize_tool_dialog_destroyed(PosterizeState* state);

// The operations below work on the current state and do nothing without one.
void posterize_set_levels(int levels);
void posterize_preview();
// Applies the current levels and keeps them as one undo step.
void posterize_commit();
// Puts the pixels back.
void posterize_cancel();
