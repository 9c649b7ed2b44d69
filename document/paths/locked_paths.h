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
