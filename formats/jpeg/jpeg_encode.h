#pragma once
// The one libjpeg encoder behind both JPEG writers: a packed DIB and a list of ready-made
// markers in, the file's bytes out.

#include <cstddef>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "platform/global_memory.h"
#include "platform/win_types.h"

struct JpegMarker {
    int code; // JPEG_COM or JPEG_APP0 + n
    std::vector<BYTE> data; // at most 65533 bytes
};

struct JpegEncodeSettings {
    int quality = 75;
    BOOL progressive = FALSE;
    int xDpi = 0; // the JFIF density is written when both are non-zero
    int yDpi = 0;
};

// Encodes a DIB of 24 bits, or 8 bits or fewer with a colour table, with Huffman tables
// optimised for the image, and writes the file through a temporary file. False for other
// DIBs, a libjpeg error or a failed write. Sequential files are coded once with the standard
// tables while their symbols are counted, then recoded with the fitted tables, which keeps
// memory to a few rows besides two copies of the file.
bool write_jpeg_dib(const char* path, HGLOBAL dib, const JpegEncodeSettings& settings,
                    const std::vector<JpegMarker>& markers);
// The same file in one pass of libjpeg's own optimisation, which buffers the coefficients of
// the whole image; progressive files are always made this way.
bool write_jpeg_dib_in_one_pass(const char* path, HGLOBAL dib, const JpegEncodeSettings& settings,
                                const std::vector<JpegMarker>& markers);
