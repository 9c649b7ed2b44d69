#include "image/ExportImage.h"

#include <algorithm>
#include <bitset>
#include <utility>

#include "image/ImageFormatRegistry.h"
#include "image/dib.h"
#include "image/export/KeptAlpha.h"
#include "image/export/TransparentEntry.h"
#include "image/make_dib_palette.h"
#include "image/palette.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr DWORD kNoMatte = DWORD(-1);

// Target depth from the source depth: 2 to 4 bits give 4, 5 to 8 give 8, the rest 24.
WORD depth_from_source(WORD sourceBits)
{
    if (sourceBits == 1)
        return 1;
    if (sourceBits >= 2 && sourceBits <= 4)
        return 4;
    if (sourceBits >= 5 && sourceBits <= 8)
        return 8;
    return 24;
}

void settle_target_depth(ImageSaveRequest& request)
{
    if (!request.dib)
        return;
    if (request.depthRule & kDepthRuleFromSource) {
        request.targetBits = depth_from_source(request.sourceBits);
    } else if (request.depthRule & kDepthRuleFromColours) {
        const int bits = DepthFromColourCount(request.dib);
        if (bits) {
            request.targetBits = WORD(bits);
            request.targetCompression = BI_RGB;
        } else {
            request.targetBits = depth_from_source(request.sourceBits);
        }
    }
}

// Alpha values below this leave the bare matte colour when flattened: those pixels are the
// transparent ones of a palette file.
int transparent_below(DWORD matte)
{
    return matte == kNoMatte ? 128 : 1;
}

std::size_t pixel_count(HGLOBAL dib)
{
    BITMAPINFOHEADER header;
    if (!dib_get_info_header(dib, &header))
        return 0;
    return std::size_t(header.biWidth) * std::size_t(header.biHeight);
}

bool any_alpha_below(const ImageSaveRequest& request, int threshold)
{
    const BYTE* begin = request.alpha;
    const BYTE* end = begin + pixel_count(request.dib);
    return std::find_if(begin, end, [threshold](BYTE a) { return a < threshold; }) !=
           end;
}

void replace_dib(ImageSaveRequest& request, HGLOBAL dib)
{
    const HGLOBAL old = std::exchange(request.dib, dib);
    if (!std::exchange(request.dibBorrowed, 0))
        GlobalFree(old);
}

// Before a step changes the request's DIB in place: a borrowed block is replaced by a copy.
// False when memory is short.
bool own_dib(ImageSaveRequest& request)
{
    if (!request.dibBorrowed)
        return true;
    HGLOBAL copy = dib_duplicate(request.dib);
    if (!copy)
        return false;
    replace_dib(request, copy);
    return true;
}

// Writers that only read the DIB; the others (BMP stores the resolution in its header) get
// a block of the request's own.
bool writer_only_reads(int format)
{
    return format == kSaveFormatJpeg || format == kSaveFormatGif || format == kSaveFormatPng ||
           format == kSaveFormatTiff || format == kSaveFormatTga || format == kSaveFormatPcx;
}

bool is_plain_target(DWORD compression, WORD bits)
{
    return compression == BI_RGB && (bits == 1 || bits == 4 || bits == 8 || bits == 24);
}

// Converts the request's DIB when its depth or compression differs; false when the
// conversion fails (the DIB is then kept).
bool convert_dib(ImageSaveRequest& request, DWORD compression, WORD bits)
{
    BITMAPINFOHEADER header;
    if (!dib_get_info_header(request.dib, &header))
        return false;
    if (header.biBitCount == bits && header.biCompression == compression)
        return true;
    HGLOBAL converted =
        ConvertDibDepth(request.dib, compression, bits, request.dither,
                        PaletteKind(request.paletteKind), request.paletteOption, request.palette);
    if (!converted)
        return false;
    replace_dib(request, converted);
    return true;
}

// The transparent pixels of a palette image take an entry of their own, of the matte colour,
// which becomes the request's transparent colour: the writers mark the first entry of that
// colour, and this one comes first.
bool reserve_transparent_entry(ImageSaveRequest& request, int threshold)
{
    const COLORREF colour = DWORD(request.matte) == kNoMatte ? kWhite : request.matte;
    HGLOBAL reserved = ReserveTransparentEntry(request.dib, request.alpha, threshold, colour);
    if (!reserved)
        return false;
    replace_dib(request, reserved);
    request.matte = colour;
    request.targetBits = dib_handle_bit_count(reserved);
    return true;
}

BYTE blend(BYTE pixel, BYTE matte, int alpha)
{
    return BYTE((pixel * alpha + matte * (255 - alpha)) / 255);
}

