#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/ImportImage.h"
#include "formats/ImportImageRead.h"
#include "formats/tiff/TiffFile.h"
#include "formats/tiff/tiff_page_decode.h"
#include "formats/tiff/tiff_session.h"
#include "image/DibImage.h"
#include "image/image_limits.h"
#include "platform/status.h"

namespace {

constexpr std::size_t kCommentChars = 240;
// More extra samples than this is no scan a person made: such a page fails the read rather
// than making thousands of channels.
constexpr int kMaxExtraChannels = 64;
constexpr double kCentimetresPerInch = 2.54;

// The compression code an opened TIFF gives the document (for saving it again).
int kept_compression(TIFF* tiff)
{
    uint16_t code = 0;
    if (!TIFFGetField(tiff, TIFFTAG_COMPRESSION, &code))
        return COMPRESSION_NONE;
    switch (code) {
    case COMPRESSION_CCITTFAX3:
    case COMPRESSION_CCITTFAX4:
    case COMPRESSION_LZW:
    case COMPRESSION_JPEG:
    case COMPRESSION_PACKBITS:
    case COMPRESSION_DEFLATE:
        return code;
    case COMPRESSION_OJPEG:
        return COMPRESSION_JPEG;
    default:
        return COMPRESSION_NONE;
    }
}

struct PageInfo {
    TiffPageLayout layout;
    int orientation = ORIENTATION_TOPLEFT;
    bool rgbaPath = false;
    int baseType = IMPORT_BASE_GREY;
    int layerType = IMPORT_GREY;
};

uint16_t photometric_of(TIFF* tiff)
{
    uint16_t photometric = 0;
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        return photometric;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    const bool fax = compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTFAX3 ||
                     compression == COMPRESSION_CCITTFAX4 || compression == COMPRESSION_CCITTRLEW;
    return fax ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK;
}

// A reduced-resolution copy of another page (a preview) or a transparency mask: no page of
// its own.
bool is_subsidiary_image(TIFF* tiff)
{
    uint32_t kind = 0;
    if (TIFFGetField(tiff, TIFFTAG_SUBFILETYPE, &kind) &&
        (kind & (FILETYPE_REDUCEDIMAGE | FILETYPE_MASK)))
        return true;
    uint16_t oldKind = 0;
    return TIFFGetField(tiff, TIFFTAG_OSUBFILETYPE, &oldKind) && oldKind == OFILETYPE_REDUCEDIMAGE;
}

// Orientations 5 to 8 store the picture's columns as rows: its sides are swapped.
bool swaps_sides(int orientation)
{
    return orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT;
}

// Fills the page's layout and kinds; false for a page that is skipped (a reduced-resolution
// copy or a mask, no size, 16-bit palette indices, samples that do not add up).
bool describe_page(TIFF* tiff, bool rgbaBefore, PageInfo& page)
{
    TiffPageLayout& L = page.layout;
    if (is_subsidiary_image(tiff))
        return false;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    if (TIFFGetField(tiff, TIFFTAG_ORIENTATION, &orientation) && orientation >= ORIENTATION_TOPLEFT &&
        orientation <= ORIENTATION_LEFTBOT)
        page.orientation = orientation;
    uint32_t width = 0;
    uint32_t height = 0;
    if (!TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0 ||
        width > INT32_MAX || height > INT32_MAX)
        return false;
    L.width = int(width);
    L.height = int(height);
    uint16_t bits = 1;
    uint16_t samples = 1;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    uint16_t extraCount = 0;
    uint16_t* extraTypes = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraTypes))
        extraCount = 0;
    L.bits = bits;
    L.samples = samples;
    int extras = extraCount;
    if (extraCount > 0 && extraTypes) {
        // Whatever its declared type, the first extra sample is taken as alpha.
        L.alpha = true;
        L.premultiplied = extraTypes[0] == EXTRASAMPLE_ASSOCALPHA;
        --extras;
    }
    const uint16_t photometric = photometric_of(tiff);
    const int colourSamples = photometric == PHOTOMETRIC_RGB ? 3 : 1;
    if (extras + colourSamples < int(samples)) {
        L.alpha = true;
        extras = int(samples) - colourSamples - 1;
    }
    L.extraCount = extras;
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    page.rgbaPath = rgbaBefore || (bits > 8 && bits != 16) || photometric > PHOTOMETRIC_PALETTE ||
                    compression == COMPRESSION_OJPEG;
    if (page.rgbaPath) {
        L.photometric = PHOTOMETRIC_RGB;
        L.alpha = true;
        L.extraCount = 0;
        page.baseType = IMPORT_BASE_RGB;
        page.layerType = IMPORT_RGBA;
        return true;
    }
    L.photometric = photometric;
    if (L.ColourSamples() + (L.alpha ? 1 : 0) + L.extraCount > int(samples) || bits == 0)
        return false;
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    L.planar = planar == PLANARCONFIG_SEPARATE && samples > 1;
    switch (photometric) {
    case PHOTOMETRIC_RGB:
        page.baseType = IMPORT_BASE_RGB;
        page.layerType = L.alpha ? IMPORT_RGBA : IMPORT_RGB;
        break;
    case PHOTOMETRIC_PALETTE:
        if (bits > 8)
            return false; // 2^16 colours do not fit the colour map
        page.baseType = IMPORT_BASE_INDEXED;
        page.layerType = L.alpha ? IMPORT_INDEXEDA : IMPORT_INDEXED;
        break;
    default:
        if (L.Bilevel()) {
            page.baseType = IMPORT_BASE_INDEXED;
            page.layerType = IMPORT_INDEXED;
        } else {
            page.baseType = IMPORT_BASE_GREY;
            page.layerType = L.alpha ? IMPORT_GREYA : IMPORT_GREY;
        }
        break;
    }
    return true;
}

