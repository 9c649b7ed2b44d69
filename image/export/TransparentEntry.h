#pragma once
// Transparency in palette files: the transparent pixels get a palette entry of their own, so
// that no opaque pixel shares it and none of their colours is lost to it.

#include "platform/global_memory.h"
#include "platform/win_types.h"

// Gives every pixel whose alpha (rows from the top) is below `threshold` the value of the
// last pixel before it that is not; those before the first such pixel take its value. A
// palette made afterwards then holds only the colours of pixels that show. Nothing when no
// pixel shows or the DIB cannot be addressed.
void CoverTransparentPixels(HGLOBAL dib, const BYTE* alpha, int threshold);

// A new palette DIB in which the pixels whose alpha is below `threshold` take entry 0, of
// `colour`, and the others keep their colours through the entries they use, which follow in
// their order. When these leave no room the depth grows (1 to 4, 4 to 8 bits); at 8 bits the
// two nearest of them become one. Null for a DIB that is not a sound plain palette DIB, or
// when memory is short.
HGLOBAL ReserveTransparentEntry(HGLOBAL dib, const BYTE* alpha, int threshold, COLORREF colour);
