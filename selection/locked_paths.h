#pragma once
// Paths locked to the image follow every move, mirror and transformation of the layer they
// belong to; the paths palette redraws the thumbnail of each path that moved.

class CImageDoc;
struct Matrix3;

// Maps every point of the document's locked paths through the matrix.
void TransformLockedPaths(CImageDoc* doc, const Matrix3* matrix);
void OffsetLockedPaths(CImageDoc* doc, int dx, int dy);
// x becomes canvas width - x.
void MirrorLockedPathsHorizontally(CImageDoc* doc);
// y becomes canvas height - y.
void MirrorLockedPathsVertically(CImageDoc* doc);

struct DrawCore;
class ToolView;

// Draws a copy of every locked path, mapped through the matrix, on the core's overlay of the
// view; the paths themselves do not change. Drawing it again takes it off.
void DrawTransformedPaths(ToolView* view, DrawCore* core, const Matrix3* matrix);
