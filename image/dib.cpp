/*
 * Builds, checks, copies and addresses bitmaps held in one global memory block. The creators fill
 * a local header, size the colour table from it and pass both to alloc_with_header, which returns
 * the block locked once. Everything else is worked out from the header on each call: its size
 * field picks the layout, the table size gives the start of the rows, and the stride gives the
 * row. Pixel access goes from dib_pixel_ptr through dib_stored_pixel_ptr to a row function that
 * handles the packing. Sizes are computed in 64 bits, since the header's own fields could overflow
 * a LONG when multiplied.
 */
#include "image/dib.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
constexpr DWORD kV4HeaderSize = sizeof(BITMAPV4HEADER);
constexpr DWORD kCoreHeaderSize = sizeof(BITMAPCOREHEADER);
constexpr DWORD kMaskBytes = 3 * sizeof(DWORD);

// Each header kind starts with its own size as a DWORD, so this can be read before the kind is
// known. The block must hold at least four bytes.
DWORD header_size(const BYTE* dib)
{
    DWORD size;
    std::memcpy(&size, dib, sizeof size);
    return size;
}

bool is_info_header(const BYTE* dib)
{
    DWORD size = header_size(dib);
    return size == kInfoHeaderSize || size == kV4HeaderSize;
}

// Also serves the 108-byte header, whose leading fields are laid out as in the 40-byte one.
const BITMAPINFOHEADER* info(const BYTE* dib)
{
    return reinterpret_cast<const BITMAPINFOHEADER*>(dib);
}

const BITMAPCOREHEADER* core(const BYTE* dib)
{
    return reinterpret_cast<const BITMAPCOREHEADER*>(dib);
}

WORD default_color_count(int bitCount)
{
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// The supported depth at or above `bitCount`; anything above 32 gives 4.
WORD supported_depth(int bitCount)
{
    // The cast comes before the comparisons, so a negative count wraps to a large one: -1 becomes
    // 65535 and ends up as 4. A count of 0 gives 1, and 5 gives 8.
    WORD bits = static_cast<WORD>(bitCount);
    if (bits <= 1)
        return 1;
    if (bits <= 4)
        return 4;
    if (bits <= 8)
        return 8;
    if (bits <= 16)
        return 16;
    if (bits <= 24)
        return 24;
    if (bits <= 32)
        return 32;
    return 4;
}

std::int64_t stride64(std::int64_t width, int bitCount)
{
    return (bitCount * width + 31) / 32 * 4;
}

// Bytes of the pixel rows; false when the count overflows.
bool rows_bytes(std::int64_t width, int bitCount, std::int64_t height, std::int64_t& bytes)
{
    return !__builtin_mul_overflow(stride64(width, bitCount), height, &bytes);
}

// An overflow of the size is not reported here. alloc_with_header repeats the calculation and
// refuses the block, so the creators go through it before they use biSizeImage.
BITMAPINFOHEADER make_info_header(int width, int height, WORD bitCount)
{
    BITMAPINFOHEADER h{};
    h.biSize = kInfoHeaderSize;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = BI_RGB;
    std::int64_t bytes = 0;
    rows_bytes(width, bitCount, height, bytes);
    h.biSizeImage = static_cast<DWORD>(bytes);
    return h;
}

// A new block holding the header and room for `tableBytes` of colour table and the pixels;
// null for negative sides or a size past what a header can describe.
HGLOBAL alloc_with_header(const BITMAPINFOHEADER& h, std::int64_t tableBytes, UINT flags)
{
    std::int64_t pixels;
    if (h.biWidth < 0 || h.biHeight < 0 ||
        !rows_bytes(h.biWidth, h.biBitCount, h.biHeight, pixels) || pixels > UINT32_MAX)
        return nullptr;
    // The flags decide whether the memory starts zeroed: GHND does that, GMEM_MOVEABLE leaves it
    // unset.
    HGLOBAL block = GlobalAlloc(flags, kInfoHeaderSize + tableBytes + pixels);
    if (!block)
        return nullptr;
    // This lock is not released, which is why the creators hand over blocks that are locked once.
    // A creator that locks again to fill the block must unlock exactly once.
    std::memcpy(GlobalLock(block), &h, sizeof h);
    return block;
}

} // namespace

