#pragma once
// Visiting every pixel of an image's selection bounds with a callback, to read it or to map it
// in place, and the change notice of the document-aware operations.

#include "platform/win_types.h"

class CDibImage;
class CImageDoc;
class CProgressCtrl;

// `alpha` points at the pixel's alpha value, or is null when the image has no alpha plane;
// `bytes` is the number of colour bytes.
using IterateCallback = void (*)(BYTE* pixel, const BYTE* alpha, int bytes, void* data);
// Source and destination are the same pixel of the same image.
using MapCallback = void (*)(const BYTE* source, const BYTE* sourceAlpha, BYTE* destination,
                             BYTE* destinationAlpha, int bytes, void* data);

// Calls `callback` for every pixel of the selection bounds in `doc` (the whole image without
// one), row by row from the top. Nothing happens for empty bounds. The progress control is
// not used.
void IterateSelection(CDibImage* image, CImageDoc* doc, CProgressCtrl* progress,
                      IterateCallback callback, void* data);
// As IterateSelection with a mapping callback; then resets the progress position to 0 and
// announces the bounds unless `doc` is null or a preview copy.
void MapSelection(CDibImage* image, CImageDoc* doc, CProgressCtrl* progress,
                  MapCallback callback, void* data);

// CDibImage::InvalidateRect of the rectangle when `doc` is given and is not a preview copy.
void invalidate_unless_preview(CDibImage* image, CImageDoc* doc, int left, int top, int right,
                               int bottom);
