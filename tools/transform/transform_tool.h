#pragma once
// The transform tool core shared by straighten (tool type 3), rotate (4), scale (5),
// content-aware scale (6), skew (7) and perspective correction (8): the options, four corner
// handles and a centre handle over the target's bounds, the outline, grid and handles drawn
// over the view, and applying the matrix to the target as one undo step. Each mode
// (selection/transform_modes.h) turns handle drags into its parameters and those into the
// matrix through its update callback.

#include <cairo.h>

#include <memory>

#include "pixel/matrix3.h"
#include "platform/win_types.h"
#include "tools/tool_options.h"

class CDibImage;
struct DrawCore;
struct ToolMouseEvent;
struct ToolRecord;
class CairoGraphicsWin32;
class ToolView;
class TransformPage;

// What applying transforms.
enum TransformTarget : int {
    TRANSFORM_TARGET_LAYER = 0,
    TRANSFORM_TARGET_SELECTION = 1,
    TRANSFORM_TARGET_PATH = 3,
};

enum TransformHandle : int {
    HANDLE_NONE = 0,
    HANDLE_TOP_LEFT = 1,
    HANDLE_TOP_RIGHT = 2,
    HANDLE_BOTTOM_LEFT = 3,
    HANDLE_BOTTOM_RIGHT = 4,
    HANDLE_CENTER = 5,
};

enum TransformPhase : int {
    PHASE_INIT = 0,   // parameters from the bounds
    PHASE_MOTION = 1, // a handle was dragged
    PHASE_RECALC = 2, // matrix from the parameters
};

// The options of every transform tool; one record for the run, each value with its default.
struct TransformToolOptions {
    ToolOptions header;
    int target = 0, target_default = 0;
    int type = 4, type_default = 4;
    int smoothing = 1, smoothing_default = 1;
    int direction = 0, direction_default = 0;
    BYTE show_grid = 1, show_grid_default = 1;
    int grid_size = 2, grid_size_default = 2;
    int bounds_mode = 0, bounds_mode_default = 0;
    BYTE fit_canvas = 1, fit_canvas_default = 1;
    BYTE show_paths = 1, show_paths_default = 1;
    BYTE preview = 0, preview_default = 0;
};

using TransformUpdateFunc = void (*)(ToolRecord* tool, ToolView* view, int phase);

// The private record of one transform tool.
struct TransformToolState {
    DrawCore* core = nullptr;
    double start_x = 0, start_y = 0;
    double current_x = 0, current_y = 0;
    double last_x = 0, last_y = 0;
    int key_state = 0;
    BOOL key_alt = FALSE; // Alt held at the last motion
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0; // the target's bounds, canvas pixels, x2 and y2 exclusive
    double cx = 0, cy = 0;
    double tx1 = 0, ty1 = 0, tx2 = 0, ty2 = 0, tx3 = 0, ty3 = 0, tx4 = 0, ty4 = 0;
    double tcx = 0, tcy = 0;
    int sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0, sx3 = 0, sy3 = 0, sx4 = 0, sy4 = 0;
    int scx = 0, scy = 0;
    Matrix3 transform = kMatrix3Identity;
    double params[8] = {};
    TransformUpdateFunc update = nullptr;
    int active_handle = HANDLE_NONE;
    BYTE interactive = 1;
    BYTE button_down = 0;
    int grid_columns = 0, grid_rows = 0;
    double* grid_points = nullptr;             // 4 per line: both ends, vertical lines first
    double* transformed_grid_points = nullptr; // the same through the matrix
    int image_preview = FALSE;
    // Whether the outline or the preview frame is on the core's overlay.
    bool overlay_shown = false;
    // The preview picture on the overlay and where.
    std::shared_ptr<cairo_surface_t> frame;
    int frame_x = 0, frame_y = 0;
    // The image the box was framed on, and its place and size then: the tool follows the
    // active layer when they change (transform_tool_follow).
    const CDibImage* framed_image = nullptr;
    int framed_x = 0, framed_y = 0, framed_width = 0, framed_height = 0;
};

extern TransformToolOptions* transform_tool_options;
// The options page of the living tool; cleared when the tool is freed.
extern TransformPage* transform_page_link;
// TRUE from a tool's first binding until it is freed; the pages act only while it is set.
extern BOOL transform_tool_bound;

TransformToolOptions* transform_options_new();
// Reads the settings into the record ("Default"/"transform" and the mode's section).
TransformToolOptions* transform_options_load(TransformToolOptions* options);
// The undo group name of a tool type.
UINT transform_undo_name(int toolType);

// The registry's entries of rows 3 to 8.
ToolRecord* transform_tool_create();
void transform_tool_destroy(ToolRecord* tool);
void transform_tool_init_entry(ToolView* view);

// A record with a zeroed state; the mode sets the update callback.
ToolRecord* transform_tool_new(int toolType, BOOL interactive, BOOL preview);
void transform_tool_free(ToolRecord* tool);
TransformToolState* transform_tool_state(ToolRecord* tool);

void transform_tool_bind(ToolRecord* tool, ToolView* view);
// A transform tool just chosen: bound to the view and its active image, active, its box
// computed and shown. Nothing for a tool of another type or over a layer with a mask.
void transform_tool_start(ToolRecord* tool, ToolView* view);
void transform_tool_bounds(ToolRecord* tool);
void transform_tool_recalc(ToolRecord* tool, ToolView* view);
// Maps the corners, the centre (types 3 and 4) and the grid through the matrix.
void transform_tool_transform_box(ToolRecord* tool);
void transform_tool_commit(ToolRecord* tool, ToolView* view);
void transform_tool_halt(ToolRecord* tool, ToolView* view);
// Halted and started again: the tool takes the view's active image at once, with its box
// and values as when it was chosen, so a value typed next acts without a click first.
void transform_tool_restart(ToolRecord* tool, ToolView* view);
// The view's active layer, or its place or size, changed under a transform tool (Undo and
// Redo, another layer chosen): the tool starts again on it, so that the page shows its
// centre; another image window ends the tool instead. Nothing while a transformation is
// pending (the commands are locked), while a button is down or while the tool is paused.
void transform_tool_follow(ToolRecord* tool, ToolView* view);
// Esc on the view: a transform tool bound to `view` drops its pending transformation and
// starts over, as the page's Cancel does. TRUE when there was one to drop.
BOOL transform_tool_cancel(ToolRecord* tool, ToolView* view);
// Stops the overlay and switches between the image preview and the outline.
void transform_tool_set_image_preview(ToolRecord* tool, BOOL on);

// Outline, grid and handles as one cairo path, stroked twice (dark wide, light narrow); the
// handle fields must be up to date. (dx, dy) moves everything, for off-screen areas.
void transform_tool_draw_cairo(ToolRecord* tool, CairoGraphicsWin32* canvas, int dx = 0,
                               int dy = 0);

// The path stroked wide and dark, then narrow and light, with round caps and joins; on the
// view's overlay, where ink inverts, once.
void transform_stroke_twice(CairoGraphicsWin32* canvas);