LONG dib_stride(LONG width, int bitCount)
{
    // Widened before multiplying, so a large width cannot wrap. Five pixels of 24 bits are 120
    // bits; (120 + 31) / 32 = 4 words, or 16 bytes.
    const std::int64_t stride = (std::int64_t(bitCount) * width + 31) / 32 * 4;
    return stride > 0 && stride <= INT32_MAX ? LONG(stride) : 0;
}

// The checks are ordered so that each field is read only after the block is known to hold it:
// first the four bytes of the size, then the whole header, then the fields in it.
BOOL dib_validate(const BYTE* dib, std::size_t blockSize)
{
    if (!dib || blockSize < sizeof(DWORD))
        return FALSE;
    DWORD size = header_size(dib);
    if (size != kInfoHeaderSize && size != kV4HeaderSize && size != kCoreHeaderSize)
        return FALSE;
    if (blockSize < size)
        return FALSE;
    std::int64_t width = dib_width(dib);
    std::int64_t height = dib_height(dib);
    int bits = dib_info_bit_count(dib);
    // A negative height, which marks a top-down bitmap, is refused too: the addressing functions
    // count rows from the bottom.
    if (width <= 0 || height <= 0)
        return FALSE;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return FALSE;
    std::int64_t colors = dib_info_color_count(dib);
    if (bits <= 8 && colors > (1 << bits))
        return FALSE;
    std::int64_t pixelBytes;
    if (!rows_bytes(width, bits, height, pixelBytes))
        return FALSE;
    if (size != kCoreHeaderSize) {
        DWORD compression = info(dib)->biCompression;
        if (compression > BI_BITFIELDS)
            return FALSE;
        // Run-length data has no fixed row size, so the stored image size replaces the computed
        // one. The depth must match the scheme, 8 bits for BI_RLE8 and 4 for BI_RLE4.
        if (compression == BI_RLE8 || compression == BI_RLE4) {
            if (bits != (compression == BI_RLE8 ? 8 : 4))
                return FALSE;
            pixelBytes = info(dib)->biSizeImage;
        } else if (compression == BI_BITFIELDS && bits != 16 && bits != 32) {
            return FALSE;
        }
    }
    // Both pixel-address rules (with and without mask words) must stay inside the block.
    std::int64_t tableBytes =
        std::max<std::int64_t>(dib_info_palette_size(dib), dib_palette_size(dib));
    return std::int64_t(size) + tableBytes + pixelBytes <= std::int64_t(blockSize);
}

BOOL dib_handle_validate(HGLOBAL dib)
{
    GlobalLockGuard lock(dib);
    return lock && dib_validate(lock.get(), GlobalSize(dib));
}

WORD dib_info_color_count(const BYTE* dib)
{
    // Only the 12-byte header lacks biClrUsed, so the field is read just for the other sizes. A
    // count set there wins over the depth's default, also above 8 bits, where the default is 0.
    if (header_size(dib) == kCoreHeaderSize)
        return default_color_count(core(dib)->bcBitCount);
    if (info(dib)->biClrUsed)
        return static_cast<WORD>(info(dib)->biClrUsed);
    return default_color_count(info(dib)->biBitCount);
}

// An 8-bit info header with biClrUsed 0 gives 256 x 4 = 1024 bytes; a core header of the same
// depth gives 256 x 3 = 768.
DWORD dib_info_palette_size(const BYTE* dib)
{
    if (header_size(dib) == kCoreHeaderSize)
        return dib_info_color_count(dib) * sizeof(RGBTRIPLE);
    DWORD bytes = dib_info_color_count(dib) * sizeof(RGBQUAD);
    if (info(dib)->biCompression == BI_BITFIELDS)
        bytes += kMaskBytes;
    return bytes;
}

BYTE* dib_info_bits(BYTE* dib)
{
    return dib + header_size(dib) + dib_info_palette_size(dib);
}

WORD dib_info_bit_count(const BYTE* dib)
{
    return is_info_header(dib) ? info(dib)->biBitCount : core(dib)->bcBitCount;
}

