#include <cmath>
#include <string_view>
#include <vector>

#include "base/files/FileContents.h"
#include "base/state/program_state.h"
#include "formats/bmp/BmpFile.h"
#include "image/bmp_headers.h"
#include "image/image_document_sink.h"

namespace {

// Pixels per metre of a resolution in dots per inch, to the nearest (72 gives 2835): the
// reader rounds back to the same resolution, so it survives any number of saves.
LONG pixels_per_metre(int dotsPerInch)
{
    return LONG(std::lround(dotsPerInch * 100 / 2.54));
}

void store_document_resolution(HGLOBAL dib, const CImageDoc& doc)
{
    const int screenDpi = g_pProgramState ? g_pProgramState->screenDpiX : 0;
    if (image_document_sink().resolution_x(&doc) == screenDpi &&
        image_document_sink().resolution_y(&doc) == screenDpi)
        return;
    GlobalLockGuard lock(dib);
    if (!lock || GlobalSize(dib) < sizeof(BITMAPINFOHEADER))
        return;
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(lock.get());
    if (header->biSize < sizeof(BITMAPINFOHEADER))
        return;
    header->biXPelsPerMeter = pixels_per_metre(image_document_sink().resolution_x(&doc));
    header->biYPelsPerMeter = pixels_per_metre(image_document_sink().resolution_y(&doc));
}

} // namespace

int WriteBmpFile(HGLOBAL dib, const char* path, CImageDoc* doc)
{
    if (!dib || !path)
        return 0;
    if (doc)
        store_document_resolution(dib, *doc);
    std::vector<BYTE> bytes;
    if (!dib_write_bmp(dib, bytes))
        return 0;
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return WriteFileContents(path, data) ? 1 : 0;
}
