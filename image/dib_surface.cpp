/*
 * Copies pixels between packed DIBs and cairo image surfaces, in both directions. Painting and
 * dib_to_dib_section share one path: lock the block, let is_paintable refuse layouts the reader
 * cannot handle, then have surface_of_rect build an RGB24 copy. Painting uses that copy as a
 * short-lived cairo source, while dib_to_dib_section hands it to the caller. dib_from_bitmap goes
 * the other way and writes a new 24-bit DIB from the surface's stored colours.
 */
#include "image/dib_surface.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "image/dib.h"

namespace {

using SurfacePtr = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Swaps the outer bytes, as red sits lowest in a pixel value but highest in cairo's RGB24:
// 0x0000FF becomes 0xFF0000.
std::uint32_t rgb24_of_bgr(DWORD bgr)
{
    return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

// The colour table as RGB24 values, indexed by pixel value.
void read_colour_table(const BYTE* dib, std::uint32_t table[256])
{
    // An index beyond a short colour table then paints black instead of reading uninitialised
    // memory.
    std::fill(table, table + 256, 0u);
    const int count = std::min<int>(dib_info_color_count(dib), 256);
    // The table follows the header, whose first DWORD is its own size. Entries are read as four
    // bytes each, which holds only because is_paintable has refused 12-byte core headers with
    // their three-byte entries.
    const auto* entries = reinterpret_cast<const RGBQUAD*>(dib + *reinterpret_cast<const DWORD*>(dib));
    for (int i = 0; i < count; ++i)
        table[i] = std::uint32_t(entries[i].rgbRed) << 16 | std::uint32_t(entries[i].rgbGreen) << 8
                   | entries[i].rgbBlue;
}

bool is_paintable(const BYTE* dib, std::size_t size)
{
    // Validation comes first because the size field is read only after it. A core header has
    // narrower fields, so the cast below would misread it.
    if (!dib_validate(dib, size) || *reinterpret_cast<const DWORD*>(dib) == 12)
        return false;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    const WORD bits = header->biBitCount;
    return header->biCompression == BI_RGB && (bits == 1 || bits == 4 || bits == 8 || bits == 24);
}

// A new RGB24 surface of the DIB's rectangle `src` (clipped to the image by the caller).
SurfacePtr surface_of_rect(BYTE* dib, const RECT& src)
{
    const int width = src.right - src.left;
    const int height = src.bottom - src.top;
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height),
                       &cairo_surface_destroy);
    // On failure cairo returns a surface in an error state, not null, so callers must test the
    // status and not the pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return surface;
    std::uint32_t table[256];
    read_colour_table(dib, table);
    const int bits = dib_info_bit_count(dib);
    const int stride = cairo_image_surface_get_stride(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    cairo_surface_flush(surface.get());
    for (int y = 0; y < height; ++y) {
        // The row is fetched from column 0 because 1 and 4-bit pixels may start inside a byte;
        // src.left is added when each pixel is read.
        const BYTE* row = dib_pixel_ptr(dib, 0, src.top + y);
        auto* out = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            DWORD value = 0;
            dib_row_get_pixel(src.left + x, &value, row, bits);
            out[x] = bits == 24 ? rgb24_of_bgr(value) : table[value & 0xFF];
        }
    }
    // Cairo must be told of pixels written directly to memory, just as it had to be flushed before
    // the writing.
    cairo_surface_mark_dirty(surface.get());
    return surface;
}

} // namespace

