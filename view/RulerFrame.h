#pragma once
// What an image view asks of the window around it about the rulers: whether they are
// shown, to show or hide them, and to pass on where the view is scrolled, zoomed and
// pointed at.

#include "platform/win_types.h"

class RulerFrame {
public:
    virtual ~RulerFrame() = default;

    virtual BOOL RulersShown() const = 0;
    virtual void ShowRulers(BOOL show) = 0;
    // kind: 0 everything (zoom or size changed), 1 scrolled vertically, 2 horizontally,
    // 3 the pointer moved. The canvas size comes 100 times over.
    virtual BOOL UpdateRulers(int kind, int scrollX, int scrollY, int cursorX, int cursorY,
                              int canvasWidth, int canvasHeight, float zoom, int marginX,
                              int marginY, BOOL force) = 0;
};
