/*
 * Turns cairo image surfaces into packed DIBs (header, colour table and pixel rows in one memory
 * block), plain rows or a 24-bit surface. The info-header routes settle depth and colour table
 * first; dib_of_form then allocates a block, converts the pixels through stored_rows, run-length
 * encodes them if asked and resizes the block to fit. The core-header route shares stored_rows but
 * lays out its own block. Up to 8 bits, the table written into the DIB is also the one that picks
 * the pixel indices, so the two agree. Returned handles and surfaces belong to the caller.
 */
#include "image/dib_bitmap_forms.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "image/dib.h"
#include "image/dib_rle_encode.h"
#include "image/dib_surface.h"
#include "image/palette.h"
#include "platform/window_capture.h"

namespace {

// Entries past `count` stay zero, that is black. Depths above 8 bits go with a count of 0, as
// their pixels carry colours directly.
struct ColorTable {
    PALETTEENTRY entries[256] = {};
    int count = 0;
};

// Both accepted formats hold one 32-bit word per pixel, which colour_at relies on. The null test
// has to come first, as the cairo calls after it need a surface.
bool is_readable(cairo_surface_t* bitmap)
{
    if (!bitmap || cairo_surface_status(bitmap) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(bitmap) != CAIRO_SURFACE_TYPE_IMAGE)
        return false;
    const cairo_format_t format = cairo_image_surface_get_format(bitmap);
    return (format == CAIRO_FORMAT_RGB24 || format == CAIRO_FORMAT_ARGB32) &&
           cairo_image_surface_get_width(bitmap) > 0 && cairo_image_surface_get_height(bitmap) > 0;
}

// The 0x00BBGGRR colour of a surface pixel.
COLORREF colour_at(cairo_surface_t* bitmap, int x, int y)
{
    // Cairo keeps red in bits 16 to 23 of a native word, a COLORREF keeps it lowest: 0x00112233
    // becomes 0x00332211. The top byte is dropped, so ARGB32 colours come out premultiplied. x and
    // y are not checked, and the surface must have been flushed.
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        cairo_image_surface_get_data(bitmap) +
        std::size_t(y) * cairo_image_surface_get_stride(bitmap));
    const std::uint32_t v = row[x];
    return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
}

ColorTable table_of_palette(HPALETTE palette, int bitCount)
{
    // Asks for 2^bitCount entries, 16 for 4 bits; `count` is what the palette delivered, which may
    // be fewer. Above 8 bits the palette is not touched and may be null.
    ColorTable table;
    if (bitCount <= 8)
        table.count = int(GetPaletteEntries(palette, 0, 1u << bitCount, table.entries));
    return table;
}

ColorTable table_for(int bitCount, HPALETTE palette)
{
    if (palette || bitCount > 8)
        return table_of_palette(palette, bitCount);
    ColorTable table;
    if (bitCount == 1) {
        // Entry 0 is already black from the zero initialisation.
        table.entries[1] = {255, 255, 255, 0};
        table.count = 2;
    } else if (bitCount == 4) {
        PaletteBlock block;
        HPALETTE system16 = palette_create_system16(block.get());
        table = table_of_palette(system16, 4);
        // The entries have been copied out, so this temporary palette can go. The default palette
        // below is not created here and is not deleted.
        DeleteObject(system16);
    } else {
        table = table_of_palette(GetDefaultPalette(), bitCount);
    }
    return table;
}

// Nearest table entry per colour, remembered: bitmaps repeat their colours a lot.
class NearestIndex {
public:
    explicit NearestIndex(const ColorTable& table)
    {
        // The table becomes a logical palette so that GetNearestPaletteIndex can do the matching.
        // Depths above 8 bits bring an empty table and get no palette; stored_rows asks for no
        // index there.
        PaletteBlock block;
        block.get()->palVersion = kPaletteVersion;
        block.get()->palNumEntries = WORD(table.count);
        std::copy_n(table.entries, table.count, block.get()->palPalEntry);
        m_palette = table.count ? CreatePalette(block.get()) : nullptr;
    }
    ~NearestIndex() { DeleteObject(m_palette); }
    // The destructor deletes the palette handle, so a copy would delete it a second time.
    NearestIndex(const NearestIndex&) = delete;
    NearestIndex& operator=(const NearestIndex&) = delete;

