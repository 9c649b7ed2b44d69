/*
 * Opens a BMP file, has dib_read_bmp build the packed DIB and reports header values from it. The
 * file closes on every return path through its unique_ptr.
 */
#include <cstdio>
#include <memory>

#include "formats/bmp/BmpFile.h"
#include "image/bmp_headers.h"
#include "image/dib.h"

HGLOBAL ReadBmpFile(const char* path, UINT* compression, int* bitCount, DWORD* alphaMask)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file)
        return nullptr;
    FileBmpSource source(file.get());
    BmpHeaderInfo info;
    HGLOBAL dib = dib_read_bmp(source, true, &info);
    if (!dib)
        return nullptr;
    // The guard unlocks on return, so the caller gets the handle unlocked.
    GlobalLockGuard lock(dib);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(lock.get());
    if (compression)
        *compression = header->biCompression;
    if (bitCount)
        *bitCount = header->biBitCount;
    // The mask comes from the parse's own record, not from the DIB's header like the two values
    // above.
    if (alphaMask)
        *alphaMask = info.alphaMask;
    return dib;
}
