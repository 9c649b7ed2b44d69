#pragma once
// The writers of a raw file's embedded thumbnail, one per stored kind. Each reads from the
// file at the thumbnail's position and returns a movable global block, or null when the
// thumbnail is not what its header says (sizes that do not add up, a file that ends early)
// or memory runs short. The JPEG writer gives a 24-bit packed DIB; every other writer gives
// rows of width x 3 bytes, R, G, B, top row first.

#include <cstdio>

#include "platform/global_memory.h"
#include "platform/win_types.h"

// The decoder's thumbnail kinds; any other value means no thumbnail.
enum RawThumbnailKind {
    kRawThumbLayered = 1, // planar colour planes
    kRawThumbPacked8 = 2, // packed 8-bit R, G, B
    kRawThumbJpeg = 3,
    kRawThumbRollei = 4, // 16-bit 5-6-5 words
    kRawThumbFoveon = 5,
    kRawThumbPacked16 = 7, // packed 16-bit R, G, B
};

// What the file's header says of its thumbnail.
struct RawThumbnailHeader {
    int width = 0;
    int height = 0;
    unsigned length = 0;    // the stored length in bytes (the plane size for layered ones)
    unsigned misc = 0;      // layered: the colour count in the bits above the fifth
    bool bigEndian = false; // the file's byte order
};

// `file` is positioned at the thumbnail; the writers never read before that position.
HGLOBAL jpeg_thumb(std::FILE* file, const RawThumbnailHeader& header);
HGLOBAL ppm_thumb_mem(std::FILE* file, const RawThumbnailHeader& header);
HGLOBAL layer_thumb_mem(std::FILE* file, const RawThumbnailHeader& header);
HGLOBAL rollei_thumb_mem(std::FILE* file, const RawThumbnailHeader& header);
HGLOBAL ppm16_thumb(std::FILE* file, const RawThumbnailHeader& header);
HGLOBAL foveon_thumb(std::FILE* file, const RawThumbnailHeader& header);

// The writer of `kind`; null for a kind without one.
HGLOBAL WriteRawThumbnail(int kind, std::FILE* file, const RawThumbnailHeader& header);