    DWORD operator()(COLORREF colour)
    {
        // One hash lookup serves both cases: a new colour gets a placeholder 0, replaced at once
        // by its index; a known colour skips the palette search.
        auto [it, added] = m_known.try_emplace(colour, 0);
        if (added)
            it->second = GetNearestPaletteIndex(m_palette, colour);
        return it->second;
    }

private:
    HPALETTE m_palette = nullptr;
    std::unordered_map<COLORREF, DWORD> m_known;
};

// The depth a (bit count, compression) pair stands for; 0 when they do not go together.
int depth_for(int bitCount, DWORD compression)
{
    switch (compression) {
    case BI_RGB:
        return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                       bitCount == 24 || bitCount == 32
                   ? bitCount
                   : 0;
    case BI_RLE4:
        // With a bit count of 0 the compression code alone decides, so callers must carry on with
        // the returned depth, not with `bitCount`.
        return bitCount == 0 || bitCount == 4 ? 4 : 0;
    case BI_RLE8:
        return bitCount == 0 || bitCount == 8 ? 8 : 0;
    default:
        return 0;
    }
}

std::size_t table_bytes(int depth, std::size_t entrySize)
{
    // Room for the full 2^depth entries, even if the palette has fewer, since a colours-used field
    // of 0 promises that many. At 4 bits this is 16 x 4 = 64 bytes of RGBQUAD, or 48 of RGBTRIPLE.
    return depth <= 8 ? (std::size_t(1) << depth) * entrySize : 0;
}

// The bitmap's pixels as stored DIB rows (bottom first) of `depth` bits.
std::vector<BYTE> stored_rows(cairo_surface_t* bitmap, int depth, const ColorTable& table)
{
    const int width = cairo_image_surface_get_width(bitmap);
    const int height = cairo_image_surface_get_height(bitmap);
    const std::size_t stride = std::size_t(dib_stride(width, depth));
    // Zero-filled, so row padding and the fourth byte of 32-bit pixels need no writing.
    std::vector<BYTE> rows(stride * height);
    NearestIndex nearest(table);
    // Drawing that cairo still holds back must reach the pixel memory before colour_at reads it
    // directly.
    cairo_surface_flush(bitmap);
    for (int y = 0; y < height; ++y) {
        // Surface row 0 is the top one, so with a height of 10 it lands in stored row 9.
        BYTE* row = rows.data() + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const COLORREF c = colour_at(bitmap, x, y);
            switch (depth) {
            case 16: {
                // Five bits per channel with red highest, the layout of BI_RGB at 16 bits: white
                // gives 31 << 10 | 31 << 5 | 31 = 0x7FFF.
                const WORD v =
                    WORD((GetRValue(c) >> 3) << 10 | (GetGValue(c) >> 3) << 5 | GetBValue(c) >> 3);
                std::memcpy(row + 2 * x, &v, 2);
                break;
            }
            case 24:
            case 32: {
                BYTE* p = row + std::size_t(x) * (depth / 8);
                p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
                break;
            }
            default:
                dib_row_set_pixel(x, nearest(c), row, depth);
            }
        }
    }
    return rows;
}

BITMAPINFOHEADER info_header(cairo_surface_t* bitmap, int depth, DWORD compression)
{
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = cairo_image_surface_get_width(bitmap);
    // A positive height declares the rows bottom-up, which is how stored_rows lays them out.
    h.biHeight = cairo_image_surface_get_height(bitmap);
    h.biPlanes = 1;
    h.biBitCount = WORD(depth);
    h.biCompression = compression;
    return h;
}

