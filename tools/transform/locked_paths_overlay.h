#pragma once
// The locked paths as the transform tool previews them: each path drawn where the
// transformation would take it, while the paths themselves stay where they are.

struct DrawCore;
struct Matrix3;
class ToolView;

// Draws a copy of every locked path, mapped through the matrix, on the core's overlay of the
// view; the paths themselves do not change. Drawing it again takes it off.
void DrawTransformedPaths(ToolView* view, DrawCore* core, const Matrix3* matrix);
