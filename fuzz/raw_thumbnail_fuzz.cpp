// Embedded raw thumbnails: a 16-byte header (kind, width, height, stored length, extra value,
// byte order) chosen by the input, the rest as the file from the thumbnail on, through the
// writer of that kind.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "formats/raw/RawThumbnailWriters.h"

namespace {

constexpr size_t kHeaderBytes = 16;

uint32_t take(const uint8_t* at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeaderBytes)
        return 0;
    RawThumbnailHeader header;
    const int kind = data[0] & 7;
    header.bigEndian = data[1] & 1;
    // Sides as the library gives them (16 bits), sometimes negative as a caller might pass.
    header.width = int16_t(take(data + 2, 2));
    header.height = int16_t(take(data + 4, 2));
    header.length = take(data + 6, 4);
    header.misc = take(data + 10, 4);
    // A buffer of one byte more, so that an empty file still has one to point at.
    std::vector<uint8_t> file(data + kHeaderBytes, data + size);
    file.push_back(0);
    std::FILE* stream = fmemopen(file.data(), size - kHeaderBytes, "rb");
    if (!stream)
        return 0;
    GlobalFree(WriteRawThumbnail(kind, stream, header));
    std::fclose(stream);
    return 0;
}
