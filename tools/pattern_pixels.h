#pragma once
// A pattern's pixels as the fills and picker strips read them: blue, green, red triplets,
// rows from the top, a palette image's indices looked up in its colour table.

#include <vector>

#include "platform/win_types.h"

class CDibImage;

// width x height x 3 bytes; empty when the image holds no readable 8- or 24-bit DIB.
std::vector<BYTE> pattern_bgr_pixels(const CDibImage* pattern);
