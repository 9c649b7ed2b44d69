#pragma once
// A two-colour gradient filled in 255 bands of even colour steps.

#include <QRect>

#include "platform/win_types.h"

class QPainter;

// Fills `rect` from `start` to `end`, top to bottom when `vertical`, else left to right.
void FillGradient(QPainter& painter, const QRect& rect, COLORREF start, COLORREF end,
                  bool vertical);
