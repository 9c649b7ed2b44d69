#pragma once
// The program's foreground and background colours as pixels of a given image: three bytes
// (blue, green, red) for colour images, one grey byte for the 8-bit grey images of masks and
// channels.

#include "platform/win_types.h"

class CDibImage;

// Pixel kinds: bit 1 set for indexed (8 bits or fewer) images, bit 0 for per-pixel alpha.
inline constexpr int DIB_PIXEL_RGB = 0;
inline constexpr int DIB_PIXEL_RGB_ALPHA = 1;
inline constexpr int DIB_PIXEL_GREY = 2;
inline constexpr int DIB_PIXEL_GREY_ALPHA = 3;

// What ConvertColorToPixel is given: three bytes blue, green, red, or one grey byte.
inline constexpr int PIXEL_SOURCE_COLOR = 0;
inline constexpr int PIXEL_SOURCE_GREY = 2;

// The pixel kind of the image; a null image counts as colour with alpha.
int GetDibPixelKind(const CDibImage* image);
// Writes the input as a pixel of the image's kind: three bytes for colour kinds, one for grey
// (a colour's grey is (int)(0.30 R + 0.59 G + 0.11 B + 0.001)). Other modes write nothing.
void ConvertColorToPixel(const CDibImage* image, const BYTE* input, BYTE* out, int mode);
// The current foreground or background colour as a pixel of the image.
void GetForegroundPixel(const CDibImage* image, BYTE* out);
void GetBackgroundPixel(const CDibImage* image, BYTE* out);
// The three bytes blue, green, red made a pixel of the image, in place.
void ConvertPixelInPlace(const CDibImage* image, BYTE* bgr);
