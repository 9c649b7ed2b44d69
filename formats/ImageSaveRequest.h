#pragma once
// A request to write a flattened image to a file of another format than the work file:
// filled by CDibImage::SaveToFile, carried out by ExportImage and the format's writer.

#include <string>

#include "platform/global_memory.h"
#include "platform/win_types.h"

class CImageDoc;

// Palette kinds of a request (how a reduced palette is made).
inline constexpr int kPaletteKindMedianCut = 2;

struct ImageSaveRequest {
    std::string path;
    HGLOBAL dib = nullptr;          // owned by the request's creator, freed after the export
    int dither = 0;
    int paletteKind = kPaletteKindMedianCut;
    int write = 1;                  // 0: convert only
    int paletteOption = 0;
    COLORREF matte = 0xFFFFFF;      // transparency is flattened onto this colour
    int quality = 90;
    int interlace = 0;
    int keepAlpha = 0;
    int sourceCompression = 0;      // filled by the export from the DIB
    WORD sourceBits = 0;
    int targetCompression = 0;
    WORD targetBits = 24;
    int flags = 0;
    int format = 0;                 // SaveFormat
    LOGPALETTE* palette = nullptr;  // the caller's export palette, not owned
    BYTE* alpha = nullptr;          // the image's alpha plane, not owned
    const char* comment = nullptr;  // text of the document's "comment" block, not owned
    CImageDoc* document = nullptr;
    int markerOption = 1;           // the document's option for its "Wave" block
    int skipMarkers = 0;
};
