#pragma once
// Drawing a guide over the rendered image: a one-pixel line across the visible part of the
// canvas, dashed 3 mm / 2 mm in the guide colour over black.

#include <cairo.h>

#include "document/GuideRecord.h"
#include "platform/win_types.h"
#include "canvas/ViewMapping.h"

inline constexpr COLORREF kGuideColor = 0xFF7F00;
inline constexpr COLORREF kGuideHighlightColor = 0x0000FF;

// The guide's line in client coordinates, from `from` up to (not including) `to`, clipped
// to the visible canvas. False when nothing is drawn: an unplaced guide, an unknown
// orientation or a line outside the client area.
bool GuideLineInClient(const GuideRecord& guide, const ViewMapping& mapping, SIZE canvas,
                       SIZE client, POINT* from, POINT* to);

// `pixelsPerMm` turns the dash lengths into device pixels.
void DrawGuide(cairo_t* cr, const GuideRecord& guide, bool highlight, const ViewMapping& mapping,
               SIZE canvas, SIZE client, double pixelsPerMm);