COLORREF blend_colour(COLORREF pixel, COLORREF matte, int alpha)
{
    return RGB(blend(GetRValue(pixel), GetRValue(matte), alpha),
               blend(GetGValue(pixel), GetGValue(matte), alpha),
               blend(GetBValue(pixel), GetBValue(matte), alpha));
}

COLORREF entry_colour(const LOGPALETTE* palette, DWORD index)
{
    if (index >= palette->palNumEntries)
        return 0;
    const PALETTEENTRY& e = palette->palPalEntry[index];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

// Distinct values among the DIB's pixels, counted until `limit` is passed.
int count_indexes(const BYTE* dib, int limit)
{
    const LONG width = dib_width(dib);
    const LONG height = dib_height(dib);
    const int bits = dib_info_bit_count(dib);
    std::bitset<256> seen;
    int count = 0;
    BYTE* bytes = const_cast<BYTE*>(dib);
    for (LONG row = 0; row < height; ++row) {
        const BYTE* pixels = dib_stored_pixel_ptr(bytes, 0, int(row));
        for (LONG x = 0; x < width; ++x) {
            DWORD index = 0;
            dib_row_get_pixel(int(x), &index, pixels, bits);
            if (!seen.test(index & 0xFF)) {
                seen.set(index & 0xFF);
                if (++count > limit)
                    return count;
            }
        }
    }
    return count;
}

// True-colour pixels count as new when one of their three channel values is new to its
// channel; stops once more than 256 are counted.
int count_channel_values(const BYTE* dib)
{
    const LONG width = dib_width(dib);
    const LONG height = dib_height(dib);
    const std::size_t pixelBytes = dib_info_bit_count(dib) / 8;
    std::bitset<256> seen[3];
    int count = 0;
    BYTE* bytes = const_cast<BYTE*>(dib);
    for (LONG row = 0; row < height; ++row) {
        const BYTE* pixel = dib_stored_pixel_ptr(bytes, 0, int(row));
        for (LONG x = 0; x < width; ++x, pixel += pixelBytes) {
            bool isNew = false;
            for (int c = 0; c < 3; ++c)
                if (!seen[c].test(pixel[c])) {
                    seen[c].set(pixel[c]);
                    isNew = true;
                }
            if (isNew && ++count > 256)
                return count;
        }
    }
    return count;
}

} // namespace

void ReadDibFormat(ImageSaveRequest* request)
{
    BITMAPINFOHEADER header;
    if (!request || !dib_get_info_header(request->dib, &header))
        return;
    request->sourceCompression = int(header.biCompression);
    request->sourceBits = header.biBitCount;
}

int DepthFromColourCount(HGLOBAL dib)
{
    GlobalLockGuard lock(dib);
    if (!lock || !dib_validate(lock.get(), GlobalSize(dib)))
        return 0;
    BITMAPINFOHEADER header;
    if (!dib_get_info_header(dib, &header) || header.biCompression != BI_RGB)
        return 0; // run-length and bit-field pixels are not counted
    switch (header.biBitCount) {
    case 24:
    case 32: {
        const int count = count_channel_values(lock.get());
        return count > 256 ? 0 : count <= 2 ? 1 : count <= 16 ? 4 : 8;
    }
    case 8: {
        const int count = count_indexes(lock.get(), 16);
        return count > 16 ? 0 : count <= 2 ? 1 : 4;
    }
    case 4:
        return count_indexes(lock.get(), 2) > 2 ? 0 : 1;
    default:
        return 0;
    }
}

int ApplyMatte(HGLOBAL dib, DWORD matte, const BYTE* alpha)
{
    BITMAPINFOHEADER header;
    if (!alpha || !dib_handle_validate(dib) || !dib_get_info_header(dib, &header) ||
        !is_plain_target(header.biCompression, header.biBitCount))
        return 0;
    const bool matteGiven = matte != kNoMatte;
    const COLORREF matteColour = matteGiven ? COLORREF(matte) : kWhite;
    const bool indexed = dib_handle_bit_count(dib) <= 8;
    PaletteBlock block;
    HPALETTE palette = nullptr;
    DWORD matteValue = matteColour;
    COLORREF mattePaletteColour = matteColour;
    if (indexed) {
        palette = MakeDibPalette(dib, block.get(), kPaletteHalftone, 256, 0);
        if (!palette)
            return 0;
        matteValue = GetNearestPaletteIndex(palette, matteColour);
        mattePaletteColour = entry_colour(block.get(), matteValue);
    }
    GlobalLockGuard lock(dib);
    BYTE* bytes = lock.get();
    const LONG width = dib_width(bytes);
    const LONG height = dib_height(bytes);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            const int a = alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            if (a == 255)
                continue;
            DWORD value = matteValue;
            if (a != 0 && matteGiven) {
                DWORD pixel = 0;
                dib_get_pixel(int(x), int(y), &pixel, bytes);
                if (indexed) {
                    const COLORREF mixed =
                        blend_colour(entry_colour(block.get(), pixel), mattePaletteColour, a);
                    value = GetNearestPaletteIndex(palette, mixed);
                } else {
                    value = blend_colour(pixel, matteColour, a);
                }
            } else if (a >= 128) {
                continue;
            }
            dib_set_pixel(int(x), int(y), value, bytes);
        }
    if (palette)
        DeleteObject(palette);
    return 1;
}

