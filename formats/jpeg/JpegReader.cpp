/*
 * Decodes a JPEG, from a file or from memory, into a new 24-bit packed DIB. Both entry points end
 * in one libjpeg run that reads the header, checks the image area, picks an output layout and
 * converts row by row. Any libjpeg error, and the errors raised here for size, memory and scan
 * count, jumps back to a single cleanup point that returns null. On success the caller receives
 * the unlocked handle and owns it.
 */
#include <cstring>
#include <string>

#include "base/files/FileContents.h"
#include "formats/jpeg/JpegFile.h"
#include "formats/jpeg/jpeg_error_trap.h"
#include "image/dib.h"
#include "image/image_limits.h"

namespace {

// Larger inputs are refused before they are read.
constexpr std::size_t kMaxJpegFileBytes = std::size_t(1) << 30;

enum class PixelLayout { Bgr, Grey, InvertedCmyk, Cmyk, FirstChannel };

// Has to run between jpeg_read_header, which finds the colour space, and jpeg_start_decompress,
// which fixes the output format. The returned layout must match the out_color_space set beside it,
// since copy_row relies on that channel order.
PixelLayout choose_layout(jpeg_decompress_struct& codec)
{
    switch (codec.num_components) {
    case 1:
        codec.out_color_space = JCS_GRAYSCALE;
        return PixelLayout::Grey;
    case 3:
        if (codec.jpeg_color_space == JCS_YCbCr || codec.jpeg_color_space == JCS_RGB) {
            codec.out_color_space = JCS_EXT_BGR;
            return PixelLayout::Bgr;
        }
        break;
    case 4:
        if (codec.jpeg_color_space == JCS_CMYK || codec.jpeg_color_space == JCS_YCCK) {
            codec.out_color_space = JCS_CMYK;
            // Adobe's writers store the inks inverted; that is what their marker tells.
            return codec.saw_Adobe_marker ? PixelLayout::InvertedCmyk : PixelLayout::Cmyk;
        }
        // JCS_UNKNOWN passes the four channels through unconverted, and they are then treated like
        // inverted inks.
        codec.out_color_space = JCS_UNKNOWN;
        return PixelLayout::InvertedCmyk;
    default:
        break;
    }
    codec.out_color_space = JCS_UNKNOWN;
    return PixelLayout::FirstChannel;
}

BYTE scale_by(int value, int factor)
{
    // No clamp is needed, as two bytes of 255 peak at 65026 >> 8 = 254. For example, 200 scaled by
    // 128 gives 25601 >> 8 = 100.
    return BYTE((value * factor + 1) >> 8);
}

void copy_row(const JSAMPLE* in, BYTE* out, int width, int channels, PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::Bgr:
        std::memcpy(out, in, std::size_t(width) * 3);
        return;
    case PixelLayout::InvertedCmyk:
    case PixelLayout::Cmyk:
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            // XOR with 255 turns an ink amount into the light left over, so 0 becomes 255;
            // inverted files hold that form already. Cyan governs red, hence in[0] ends up in
            // out[2] of the BGR pixel.
            const int flip = layout == PixelLayout::Cmyk ? 255 : 0;
            const int k = in[3] ^ flip;
            out[0] = scale_by(in[2] ^ flip, k);
            out[1] = scale_by(in[1] ^ flip, k);
            out[2] = scale_by(in[0] ^ flip, k);
        }
        return;
    case PixelLayout::Grey:
    case PixelLayout::FirstChannel:
        for (int x = 0; x < width; ++x, in += channels, out += 3)
            out[0] = out[1] = out[2] = in[0];
        return;
    }
}

// Real progressive files have about ten scans; each scan walks the whole image, so a file of
// thousands of tiny scans would decode for minutes.
constexpr int kMaxScans = 256;

void limit_scans(j_common_ptr codec)
{
    const auto* decoder = reinterpret_cast<j_decompress_ptr>(codec);
    // ERREXIT does not return here: it leaves through the error trap, so the 257th scan ends the
    // whole decode with null.
    if (decoder->input_scan_number > kMaxScans)
        ERREXIT(codec, JERR_BAD_PROGRESSION);
}

// The whole libjpeg run; the error trap jumps back here, so nothing with a destructor lives
// in this frame.
HGLOBAL decode(const BYTE* data, std::size_t size, int* progressive, bool* damaged)
{
    jpeg_decompress_struct codec;
    JpegErrorTrap trap;
    // Both are changed after setjmp and read after the jump back; without volatile their values
    // would then be indeterminate.
    HGLOBAL volatile dib = nullptr;
    BYTE* volatile bits = nullptr;
    std::memset(&codec, 0, sizeof codec); // a failed create leaves it safe to destroy
    codec.err = jpeg_error_trap_init(&trap);
    if (setjmp(trap.jump)) {
        jpeg_destroy_decompress(&codec);
        // A non-null bits means the handle was locked, so it is unlocked before being freed.
        if (bits)
            GlobalUnlock(dib);
        if (dib)
            GlobalFree(dib);
        return nullptr;
    }
    jpeg_create_decompress(&codec);
    jpeg_mem_src(&codec, data, static_cast<unsigned long>(size));
    jpeg_progress_mgr progress{};
    progress.progress_monitor = &limit_scans;
    // Set after the create call, which clears the codec structure apart from a few fields such as
    // err. It also precedes the header read, so that the scan limit covers all of the decoding.
    codec.progress = &progress;
    jpeg_read_header(&codec, TRUE);
    // Checked before decompression starts, so an oversized header is refused before the image
    // buffers are allocated.
    if (!ImageAreaWithinLimit(codec.image_width, codec.image_height))
        ERREXIT(&codec, JERR_IMAGE_TOO_BIG);
    const PixelLayout layout = choose_layout(codec);
    jpeg_start_decompress(&codec);
    const int width = int(codec.output_width);
    const int channels = codec.output_components;
    dib = dib_create(width, int(codec.output_height), 24);
    if (!dib)
        ERREXIT(&codec, JERR_OUT_OF_MEMORY);
    bits = static_cast<BYTE*>(GlobalLock(dib));
    JSAMPARRAY row = (*codec.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&codec),
                                                JPOOL_IMAGE, JDIMENSION(width * channels), 1);
    while (codec.output_scanline < codec.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const int y = int(codec.output_scanline);
        jpeg_read_scanlines(&codec, row, 1);
        copy_row(row[0], dib_pixel_ptr(bits, 0, y), width, channels, layout);
    }
    // Finishing reads on to the end of the file and can raise further warnings, so the damage
    // count is looked at only afterwards.
    jpeg_finish_decompress(&codec);
    if (progressive)
        *progressive = codec.progressive_mode ? 1 : 0;
    if (damaged)
        *damaged = trap.damageWarnings > 0;
    jpeg_destroy_decompress(&codec);
    GlobalUnlock(dib);
    return dib;
}

} // namespace

HGLOBAL DecodeJpegMemory(const BYTE* data, std::size_t size, int* progressive, bool* damaged)
{
    if (damaged)
        *damaged = false;
    if (!data || size == 0)
        return nullptr;
    return decode(data, size, progressive, damaged);
}

HGLOBAL ReadJpegFile(const char* path, int* progressive, bool* damaged)
{
    if (damaged)
        *damaged = false;
    std::string bytes;
    if (!path || !ReadFileContents(path, kMaxJpegFileBytes, bytes))
        return nullptr;
    return DecodeJpegMemory(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(),
                            progressive, damaged);
}
