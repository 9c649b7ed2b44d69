// Conversions to and from the DIB forms that are not plain 1, 4, 8 or 24 bits: run-length
// data and 16- and 32-bit pixels. Sources are widened first (ConvertDibToPlain), reduced or
// expanded by the plain converters, and then packed into the target form.

#include <cstring>
#include <new>
#include <vector>

#include "image/dib.h"
#include "image/dib_palette.h"
#include "image/dib_unpack.h"
#include "image/export/ConvertDibDepth.h"
#include "image/palette.h"

namespace {

constexpr DWORD kInfoSize = sizeof(BITMAPINFOHEADER);
constexpr int kMaxRun = 255;
constexpr int kMinLiteral = 3; // absolute mode holds 3 pixels or more

// Frees a working block when it goes out of scope.
struct WorkingDib {
    HGLOBAL handle = nullptr;
    ~WorkingDib()
    {
        if (handle)
            GlobalFree(handle);
    }
    HGLOBAL release()
    {
        HGLOBAL h = handle;
        handle = nullptr;
        return h;
    }
};

bool is_high_colour(WORD bits)
{
    return bits == 16 || bits == 24 || bits == 32;
}

// The compressions each target depth may take (0 stands for "the source's depth").
bool is_accepted_target(WORD bits, DWORD compression)
{
    switch (bits) {
    case 1:
    case 24:
        return compression == BI_RGB;
    case 4:
        return compression == BI_RGB || compression == BI_RLE4;
    case 8:
        return compression == BI_RGB || compression == BI_RLE8;
    case 16:
    case 32:
        return compression == BI_RGB || compression == BI_BITFIELDS;
    default:
        return false;
    }
}

// A new unlocked block: the header with the given compression and image size, then `table`,
// then `pixels`.
HGLOBAL assemble_dib(const BITMAPINFOHEADER& model, WORD bits, DWORD compression, const BYTE* table,
                     std::size_t tableBytes, DWORD colours, const BYTE* pixels,
                     std::size_t pixelBytes)
{
    HGLOBAL block = GlobalAlloc(GHND, kInfoSize + tableBytes + pixelBytes);
    if (!block)
        return nullptr;
    GlobalLockGuard lock(block);
    BITMAPINFOHEADER header{};
    header.biSize = kInfoSize;
    header.biWidth = model.biWidth;
    header.biHeight = model.biHeight;
    header.biPlanes = 1;
    header.biBitCount = bits;
    header.biCompression = compression;
    header.biSizeImage = DWORD(pixelBytes);
    header.biXPelsPerMeter = model.biXPelsPerMeter;
    header.biYPelsPerMeter = model.biYPelsPerMeter;
    header.biClrUsed = colours;
    std::memcpy(lock.get(), &header, sizeof(header));
    if (tableBytes)
        std::memcpy(lock.get() + kInfoSize, table, tableBytes);
    if (pixelBytes)
        std::memcpy(lock.get() + kInfoSize + tableBytes, pixels, pixelBytes);
    return block;
}

// Run-length coding of one row of indexes, as the BMP definition gives it: runs of equal
// pixels in encoded mode, stretches without runs of three in absolute mode padded to a
// 16-bit boundary, and single pixels of short stretches as runs of one.
class RunLengthEncoder {
public:
    explicit RunLengthEncoder(int bits) : m_bits(bits) {}

