#pragma once
// PNG files through libpng: any PNG reads into a 24-bit image with an alpha plane where the
// file carries transparency; palette and 24-bit DIBs are written with optional alpha.

#include "platform/global_memory.h"
#include "platform/win_types.h"

class CDibImage;
class CImageDoc;

// A new 24-bit image of the file, with an alpha plane for files with an alpha channel or a
// tRNS chunk; null when the file cannot be read or is damaged. Out values (each may be
// null): `interlaced` is set to 1 for an interlaced file and left alone otherwise;
// `transparentColour` gets -1 or the colour of the first fully transparent palette entry;
// `fileDepth` 8 for palette files, 24 for all others. With a document and a pHYs chunk in
// pixels per metre, both of its resolutions become the horizontal one in dots per inch.
CDibImage* ReadPngFile(const char* path, BOOL* interlaced, COLORREF* transparentColour,
                       int* fileDepth, CImageDoc* doc);

// Writes a DIB of 8 bits or fewer (palette, with tRNS when `keepAlpha` is set and the
// palette holds the colour nearest to `transparentColour`; -1 means white) or of 24 bits
// (with `alpha`, a top-down plane of width x height bytes, as RGBA) through a temporary
// file. With a document its resolution goes into pHYs. 1 when written, else 0.
int WritePngFile(const char* path, HGLOBAL dib, const BYTE* alpha, BOOL interlaced,
                 BOOL keepAlpha, COLORREF transparentColour, CImageDoc* doc);

// Copies `count` red-green-blue entries into blue-green-red quads.
void PngPaletteToQuads(RGBQUAD* out, int count, const BYTE* palette);

// Registers the reader for file type 209 and the writer for save format 10.
void RegisterPngFormat();
