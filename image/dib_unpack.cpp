/*
 * Turns packed DIBs into uncompressed ones and extracts an alpha plane from 16 and 32-bit ones.
 * ConvertDibToPlain validates the input, then chooses by header and compression: run-length images
 * are decoded at their own depth, 16 and 32-bit pixels become 24-bit, and the remaining accepted
 * layouts go to dib_duplicate. Both converting paths get a locked, zeroed block from
 * new_plain_dib, fill it and unlock it before returning. DibAlphaPlane shares the channel scaling
 * and pixel reading with the widening path.
 */
#include "image/dib_unpack.h"

#include <bit>
#include <cstring>

#include "image/dib.h"

namespace {

constexpr DWORD kInfoSize = 40;

// One colour channel of a bit-field pixel, scaled to 0..255.
struct ChannelMask {
    DWORD mask = 0;
    int shift = 0;
    DWORD maximum = 0;

    explicit ChannelMask(DWORD m) : mask(m)
    {
        // A zero mask must skip this: countr_zero would give 32, and shifting a DWORD that far is
        // undefined. Mask 0x7C00 gives shift 10 and maximum 31.
        if (m) {
            shift = std::countr_zero(m);
            maximum = m >> shift;
        }
    }
    BYTE Scale(DWORD pixel) const
    {
        if (!maximum)
            return 0;
        // Widened to 64 bits because a channel of up to 32 bits times 255 overflows a DWORD.
        const std::uint64_t v = (pixel & mask) >> shift;
        // Half the maximum is added to round to nearest: a 5-bit 16 gives (4080 + 15) / 31 = 132,
        // and 31 gives 255. The value cannot exceed the maximum, so the result fits a byte.
        return BYTE((v * 255 + maximum / 2) / maximum);
    }
};

// Returns the block still locked, with `pixels` pointing behind the header and table; the caller
// must unlock it. On failure it returns null and leaves `pixels` unset.
HGLOBAL new_plain_dib(const BITMAPINFOHEADER& source, WORD bitCount, const BYTE* table,
                      std::size_t tableBytes, BYTE** pixels)
{
    const std::size_t stride = std::size_t(dib_stride(source.biWidth, bitCount));
    // Dividing the limit by the height tests the product without overflowing it; the height must
    // be positive for that.
    if (stride == 0 || source.biHeight <= 0 ||
        stride > kGlobalAllocLimit / std::size_t(source.biHeight))
        return nullptr;
    const std::size_t pixelBytes = stride * std::size_t(source.biHeight);
    // GHND zeroes the block. The run-length decoder depends on this for pixels it skips, and row
    // padding is zero too.
    HGLOBAL block = GlobalAlloc(GHND, kInfoSize + tableBytes + pixelBytes);
    BYTE* bytes = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (!bytes) {
        GlobalFree(block);
        return nullptr;
    }
    // Size and resolution carry over from the source, but the fields describing the layout must be
    // rewritten to match the 40-byte header and uncompressed rows.
    BITMAPINFOHEADER header = source;
    header.biSize = kInfoSize;
    header.biBitCount = bitCount;
    header.biCompression = BI_RGB;
    header.biSizeImage = DWORD(pixelBytes);
    header.biClrUsed = DWORD(tableBytes / sizeof(RGBQUAD));
    std::memcpy(bytes, &header, sizeof(header));
    if (tableBytes)
        std::memcpy(bytes + kInfoSize, table, tableBytes);
    *pixels = bytes + kInfoSize + tableBytes;
    return block;
}

// Writes decoded run-length pixels into stored rows, dropping those outside the image.
class RunLengthTarget {
public:
    RunLengthTarget(BYTE* pixels, LONG width, LONG height, int bits)
        : m_pixels(pixels), m_width(width), m_height(height), m_bits(bits),
          m_stride(std::size_t(dib_stride(width, bits)))
    {
    }
    // The position only grows or returns to 0, so testing the upper bounds is enough. It advances
    // even outside the image, so an overlong run is cut at the right edge and does not wrap into
    // the next row.
    void Put(BYTE index)
    {
        if (m_x < m_width && m_y < m_height)
            dib_row_set_pixel(int(m_x), index, m_pixels + std::size_t(m_y) * m_stride, m_bits);
        ++m_x;
    }
    void EndLine()
    {
        m_x = 0;
        ++m_y;
    }
    void Move(BYTE dx, BYTE dy)
    {
        m_x += dx;
        m_y += dy;
    }
    bool Done() const { return m_y >= m_height; }

private:
    BYTE* m_pixels;
    // Wider than LONG so that a long stream running past the edge cannot overflow the position.
    std::int64_t m_width, m_height;
    int m_bits;
    std::size_t m_stride;
    std::int64_t m_x = 0, m_y = 0;
};

// Decodes a run-length stream of 4 or 8 bits per pixel; a stream that ends early leaves the
// rest of the image at index 0.
void decode_run_length(const BYTE* in, std::size_t size, RunLengthTarget& out, int bits)
{
    std::size_t i = 0;
    // Each step needs a full pair of bytes. Decoding also stops once the last row is ended, even
    // without an end code.
    while (i + 1 < size && !out.Done()) {
        const BYTE count = in[i];
        const BYTE code = in[i + 1];
        i += 2;
        // An encoded run repeats its code byte; at 4 bits the two halves alternate, high first, so
        // count 5 with code 0x3A gives 3, A, 3, A, 3.
        if (count > 0) {
            for (int k = 0; k < count; ++k)
                out.Put(bits == 8 ? code : ((k & 1) ? (code & 0x0F) : (code >> 4)));
        } else if (code == 0) {
            out.EndLine();
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            if (i + 1 >= size)
                return;
            out.Move(in[i], in[i + 1]);
            i += 2;
        } else {
            // Codes from 3 up announce that many literal pixels. At 4 bits, 5 pixels take 3 bytes,
            // and the stream then advances by 4.
            const std::size_t bytes = bits == 8 ? code : (code + 1u) / 2;
            // A literal run cut off by the end of the stream is dropped whole.
            if (i + bytes > size)
                return;
            for (int k = 0; k < code; ++k) {
                const BYTE b = in[i + (bits == 8 ? k : k / 2)];
                out.Put(bits == 8 ? b : ((k & 1) ? (b & 0x0F) : (b >> 4)));
            }
            i += (bytes + 1) & ~std::size_t(1); // literal runs end on a 16-bit boundary
        }
    }
}

HGLOBAL unpack_run_length(const BYTE* dib, const BITMAPINFOHEADER& header)
{
    const int bits = header.biBitCount;
    const std::size_t tableBytes = dib_info_color_count(dib) * sizeof(RGBQUAD);
    BYTE* pixels = nullptr;
    HGLOBAL block = new_plain_dib(header, WORD(bits), dib + header.biSize, tableBytes, &pixels);
    if (!block)
        return nullptr;
    RunLengthTarget target(pixels, header.biWidth, header.biHeight, bits);
    // The stream's length cannot be worked out from the image's dimensions, so it is taken from
    // biSizeImage.
    decode_run_length(dib + header.biSize + tableBytes, header.biSizeImage, target, bits);
    GlobalUnlock(block);
    return block;
}

// Assembles the little-endian value byte by byte, which needs no alignment, and moves `in` on to
// the next pixel.
DWORD read_pixel(const BYTE*& in, int bits)
{
    DWORD pixel;
    if (bits == 16) {
        pixel = DWORD(in[0]) | DWORD(in[1]) << 8;
        in += 2;
    } else {
        pixel = DWORD(in[0]) | DWORD(in[1]) << 8 | DWORD(in[2]) << 16 | DWORD(in[3]) << 24;
        in += 4;
    }
    return pixel;
}

const BYTE* true_colour_pixels(const BYTE* dib, const BITMAPINFOHEADER& header)
{
    return dib + header.biSize + dib_info_palette_size(dib);
}

HGLOBAL widen_true_colour(const BYTE* dib, const BITMAPINFOHEADER& header)
{
    const int bits = header.biBitCount;
    // Without bit fields, 16-bit pixels hold five bits per colour and 32-bit ones eight, with red
    // highest.
    DWORD masks[3] = {bits == 16 ? 0x7C00u : 0xFF0000u, bits == 16 ? 0x03E0u : 0xFF00u,
                      bits == 16 ? 0x001Fu : 0xFFu};
    if (header.biCompression == BI_BITFIELDS)
        std::memcpy(masks, dib + header.biSize, sizeof(masks));
    const ChannelMask red(masks[0]), green(masks[1]), blue(masks[2]);

    BYTE* pixels = nullptr;
    HGLOBAL block = new_plain_dib(header, 24, nullptr, 0, &pixels);
    if (!block)
        return nullptr;
    const BYTE* source = true_colour_pixels(dib, header);
    const std::size_t sourceStride = std::size_t(dib_stride(header.biWidth, bits));
    const std::size_t targetStride = std::size_t(dib_stride(header.biWidth, 24));
    // Rows keep their stored order, so nothing is flipped. Each start is computed from the strides
    // because read_pixel does not step over row padding.
    for (LONG row = 0; row < header.biHeight; ++row) {
        const BYTE* in = source + std::size_t(row) * sourceStride;
        BYTE* out = pixels + std::size_t(row) * targetStride;
        for (LONG x = 0; x < header.biWidth; ++x, out += 3) {
            const DWORD pixel = read_pixel(in, bits);
            out[0] = blue.Scale(pixel);
            out[1] = green.Scale(pixel);
            out[2] = red.Scale(pixel);
        }
    }
    GlobalUnlock(block);
    return block;
}

} // namespace

