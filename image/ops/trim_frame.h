#pragma once
// Records of the trim search and of the bevelled frame (CDibImage::FindTrimRect, AddFrame).

#include "platform/win_types.h"

// An explicit rectangle to trim to; width and height both 0 ask for the automatic search.
struct TrimRect {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

// What the automatic search trims away.
constexpr int kTrimTopLeftColour = 0;
constexpr int kTrimBottomRightColour = 1;
constexpr int kTrimTransparent = 2;

// The corner whose colour CropToContent cuts away.
constexpr int kCropTopLeft = 0;
constexpr int kCropBottomRight = 1;
constexpr int kCropTopRight = 2;
constexpr int kCropBottomLeft = 3;

// Sides that may be trimmed; a clear bit keeps that side.
constexpr int kTrimBottom = 1;
constexpr int kTrimTop = 2;
constexpr int kTrimLeft = 4;
constexpr int kTrimRight = 8;
constexpr int kTrimAllSides = 15;

// Margins and bevel widths of a frame. The caller sets newWidth = width + 2 * marginX and
// newHeight = height + 2 * marginY of the image it passes.
struct FrameGeometry {
    int marginX = 0;
    int marginY = 0;
    int newWidth = 0;
    int newHeight = 0;
    int innerBevel = 0;
    int outerBevel = 0;
};

// The five shades of a frame colour, channel by channel.
struct FrameShades {
    COLORREF highlight;
    COLORREF light;
    COLORREF base;
    COLORREF shadow;
    COLORREF dark;
};
FrameShades frame_shades(COLORREF colour);