    void EncodeRow(const std::vector<BYTE>& row)
    {
        const std::size_t n = row.size();
        std::size_t i = 0;
        while (i < n) {
            const std::size_t run = RunAt(row, i, kMaxRun);
            if (run >= kMinLiteral) {
                Encoded(run, row[i]);
                i += run;
                continue;
            }
            std::size_t end = i;
            while (end < n && end - i < kMaxRun && RunAt(row, end, kMinLiteral) < kMinLiteral)
                ++end;
            if (end - i >= kMinLiteral) {
                Absolute(row, i, end);
            } else {
                for (std::size_t k = i; k < end; ++k)
                    Encoded(1, row[k]);
            }
            i = end;
        }
    }
    void EndLine() { m_out.insert(m_out.end(), {0, 0}); }
    void EndBitmap() { m_out.insert(m_out.end(), {0, 1}); }
    const std::vector<BYTE>& Bytes() const { return m_out; }

private:
    static std::size_t RunAt(const std::vector<BYTE>& row, std::size_t start, std::size_t limit)
    {
        std::size_t end = start + 1;
        while (end < row.size() && end - start < limit && row[end] == row[start])
            ++end;
        return end - start;
    }
    void Encoded(std::size_t count, BYTE index)
    {
        m_out.push_back(BYTE(count));
        m_out.push_back(m_bits == 8 ? index : BYTE(index << 4 | index));
    }
    void Absolute(const std::vector<BYTE>& row, std::size_t from, std::size_t to)
    {
        m_out.push_back(0);
        m_out.push_back(BYTE(to - from));
        std::size_t bytes = 0;
        if (m_bits == 8) {
            m_out.insert(m_out.end(), row.begin() + std::ptrdiff_t(from),
                         row.begin() + std::ptrdiff_t(to));
            bytes = to - from;
        } else {
            for (std::size_t k = from; k < to; k += 2) {
                const BYTE low = k + 1 < to ? row[k + 1] : 0;
                m_out.push_back(BYTE(row[k] << 4 | low));
                ++bytes;
            }
        }
        if (bytes & 1)
            m_out.push_back(0);
    }

