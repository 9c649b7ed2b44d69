#pragma once
// The texts of the "Info" palette: colour, alpha and position under the cursor, the size of
// the selection, a colour shown by the swatches and the rectangle the view is tracking.

#include <map>
#include <string>

#include "platform/win_types.h"

class CImageObjectView;

// What the cursor is over: x and y -1, colour 0 and alpha -1 when not over an image; width
// and height -1 when unknown.
struct CursorReading {
    int x = -1;
    int y = -1;
    COLORREF color = 0;
    int alpha = -1;
    int width = -1;
    int height = -1;
};

// What the mouse is over in `view`; an empty reading without a view, with the mouse outside
// it or off the canvas.
CursorReading ReadCursor(CImageObjectView* view);

class ImageInfoReadout {
public:
    ImageInfoReadout();

    // The text of control `id` (res/palette_controls.h).
    const std::string& Text(UINT id) const;

    // Rewrites the texts only when the position or the colour differs from the last shown.
    void ShowCursor(const CursorReading& reading);
    void ShowColor(COLORREF color);
    // Null shows "..." everywhere.
    void ShowTrack(const RECT* rect);

    // "#RRGGBB".
    static std::string ColorText(COLORREF color);

private:
    void Set(UINT id, const std::string& text) { m_texts[id] = text; }

    std::map<UINT, std::string> m_texts;
    int m_lastX = -1;
    int m_lastY = -1;
    COLORREF m_lastColor = 0;
};
