#pragma once
// Grey by lightness: the mean of each pixel's largest and smallest colour value, the grey
// that the document's Desaturate and the photo effects use.

#include <algorithm>

#include "platform/win_types.h"

class CDibImage;

// The lightness grey of one pixel's colour bytes.
inline BYTE lightness_grey(BYTE b, BYTE g, BYTE r)
{
    const auto [low, high] = std::minmax({b, g, r});
    return static_cast<BYTE>((low + high) / 2);
}

// Every pixel's red, green and blue become (largest + smallest) / 2; alpha stays.
void desaturate_lightness(CDibImage* image);
