#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <png.h>

#include "base/files/FileContents.h"
#include "formats/png/PngFile.h"
#include "image/DibImage.h"
#include "image/dib.h"
#include "image/image_document_sink.h"
#include "image/image_limits.h"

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

// What the libpng run hands back: blue, green, red, alpha rows from the top, malloc'd.
struct DecodedPng {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    BYTE* pixels = nullptr;
    bool hasAlpha = false;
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

// Every colour type and depth is turned into 8-bit blue, green, red, alpha.
void ask_for_bgra(png_structp png, png_infop info, DecodedPng* out)
{
    const int colourType = png_get_color_type(png, info);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    out->palette = colourType == PNG_COLOR_TYPE_PALETTE;
    out->hasAlpha = transparency || (colourType & PNG_COLOR_MASK_ALPHA);
    png_set_strip_16(png);
    if (out->palette)
        png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (transparency)
        png_set_tRNS_to_alpha(png);
    else if (!(colourType & PNG_COLOR_MASK_ALPHA))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// The libpng run; libpng's error return jumps back here, so nothing with a destructor is
// made in this frame.
bool decode(MemorySource* source, DecodedPng* out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    png_bytepp volatile rows = nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::free(rows);
        std::free(out->pixels);
        out->pixels = nullptr;
        return false;
    }
    png_set_read_fn(png, source, &read_from_memory);
    // A text or profile chunk may inflate to more than the file holds, within reason.
    png_set_chunk_malloc_max(png, std::max(source->size, kMaxChunkBytes));
    png_read_info(png, info);
    out->width = png_get_image_width(png, info);
    out->height = png_get_image_height(png, info);
    if (!ImageAreaWithinLimit(out->width, out->height))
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
    ask_for_bgra(png, info, out);
    const std::size_t stride = std::size_t(out->width) * 4;
    if (png_get_rowbytes(png, info) != stride || stride * out->height > kMaxDecodedBytes)
        png_error(png, "image too large");
    out->pixels = static_cast<BYTE*>(std::malloc(stride * out->height));
    rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * out->height));
    if (!out->pixels || !rows)
        png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < out->height; ++y)
        rows[y] = out->pixels + stride * y;
    png_read_image(png, rows);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::free(rows);
    return true;
}

CDibImage* image_of(const DecodedPng& decoded)
{
    auto* image = new CDibImage();
    const int width = int(decoded.width);
    const int height = int(decoded.height);
    BYTE* alpha = nullptr;
    if (!image->CreateDIB(width, height, 24)
        || (decoded.hasAlpha && !(alpha = image->CreateAlpha(255)))) {
        delete image;
        return nullptr;
    }
    BYTE* dib = image->LockBits();
    const BYTE* in = decoded.pixels;
    for (int y = 0; y < height; ++y) {
        BYTE* out = dib_pixel_ptr(dib, 0, y);
        for (int x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            if (alpha)
                *alpha++ = in[3];
        }
    }
    GlobalUnlock(image->GetHandle());
    return image;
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
    CDibImage* image = image_of(decoded);
    std::free(decoded.pixels);
    if (!image)
        return nullptr;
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
