#pragma once
// Drawing helpers of the spare buttons and statics: a gradient in 255 bands, an area
// embossed as a disabled picture, and a download arrow.

#include <QColor>
#include <QRect>

#include "platform/win_types.h"

class QImage;
class QPainter;

// The colour of band `band` (0 .. 254): each channel start + (end - start) x band / 255,
// truncated.
QColor GradientBandColor(COLORREF start, COLORREF end, int band);
// Fills `rect` in 255 bands of length / 255 pixels each (band i from trunc(i x step) to
// trunc((i + 1) x step)), left to right, or top to bottom when `vertical`.
void DrawGradientBands(QPainter& painter, const QRect& rect, COLORREF start, COLORREF end,
                       bool vertical);

// The colours of a button as the desktop gives them.
struct ButtonColors {
    QColor face;
    QColor highlight;
    QColor shadow;
};
// Draws `rect` of `area` as a disabled picture: every pixel that is neither the face nor the
// highlight colour is drawn in the highlight colour one pixel right and down, then in the
// shadow colour in place; the rest of the area stays.
void DrawEmbossedArea(QImage& area, const QRect& rect, const ButtonColors& colors);
// A black arrow pointing down onto a bar, around the centre of `rect`; the bar in the
// painter's pen.
void DrawDownloadArrow(QPainter& painter, const QRect& rect);
