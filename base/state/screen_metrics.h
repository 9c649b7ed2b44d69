#pragma once
// What the program knows of the screen: the desktop's size and the resolution. The window
// side fills it from the real screens at start-up; tests set their own values. No Qt here, so
// engine code may ask too.

#include "platform/win_types.h"

struct ScreenMetrics {
    RECT desktop{0, 0, 1920, 1080}; // the rectangle covering every screen, in pixels
    int dpiX = 96;                  // pixels per logical inch
    int dpiY = 96;
    BOOL hasPalette = FALSE; // a palette device (never on today's screens)
    SIZE primary{1920, 1080};  // the primary screen's size in pixels
};

void SetScreenMetrics(const ScreenMetrics& metrics);
const ScreenMetrics& GetScreenMetrics();
