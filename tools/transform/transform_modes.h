#pragma once
// The modes of the transform tool: how handle drags become each mode's parameters, the
// parameters its matrix, and what its options page shows. Rotate (tool type 4) and straighten
// (3) turn about the centre; scale (5) and content-aware scale (6) move a corner of the box;
// skew (7) and perspective correction (8) move one corner freely.

#include "platform/win_types.h"

struct Matrix3;
struct ToolRecord;

// The transform group's choice, "Default"/"rotate": 0 scale, 1 rotate, 2 skew, 3 straighten,
// 4 content-aware scale, 5 perspective correction.
int transform_group_choice();

// Options-page template ids of the modes.
inline constexpr int TRANSFORM_PAGE_ROTATE = 127;
inline constexpr int TRANSFORM_PAGE_SKEW = 154;
inline constexpr int TRANSFORM_PAGE_SCALE = 30285;
inline constexpr int TRANSFORM_PAGE_STRAIGHTEN = 30330;
inline constexpr int TRANSFORM_PAGE_CONTENT_SCALE = 30348;
inline constexpr int TRANSFORM_PAGE_PERSPECTIVE = 30349;

ToolRecord* rotate_tool_new();
ToolRecord* straighten_tool_new();
// Content-aware scale (type 6) when the group's choice is 4, else scale.
ToolRecord* scale_tool_new();
// Perspective correction (type 8) when the group's choice is 5, else skew.
ToolRecord* skew_tool_new();

// The pages' typed values. Each does nothing without a tool or for the value it already has.
// The angle is the turn the image gets, in degrees, as the pages show it.
void rotate_tool_set_angle(double degrees, ToolRecord* tool);
void rotate_tool_set_center(int x, int y, ToolRecord* tool);
void scale_tool_set_size(double width, double height, ToolRecord* tool);

// The angle to the nearest 15 degrees with Ctrl, truncating toward 0 (radians).
double rotate_snap_angle(double radians);

// The matrix mapping the unit square's corners (0, 0), (1, 0), (0, 1), (1, 1) onto top-left
// (x0, y0), top-right, bottom-left and bottom-right; affine for a parallelogram. FALSE, with
// `m` untouched, when the corners give no finite, invertible matrix.
BOOL perspective_matrix_from_corners(Matrix3* m, double x0, double y0, double x1, double y1,
                                     double x2, double y2, double x3, double y3);
