#pragma once
// Carrying out a save request: settling the output's depth and compression, converting the
// DIB, flattening transparency onto the matte colour, and calling the format's writer.
// An alpha plane with no pixel below 255 is dropped: such an image writes no transparency.
// A GIF or PNG at a palette depth keeps its fully transparent pixels as palette entry 0, of
// the matte colour, which no opaque pixel shares; without such pixels no entry is marked.
// A palette target whose alpha the format keeps only in true colour (soft alpha in a PNG,
// any transparency in a TGA) is written in true colour with it.

#include "image/ImageSaveRequest.h"

// 1 on success (also when the request only prepares its image), 0 on failure: no DIB, no
// converted DIB (nothing is written then), no writer for the format, or the writer failed.
int ExportImage(ImageSaveRequest* request);

// Calls the writer registered for the request's format: its result, 0 without a writer.
int WriteImageByFormat(ImageSaveRequest* request);

// Fills the request's source bits and compression from its DIB's header.
void ReadDibFormat(ImageSaveRequest* request);

// Lays every pixel over the matte colour by its alpha (alpha plane: width x height bytes,
// rows from the top); palette images take the nearest entry. With matte -1 the pixels are
// cut at alpha 128 onto white. 0 when the DIB or the alpha plane is missing, or the DIB
// holds run-length, 16- or 32-bit pixels.
int ApplyMatte(HGLOBAL dib, DWORD matte, const BYTE* alpha);

// The palette depth (1, 4 or 8) that holds the DIB's colours, or 0 when none smaller than
// its own does. True-colour pixels count as new only when one of their channel values is new.
int DepthFromColourCount(HGLOBAL dib);

// A copy of a 24- or 32-bit DIB with red and blue exchanged in every pixel; null for other
// depths or when the copy cannot be made.
HGLOBAL SwapRedBlue(HGLOBAL dib);
