#include "formats/jpeg/jpeg_encode.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/files/FileContents.h"
#include "formats/jpeg/jpeg_error_trap.h"
#include "image/dib.h"

namespace {

// Filled by libjpeg's memory destination; freed by the caller with free().
struct EncodedBytes {
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
};

// One DIB row as libjpeg input: 24-bit rows go as they are (blue, green, red); palette rows
// are looked up into `rgb`.
JSAMPROW input_row(BYTE* dib, int y, int width, JSAMPROW rgb)
{
    BYTE* row = dib_pixel_ptr(dib, 0, y);
    const int bitCount = dib_info_bit_count(dib);
    if (bitCount == 24)
        return row;
    const auto* table = reinterpret_cast<const RGBQUAD*>(dib + reinterpret_cast<const BITMAPINFOHEADER*>(dib)->biSize);
    const DWORD colours = dib_info_color_count(dib);
    for (int x = 0; x < width; ++x) {
        DWORD index = 0;
        dib_row_get_pixel(x, &index, row, bitCount);
        const RGBQUAD entry = index < colours ? table[index] : RGBQUAD{};
        rgb[3 * x] = entry.rgbRed;
        rgb[3 * x + 1] = entry.rgbGreen;
        rgb[3 * x + 2] = entry.rgbBlue;
    }
    return rgb;
}

// The libjpeg run; the error trap jumps back here, so nothing with a destructor is made in
// this frame.
bool encode(BYTE* dib, const JpegEncodeSettings* settings, const JpegMarker* markers,
            std::size_t markerCount, EncodedBytes* out)
{
    jpeg_compress_struct codec;
    JpegErrorTrap trap;
    std::memset(&codec, 0, sizeof codec);
    codec.err = jpeg_error_trap_init(&trap);
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&codec);
        return false;
    }
    jpeg_create_compress(&codec);
    jpeg_mem_dest(&codec, &out->bytes, &out->size);
    const int width = int(dib_width(dib));
    const int height = int(dib_height(dib));
    const bool palette = dib_info_bit_count(dib) != 24;
    codec.image_width = JDIMENSION(width);
    codec.image_height = JDIMENSION(height);
    codec.input_components = 3;
    codec.in_color_space = palette ? JCS_RGB : JCS_EXT_BGR;
    jpeg_set_defaults(&codec);
    jpeg_set_quality(&codec, settings->quality, TRUE);
    codec.dct_method = JDCT_FLOAT;
    codec.optimize_coding = TRUE;
    if (settings->progressive)
        jpeg_simple_progression(&codec);
    if (settings->xDpi != 0 && settings->yDpi != 0) {
        codec.density_unit = 1;
        codec.X_density = UINT16(settings->xDpi);
        codec.Y_density = UINT16(settings->yDpi);
    }
    jpeg_start_compress(&codec, TRUE);
    for (std::size_t i = 0; i < markerCount; ++i)
        jpeg_write_marker(&codec, markers[i].code, markers[i].data.data(),
                          unsigned(markers[i].data.size()));
    JSAMPARRAY rgb = (*codec.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&codec),
                                                JPOOL_IMAGE, JDIMENSION(width * 3), 1);
    while (codec.next_scanline < codec.image_height) {
        JSAMPROW row = input_row(dib, int(codec.next_scanline), width, rgb[0]);
        jpeg_write_scanlines(&codec, &row, 1);
    }
    jpeg_finish_compress(&codec);
    jpeg_destroy_compress(&codec);
    return true;
}

bool encodable(const BYTE* dib, std::size_t blockSize)
{
    if (!dib_validate(dib, blockSize))
        return false;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    const WORD bits = header->biBitCount;
    return header->biCompression == 0 && header->biWidth > 0 && header->biHeight != 0
        && (bits == 24 || bits == 1 || bits == 4 || bits == 8);
}

} // namespace

bool write_jpeg_dib(const char* path, HGLOBAL dib, const JpegEncodeSettings& settings,
                    const std::vector<JpegMarker>& markers)
{
    if (!path || !dib)
        return false;
    GlobalLockGuard lock(dib);
    auto* bits = static_cast<BYTE*>(lock.get());
    if (!bits || !encodable(bits, GlobalSize(dib)))
        return false;
    EncodedBytes encoded;
    bool written = encode(bits, &settings, markers.data(), markers.size(), &encoded);
    if (written) {
        written = WriteFileContents(
            path, std::string_view(reinterpret_cast<const char*>(encoded.bytes), encoded.size));
    }
    std::free(encoded.bytes);
    return written;
}
