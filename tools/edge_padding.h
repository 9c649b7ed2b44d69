#pragma once
// The colour that pads a retouch tool's brush area where an image edge cuts it: the pixel
// under the pointer, or the nearest image pixel when the pointer is off the image.

#include "platform/win_types.h"

class CDibImage;

// Writes the colour bytes in storage order (blue, green, red) and, at fill[bytes], the
// alpha (255 without an alpha plane). `fill` holds at least 4 bytes.
void edge_padding_colour(const CDibImage* image, int x, int y, BYTE* fill);
