#pragma once
// A request to write a flattened image to a file of another format than the work file:
// filled by CDibImage::SaveToFile, carried out by ExportImage and the format's writer.

#include <string>

#include "image/export/ConvertDibDepth.h"
#include "platform/global_memory.h"
#include "platform/win_types.h"

class CImageDoc;

// Bits of a request's depth rule.
inline constexpr int kDepthRuleFromSource = 0x01;  // the target depth follows the source's
inline constexpr int kDepthRuleFromColours = 0x10; // the smallest depth that holds the colours

struct ImageSaveRequest {
    std::string path;
    HGLOBAL dib = nullptr; // owned by the request: each step that replaces it frees
                           // the old block, the creator frees the one left at the end
    int dibBorrowed = 0;   // 1: `dib` stays the creator's and is only read; a step that
                           // would change it in place works on a copy of its own
    int dither = 0;        // error diffusion when the depth is reduced
    int paletteKind = kPaletteHistogram;
    int write = 1;             // 0: only convert; the result stays in `dib`
    int paletteOption = 0;     // the histogram quantiser's fixed colours
    COLORREF matte = 0xFFFFFF; // the transparent colour, and the colour transparency is
                               // flattened onto; -1: none (flattening onto white). A palette
                               // export's transparent entry holds it.
    int quality = 90;          // JPEG quality
    int interlace = 0;         // interlaced GIF and PNG, progressive JPEG
    int keepAlpha = 0;         // 1: the output may keep `alpha`
    int sourceCompression = 0; // filled by the export from the DIB
    WORD sourceBits = 0;
    int targetCompression = 0;     // BI_RGB, BI_RLE8, BI_RLE4 or BI_BITFIELDS
    WORD targetBits = 24;          // 1, 4, 8, 16, 24 or 32
    int depthRule = 0;             // kDepthRule... bits; 0: the target fields stand
    int format = 0;                // SaveFormat
    LOGPALETTE* palette = nullptr; // the caller's export palette, not owned
    BYTE* alpha = nullptr;         // the image's alpha plane, rows from the top, not owned
    const char* comment = nullptr; // text of the document's "comment" block, not owned
    CImageDoc* document = nullptr;
    int markerOption = 1; // 1: the JPEG writer writes the document's APP2 block back
    int skipMarkers = 0;  // 1: the plain JPEG writer even when there are markers
};