HGLOBAL ConvertDibToPlain(HGLOBAL dib)
{
    GlobalLockGuard lock(dib);
    // The widening loop does not check its reads against the block's size, so validation has to
    // come before any conversion.
    if (!lock || !dib_validate(lock.get(), GlobalSize(dib)))
        return nullptr;
    const BYTE* bytes = lock.get();
    BITMAPINFOHEADER header;
    if (!dib_get_info_header(dib, &header))
        return nullptr;
    if (*reinterpret_cast<const DWORD*>(bytes) == 12) // core headers hold only index and 24-bit pixels
        return header.biBitCount == 16 || header.biBitCount == 32 ? nullptr : dib_duplicate(dib);
    switch (header.biCompression) {
    case BI_RLE8:
    case BI_RLE4:
        return unpack_run_length(bytes, header);
    default:
        break;
    }
    if (header.biBitCount == 16 || header.biBitCount == 32)
        return widen_true_colour(bytes, header);
    return dib_duplicate(dib);
}

// The plane has one byte per pixel, top row first and without padding. It is empty when the DIB
// does not qualify or holds no alpha.
std::vector<BYTE> DibAlphaPlane(HGLOBAL dib, DWORD alphaMask)
{
    GlobalLockGuard lock(dib);
    BITMAPINFOHEADER header;
    if (!alphaMask || !lock || !dib_validate(lock.get(), GlobalSize(dib)) ||
        !dib_get_info_header(dib, &header) || *reinterpret_cast<const DWORD*>(lock.get()) == 12 ||
        (header.biBitCount != 16 && header.biBitCount != 32) ||
        (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS))
        return {};
    const ChannelMask alpha(alphaMask);
    const int bits = header.biBitCount;
    const std::size_t width = std::size_t(header.biWidth);
    const std::size_t height = std::size_t(header.biHeight);
    const BYTE* source = true_colour_pixels(lock.get(), header);
    const std::size_t stride = std::size_t(dib_stride(header.biWidth, bits));
    std::vector<BYTE> plane(width * height);
    bool anyAlpha = false;
    for (std::size_t y = 0; y < height; ++y) {
        // With a height of 3, output row 0 reads stored row 2.
        const BYTE* in = source + (height - 1 - y) * stride; // stored bottom row first
        BYTE* out = plane.data() + y * width;
        for (std::size_t x = 0; x < width; ++x) {
            out[x] = alpha.Scale(read_pixel(in, bits));
            anyAlpha |= out[x] != 0;
        }
    }
    // An alpha channel of zeros throughout counts as absent; otherwise the whole image would be
    // transparent.
    if (!anyAlpha)
        return {};
    return plane;
}
