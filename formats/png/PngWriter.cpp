/*
 * Turns a DIB into PNG bytes in memory and then writes them to disk in one go. WritePngFile checks
 * the DIB and has its pixels copied into a PngPicture, by one route for palettes and another for
 * 24-bit colour. encode then runs libpng over that picture and appends the output to a string. All
 * containers are filled before libpng starts, because its error jump would skip destructors. The
 * path is not touched until encoding has succeeded.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <png.h>

#include "base/files/FileContents.h"
#include "formats/png/PngFile.h"
#include "image/dib.h"
#include "image/image_document_sink.h"

namespace {

// Dots per inch times this gives pixels per metre: 72 becomes 2834.64, stored as 2834, which the
// reader's 0.0254 turns into 71.98 and rounds back to 72.
constexpr double kMetresPerInch = 39.37;
constexpr int kCompressionLevel = 6;
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Everything libpng is given, ready before it runs: rows from the top.
struct PngPicture {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int colourType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    // Bytes per row in `pixels`, without padding. Palette pictures take one byte per pixel here
    // even when bitDepth is below 8.
    std::size_t stride = 0;
    std::vector<BYTE> pixels;
    std::vector<png_color> palette;
    std::vector<BYTE> transparency; // tRNS alpha values of palette entries
    png_uint_32 pixelsPerMetreX = 0; // 0: no pHYs
    png_uint_32 pixelsPerMetreY = 0;
};

// The io pointer is the std::string that encode passes to png_set_write_fn.
void write_to_string(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

// Given a null flush callback, libpng would use its own, which treats the io pointer as a FILE.
void no_flush(png_structp) {}

// Smallest PNG depth that can index the table: 3 colours need 2 bits, 5 need 4, 17 need 8. The
// table size decides, not the DIB's bit count.
int palette_depth(std::size_t colours)
{
    if (colours <= 2)
        return 1;
    if (colours <= 4)
        return 2;
    return colours <= 16 ? 4 : 8;
}

// Squared distance, enough for comparing; its maximum of 3 * 255 * 255 = 195075 fits an int and
// stays below the INT_MAX that nearest_entry starts from.
int colour_distance(const RGBQUAD& entry, COLORREF colour)
{
    const int red = entry.rgbRed - GetRValue(colour);
    const int green = entry.rgbGreen - GetGValue(colour);
    const int blue = entry.rgbBlue - GetBValue(colour);
    return red * red + green * green + blue * blue;
}

// The entry nearest to the transparent colour is the one made transparent.
std::size_t nearest_entry(const RGBQUAD* table, std::size_t colours, COLORREF colour)
{
    std::size_t best = 0;
    int bestDistance = INT_MAX;
    for (std::size_t i = 0; i < colours; ++i) {
        const int distance = colour_distance(table[i], colour);
        // Strictly less, so among equal distances the lowest index wins.
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

void take_palette_pixels(BYTE* dib, PngPicture& picture, BOOL keepAlpha, COLORREF transparent)
{
    const auto* table =
        reinterpret_cast<const RGBQUAD*>(dib + reinterpret_cast<BITMAPINFOHEADER*>(dib)->biSize);
    // A palette PNG must have a PLTE chunk with at least one entry, and nearest_entry needs one to
    // choose.
    const std::size_t colours = std::max<std::size_t>(1, dib_info_color_count(dib));
    for (std::size_t i = 0; i < colours; ++i)
        picture.palette.push_back({table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue});
    picture.colourType = PNG_COLOR_TYPE_PALETTE;
    picture.bitDepth = palette_depth(colours);
    if (keepAlpha) {
        const std::size_t index =
            nearest_entry(table, colours, transparent == COLORREF(-1) ? kWhite : transparent);
        // tRNS may be shorter than the palette, and entries past its end count as opaque, so the
        // list stops at the transparent one: index 3 gives 255, 255, 255, 0.
        picture.transparency.assign(index + 1, 255);
        picture.transparency[index] = 0;
    }
    const int bitCount = dib_info_bit_count(dib);
    picture.stride = picture.width;
    picture.pixels.resize(picture.stride * picture.height);
    BYTE* out = picture.pixels.data();
    for (png_uint_32 y = 0; y < picture.height; ++y) {
        const BYTE* row = dib_pixel_ptr(dib, 0, int(y));
        for (png_uint_32 x = 0; x < picture.width; ++x) {
            // An index beyond the colour table is replaced by 0, so that no pixel refers to an
            // entry missing from PLTE.
            DWORD index = 0;
            dib_row_get_pixel(int(x), &index, row, bitCount);
            *out++ = BYTE(index < colours ? index : 0);
        }
    }
}

// Stops at the first pixel whose three bytes differ.
bool all_grey(BYTE* dib, png_uint_32 width, png_uint_32 height)
{
    for (png_uint_32 y = 0; y < height; ++y) {
        const BYTE* in = dib_pixel_ptr(dib, 0, int(y));
        for (png_uint_32 x = 0; x < width; ++x, in += 3)
            if (in[0] != in[1] || in[1] != in[2])
                return false;
    }
    return true;
}

// Colour pixels; a grey picture with alpha stays grey and alpha.
void take_colour_pixels(BYTE* dib, PngPicture& picture, const BYTE* alpha)
{
    // Without alpha the picture is written as RGB even if it is all grey.
    const bool greyAlpha = alpha && all_grey(dib, picture.width, picture.height);
    const std::size_t channels = greyAlpha ? 2 : alpha ? 4 : 3;
    picture.colourType = greyAlpha ? PNG_COLOR_TYPE_GRAY_ALPHA
                         : alpha   ? PNG_COLOR_TYPE_RGB_ALPHA
                                   : PNG_COLOR_TYPE_RGB;
    picture.stride = picture.width * channels;
    picture.pixels.resize(picture.stride * picture.height);
    BYTE* out = picture.pixels.data();
    for (png_uint_32 y = 0; y < picture.height; ++y) {
        // DIB rows are padded and may run bottom-up, so the pointer is fetched afresh for each
        // row, while the alpha plane is top-down and unpadded and simply runs on.
        const BYTE* in = dib_pixel_ptr(dib, 0, int(y));
        for (png_uint_32 x = 0; x < picture.width; ++x, in += 3) {
            // In a grey picture blue, green and red are equal, so the first byte stands for all
            // three. Colour bytes keep the DIB's blue, green, red order, which encode reports to
            // libpng.
            out = greyAlpha ? std::copy_n(in, 1, out) : std::copy_n(in, 3, out);
            if (alpha)
                *out++ = *alpha++;
        }
    }
}

// The libpng run; libpng's error return jumps back here, so nothing with a destructor is
// made in this frame.
bool encode(const PngPicture* picture, std::string* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    // A libpng error in any call below resumes in this branch. Both pointers were set before
    // setjmp and are not changed until the final destroy, so they are still valid here. The string
    // may then hold part of a PNG, which the caller drops.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, &write_to_string, &no_flush);
    png_set_compression_level(png, kCompressionLevel);
    // IHDR comes before the palette because the number of entries libpng accepts depends on the
    // colour type and bit depth.
    png_set_IHDR(png, info, picture->width, picture->height, picture->bitDepth,
                 picture->colourType,
                 picture->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!picture->palette.empty())
        png_set_PLTE(png, info, picture->palette.data(), int(picture->palette.size()));
    if (!picture->transparency.empty())
        png_set_tRNS(png, info, picture->transparency.data(), int(picture->transparency.size()),
                     nullptr);
    if (picture->pixelsPerMetreX && picture->pixelsPerMetreY)
        png_set_pHYs(png, info, picture->pixelsPerMetreX, picture->pixelsPerMetreY,
                     PNG_RESOLUTION_METER);
    png_write_info(png, info);
    // Affects RGB and RGBA rows alone; palette entries were already stored as red, green, blue.
    png_set_bgr(png);
    // Lets libpng squeeze the one-byte pixels together, eight to a byte at depth 1.
    if (picture->bitDepth < 8)
        png_set_packing(png);
    // Seven passes for Adam7, otherwise one. Full rows are handed over in each pass, and libpng
    // picks out the pixels belonging to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < picture->height; ++y)
            png_write_row(png, picture->pixels.data() + picture->stride * y);
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

// `palette` must hold 3 * count bytes; the reserved byte of each quad becomes 0.
void PngPaletteToQuads(RGBQUAD* out, int count, const BYTE* palette)
{
    for (int i = 0; i < count; ++i, palette += 3)
        out[i] = RGBQUAD{palette[2], palette[1], palette[0], 0};
}

int WritePngFile(const char* path, HGLOBAL dib, const BYTE* alpha, BOOL interlaced,
                 BOOL keepAlpha, COLORREF transparentColour, CImageDoc* doc)
{
    if (!path || !dib_handle_validate(dib))
        return 0;
    // Keeps the DIB locked until return, since `bits` and `header` point into it.
    GlobalLockGuard lock(dib);
    BYTE* bits = lock.get();
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bits);
    const int bitCount = header->biBitCount;
    // Uncompressed DIBs alone pass; 16 and 32 bits are refused. From here bitCount picks the
    // route: palettes ignore `alpha`, 24-bit pictures ignore `keepAlpha`.
    if (header->biCompression != 0 || !(bitCount <= 8 || bitCount == 24))
        return 0;
    PngPicture picture;
    picture.width = png_uint_32(dib_width(bits));
    picture.height = png_uint_32(dib_height(bits));
    picture.interlaced = interlaced;
    if (doc && image_document_sink().resolution_x(doc) > 0 &&
        image_document_sink().resolution_y(doc) > 0) {
        picture.pixelsPerMetreX =
            png_uint_32(image_document_sink().resolution_x(doc) * kMetresPerInch);
        picture.pixelsPerMetreY =
            png_uint_32(image_document_sink().resolution_y(doc) * kMetresPerInch);
    }
    if (bitCount <= 8)
        take_palette_pixels(bits, picture, keepAlpha, transparentColour);
    else
        take_colour_pixels(bits, picture, alpha);
    std::string encoded;
    if (!encode(&picture, &encoded))
        return 0;
    return WriteFileContents(path, encoded) ? 1 : 0;
}
