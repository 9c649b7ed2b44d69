#pragma once
// What the layered readers share when they hand an ImportImage to CDibImage::LoadFile, and
// the widening of indexed layers through the image's colour map.

#include "formats/ImportImage.h"
#include "image/ImageFormatRegistry.h"

// Moves the bottom layer's pixels into `target` (with its place and shown flag) and returns
// the import as the load's result, the bottom layer's record kept as its `adoptedBottom`; an import without layers (or whose bottom layer cannot be moved) is freed and
// gives an empty result.
ImageReadResult FinishLayeredRead(ImportImage* image, CDibImage& target);

// Gives 8-bit index pixels the image's colour-map entries as palette and widens them to 24
// bits; indices past the colour count become black. False when they cannot be widened.
bool import_pixels_apply_colormap(const ImportImage* image, CDibImage* pixels);
