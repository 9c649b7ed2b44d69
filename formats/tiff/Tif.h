#pragma once
// A TIFF writer of its own, without libtiff: one little-endian page of a DIB, one strip per
// row, uncompressed or coded (PackBits for 1-bit images, LZW for the others).

#include "platform/archive_object.h"
#include "platform/global_memory.h"
#include "platform/win_types.h"

// Failure of CTif::Write other than the coder's (tif_lzw_encode.h).
inline constexpr int kTifErrorBadImage = 1;
inline constexpr int kTifErrorFile = 2;

class CTif : public CObject {
public:
    // Writes the DIB (1, 4, 8 or 24 bits) to the file; 0, or a failure code.
    int Write(const char* path, HGLOBAL dib, BOOL compress);
};
