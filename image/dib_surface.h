#pragma once
// Packed DIBs and cairo image surfaces: painting a DIB onto a cairo context, a DIB as a new
// surface, and a surface (a bitmap from the clipboard or a rendering) as a new DIB.

#include <cairo.h>

#include "platform/global_memory.h"
#include "platform/win_types.h"

// Paints the source rectangle (top-down image coordinates) of a 1, 4, 8 or 24-bit DIB into
// the destination rectangle of `cr`: one to one without `stretch`, else scaled with the
// nearest pixel. The number of rows drawn; 0 for a null, unlockable or unsound DIB or an
// empty rectangle.
int dib_paint_ex(cairo_t* cr, const RECT& dst, HGLOBAL dib, const RECT& src, BOOL stretch);
// dib_paint_ex, stretching exactly when the two rectangles differ in width or height.
int dib_paint(cairo_t* cr, const RECT& dst, HGLOBAL dib, const RECT& src);
// A new RGB24 image surface of the DIB's size holding its pixels (colour tables looked up);
// null for a null or unsound DIB.
cairo_surface_t* dib_to_dib_section(HGLOBAL dib);
// A new 24-bit packed DIB (moveable, unlocked) of an RGB24 or ARGB32 image surface, as its
// colours are stored (alpha is dropped). Null for other formats or when memory is short.
HGLOBAL dib_from_bitmap(cairo_surface_t* bitmap);
