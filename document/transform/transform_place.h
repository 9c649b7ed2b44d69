#pragma once
// Exact, resampling-free transformations (flips and quarter turns of an image at its canvas
// position), new canvases, and the placement of a transformation's result: back into the
// image it came from, or over it as a floating layer.
//
// Results are new images (caller owns them): 8-bit grey when the source has one byte per
// pixel, else 24-bit with an alpha plane when the source has one. Areas a clipped flip or turn
// leaves uncovered take the fill pixel: 0 on alpha channels, selections and layer masks, else
// the background colour, opaque where there is alpha.

#include "platform/win_types.h"

class CDibImage;

// The source (at canvas position sourceX, sourceY) mirrored about the canvas line x = axis
// (kind 0) or y = axis (kind 1). With `clip` the result keeps the source's place and size and
// holds only the mirrored pixels that fall on it. Null when memory is short or the kind is
// unknown.
CDibImage* image_flip(CDibImage* target, CDibImage* source, int sourceX, int sourceY, int kind,
                      double axis, BOOL clip, int* outX, int* outY);
// The source turned about (cx, cy): kind 0 a quarter clockwise, 1 a half, 2 three quarters.
// `clip` as for image_flip.
CDibImage* image_rotate_quarter(CDibImage* target, CDibImage* source, int sourceX, int sourceY,
                                int kind, double cx, double cy, BOOL clip, int* outX, int* outY);

// Gives the image a canvas of width x height whose top-left corner lies at (offsetX, offsetY)
// from the image's own corner, the overlapping pixels kept; the new area takes `fill` (one
// sample: colour bytes then alpha), else transparent black, else on a colour image without
// alpha the background colour. 1 when done or nothing had to change; 0, unchanged, when the
// canvases do not overlap or memory is short.
BOOL transform_resize_canvas(CDibImage* image, int width, int height, int offsetX, int offsetY,
                             BOOL recordUndo, UINT undoNameId, const BYTE* fill);

// The image takes over the new image's pixels at canvas position (x, y), with an undo snapshot
// under the name when `recordUndo` is set; the new image is deleted.
void image_replace_pixels(CDibImage* image, BOOL recordUndo, UINT undoNameId,
                          CDibImage* newImage, int x, int y);
// image_replace_pixels at the image's own position, recording undo only for an image of a
// document.
void transform_replace_pixels(CDibImage* image, BOOL recordUndo, UINT undoNameId,
                              CDibImage* newImage);
// Places a result at (x, y): as the new floating layer "Floating Layer (Transformation)" over
// the image, or in place of the image's pixels (a floating image's background kept right).
// The result image is consumed. Returns the image that now holds the pixels.
CDibImage* transform_paste_result(CDibImage* image, CDibImage* result, int x, int y,
                                  BOOL floating, UINT undoNameId);
// The pixel kind with alpha of an image's kind: 1 for colour, 3 for grey, 5 for indexed, -1
// for others.
int floating_layer_kind(const CDibImage* image);
