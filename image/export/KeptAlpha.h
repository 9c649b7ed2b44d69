#pragma once
// How much of an image's transparency a file of each save format keeps: no alpha at all,
// one transparent palette entry (pixels fully transparent or opaque), or every alpha value.

#include <cstddef>

#include "platform/win_types.h"

enum class KeptAlpha { None, OnOff, Full };

// What a file of the save format written at `bits` per pixel keeps of an alpha plane.
KeptAlpha AlphaKeptBy(int saveFormat, int bits);

// Whether a palette depth of the format would lose some of the `count` alpha values while a
// true-colour file of it keeps them all: a PNG with alpha between 0 and 255, a TGA with any
// transparency.
bool AlphaNeedsTrueColour(int saveFormat, const BYTE* alpha, std::size_t count);
