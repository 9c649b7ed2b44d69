#pragma once
// The read result of a reader that gives the pixels and the alpha plane apart (TGA, PCX).

#include <vector>

#include "image/ImageFormatRegistry.h"

// The DIB alone when there is no alpha; else a new image holding the DIB and the alpha, so
// that opening and saving back keeps the file's transparency. Takes over `dib`; an empty
// result when the image cannot be made.
ImageReadResult ReadResultWithAlpha(HGLOBAL dib, const std::vector<BYTE>& alpha);