void add_page_metadata(TIFF* tiff, ImportImage* image)
{
    uint32_t profileSize = 0;
    void* profile = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile)
        import_image_add_metadata(
            image, metadata_block_new("tif_icc_profile", 0, profileSize, profile, 0));
    const char* description = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEDESCRIPTION, &description) && description) {
        std::string comment(description, strnlen(description, kCommentChars));
        import_image_add_metadata(
            image, metadata_block_new("comment", 1, DWORD(comment.size() + 1), comment.c_str(), 0));
    }
}

// Stores the page's resolution in the image; returns it for the page position.
void read_resolution(TIFF* tiff, ImportImage* image, double& xres, double& yres)
{
    xres = 72;
    yres = 72;
    float x = 0;
    float y = 0;
    if (TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x)) {
        xres = x;
        // libtiff reports a missing YResolution as 0 when XResolution is there.
        if (!TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y) || y <= 0) {
            yres = xres;
        } else {
            yres = y;
            uint16_t unit = RESUNIT_INCH;
            TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
            if (unit == RESUNIT_CENTIMETER) {
                xres *= kCentimetresPerInch;
                yres *= kCentimetresPerInch;
            }
        }
    }
    import_image_set_resolution(image, xres, yres);
}

int position_offset(TIFF* tiff, ttag_t tag, double resolution)
{
    float position = 0;
    if (!TIFFGetField(tiff, tag, &position))
        return 0;
    const double offset = std::round(double(position) * resolution);
    return offset >= INT32_MIN && offset <= INT32_MAX ? int(offset) : 0;
}

// The colour map of an indexed page; false when a palette page has none.
bool set_page_colormap(TIFF* tiff, const PageInfo& page, ImportImage* image)
{
    BYTE map[kImportColormapBytes] = {};
    if (page.layout.photometric != PHOTOMETRIC_PALETTE) {
        const BYTE first = page.layout.photometric == PHOTOMETRIC_MINISWHITE ? 255 : 0;
        std::memset(map, first, 3);
        std::memset(map + 3, 255 - first, 3);
        import_image_set_colormap(image, 6, map);
        return true;
    }
    uint16_t* red = nullptr;
    uint16_t* green = nullptr;
    uint16_t* blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
        return false;
    const int entries = std::min(1 << page.layout.bits, 256);
    for (int i = 0; i < entries; ++i) {
        map[3 * i] = BYTE(red[i] >> 8);
        map[3 * i + 1] = BYTE(green[i] >> 8);
        map[3 * i + 2] = BYTE(blue[i] >> 8);
    }
    import_image_set_colormap(image, entries * 3, map);
    return true;
}

