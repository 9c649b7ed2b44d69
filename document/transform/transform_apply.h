#pragma once
// Transformations applied to an image where it is: a layer image with its layer mask, a
// channel image, or an image distorted onto four corners. Each replaces the pixels (and the
// canvas offset) of the image it is given; the locked paths move once, with the layer.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
struct Matrix3;

// The image transformed by the matrix and put back at its new place, with an undo snapshot
// under `undoNameId` (0: none). FALSE, with the image unchanged, when the transformation is
// refused (see transform_image).
BOOL transform_image_in_place(CDibImage* image, const Matrix3* matrix, int direction,
                              int interpolation, int depth, int boundsMode, int toolType,
                              UINT undoNameId, BOOL movePaths = TRUE);

// A layer image transformed in place, then its layer mask with the same arguments. An
// interpolating kind first gives an image without alpha an opaque plane. The content-aware
// scale (tool type 6) first puts a floating layer's background back, keeps the selection as a
// hidden alpha channel and clears it, and applies and removes the layer mask, each with undo;
// when the carving fails those steps are taken back and nothing changes. FALSE when the image
// was left unchanged.
BOOL transform_layer_image(CDibImage* image, const Matrix3* matrix, int direction,
                           int interpolation, int depth, int boundsMode, int toolType,
                           UINT undoNameId);

// transform_layer_image without undo: `clip` 0 lets the result cover the transformed corners,
// 1 keeps the image's own bounds. With `notify` the image's watchers hear of the change.
// FALSE when the transformation was refused and the image left unchanged.
BOOL transform_image_by_matrix(CDibImage* image, const Matrix3* matrix, int direction,
                               int interpolation, int level, int clip, int kind, int notify);

// Distorts the image so that its working rectangle (the selection's bounds in it, else all of
// it) lands on the corners top-left (x1, y1), top-right (x2, y2), bottom-left (x3, y3) and
// bottom-right (x4, y4), with the interpolation setting. FALSE, unchanged, when refused (a
// quadrilateral without area).
BOOL image_transform_perspective(CImageDoc* doc, CDibImage* image, double x1, double y1,
                                 double x2, double y2, double x3, double y3, double x4, double y4,
                                 int direction, int level, int clip, int notify);
