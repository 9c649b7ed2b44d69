#pragma once
// Repaints an image in bands that run back and forth between two colours: each colour byte
// goes through a triangle wave of its gamma-encoded level.

#include "platform/progress.h"
#include "platform/win_types.h"

class CDibImage;
class CImageDoc;

// Maps packed pixels (colour bytes blue, green, red, then alpha when bpp is 4 or 2) from
// `source` into `result`; `step` is 255 div the number of bands (1..255). Alpha is copied.
void rainbow_map_pixels(int w, int h, int bpp, COLORREF from, COLORREF to, int step,
                        const BYTE* source, BYTE* result, CProgressCtrl* progress);

// Maps the selection's bounding rectangle of the image in place (no mask, no undo).
void rainbow_map_image(CDibImage* image, CImageDoc* doc, COLORREF from, COLORREF to, int step,
                       CProgressCtrl* progress);
