#pragma once
// The current foreground and background colours, and any colour, as one pixel of a given
// image: blue, green, red for colour images, one grey byte for grey images.

#include "platform/win_types.h"

class CDibImage;

// Bit 1: indexed (8 bits or fewer per pixel); bit 0: per-pixel alpha. A null image is 1.
int GetDibPixelKind(const CDibImage* image);
// Mode 0 takes blue, green, red bytes; mode 2 one grey byte. Writes 3 bytes for colour
// images, 1 for grey ones; nothing for another mode.
void ConvertColorToPixel(const CDibImage* image, const BYTE* bgr, BYTE* out, int mode);
void GetForegroundPixel(const CDibImage* image, BYTE* out);
void GetBackgroundPixel(const CDibImage* image, BYTE* out);