    int m_bits;
    std::vector<BYTE> m_out;
};

// A plain 4- or 8-bit DIB as run-length data of the same depth and colour table.
HGLOBAL encode_run_length(HGLOBAL plain)
{
    GlobalLockGuard lock(plain);
    BYTE* dib = lock.get();
    BITMAPINFOHEADER header;
    if (!dib || !dib_get_info_header(plain, &header))
        return nullptr;
    const int bits = header.biBitCount;
    const LONG width = dib_width(dib);
    const LONG height = dib_height(dib);
    RunLengthEncoder encoder(bits);
    std::vector<BYTE> row(static_cast<std::size_t>(width));
    for (LONG stored = 0; stored < height; ++stored) {
        const BYTE* pixels = dib_stored_pixel_ptr(dib, 0, int(stored));
        for (LONG x = 0; x < width; ++x) {
            DWORD index = 0;
            dib_row_get_pixel(int(x), &index, pixels, bits);
            row[std::size_t(x)] = BYTE(index);
        }
        encoder.EncodeRow(row);
        if (stored + 1 < height)
            encoder.EndLine();
    }
    encoder.EndBitmap();
    PaletteBlock palette;
    dib_get_color_table(dib, palette.get());
    const UINT colours = palette.get()->palNumEntries;
    std::vector<RGBQUAD> table(colours);
    for (UINT i = 0; i < colours; ++i) {
        const PALETTEENTRY& e = palette.get()->palPalEntry[i];
        table[i] = {e.peBlue, e.peGreen, e.peRed, 0};
    }
    const std::vector<BYTE>& bytes = encoder.Bytes();
    return assemble_dib(header, WORD(bits), bits == 8 ? BI_RLE8 : BI_RLE4,
                        reinterpret_cast<const BYTE*>(table.data()), colours * sizeof(RGBQUAD),
                        colours, bytes.data(), bytes.size());
}

// The channel masks of a bit-field target: 5-6-5 for 16 bits, one byte each for 32.
void bit_field_masks(WORD bits, DWORD masks[3])
{
    if (bits == 16) {
        masks[0] = 0xF800;
        masks[1] = 0x07E0;
        masks[2] = 0x001F;
    } else {
        masks[0] = 0xFF0000;
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
}

// A plain 24-bit DIB packed into 16 or 32-bit pixels: 16 bits hold 5-5-5 (5-6-5 with bit
// fields), 32 bits blue, green, red and a zero byte. Channels are cut to their top bits.
HGLOBAL pack_true_colour(HGLOBAL rgb, WORD bits, DWORD compression)
{
    GlobalLockGuard lock(rgb);
    BITMAPINFOHEADER header;
    if (!lock || !dib_get_info_header(rgb, &header) || header.biBitCount != 24)
        return nullptr;
    const LONG width = header.biWidth;
    const LONG height = header.biHeight;
    const std::size_t stride = std::size_t(dib_stride(width, bits));
    const std::size_t sourceStride = std::size_t(dib_stride(width, 24));
    std::vector<BYTE> pixels(stride * std::size_t(height));
    const bool sixBitGreen = bits == 16 && compression == BI_BITFIELDS;
    const BYTE* source = dib_info_bits(lock.get());
    for (LONG row = 0; row < height; ++row) {
        const BYTE* in = source + std::size_t(row) * sourceStride;
        BYTE* out = pixels.data() + std::size_t(row) * stride;
        for (LONG x = 0; x < width; ++x, in += 3) {
            if (bits == 32) {
                out[0] = in[0];
                out[1] = in[1];
                out[2] = in[2];
                out += 4;
                continue;
            }
            const WORD value = sixBitGreen
                                   ? WORD((in[2] >> 3) << 11 | (in[1] >> 2) << 5 | in[0] >> 3)
                                   : WORD((in[2] >> 3) << 10 | (in[1] >> 3) << 5 | in[0] >> 3);
            out[0] = BYTE(value);
            out[1] = BYTE(value >> 8);
            out += 2;
        }
    }
    DWORD masks[3] = {};
    bit_field_masks(bits, masks);
    const bool withMasks = compression == BI_BITFIELDS;
    return assemble_dib(header, bits, compression, reinterpret_cast<const BYTE*>(masks),
                        withMasks ? sizeof(masks) : 0, 0, pixels.data(), pixels.size());
}

// The plain DIB at a plain target depth (1, 4, 8 or 24), through the plain converters.
HGLOBAL plain_at_depth(HGLOBAL plain, WORD bits, PaletteKind kind)
{
    const WORD sourceBits = dib_handle_bit_count(plain);
    if (sourceBits == bits)
        return dib_copy(plain);
    if (sourceBits == 24)
        return ReduceRgb24(plain, bits, kind, 0, nullptr);
    if (bits == 24)
        return ExpandToRgb24(plain);
    return ConvertPaletteDepth(plain, bits, kind, 0);
}

} // namespace

// The working buffers of coding and packing are plain vectors: running out of memory for
// them gives no result, as a failed block allocation does.
HGLOBAL ConvertHighColour(HGLOBAL dib, DWORD compression, WORD bits)
try {
    BITMAPINFOHEADER header;
    if (!dib_get_info_header(dib, &header) || !is_high_colour(header.biBitCount) ||
        !is_high_colour(bits) || header.biCompression != BI_RGB || compression != BI_RGB)
        return nullptr;
    WorkingDib rgb{ConvertDibToPlain(dib)};
    if (!rgb.handle)
        return nullptr;
    return bits == 24 ? rgb.release() : pack_true_colour(rgb.handle, bits, BI_RGB);
} catch (const std::bad_alloc&) {
    return nullptr;
}

HGLOBAL ConvertDibGeneral(HGLOBAL dib, WORD bits, DWORD compression, PaletteKind kind)
try {
    BITMAPINFOHEADER header;
    if (!dib_get_info_header(dib, &header))
        return nullptr;
    const WORD sourceBits = header.biBitCount;
    if (bits == 0) {
        const bool keepsRunLength = (compression == BI_RLE4 && sourceBits == 4) ||
                                    (compression == BI_RLE8 && sourceBits == 8);
        if (compression != BI_RGB && !keepsRunLength)
            return nullptr;
        bits = sourceBits;
    }
    if (!is_accepted_target(bits, compression))
        return nullptr;
    if (sourceBits > 8 && bits > 8 && header.biCompression == BI_RGB && compression == BI_RGB)
        return ConvertHighColour(dib, compression, bits);

    WorkingDib plain{ConvertDibToPlain(dib)};
    if (!plain.handle)
        return nullptr;
    WorkingDib converted{plain_at_depth(plain.handle, bits > 8 ? 24 : bits, kind)};
    if (!converted.handle)
        return nullptr;
    if (compression == BI_RLE4 || compression == BI_RLE8)
        return encode_run_length(converted.handle);
    if (bits == 16 || bits == 32)
        return pack_true_colour(converted.handle, bits, compression);
    return converted.release();
} catch (const std::bad_alloc&) {
    return nullptr;
}