HGLOBAL SwapRedBlue(HGLOBAL dib)
{
    const WORD bits = dib_handle_bit_count(dib);
    if ((bits != 24 && bits != 32) || !dib_handle_validate(dib))
        return nullptr;
    HGLOBAL copy = dib_copy(dib);
    if (!copy)
        return nullptr;
    GlobalLockGuard lock(copy);
    BYTE* bytes = lock.get();
    const LONG width = dib_width(bytes);
    const LONG height = dib_height(bytes);
    const std::size_t pixelBytes = bits / 8;
    for (LONG row = 0; row < height; ++row) {
        BYTE* pixel = dib_stored_pixel_ptr(bytes, 0, int(row));
        for (LONG x = 0; x < width; ++x, pixel += pixelBytes)
            std::swap(pixel[0], pixel[2]);
    }
    return copy;
}

int WriteImageByFormat(ImageSaveRequest* request)
{
    ImageFileWriter writer = request ? FindImageWriter(request->format) : nullptr;
    return writer ? writer(*request) : 0;
}

int ExportImage(ImageSaveRequest* request)
{
    if (!request || !request->dib)
        return 0;
    ReadDibFormat(request);
    settle_target_depth(*request);
    // Only pixels that are transparent in the image may be so in the file: a plane with
    // nothing but opaque pixels gives none at all.
    if (request->alpha && !any_alpha_below(*request, 255)) {
        request->alpha = nullptr;
        request->keepAlpha = 0;
    }
    // Transparency the format keeps only in true colour widens a palette target: a grey or
    // colour picture with soft alpha stays so in a PNG, any transparency in a 32-bit TGA.
    if (request->targetBits <= 8 && request->alpha && request->keepAlpha &&
        AlphaNeedsTrueColour(request->format, request->alpha, pixel_count(request->dib))) {
        request->targetBits = 24;
        request->targetCompression = BI_RGB;
    }
    const DWORD compression = DWORD(request->targetCompression);
    const WORD bits = request->targetBits;
    const KeptAlpha kept = AlphaKeptBy(request->format, bits);
    const bool flatten = request->alpha && (!request->keepAlpha || kept != KeptAlpha::Full);
    const int threshold = transparent_below(DWORD(request->matte));
    const bool reserveEntry = flatten && request->keepAlpha && bits <= 8 &&
                              kept == KeptAlpha::OnOff && any_alpha_below(*request, threshold);
    // The colours under transparent pixels must not take places in the palette.
    if (reserveEntry) {
        if (!own_dib(*request))
            return 0;
        CoverTransparentPixels(request->dib, request->alpha, threshold);
    }
    // Pixels are laid over the matte one by one, which run-length, 16- and 32-bit data do
    // not allow: those targets are flattened at a plain depth first and converted after.
    if (flatten && !is_plain_target(compression, bits)) {
        if (!convert_dib(*request, BI_RGB, bits <= 8 ? bits : WORD(24)) || !own_dib(*request))
            return 0;
        ApplyMatte(request->dib, DWORD(request->matte), request->alpha);
        if (!convert_dib(*request, compression, bits))
            return 0;
    } else {
        if (!convert_dib(*request, compression, bits))
            return 0;
        if (flatten) {
            if (!own_dib(*request))
                return 0;
            ApplyMatte(request->dib, DWORD(request->matte), request->alpha);
        }
    }
    if (reserveEntry) {
        if (!reserve_transparent_entry(*request, threshold))
            return 0;
    } else if (bits <= 8 && (flatten || !request->alpha)) {
        request->keepAlpha = 0; // no entry of a palette file is transparent
    }
    if (!request->write)
        return own_dib(*request) ? 1 : 0; // the result is the creator's to keep
    if (request->format == kSaveFormatTiff && bits > 8) {
        if (HGLOBAL swapped = SwapRedBlue(request->dib))
            replace_dib(*request, swapped);
    }
    if (!writer_only_reads(request->format) && !own_dib(*request))
        return 0;
    return WriteImageByFormat(request);
}