// Turns stored pixels upright: orientation 2 mirrors, 3 turns by a half, 4 flips; 5 to 8 hold
// the picture's columns as rows (5 transposed, 6 turned a quarter clockwise, 7 transposed
// the other way, 8 turned a quarter counter-clockwise).
bool apply_orientation(int orientation, CDibImage* pixels)
{
    switch (orientation) {
    case ORIENTATION_TOPRIGHT:
        return pixels->FlipHorizontal();
    case ORIENTATION_BOTRIGHT:
        return pixels->FlipHorizontal() && pixels->FlipVertical();
    case ORIENTATION_BOTLEFT:
        return pixels->FlipVertical();
    case ORIENTATION_LEFTTOP:
        return pixels->Rotate90() && pixels->FlipHorizontal();
    case ORIENTATION_RIGHTTOP:
        return pixels->Rotate90();
    case ORIENTATION_RIGHTBOT:
        return pixels->Rotate90() && pixels->FlipVertical();
    case ORIENTATION_LEFTBOT:
        return pixels->Rotate270();
    default:
        return true;
    }
}

// libtiff's RGBA reading treats orientations 5 to 8 as 1 to 4, flipping without turning:
// the flip is undone so that the stored pixels can be turned upright.
bool undo_rgba_flip(int orientation, CDibImage* pixels)
{
    return !swaps_sides(orientation) || apply_orientation(orientation - 4, pixels);
}

// Puts the drawable's pixels upright and its sides after them.
bool orient_drawable(int orientation, ImportDrawable* drawable)
{
    if (!apply_orientation(orientation, drawable->pixels))
        return false;
    drawable->width = drawable->pixels->GetWidth();
    drawable->height = drawable->pixels->GetHeight();
    return true;
}

// The bottom layer has no name of its own: the document names it after the file.
std::string layer_name(TIFF* tiff, int page, bool firstLayer)
{
    if (firstLayer)
        return "";
    const char* name = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_PAGENAME, &name) && name)
        return name;
    char text[32];
    std::snprintf(text, sizeof text, "Page %d", page);
    return text;
}

// A page's layer and where its XPosition and YPosition put it, in pixels.
struct PlacedPage {
    ImportLayer* layer = nullptr;
    int x = 0;
    int y = 0;
};

// Reads the current page into a new layer of the image (and its channels); false when the
// read failed.
bool read_page(TIFF* tiff, const PageInfo& page, int index, ImportImage* image, bool firstLayer,
               PlacedPage& placed)
{
    const TiffPageLayout& L = page.layout;
    if (L.extraCount > kMaxExtraChannels ||
        !ImageAreaWithinLimit(L.width, std::int64_t(L.height) * (1 + L.extraCount)))
        return false;
    add_page_metadata(tiff, image);
    image->compression = kept_compression(tiff);
    double xres = 72;
    double yres = 72;
    read_resolution(tiff, image, xres, yres);
    const int offsetX = position_offset(tiff, TIFFTAG_XPOSITION, xres);
    const int offsetY = position_offset(tiff, TIFFTAG_YPOSITION, yres);
    if (image->baseType == IMPORT_BASE_INDEXED && !page.rgbaPath &&
        !set_page_colormap(tiff, page, image))
        return false;

    ImportLayer* layer = import_layer_create(image, L.width, L.height, page.layerType, 100, 0,
                                             layer_name(tiff, index, firstLayer).c_str());
    if (!layer)
        return false;
    import_image_add_layer(image, layer, -1);
    TiffPageTargets targets;
    targets.layer = layer;
    if (!page.rgbaPath) {
        const ColorRGBA black{0, 0, 0, 0};
        for (int e = 0; e < L.extraCount; ++e) {
            ImportChannel* channel =
                import_channel_new_blank(image, L.width, L.height, "TIFF Channel", &black);
            if (!channel)
                return false;
            import_image_add_channel(image, channel, -1);
            targets.channels.push_back(channel);
        }
    }
    const bool decoded = page.rgbaPath ? DecodeTiffPageRgba(tiff, L.width, L.height, layer)
                                       : DecodeTiffPage(tiff, L, targets);
    if (!decoded)
        return false;
    if (image->baseType == IMPORT_BASE_INDEXED &&
        !import_pixels_apply_colormap(image, layer->pixels))
        return false;
    // libtiff's RGBA reading has turned pages of orientations 2 to 4 upright already.
    if (page.rgbaPath) {
        if (swaps_sides(page.orientation) &&
            (!undo_rgba_flip(page.orientation, layer->pixels) ||
             !orient_drawable(page.orientation, layer)))
            return false;
    } else {
        if (!orient_drawable(page.orientation, layer))
            return false;
        for (ImportChannel* channel : targets.channels)
            if (!orient_drawable(page.orientation, channel))
                return false;
    }
    placed = {layer, offsetX, offsetY};
    if (!firstLayer && !layer->pixels->HasAlpha())
        return layer->pixels->CreateAlpha(255) != nullptr;
    return true;
}

