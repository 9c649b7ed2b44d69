// Decoding the uncompressed resolutions of a Photo CD image pack into a 24-bit DIB.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "formats/photocd/PhotoCdFile.h"
#include "formats/photocd/photocd_layout.h"
#include "image/dib.h"

namespace {

using photocd::PlaneSpan;

// Photo YCC to RGB: luma is scaled by 1.3584, the chroma components are centred on 156
// and 137.
struct YccTables {
    // One entry for each byte value, so a pixel costs only lookups and additions. Luma 100 with
    // chroma 156 and 137 gives 139100 and no chroma share, which clamp_scaled turns into a grey of
    // 136.
    int luma[256];
    int blueFromC1[256];
    int greenFromC1[256];
    int greenFromC2[256];
    int redFromC2[256];

    YccTables()
    {
        // In 1/1024ths, so that the sum rounds once.
        for (int v = 0; v < 256; ++v) {
            luma[v] = int(1.3584 * 1024 * v);
            blueFromC1[v] = int(2.2179 * 1024 * (v - 156));
            greenFromC1[v] = int(-0.4303 * 1024 * (v - 156));
            greenFromC2[v] = int(-0.9271 * 1024 * (v - 137));
            redFromC2[v] = int(1.8215 * 1024 * (v - 137));
        }
    }
};

// Adding 512, half of 1024, rounds to the nearest. Sums below 0 or above 255 are normal for strong
// colours and are cut to the range.
BYTE clamp_scaled(int value)
{
    return BYTE(std::clamp((value + 512) >> 10, 0, 255));
}

// Only an index outside 0 to 6 falls back to the default; an index inside that is not readable
// passes through, and span_of then refuses it.
int resolution_or_default(int resolution)
{
    return resolution >= kPhotoCdResolutionBase64 && resolution <= kPhotoCdResolution64Base
               ? resolution
               : kPhotoCdResolutionBase;
}

// The table begins with the smallest readable size, so index 1 is its entry 0. Null tells the
// callers to give up.
const PlaneSpan* span_of(int resolution)
{
    return IsPhotoCdResolutionReadable(resolution)
               ? &photocd::kUncompressedPlanes[resolution - kPhotoCdResolutionBase16]
               : nullptr;
}

// The caller must supply a full header, as no length is checked here.
bool is_pack_header(const BYTE* header)
{
    return std::memcmp(header + photocd::kSignatureOffset, photocd::kSignature,
                       photocd::kSignatureSize) == 0;
}

// Where stored pixel (x, y) of a width x height picture lands after `turns` quarter turns
// counter-clockwise, in the turned picture's top-down coordinates.
POINT turned(int x, int y, int width, int height, int turns)
{
    // For turn 1 and a picture 768 wide, the top left pixel (0, 0) lands at (0, 767), the bottom
    // left corner. Turns 1 and 3 swap the sides, so the target must be created with width and
    // height exchanged.
    switch (turns) {
    case 1:
        return {y, width - 1 - x};
    case 2:
        return {width - 1 - x, height - 1 - y};
    case 3:
        return {height - 1 - y, x};
    default:
        return {x, y};
    }
}

// The planes as a new 24-bit DIB, turned upright.
HGLOBAL decode_planes(const BYTE* planes, const PlaneSpan& span, int turns)
{
    // Built at the first call and shared by all later ones.
    static const YccTables tables;
    const int width = span.width;
    const int height = span.height;
    const bool sideways = turns % 2 == 1;
    HGLOBAL dib = dib_create(sideways ? height : width, sideways ? width : height, 24);
    if (!dib)
        return nullptr;
    // dib_create leaves the block locked once; this lock gives the address.
    BYTE* target = static_cast<BYTE*>(GlobalLock(dib));
    // Each two picture rows are stored together: two full rows of luma, then half a row of each
    // chroma component, which makes three widths. A width of 768 gives 2304 bytes.
    const std::size_t pairBytes = std::size_t(width) * 3;
    for (int pair = 0; pair < height / 2; ++pair) {
        const BYTE* lumaRows = planes + pair * pairBytes;
        const BYTE* c1 = lumaRows + 2 * width;
        const BYTE* c2 = c1 + width / 2;
        for (int row = 0; row < 2; ++row) {
            const int y = pair * 2 + row;
            const BYTE* luma = lumaRows + row * width;
            for (int x = 0; x < width; ++x) {
                const int l = tables.luma[luma[x]];
                // A chroma sample serves a block of 2 x 2 pixels: x is halved, and both rows of
                // the pair read the same chroma rows.
                const BYTE u = c1[x / 2];
                const BYTE v = c2[x / 2];
                const POINT at = turned(x, y, width, height, turns);
                BYTE* pixel = dib_pixel_ptr(target, at.x, at.y);
                // A 24-bit DIB stores blue, green and red in this order.
                pixel[0] = clamp_scaled(l + tables.blueFromC1[u]);
                pixel[1] = clamp_scaled(l + tables.greenFromC1[u] + tables.greenFromC2[v]);
                pixel[2] = clamp_scaled(l + tables.redFromC2[v]);
            }
        }
    }
    // One unlock for the lock taken above and one for the lock that dib_create left, so the caller
    // gets the block unlocked.
    GlobalUnlock(dib);
    GlobalUnlock(dib);
    return dib;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A short read counts as failure, so a truncated file never yields a partly filled buffer.
bool read_at(std::FILE* file, std::size_t offset, BYTE* buffer, std::size_t size)
{
    return std::fseek(file, long(offset), SEEK_SET) == 0 &&
           std::fread(buffer, 1, size, file) == size;
}

} // namespace

bool IsPhotoCdResolutionReadable(int resolution)
{
    return resolution >= kPhotoCdResolutionBase16 && resolution <= kPhotoCdResolutionBase;
}

HGLOBAL DecodePhotoCdMemory(const BYTE* data, std::size_t size, int resolution)
{
    const PlaneSpan* span = span_of(resolution_or_default(resolution));
    // The order matters: the header is compared only once its size is known to be there, and the
    // offset is subtracted only when it is not larger than the size, as the unsigned difference
    // would otherwise wrap.
    if (!span || !data || size < photocd::kHeaderSize || !is_pack_header(data) ||
        size < span->offset || size - span->offset < span->Size())
        return nullptr;
    const int turns = data[photocd::kOrientationOffset] & photocd::kOrientationMask;
    return decode_planes(data + span->offset, *span, turns);
}

HGLOBAL ReadPhotoCdImage(const char* path, int resolution)
{
    // A size that cannot be read is refused before the file is opened.
    const PlaneSpan* span = span_of(resolution_or_default(resolution));
    if (!span || !path)
        return nullptr;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "rb"));
    if (!file)
        return nullptr;
    BYTE header[photocd::kHeaderSize];
    // Only the header and the planes of the chosen size are loaded, not the whole pack.
    std::vector<BYTE> planes(span->Size());
    if (!read_at(file.get(), 0, header, sizeof header) || !is_pack_header(header) ||
        !read_at(file.get(), span->offset, planes.data(), planes.size()))
        return nullptr;
    const int turns = header[photocd::kOrientationOffset] & photocd::kOrientationMask;
    return decode_planes(planes.data(), *span, turns);
}
