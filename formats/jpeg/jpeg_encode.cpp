#include "formats/jpeg/jpeg_encode.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "base/files/FileContents.h"
#include "formats/jpeg/jpeg_error_trap.h"
#include "formats/jpeg/jpeg_optimal_tables.h"
#include "formats/jpeg/jpeg_symbol_counts.h"
#include "formats/jpeg/jpeg_table_recode.h"
#include "image/dib.h"

namespace {

// The file: recoded, or filled by libjpeg's memory destination (freed with free()).
struct EncodedBytes {
    std::vector<JOCTET> recoded;
    unsigned char* bytes = nullptr;
    unsigned long size = 0;

    std::string_view View() const
    {
        return bytes ? std::string_view(reinterpret_cast<const char*>(bytes), size)
                     : std::string_view(reinterpret_cast<const char*>(recoded.data()),
                                        recoded.size());
    }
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

// The Huffman tables a pass codes with.
enum class Tables {
    Optimised, // libjpeg's own optimisation, which keeps every coefficient of the image
    Standard,  // the defaults, into a counting destination
};

using FittedTables = JpegPerTable<JHUFF_TBL>;

struct EncodePass {
    Tables tables;
    JpegCountingDestination* counting = nullptr; // the destination of a standard pass
    EncodedBytes* out = nullptr; // the destination of an optimised pass
};

enum class PassResult { Written, Failed, NotCountable };

// One sequential Huffman scan without restarts: what a counting pass can follow.
bool countable(const jpeg_compress_struct& codec)
{
    return codec.scan_info == nullptr && !codec.arith_code && codec.restart_interval == 0
        && codec.restart_in_rows == 0 && codec.num_components <= MAX_COMPS_IN_SCAN;
}

// The libjpeg run; the error trap jumps back here, so nothing with a destructor is made in
// this frame.
PassResult encode(BYTE* dib, const JpegEncodeSettings* settings, const JpegMarker* markers,
                  std::size_t markerCount, const EncodePass* pass)
{
    jpeg_compress_struct codec;
    JpegErrorTrap trap;
    std::memset(&codec, 0, sizeof codec);
    codec.err = jpeg_error_trap_init(&trap);
    if (setjmp(trap.jump)) {
        jpeg_destroy_compress(&codec);
        return PassResult::Failed;
    }
    jpeg_create_compress(&codec);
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
    codec.optimize_coding = pass->tables == Tables::Optimised;
    if (settings->progressive)
        jpeg_simple_progression(&codec);
    if (settings->xDpi != 0 && settings->yDpi != 0) {
        codec.density_unit = 1;
        codec.X_density = UINT16(settings->xDpi);
        codec.Y_density = UINT16(settings->yDpi);
    }
    if (pass->tables == Tables::Standard && !countable(codec)) {
        jpeg_destroy_compress(&codec);
        return PassResult::NotCountable;
    }
    if (pass->tables == Tables::Standard)
        jpeg_counting_dest(&codec, pass->counting);
    else
        jpeg_mem_dest(&codec, &pass->out->bytes, &pass->out->size);
    jpeg_start_compress(&codec, TRUE);
    if (pass->tables == Tables::Standard) {
        pass->counting->layout = jpeg_scan_layout(codec);
        pass->counting->counter.Begin(pass->counting->layout);
    }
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
    return PassResult::Written;
}

bool fit_tables(const JpegSymbolCounts& counts, FittedTables* tables)
{
    for (int n = 0; n < NUM_HUFF_TBLS; ++n) {
        tables->dcUsed[n] = counts.dcUsed[n];
        tables->acUsed[n] = counts.acUsed[n];
        if (counts.dcUsed[n] && !jpeg_optimal_table(counts.dc[n], &tables->dc[n]))
            return false;
        if (counts.acUsed[n] && !jpeg_optimal_table(counts.ac[n], &tables->ac[n]))
            return false;
    }
    return true;
}

// Codes the image once with the standard tables, counting its symbols as they are written,
// then recodes those symbols with tables fitted to the counts: the bytes of libjpeg's own
// optimisation without its buffer of every coefficient in the image, and without
// transforming the image twice. Progressive frames need that buffer anyway.
bool encode_optimised(BYTE* dib, const JpegEncodeSettings& settings,
                      const std::vector<JpegMarker>& markers, bool onePass, EncodedBytes* out)
{
    if (!onePass) {
        JpegCountingDestination counting;
        const EncodePass first{Tables::Standard, &counting};
        const PassResult counted = encode(dib, &settings, markers.data(), markers.size(), &first);
        if (counted == PassResult::Failed)
            return false;
        if (counted == PassResult::Written) {
            FittedTables tables;
            return counting.counter.Finish() && fit_tables(counting.counter.Counts(), &tables) &&
                   jpeg_recode_tables(counting.written, counting.layout, tables, &out->recoded);
        }
    }
    const EncodePass pass{Tables::Optimised, nullptr, out};
    return encode(dib, &settings, markers.data(), markers.size(), &pass) == PassResult::Written;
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

bool write_encoded(const char* path, HGLOBAL dib, const JpegEncodeSettings& settings,
                   const std::vector<JpegMarker>& markers, bool onePass)
{
    if (!path || !dib)
        return false;
    GlobalLockGuard lock(dib);
    auto* bits = static_cast<BYTE*>(lock.get());
    if (!bits || !encodable(bits, GlobalSize(dib)))
        return false;
    EncodedBytes encoded;
    bool written = encode_optimised(bits, settings, markers, onePass, &encoded);
    if (written) {
        written = WriteFileContents(path, encoded.View());
    }
    std::free(encoded.bytes);
    return written;
}

} // namespace

bool write_jpeg_dib(const char* path, HGLOBAL dib, const JpegEncodeSettings& settings,
                    const std::vector<JpegMarker>& markers)
{
    return write_encoded(path, dib, settings, markers, false);
}

bool write_jpeg_dib_in_one_pass(const char* path, HGLOBAL dib, const JpegEncodeSettings& settings,
                                const std::vector<JpegMarker>& markers)
{
    return write_encoded(path, dib, settings, markers, true);
}