HGLOBAL dib_of_form(cairo_surface_t* bitmap, int bitCount, DWORD compression,
                    const ColorTable& table)
{
    // An unreadable bitmap counts as depth 0, so one test refuses it along with a mismatched pair.
    // `table` must have been made for this same depth.
    const int depth = is_readable(bitmap) ? depth_for(bitCount, compression) : 0;
    if (!depth)
        return nullptr;
    HGLOBAL dib = dib_alloc_for_bitmap(info_header(bitmap, depth, compression), bitmap);
    if (!dib)
        return nullptr;
    const std::vector<BYTE> rows = stored_rows(bitmap, depth, table);
    const int width = cairo_image_surface_get_width(bitmap);
    const int height = cairo_image_surface_get_height(bitmap);
    const std::vector<BYTE> encoded =
        compression == BI_RGB
            ? std::vector<BYTE>()
            : dib_rle_encode(rows.data(), width, height, dib_stride(width, depth), depth);
    const std::vector<BYTE>& pixels = compression == BI_RGB ? rows : encoded;
    const std::size_t tableSize = table_bytes(depth, sizeof(RGBQUAD));
    const std::size_t size = sizeof(BITMAPINFOHEADER) + tableSize + pixels.size();
    // The first block was sized by estimate, as the encoded length is known only now; this grows
    // or shrinks it to the exact size. A failed call leaves the old block alive, so it is freed
    // here.
    HGLOBAL sized = GlobalReAlloc(dib, size, GMEM_MOVEABLE);
    if (!sized) {
        GlobalFree(dib);
        return nullptr;
    }
    GlobalLockGuard lock(sized);
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(lock.get());
    header->biSizeImage = DWORD(pixels.size());
    auto* quads = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
    // Entries the palette did not supply keep the zeros of the first allocation.
    for (int i = 0; i < table.count && depth <= 8; ++i)
        quads[i] = {table.entries[i].peBlue, table.entries[i].peGreen, table.entries[i].peRed, 0};
    std::copy(pixels.begin(), pixels.end(), lock.get() + sizeof(BITMAPINFOHEADER) + tableSize);
    return sized;
}

} // namespace

HGLOBAL dib_alloc_for_bitmap(BITMAPINFOHEADER header, cairo_surface_t* bitmap)
{
    const int depth = is_readable(bitmap) ? depth_for(header.biBitCount, header.biCompression) : 0;
    if (!depth)
        return nullptr;
    // Size, dimensions, planes, depth and image size are overwritten; the caller's remaining
    // header fields pass through unchanged.
    header.biSize = sizeof header;
    header.biWidth = cairo_image_surface_get_width(bitmap);
    header.biHeight = cairo_image_surface_get_height(bitmap);
    header.biPlanes = 1;
    header.biBitCount = WORD(depth);
    // Stride times height is taken in 64 bits, so that a product too large for a DIB meets the
    // INT32_MAX test below instead of wrapping.
    std::int64_t imageSize = std::int64_t(dib_stride(header.biWidth, depth)) * header.biHeight;
    // An 8-bit image of 100 x 10 has 1000 bytes of rows and gets 1500 here.
    if (header.biCompression != BI_RGB)
        imageSize = imageSize * 3 / 2;
    const std::size_t tableSize = table_bytes(depth, sizeof(RGBQUAD));
    if (imageSize <= 0 || imageSize > INT32_MAX)
        return nullptr;
    header.biSizeImage = DWORD(imageSize);
    HGLOBAL block = GlobalAlloc(GHND, sizeof header + tableSize + std::size_t(imageSize));
    GlobalLockGuard lock(block);
    if (!lock) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(lock.get(), &header, sizeof header);
    return block;
}

HGLOBAL dib_from_bitmap_rgb(cairo_surface_t* bitmap, int bitCount, DWORD compression,
                            HPALETTE palette)
{
    const int depth = depth_for(bitCount, compression);
    // The table needs the resolved depth because `bitCount` may be 0; dib_of_form resolves the
    // original pair again itself.
    return depth ? dib_of_form(bitmap, bitCount, compression, table_for(depth, palette)) : nullptr;
}

HGLOBAL dib_from_bitmap_indexed(cairo_surface_t* bitmap, int bitCount, HPALETTE palette,
                                DWORD compression)
{
    const int depth = depth_for(bitCount, compression);
    if (!palette || !depth || depth > 8)
        return nullptr;
    return dib_of_form(bitmap, bitCount, compression, table_of_palette(palette, depth));
}