int dib_paint_ex(cairo_t* cr, const RECT& dst, HGLOBAL dib, const RECT& src, BOOL stretch)
{
    GlobalLockGuard lock(dib);
    if (!cr || !lock || !is_paintable(lock.get(), GlobalSize(dib)))
        return 0;
    const LONG width = dib_width(lock.get());
    const LONG height = dib_height(lock.get());
    // Only the part of the source inside the image is drawn, at its place in the target.
    const RECT clipped{std::max<LONG>(src.left, 0), std::max<LONG>(src.top, 0),
                       std::min(src.right, width), std::min(src.bottom, height)};
    // The scale comes from the unclipped source, so cutting off the part outside the image does
    // not move or resize the rest. Stretching source columns -10 to 90 of a 50-pixel-wide image
    // onto 200 pixels gives scale 2, and the image covers target columns 20 to 120.
    const int srcWidth = src.right - src.left;
    const int srcHeight = src.bottom - src.top;
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom || srcWidth <= 0
        || srcHeight <= 0 || dst.right <= dst.left || dst.bottom <= dst.top)
        return 0;
    SurfacePtr surface = surface_of_rect(lock.get(), clipped);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return 0;

    const double scaleX = stretch ? double(dst.right - dst.left) / srcWidth : 1.0;
    const double scaleY = stretch ? double(dst.bottom - dst.top) / srcHeight : 1.0;
    cairo_save(cr);
    // Unstretched, the source may be larger than the destination, so drawing is confined to it.
    // When stretching, the whole source maps exactly onto the destination.
    if (!stretch) {
        cairo_rectangle(cr, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top);
        cairo_clip(cr);
    }
    // Translating before scaling keeps the destination's corner in unscaled units; the offsets
    // after the scaling are in source pixels.
    cairo_translate(cr, dst.left, dst.top);
    cairo_scale(cr, scaleX, scaleY);
    cairo_set_source_surface(cr, surface.get(), clipped.left - src.left, clipped.top - src.top);
    // The filter belongs to the pattern made by cairo_set_source_surface, so it has to be set
    // after that call.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_rectangle(cr, clipped.left - src.left, clipped.top - src.top,
                    clipped.right - clipped.left, clipped.bottom - clipped.top);
    cairo_fill(cr);
    cairo_restore(cr);
    // Counts source rows, not target rows: 50 rows stretched over 100 return 50.
    return clipped.bottom - clipped.top;
}

int dib_paint(cairo_t* cr, const RECT& dst, HGLOBAL dib, const RECT& src)
{
    const bool sameSize = dst.right - dst.left == src.right - src.left
                          && dst.bottom - dst.top == src.bottom - src.top;
    return dib_paint_ex(cr, dst, dib, src, !sameSize);
}

cairo_surface_t* dib_to_dib_section(HGLOBAL dib)
{
    GlobalLockGuard lock(dib);
    if (!lock || !is_paintable(lock.get(), GlobalSize(dib)))
        return nullptr;
    const RECT all{0, 0, dib_width(lock.get()), dib_height(lock.get())};
    SurfacePtr surface = surface_of_rect(lock.get(), all);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    // Ownership passes to the caller, who must release it with cairo_surface_destroy.
    return surface.release();
}

HGLOBAL dib_from_bitmap(cairo_surface_t* bitmap)
{
    if (!bitmap || cairo_surface_get_type(bitmap) != CAIRO_SURFACE_TYPE_IMAGE)
        return nullptr;
    const cairo_format_t format = cairo_image_surface_get_format(bitmap);
    // Both formats keep red, green and blue in the same bits of a 32-bit word, so one loop serves
    // both. ARGB32 colours are premultiplied and stay so: half-transparent red, 0x80800000, is
    // stored as red 128.
    if (format != CAIRO_FORMAT_RGB24 && format != CAIRO_FORMAT_ARGB32)
        return nullptr;
    cairo_surface_flush(bitmap);
    const int width = cairo_image_surface_get_width(bitmap);
    const int height = cairo_image_surface_get_height(bitmap);
    HGLOBAL dib = width > 0 && height > 0 ? dib_create(width, height, 24) : nullptr;
    if (dib)
        GlobalUnlock(dib); // dib_create leaves its block locked
    GlobalLockGuard lock(dib);
    if (!lock) {
        GlobalFree(dib);
        return nullptr;
    }
    const unsigned char* data = cairo_image_surface_get_data(bitmap);
    const int stride = cairo_image_surface_get_stride(bitmap);
    for (int y = 0; y < height; ++y) {
        // Cairo stores pixels as native-endian words, so colours are taken by shifting and not by
        // byte position.
        const auto* in = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        BYTE* out = dib_pixel_ptr(lock.get(), 0, y);
        for (int x = 0; x < width; ++x, out += 3) {
            // DIB bytes run blue, green, red: 0x112233 is written as 33 22 11.
            out[0] = BYTE(in[x]);
            out[1] = BYTE(in[x] >> 8);
            out[2] = BYTE(in[x] >> 16);
        }
    }
    return dib;
}
