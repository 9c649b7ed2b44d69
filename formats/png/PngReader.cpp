#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <png.h>

#include "base/files/FileContents.h"
#include "formats/png/PngFile.h"
#include "image/DibImage.h"
#include "image/dib.h"
#include "image/image_document_sink.h"
#include "image/image_limits.h"
#include "image/rgb_row_order.h"

namespace {

constexpr std::size_t kMaxPngFileBytes = std::size_t(1) << 30;
constexpr std::size_t kMaxDecodedBytes = std::size_t(1) << 31;
constexpr std::size_t kMaxChunkBytes = std::size_t(16) << 20;
constexpr double kInchesPerMetre = 0.0254;

struct MemorySource {
    const BYTE* data;
    std::size_t size;
    std::size_t position;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->size - source->position)
        png_error(png, "file ends early");
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

// Every chunk the file declares must lie within it. libpng trusts a chunk's length enough to
// reserve and clear that much memory before it finds the data missing, so a damaged length
// is caught here first.
bool chunks_fit_in_file(const MemorySource& source)
{
    constexpr std::size_t kSignatureBytes = 8;
    constexpr std::size_t kChunkFrameBytes = 12; // length, type, checksum
    std::size_t position = kSignatureBytes;
    while (position + kChunkFrameBytes <= source.size) {
        const BYTE* p = source.data + position;
        const std::size_t length = std::size_t(p[0]) << 24 | std::size_t(p[1]) << 16
                                   | std::size_t(p[2]) << 8 | std::size_t(p[3]);
        if (length > source.size - position - kChunkFrameBytes)
            return false;
        if (std::memcmp(p + 4, "IEND", 4) == 0)
            return true;
        position += kChunkFrameBytes + length;
    }
    return position == source.size;
}

// What the libpng run hands back: a 24-bit image, with an alpha plane where the file has
// transparency.
struct DecodedPng {
    CDibImage* image = nullptr;
    bool interlaced = false;
    bool palette = false;
    COLORREF transparentColour = COLORREF(-1);
    int dotsPerInchX = 0; // 0 without a pHYs chunk in pixels per metre
    int dotsPerInchY = 0;
};

void note_transparent_entry(png_structp png, png_infop info, DecodedPng* out)
{
    png_colorp entries = nullptr;
    int entryCount = 0;
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    if (!png_get_PLTE(png, info, &entries, &entryCount)
        || !png_get_tRNS(png, info, &alphas, &alphaCount, nullptr))
        return;
    for (int i = 0; i < alphaCount && i < entryCount; ++i) {
        if (alphas[i] == 0) {
            out->transparentColour = RGB(entries[i].red, entries[i].green, entries[i].blue);
            return;
        }
    }
}

// Every colour type and depth is turned into 8-bit red, green, blue, and alpha after them
// where the file has transparency; true for alpha.
bool ask_for_rgb(png_structp png, png_infop info, DecodedPng* out)
{
    const int colourType = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    out->palette = colourType == PNG_COLOR_TYPE_PALETTE;
    png_set_strip_16(png);
    if (out->palette)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (transparency)
        png_set_tRNS_to_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return transparency || (colourType & PNG_COLOR_MASK_ALPHA);
}

// Its pixels are left for the decoder to fill (the padding after each row is cleared).
CDibImage* new_image(int width, int height, bool alpha)
{
    auto* image = new (std::nothrow) CDibImage();
    if (image && image->CreateDIB(width, height, 24, nullptr, CDibImage::NewPixels::Unset) &&
        (!alpha || image->CreateAlphaUnset()))
        return image;
    delete image;
    return nullptr;
}

// Red, green, blue, alpha rows from `first` into the image's rows and alpha plane.
void split_rows(const BYTE* rgba, int first, int count, int width, BYTE* dib, CDibImage* image)
{
    const std::size_t pixels = std::size_t(width);
    for (int y = first; y < first + count; ++y, rgba += 4 * pixels)
        split_rgba_row(rgba, pixels, dib_pixel_ptr(dib, 0, y),
                       image->GetAlphaPlane() + std::size_t(y) * pixels);
}

// The libpng run; libpng's error return jumps back here, so nothing with a destructor is
// made in this frame. Rows without alpha are decoded straight into the image's rows and
// turned to blue, green, red there; rows with alpha pass through one row (all rows for an
// interlaced file, whose passes return to every row).
bool decode(MemorySource* source, DecodedPng* out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    png_bytepp volatile rows = nullptr;
    BYTE* volatile buffer = nullptr;
    BYTE* volatile dib = nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        std::free(buffer);
        if (dib)
            GlobalUnlock(out->image->GetHandle());
        delete out->image;
        out->image = nullptr;
        return false;
    }
    png_set_read_fn(png, source, &read_from_memory);
    // A text or profile chunk may inflate to more than the file holds, within reason.
    png_set_chunk_malloc_max(png, std::max(source->size, kMaxChunkBytes));
    // Each chunk's CRC already guards the compressed bytes; zlib's second sum over every
    // decoded byte adds no safety and costs a pass over the image.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!ImageAreaWithinLimit(width, height))
        png_error(png, "image too large");
    out->interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    png_uint_32 xPerUnit = 0;
    png_uint_32 yPerUnit = 0;
    int unit = 0;
    if (png_get_pHYs(png, info, &xPerUnit, &yPerUnit, &unit) && unit == PNG_RESOLUTION_METER)
    {
        out->dotsPerInchX = int(std::lround(xPerUnit * kInchesPerMetre));
        out->dotsPerInchY = int(std::lround(yPerUnit * kInchesPerMetre));
    }
    note_transparent_entry(png, info, out);
    const bool alpha = ask_for_rgb(png, info, out);
    const std::size_t stride = std::size_t(width) * (alpha ? 4 : 3);
    if (png_get_rowbytes(png, info) != stride || stride * height > kMaxDecodedBytes)
        png_error(png, "image too large");
    out->image = new_image(int(width), int(height), alpha);
    if (out->image)
        dib = out->image->LockBits();
    if (!dib)
        png_error(png, "out of memory");
    const int w = int(width);
    const int h = int(height);
    if (!alpha && !out->interlaced) {
        for (int y = 0; y < h; ++y) {
            BYTE* row = dib_pixel_ptr(dib, 0, y);
            png_read_row(png, row, nullptr);
            swap_red_blue_row(row, width);
        }
    } else if (!alpha) {
        rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * height));
        if (!rows)
            png_error(png, "out of memory");
        for (int y = 0; y < h; ++y)
            rows[y] = dib_pixel_ptr(dib, 0, y);
        png_read_image(png, rows);
        for (int y = 0; y < h; ++y)
            swap_red_blue_row(rows[y], width);
    } else if (!out->interlaced) {
        buffer = static_cast<BYTE*>(std::malloc(stride));
        if (!buffer)
            png_error(png, "out of memory");
        for (int y = 0; y < h; ++y) {
            png_read_row(png, buffer, nullptr);
            split_rows(buffer, y, 1, w, dib, out->image);
        }
    } else {
        buffer = static_cast<BYTE*>(std::malloc(stride * height));
        rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * height));
        if (!buffer || !rows)
            png_error(png, "out of memory");
        for (png_uint_32 y = 0; y < height; ++y)
            rows[y] = buffer + stride * y;
        png_read_image(png, rows);
        split_rows(buffer, 0, h, w, dib, out->image);
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    GlobalUnlock(out->image->GetHandle());
    std::free(rows);
    std::free(buffer);
    return true;
}

} // namespace

CDibImage* ReadPngFile(const char* path, BOOL* interlaced, COLORREF* transparentColour,
                       int* fileDepth, CImageDoc* doc)
{
    std::string bytes;
    if (!path || !ReadFileContents(path, kMaxPngFileBytes, bytes))
        return nullptr;
    MemorySource source{reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), 0};
    DecodedPng decoded;
    if (!chunks_fit_in_file(source) || !decode(&source, &decoded))
        return nullptr;
    CDibImage* image = decoded.image;
    if (interlaced && decoded.interlaced)
        *interlaced = TRUE;
    if (transparentColour)
        *transparentColour = decoded.transparentColour;
    if (fileDepth)
        *fileDepth = decoded.palette ? 8 : 24;
    if (doc && decoded.dotsPerInchX > 0 && decoded.dotsPerInchY > 0)
        image_document_sink().set_resolution(doc, decoded.dotsPerInchX, decoded.dotsPerInchY);
    return image;
}