HGLOBAL dib_from_bitmap8(cairo_surface_t* bitmap, HPALETTE palette)
{
    return bitmap && palette ? dib_from_bitmap_indexed(bitmap, 8, palette, BI_RGB) : nullptr;
}

HGLOBAL dib_from_bitmap_core(cairo_surface_t* bitmap, int bitCount, HPALETTE palette)
{
    // In-between counts round up to the next depth with a table: 2 becomes 4 and 5 becomes 8,
    // while 16 becomes 24.
    const int depth = bitCount <= 0 || bitCount > 8 ? 24
                      : bitCount <= 1               ? 1
                      : bitCount <= 4               ? 4
                                                    : 8;
    // This route bypasses dib_of_form, so it has to check the bitmap before asking for its size.
    if (!is_readable(bitmap))
        return nullptr;
    const int width = cairo_image_surface_get_width(bitmap);
    const int height = cairo_image_surface_get_height(bitmap);
    if (width > 0xFFFF || height > 0xFFFF)
        return nullptr; // a core header holds 16-bit sizes
    const ColorTable table = table_for(depth, palette);
    const std::vector<BYTE> rows = stored_rows(bitmap, depth, table);
    const std::size_t tableSize = table_bytes(depth, sizeof(RGBTRIPLE));
    HGLOBAL dib = GlobalAlloc(GHND, sizeof(BITMAPCOREHEADER) + tableSize + rows.size());
    GlobalLockGuard lock(dib);
    if (!lock) {
        GlobalFree(dib);
        return nullptr;
    }
    const BITMAPCOREHEADER header{sizeof(BITMAPCOREHEADER), WORD(width), WORD(height), 1,
                                  WORD(depth)};
    std::memcpy(lock.get(), &header, sizeof header);
    auto* triples = reinterpret_cast<RGBTRIPLE*>(lock.get() + sizeof header);
    for (int i = 0; i < table.count && depth <= 8; ++i)
        triples[i] = {table.entries[i].peBlue, table.entries[i].peGreen, table.entries[i].peRed};
    std::copy(rows.begin(), rows.end(), lock.get() + sizeof header + tableSize);
    return dib;
}

void bitmap_to_rgb_rows(int width, int height, cairo_surface_t* bitmap, BYTE* buffer)
{
    if (!buffer || width <= 0 || height <= 0)
        return;
    // Clearing first leaves black wherever nothing is copied, also when the bitmap is refused just
    // below.
    std::fill_n(buffer, std::size_t(width) * 3 * height, 0);
    if (!is_readable(bitmap))
        return;
    cairo_surface_flush(bitmap);
    const int w = std::min(width, cairo_image_surface_get_width(bitmap));
    const int h = std::min(height, cairo_image_surface_get_height(bitmap));
    for (int y = 0; y < h; ++y) {
        // Row starts follow the requested width while the inner loop stops at the clipped one: a
        // 6-pixel bitmap in a width of 10 leaves 12 zero bytes per row.
        BYTE* out = buffer + std::size_t(y) * width * 3;
        for (int x = 0; x < w; ++x, out += 3) {
            const COLORREF c = colour_at(bitmap, x, y);
            out[0] = GetBValue(c), out[1] = GetGValue(c), out[2] = GetRValue(c);
        }
    }
}

cairo_surface_t* bitmap_to_dib_section24(int width, int height, cairo_surface_t* bitmap)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    cairo_surface_t* section = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo reports failure through a surface in an error state, not through null.
    if (cairo_surface_status(section) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(section);
        return nullptr;
    }
    if (bitmap) {
        cairo_t* cr = cairo_create(section);
        // SOURCE replaces pixels instead of blending them, so translucent colours arrive as
        // stored. Beyond the bitmap's edges the source is transparent, which leaves black.
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, bitmap, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(section);
    }
    return section;
}

HGLOBAL dib_capture_window(HWND window, const RECT* rect)
{
    WindowCapture* capture = GetWindowCapture();
    cairo_surface_t* picture = capture ? capture->Capture(window, rect) : nullptr;
    if (!picture)
        return nullptr;
    HGLOBAL dib = dib_from_bitmap(picture);
    // The picture is released whether or not a DIB came of it.
    cairo_surface_destroy(picture);
    return dib;
}