WORD dib_color_count(const BYTE* dib)
{
    if (is_info_header(dib)) {
        if (info(dib)->biClrUsed)
            return static_cast<WORD>(info(dib)->biClrUsed);
        return default_color_count(info(dib)->biBitCount);
    }
    return default_color_count(core(dib)->bcBitCount);
}

DWORD dib_palette_size(const BYTE* dib)
{
    return dib_color_count(dib) * (is_info_header(dib) ? sizeof(RGBQUAD) : sizeof(RGBTRIPLE));
}

// Differs from dib_info_bits only for bit-fields blocks. With a 40-byte header, 16 bits and no
// colour table, this gives offset 40 and dib_info_bits gives 52. Use the same one of the two for
// writing and reading a block.
BYTE* dib_bits(BYTE* dib)
{
    return dib + header_size(dib) + dib_palette_size(dib);
}

LONG dib_width(const BYTE* dib)
{
    return is_info_header(dib) ? info(dib)->biWidth : core(dib)->bcWidth;
}

LONG dib_height(const BYTE* dib)
{
    return is_info_header(dib) ? info(dib)->biHeight : core(dib)->bcHeight;
}

WORD dib_handle_bit_count(HGLOBAL dib)
{
    GlobalLockGuard lock(dib);
    // The size field must lie inside the block before it is read, and the header it announces must
    // fit before the depth is read. The depth itself is not checked, so it may be a value the
    // pixel functions do not support.
    if (!lock || GlobalSize(dib) < sizeof(DWORD))
        return 0;
    DWORD size = header_size(lock.get());
    if (GlobalSize(dib) < size || (size != kCoreHeaderSize && !is_info_header(lock.get())))
        return 0;
    return dib_info_bit_count(lock.get());
}

WORD dib_handle_color_count(HGLOBAL dib)
{
    return default_color_count(dib_handle_bit_count(dib));
}

BOOL dib_get_info_header(HGLOBAL dib, BITMAPINFOHEADER* out)
{
    GlobalLockGuard lock(dib);
    if (!lock || !dib_validate(lock.get(), GlobalSize(dib)))
        return FALSE;
    const BYTE* p = lock.get();
    if (header_size(p) == kCoreHeaderSize) {
        // A core header has no compression, image size or colour count. Those stay zero from the
        // cleared struct, and the last two are filled in below.
        const BITMAPCOREHEADER* c = core(p);
        *out = BITMAPINFOHEADER{};
        out->biSize = kInfoHeaderSize;
        out->biWidth = c->bcWidth;
        out->biHeight = c->bcHeight;
        out->biPlanes = c->bcPlanes;
        out->biBitCount = c->bcBitCount;
    } else {
        std::memcpy(out, p, sizeof *out);
    }
    // A 24-bit core bitmap of 10 x 4 has a stride of 32, so the image size becomes 128.
    if (out->biSizeImage == 0)
        out->biSizeImage = dib_stride(out->biWidth, out->biBitCount) * out->biHeight;
    // The measuring function reads nothing past the header, so the filled struct can stand in for
    // a whole block.
    if (out->biClrUsed == 0)
        out->biClrUsed = dib_info_color_count(reinterpret_cast<const BYTE*>(out));
    return TRUE;
}

HGLOBAL dib_create(int width, int height, int bitCount)
{
    // The local header is complete before any memory is requested, because the table size is
    // derived from it as if it were a block.
    BITMAPINFOHEADER h = make_info_header(width, height, supported_depth(bitCount));
    return alloc_with_header(h, dib_info_palette_size(reinterpret_cast<const BYTE*>(&h)), GHND);
}

HGLOBAL dib_create_plain(int width, int height, int bitCount)
{
    BITMAPINFOHEADER h = make_info_header(width, height, supported_depth(bitCount));
    return alloc_with_header(h, dib_palette_size(reinterpret_cast<const BYTE*>(&h)), GHND);
}

