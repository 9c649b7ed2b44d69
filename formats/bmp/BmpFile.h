#pragma once
// Windows bitmap files (".bmp", ".dib", ".rle"). The reader hands back the packed DIB as the
// file holds it (run-length and bit-field pixels stay so; top-down rows are turned
// bottom-up); ConvertDibToPlain (image/dib_unpack.h) widens it for the image.

#include "platform/global_memory.h"
#include "platform/win_types.h"

class CImageDoc;

// A new packed DIB of the file (moveable, unlocked), or null when the file cannot be
// opened or is not a sound BMP. `compression`, `bitCount` and `alphaMask` (each may be null)
// receive the header's values; the alpha mask of 16 and 32-bit pixels is 0 without one.
HGLOBAL ReadBmpFile(const char* path, UINT* compression, int* bitCount,
                    DWORD* alphaMask = nullptr);

// Writes the DIB as a BMP file through a temporary file renamed over `path`, so a failed
// save leaves an old file intact. With a document whose resolution differs from the
// screen's, both pixels-per-metre fields take the document's resolution. 1 when written,
// 0 without a DIB, for a DIB that is not sound, or when any write fails.
int WriteBmpFile(HGLOBAL dib, const char* path, CImageDoc* doc);

// Registers the reader for file type 201 and the writer for save formats 0, 1 and 2.
void RegisterBmpFormat();
