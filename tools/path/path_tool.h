#pragma once
// The path tool (tool type 0): clicks place anchors, drags shape their controls, a click on
// the first anchor closes the curve and further clicks start further strokes. The tool keeps
// one editable curve and stores it in the document's active path after every press that
// leaves points and after every release.

#include "document/Channel.h"
#include "tools/tool_options.h"

struct BezierCurve;
struct PathRecord;
struct ToolRecord;
class ToolView;

// Point modes of a press.
inline constexpr int PATH_POINT_MODE_MOVE = 0;
inline constexpr int PATH_POINT_MODE_DELETE = 2;
inline constexpr int PATH_POINT_MODE_ADD = 3;

// The curve's edit modes, as the options page sets them.
inline constexpr int PATH_EDIT_ADD = 0;
inline constexpr int PATH_EDIT_MOVE_POINT = 1;
inline constexpr int PATH_EDIT_MOVE_ALL = 2;
inline constexpr int PATH_EDIT_DELETE = 3;

// "Bezier Selection": "bezier"/"feather" and "antialias", reloaded whenever the tool binds
// to a view; null before the first tool is made.
extern SelectOptions* bezier_options;

// The registry's entries.
ToolRecord* path_tool_new();
void path_tool_free(ToolRecord* tool);
void path_tool_init(ToolView* view);

// The curve a path tool edits (its private data).
BezierCurve* path_tool_curve(const ToolRecord* tool);
// Whether the current tool is the path tool and active.
bool path_tool_is_active();
// Whether the tool has a curve that has something to draw.
bool path_tool_is_drawing(const ToolRecord* tool);
int path_tool_point_mode();
void path_tool_set_point_mode(int mode);
void path_tool_point_mode_add();

// Makes the path tool edit a copy of `curve` (null: an empty curve) on the view. When another
// tool is current the view is asked to choose the path tool instead, which loads the
// document's active path itself.
void bezier_select_edit_curve(ToolView* view, const BezierCurve* curve);
// The path tool edits the path (an open curve made from it) on the view.
void path_tool_show_path(ToolView* view, const PathRecord* path);
// Loads a closed curve into the path tool and combines it into the selection; an open curve
// changes nothing.
void path_to_selection(BezierCurve* curve, ToolView* view, ChannelOp op, bool antialias,
                       int feather);