// Positions place pages relative to each other: measured from the smallest, so that the
// page nearest the origin lies at the canvas's corner and a single page on the canvas.
void place_pages(const std::vector<PlacedPage>& pages)
{
    if (pages.empty())
        return;
    int left = pages[0].x;
    int top = pages[0].y;
    for (const PlacedPage& page : pages) {
        left = std::min(left, page.x);
        top = std::min(top, page.y);
    }
    for (const PlacedPage& page : pages) {
        const auto x = std::int64_t(page.x) - left;
        const auto y = std::int64_t(page.y) - top;
        if (x > 0 || y > 0)
            import_layer_set_offsets(page.layer, int(std::min<std::int64_t>(x, INT32_MAX)),
                                     int(std::min<std::int64_t>(y, INT32_MAX)));
    }
}

// The pages lie in file order, the first at the bottom; the first is the one shown (and
// active), the later pages wait hidden above it.
void show_first_page(ImportImage* image)
{
    if (!image || !image->layers || image->layers->empty())
        return;
    ImportLayer* first = image->layers->back();
    for (ImportLayer* layer : *image->layers) {
        const BYTE shown = layer == first;
        layer->visible = shown;
        if (layer->pixels)
            layer->pixels->SetVisible(shown);
    }
    image->activeLayer = first;
}

} // namespace

ImportImage* ReadTiffPages(const char* /*path*/, TiffSession& session, int pageCount)
{
    session.ClearFailed();
    TIFF* tiff = session.Get();
    ImportImagePtr image;
    bool rgbaPath = false;
    std::vector<PlacedPage> placedPages;
    for (int index = 0; index < pageCount; ++index) {
        if (!TIFFSetDirectory(tiff, tdir_t(index)))
            return nullptr;
        PageInfo page;
        if (!describe_page(tiff, rgbaPath, page))
            continue;
        rgbaPath = page.rgbaPath;
        if (!image) {
            const bool swapped = swaps_sides(page.orientation);
            image.reset(import_image_new(swapped ? page.layout.height : page.layout.width,
                                         swapped ? page.layout.width : page.layout.height,
                                         page.baseType));
            if (!image)
                return nullptr;
        } else if (page.baseType != image->baseType) {
            continue;
        }
        const bool firstLayer = !image->layers || image->layers->empty();
        PlacedPage placed;
        if (!read_page(tiff, page, index, image.get(), firstLayer, placed) || session.Failed())
            return nullptr;
        placedPages.push_back(placed);
    }
    if (session.Failed())
        return nullptr;
    place_pages(placedPages);
    show_first_page(image.get());
    return image.release();
}

ImportImage* ReadTiffFile(const char* path)
{
    CWaitCursor wait;
    TiffSession session(path, "r");
    if (!session.Get())
        return nullptr;
    const int pages = int(TIFFNumberOfDirectories(session.Get()));
    if (pages < 1)
        return nullptr;
    return ReadTiffPages(path, session, pages);
}