HGLOBAL dib_create_unset(int width, int height, int bitCount)
{
    BITMAPINFOHEADER h = make_info_header(width, height, supported_depth(bitCount));
    const std::int64_t tableBytes = dib_palette_size(reinterpret_cast<const BYTE*>(&h));
    HGLOBAL block = alloc_with_header(h, tableBytes, GMEM_MOVEABLE);
    if (block) {
        BYTE* p = static_cast<BYTE*>(GlobalLock(block));
        // The memory arrives unset, so the table is cleared here; the header is already in place.
        std::memset(p + kInfoHeaderSize, 0, tableBytes);
        // A part-filled last byte counts as padding: writers of packed pixels may OR into it.
        const LONG stride = dib_stride(h.biWidth, h.biBitCount);
        // Bytes of a row filled entirely by pixels. A 1-bit row of 10 pixels has a stride of 4 and
        // one whole byte, so bytes 1 to 3 are cleared, including the one that holds pixels 8 and
        // 9.
        const LONG whole = LONG(std::int64_t(h.biWidth) * h.biBitCount / 8);
        for (LONG y = 0; y < h.biHeight; ++y)
            std::memset(dib_bits(p) + std::int64_t(y) * stride + whole, 0, stride - whole);
        GlobalUnlock(block);
    }
    return block;
}

HGLOBAL dib_create_white(int width, int height, int bitCount)
{
    BITMAPINFOHEADER h = make_info_header(width, height, supported_depth(bitCount));
    HGLOBAL block =
        alloc_with_header(h, dib_palette_size(reinterpret_cast<const BYTE*>(&h)), GMEM_MOVEABLE);
    if (block) {
        BYTE* p = static_cast<BYTE*>(GlobalLock(block));
        // Covers the row padding as well, since biSizeImage counts full strides. In a palette
        // image each pixel becomes the highest index, so the caller has to fill the table to give
        // it a colour.
        std::memset(dib_bits(p), 0xFF, h.biSizeImage);
        GlobalUnlock(block);
    }
    return block;
}

HGLOBAL dib_create_vga(int bitCount, int width, int height, DWORD colors)
{
    static const BYTE kVga[16][3] = {
        {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

    // Unlike the other creators, this one takes the depth as given, without raising it to a
    // supported one.
    BITMAPINFOHEADER h = make_info_header(width, height, static_cast<WORD>(bitCount));
    DWORD limit = default_color_count(bitCount);
    // At 4 bits, 0 or 20 becomes 16 while 10 is kept. Depths above 8 bits have no limit here and
    // keep the caller's count, subject to the next check.
    h.biClrUsed = (limit && (colors == 0 || colors > limit)) ? limit : colors;
    if (h.biClrUsed > 256)
        return nullptr; // more table than the block has room for
    HGLOBAL block = alloc_with_header(h, 256 * sizeof(RGBQUAD), GHND);
    if (!block)
        return nullptr;
    auto* table =
        reinterpret_cast<RGBQUAD*>(static_cast<BYTE*>(GlobalLock(block)) + kInfoHeaderSize);
    // RGBQUAD stores blue first, while the rows above are red, green, blue, so the components are
    // taken in reverse.
    for (int i = 0; i < 256; ++i)
        table[i] = RGBQUAD{kVga[i % 16][2], kVga[i % 16][1], kVga[i % 16][0], 0};
    GlobalUnlock(block);
    return block;
}

// Returns a bare header from calloc, not a global block, so the handle functions do not apply to
// it. The sides pass through a WORD and keep only their low 16 bits. The zeroed memory leaves
// biCompression at BI_RGB.
BITMAPINFO* dib_new_info24(int width, int height)
{
    auto* bmi = static_cast<BITMAPINFO*>(std::calloc(1, sizeof(BITMAPINFO)));
    if (!bmi)
        return nullptr;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    h.biSize = kInfoHeaderSize;
    h.biWidth = static_cast<WORD>(width);
    h.biHeight = static_cast<WORD>(height);
    h.biPlanes = 1;
    h.biBitCount = 24;
    // Rounds the row up to four bytes, as dib_stride does: 5 pixels are 15 bytes, and (15 + 3) &
    // ~3 gives 16.
    h.biSizeImage = ((h.biWidth * 3 + 3) & ~3) * h.biHeight;
    return bmi;
}

HGLOBAL dib_copy(HGLOBAL dib)
{
    if (!dib)
        return nullptr;
    std::size_t size = GlobalSize(dib);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy)
        return nullptr;
    // The copy keeps this lock, like the blocks from the creators, while the source gets back the
    // lock count it had. Use dib_duplicate for an unlocked result.
    std::memcpy(GlobalLock(copy), GlobalLock(dib), size);
    GlobalUnlock(dib);
    return copy;
}

HGLOBAL dib_duplicate(HGLOBAL dib)
{
    if (!dib)
        return nullptr;
    std::size_t size = GlobalSize(dib);
    // Not zeroed: every byte is copied over at once.
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy)
        return nullptr;
    // The guards hold both blocks locked only for the copy, and the caller must lock the result
    // before using it.
    GlobalLockGuard from(dib), to(copy);
    std::memcpy(to.get(), from.get(), size);
    return copy;
}

