#pragma once
// Paths locked to the image follow every transformation of the layer they belong to.

class CImageDoc;
struct Matrix3;

// Maps every point of the document's locked paths through the matrix. The paths palette
// redraws its path on its own next refresh.
void TransformLockedPaths(CImageDoc* doc, const Matrix3* matrix);
