#pragma once
// The crop tool (tool type 2): a rectangle dragged over the canvas, changed by its corner
// handles (top-left and bottom-right resize, the other two move it), by the arrow keys or by
// values typed on the crop page, and cropped to by a click inside it or the page's Crop
// button: one canvas resize named "Crop". With "crop"/"layer only" the rectangle stays on the
// active layer and the crop cuts that layer's image.

#include "platform/win_types.h"
#include "tools/tool_options.h"

class CImageDoc;
struct DrawCore;
struct ToolRecord;
class ToolView;

// The crop page as the tool sees it.
class CropToolPage {
public:
    virtual ~CropToolPage() = default;
    // Origin (0, 0) and the canvas size (the active image's with "layer only") in the page's
    // unit; the Crop button enabled and the command lock set while a crop is open.
    virtual void UpdateCropFields(CImageDoc* doc, BOOL cropOpen) = 0;
    // The rectangle as the tool last drew it, in canvas pixels.
    virtual void SetCropRect(int x, int y, int width, int height) = 0;
    // The tool the page's buttons and fields are for.
    virtual void SetCropTool(ToolRecord* tool) = 0;
};

struct CropOptions {
    ToolOptions header;
    BYTE layer_only = 0, layer_only_default = 0; // "crop"/"layer only"
};

enum CropFunction : int {
    CROP_CREATING = 0,
    CROP_MOVING = 1,
    CROP_RESIZING_TOP_LEFT = 2,
    CROP_RESIZING_BOTTOM_RIGHT = 3,
    CROP_CROPPING = 4,
};

struct CropToolData {
    DrawCore* core = nullptr;
    int anchor_x = 0, anchor_y = 0; // canvas pixels
    int last_x = 0, last_y = 0;
    int cx1 = 0, cy1 = 0, cx2 = 0, cy2 = 0; // the rectangle in client pixels
    int handle_w = 0, handle_h = 0;         // client pixels, set by every draw
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;     // canvas pixels, x2 and y2 exclusive
    int function = CROP_CREATING;
};

extern CropOptions* crop_options;
// The page the tool reports to while a crop is open, else null.
extern CropToolPage* crop_page;

// The registry's entries.
ToolRecord* crop_tool_new();
void crop_tool_free(ToolRecord* tool);

// The page's buttons; both work on the current tool. A zero-wide or zero-high rectangle is
// refused with "No zero width or height" and stays open.
void crop_tool_apply(ToolRecord* tool);
// Takes the rectangle off, resets the linked page and unlinks it.
void crop_tool_halt(void* unused);
// The page's fields, in canvas pixels; not held to the canvas.
void crop_tool_set_origin(int x, int y);
void crop_tool_set_size(int width, int height);
// A page that is gone must not be told anything more.
void crop_tool_forget_page(CropToolPage* page);