HGLOBAL dib_duplicate_unset(HGLOBAL dib)
{
    if (!dib)
        return nullptr;
    const std::size_t size = GlobalSize(dib);
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!copy)
        return nullptr;
    GlobalLockGuard from(dib), to(copy);
    const BYTE* src = from.get();
    BYTE* dst = to.get();
    // Only the rows of a plain block are known to be pixels: any other is copied whole.
    if (!dib_validate(src, size) || !is_info_header(src) || info(src)->biCompression != BI_RGB) {
        std::memcpy(dst, src, size);
        return copy;
    }
    // The cast only serves the address calculation; nothing is written through it.
    const std::size_t start = dib_info_bits(const_cast<BYTE*>(src)) - src;
    const LONG width = info(src)->biWidth, height = info(src)->biHeight;
    const WORD bits = info(src)->biBitCount;
    const std::size_t stride = dib_stride(width, bits);
    // A part-filled last byte counts as padding, as in dib_create_unset.
    const std::size_t whole = std::size_t(width) * bits / 8;
    std::memcpy(dst, src, start);
    // Copies just the tail of each row. At 24 bits and 10 pixels, the stride is 32 and 30 bytes
    // are whole, so two bytes per row are copied.
    for (std::size_t row = start; row < start + stride * height; row += stride)
        std::memcpy(dst + row + whole, src + row + whole, stride - whole);
    // GlobalSize can exceed what the bitmap needs, so whatever follows the last row is carried
    // over too.
    std::memcpy(dst + start + stride * height, src + start + stride * height,
                size - start - stride * height);
    return copy;
}

// For depths below 8 the address is that of the byte shared by several pixels: at 4 bits, x 5
// gives 20 / 8 = 2, the byte that also holds pixel 4. The caller picks the bit or nibble from x.
BYTE* dib_stored_pixel_ptr(BYTE* dib, int x, int row)
{
    LONG width = dib_width(dib);
    int bits = dib_info_bit_count(dib);
    if (x < 0 || x >= width || row < 0 || row >= dib_height(dib))
        return nullptr;
    return dib_info_bits(dib) + std::int64_t(x) * bits / 8 +
           std::int64_t(dib_stride(width, bits)) * row;
}

BYTE* dib_pixel_ptr(BYTE* dib, int x, int y)
{
    // Rows are stored bottom first: with height 10, y 0 is stored row 9. A y outside the image
    // gives a row outside it, for instance -1 gives 10, so the range check in dib_stored_pixel_ptr
    // covers both.
    return dib_stored_pixel_ptr(dib, x, dib_height(dib) - 1 - y);
}

BOOL dib_get_pixel(int x, int y, DWORD* value, const BYTE* dib)
{
    *value = 0;
    BYTE* pixel = dib_pixel_ptr(const_cast<BYTE*>(dib), x, y);
    if (!pixel)
        return FALSE;
    int bits = dib_info_bit_count(dib);
    // The row function adds the offset of x itself, so the address is first moved back to the
    // start of the row. It also rejects 16 and 32 bits, which makes this return FALSE for them.
    return dib_row_get_pixel(x, value, pixel - std::int64_t(x) * bits / 8, bits);
}

BOOL dib_set_pixel(int x, int y, DWORD value, BYTE* dib)
{
    BYTE* pixel = dib_pixel_ptr(dib, x, y);
    if (!pixel)
        return FALSE;
    int bits = dib_info_bit_count(dib);
    return dib_row_set_pixel(x, value, pixel - std::int64_t(x) * bits / 8, bits);
}

BOOL dib_row_get_pixel(int x, DWORD* value, const BYTE* row, int bitCount)
{
    *value = 0;
    // The depth is checked here because dib_byte_get_pixel has no way to report one it does not
    // know.
    if (x < 0 || (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24))
        return FALSE;
    dib_byte_get_pixel(x, value, row + std::int64_t(x) * bitCount / 8, bitCount);
    return TRUE;
}

BOOL dib_row_set_pixel(int x, DWORD value, BYTE* row, int bitCount)
{
    if (x < 0)
        return FALSE;
    BYTE* p = row + std::int64_t(x) * bitCount / 8;
    switch (bitCount) {
    case 1: {
        // The leftmost pixel sits in the top bit: x 10 gives 0x80 >> 2 = 0x20. Any nonzero value
        // sets the bit, and the other seven pixels are kept.
        BYTE bit = 0x80 >> (x % 8);
        *p = value ? (*p | bit) : (*p & ~bit);
        return TRUE;
    }
    case 4:
        if (x & 1)
            nibble_set_low(p, value);
        else
            nibble_set_high(p, value);
        return TRUE;
    case 8:
        *p = static_cast<BYTE>(value);
        return TRUE;
    case 24:
        // Blue is stored first but sits in the high byte of the value: 0x00112233 is written as
        // 0x11, 0x22, 0x33. dib_byte_get_pixel reverses this.
        p[0] = static_cast<BYTE>(value >> 16);
        p[1] = static_cast<BYTE>(value >> 8);
        p[2] = static_cast<BYTE>(value);
        return TRUE;
    default:
        return FALSE;
    }
}

void dib_byte_get_pixel(int x, DWORD* value, const BYTE* p, int bitCount)
{
    switch (bitCount) {
    case 1:
        *value = (*p >> (7 - x % 8)) & 1;
        break;
    case 4:
        *value = (x & 1) ? nibble_low(*p) : nibble_high(*p);
        break;
    case 8:
        *value = *p;
        break;
    case 24:
        *value = p[2] | (p[1] << 8) | (p[0] << 16);
        break;
    default:
        *value = 0;
        break;
    }
}

HGLOBAL dib_fill_rect(HGLOBAL dib, int x, int y, int width, int height, DWORD value)
{
    GlobalLockGuard lock(dib);
    if (!lock || !dib_validate(lock.get(), GlobalSize(dib)) || !is_info_header(lock.get()))
        return nullptr;
    BYTE* p = lock.get();
    const BITMAPINFOHEADER* h = info(p);
    int bits = h->biBitCount;
    // The sum is taken in 64 bits, so a huge width is clipped to the image instead of wrapping.
    // With x -3 and width 5, right is 2 and the loop fills columns 0 and 1.
    int right = std::int64_t(x) + width < h->biWidth ? x + width : h->biWidth;
    int bottom = std::int64_t(y) + height < h->biHeight ? y + height : h->biHeight;
    for (int row = y < 0 ? 0 : y; row < bottom; ++row) {
        BYTE* start = dib_pixel_ptr(p, 0, row);
        for (int col = x < 0 ? 0 : x; col < right; ++col) {
            if (bits <= 8) {
                // Below 8 bits only the low nibble counts, so in a 1-bit image 0x10 clears the
                // pixel while 0x01 sets it.
                dib_row_set_pixel(col, bits == 8 ? value : value & 0x0F, start, bits);
            } else {
                // A 16-bit pixel has room for two of the three bytes.
                BYTE bgr[3] = {BYTE(value >> 16), BYTE(value >> 8), BYTE(value)};
                // Three bytes are written at 32 bits as well, so the fourth byte of each pixel
                // keeps its value.
                std::memcpy(start + std::int64_t(col) * bits / 8, bgr, bits == 16 ? 2 : 3);
            }
        }
    }
    // This is the caller's own handle, returned even when clipping left nothing to fill.
    return dib;
}
