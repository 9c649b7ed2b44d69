// The older PSD reader's entry point: the layer pass, the composite pass, the flattening and
// what the document takes from the file.

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "formats/ImportImage.h"
#include "formats/ImportImageMerge.h"
#include "formats/psd/psd_source.h"
#include "formats/psd_old/PsdFlattened.h"
#include "formats/psd_old/psd_old_pixels.h"
#include "formats/psd_old/psd_old_state.h"
#include "image/DibImage.h"
#include "image/image_document_sink.h"
#include "image/image_limits.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"

namespace psd_old {

namespace {

// What the import image's layers are made of, by colour mode.
struct ImageKind {
    int layerType = IMPORT_GREY;
    int baseType = IMPORT_BASE_GREY;
    int bytes = 1;
};

bool composite_kind(const PsdReadState& state, ImageKind& kind)
{
    switch (state.mode) {
    case kModeBitmap:
        kind = {IMPORT_GREY, IMPORT_BASE_GREY, 1};
        return state.depth == 1;
    case kModeGreyscale:
        kind = {IMPORT_GREY, IMPORT_BASE_GREY, 1};
        break;
    case kModeIndexed:
        kind = {IMPORT_INDEXED, IMPORT_BASE_INDEXED, 1};
        break;
    case kModeRgb:
        kind = {IMPORT_RGB, IMPORT_BASE_RGB, 3};
        if (state.channels < 3)
            return false;
        break;
    case kModeCmyk:
        if (state.channels != 4 && state.channels != 5)
            return false;
        kind = state.channels == 5 ? ImageKind{IMPORT_RGBA, IMPORT_BASE_RGB, 4}
                                   : ImageKind{IMPORT_RGB, IMPORT_BASE_RGB, 3};
        break;
    default:
        return false;
    }
    return state.depth == 8;
}

// A channel the document receives once the whole read has succeeded.
struct AlphaChannel {
    std::string name;
    std::vector<BYTE> bytes; // columns x rows
};

std::string alpha_name(const PsdReadState& state, std::size_t index)
{
    if (index < state.alphaNames.size() && state.alphaNames[index])
        return *state.alphaNames[index];
    return "Unnamed channel";
}

const PsdChannelRecord* find_channel(const PsdLayerRecord& layer, int id)
{
    for (const PsdChannelRecord& channel : layer.channels)
        if (channel.id == id)
            return &channel;
    return nullptr;
}

void write_pixels(CDibImage* image, const BYTE* bytes)
{
    PixelRegion region;
    pixel_region_attach_image(&region, image, 0, 0, image->GetWidth(), image->GetHeight(), true);
    pixel_region_write_rect_rgb(&region, 0, 0, image->GetWidth(), image->GetHeight(), bytes);
}

// The mask's bytes at their place in a buffer of the layer's size; shown (255) elsewhere.
std::vector<BYTE> psd_place_layer_mask(const PsdLayerRecord& layer, const std::vector<BYTE>& mask)
{
    std::vector<BYTE> placed(std::size_t(layer.width) * std::size_t(layer.height), 255);
    const std::int64_t left = std::int64_t(layer.maskX) - layer.x;
    const std::int64_t top = std::int64_t(layer.maskY) - layer.y;
    for (int py = 0; py < layer.height; ++py) {
        const std::int64_t my = py - top;
        if (my < 0 || my >= layer.maskHeight)
            continue;
        for (int px = 0; px < layer.width; ++px) {
            const std::int64_t mx = px - left;
            if (mx >= 0 && mx < layer.maskWidth)
                placed[std::size_t(py) * std::size_t(layer.width) + std::size_t(px)] =
                    mask[std::size_t(my) * std::size_t(layer.maskWidth) + std::size_t(mx)];
        }
    }
    return placed;
}

// Every mask channel of the layer is decoded; the first the layer can take becomes its mask.
bool add_masks(const PsdInput& file, const PsdLayerRecord& record, ImportImage* image,
               ImportLayer* layer)
{
    std::vector<BYTE> mask;
    for (const PsdChannelRecord& channel : record.channels) {
        if (channel.id != kLayerMaskId)
            continue;
        if (!psd_unpack_layer_channel(file, channel, mask))
            return false;
        ImportChannel* made = import_layer_create_mask(layer, IMPORT_MASK_WHITE);
        if (!made)
            return false;
        if (!import_layer_add_mask(image, layer, made)) {
            import_channel_free(made); // grey layers and layers without alpha take no mask
            continue;
        }
        PixelRegion region;
        pixel_region_attach_image(&region, made->pixels, 0, 0, made->width, made->height, true);
        pixel_region_write_rect(&region, 0, 0, made->width, made->height,
                                psd_place_layer_mask(record, mask).data());
    }
    return true;
}

// One layer record into a layer on top of the image's layers, its channels decoded row by row
// straight into the layer's image. A layer of no size is left out.
bool add_layer(const PsdInput& file, const PsdLayerRecord& record, ImportImage* image)
{
    if (record.width == 0 || record.height == 0)
        return true;
    if (!ImageAreaWithinLimit(record.width, record.height))
        return false;
    const bool colour = image->baseType == IMPORT_BASE_RGB;
    const int colours = colour ? 3 : 1;
    const PsdChannelRecord* transparency = find_channel(record, kTransparencyId);
    const int bytes = colours + (transparency ? 1 : 0);
    // Colour channels by id, transparency last.
    PsdChannelRows channels[4];
    for (int c = 0; c < bytes; ++c) {
        const PsdChannelRecord* channel = c < colours ? find_channel(record, c) : transparency;
        if (!channel || !channels[c].Open(file, *channel))
            return false;
    }

    const int type = colour ? (transparency ? IMPORT_RGBA : IMPORT_RGB)
                            : (transparency ? IMPORT_GREYA : IMPORT_GREY);
    ImportLayer* layer = import_layer_create(
        image, record.width, record.height, type, record.opacity * 100 / 255,
        psd_blend_key_to_mode(record.blendKey), record.name ? record.name->c_str() : nullptr);
    if (!layer)
        return false;
    import_image_add_layer(image, layer, -1);
    if (!add_masks(file, record, image, layer))
        return false;
    import_layer_translate(layer, record.x, record.y);
    layer->preserveTransparency = record.preserveTransparency;
    layer->visible = record.visible;

    // Rows go to the region as it stores them: blue, green, red, then alpha.
    std::vector<BYTE> line(std::size_t(record.width) * std::size_t(bytes));
    PixelRegion region;
    pixel_region_attach_image(&region, layer->pixels, 0, 0, record.width, record.height, true);
    for (int y = 0; y < record.height; ++y) {
        for (int c = 0; c < bytes; ++c) {
            const BYTE* in = channels[c].NextRow();
            if (!in)
                return false;
            BYTE* out = line.data() + (colour && c < 3 ? 2 - c : c);
            for (int x = 0; x < record.width; ++x, out += bytes)
                *out = in[x];
        }
        pixel_region_write_row(&region, 0, y, record.width, line.data());
    }
    return true;
}

bool read_layers(const PsdInput& file, const PsdReadState& state, ImportImagePtr& image)
{
    if (state.depth != 8 || (state.mode != kModeGreyscale && state.mode != kModeRgb))
        return false;
    image.reset(import_image_new(state.columns, state.rows,
                                 state.mode == kModeRgb ? IMPORT_BASE_RGB : IMPORT_BASE_GREY));
    if (!image)
        return false;
    for (const PsdLayerRecord& record : state.layers)
        if (!add_layer(file, record, image.get()))
            return false;
    return true;
}

// Channels `first` onward of each pixel as planes, named by the alpha channel names in order.
void take_alpha_channels(const PsdComposite& composite, int first, const PsdReadState& state,
                         std::vector<AlphaChannel>& out)
{
    const std::size_t pixels = std::size_t(state.columns) * std::size_t(state.rows);
    for (int c = first; c < composite.step; ++c) {
        AlphaChannel channel{alpha_name(state, std::size_t(c - first)), std::vector<BYTE>(pixels)};
        const BYTE* in = composite.pixels.data() + c;
        for (std::size_t i = 0; i < pixels; ++i, in += composite.step)
            channel.bytes[i] = *in;
        out.push_back(std::move(channel));
    }
}

// Entry i of the colour map is byte i, byte 256 + i and byte 512 + i of the colour data.
std::vector<BYTE> psd_reshuffle_colormap(const std::vector<BYTE>& colourData)
{
    std::vector<BYTE> map(kImportColormapBytes);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            map[std::size_t(i * 3 + c)] = colourData[std::size_t(c * 256 + i)];
    return map;
}

// The Background layer of a file without layers; further channels become alpha channels.
bool add_background(const PsdReadState& state, const ImageKind& kind, const PsdComposite& composite,
                    ImportImagePtr& image, std::vector<AlphaChannel>& channels)
{
    image.reset(import_image_new(state.columns, state.rows, kind.baseType));
    if (!image)
        return false;
    if (kind.baseType == IMPORT_BASE_INDEXED && state.colourData.size() == kImportColormapBytes)
        import_image_set_colormap(image.get(), kImportColormapBytes,
                                  psd_reshuffle_colormap(state.colourData).data());
    ImportLayer* layer = import_layer_create(image.get(), state.columns, state.rows, kind.layerType,
                                             100, LAYER_MODE_NORMAL, "Background");
    if (!layer)
        return false;
    import_image_add_layer(image.get(), layer, -1);
    if (composite.step == kind.bytes) {
        write_pixels(layer->pixels, composite.pixels.data());
        return true;
    }
    // psd_split_layer_and_channels: the layer's bytes first, the rest channel by channel.
    const std::size_t pixels = std::size_t(state.columns) * std::size_t(state.rows);
    std::vector<BYTE> own(pixels * std::size_t(kind.bytes));
    for (std::size_t i = 0; i < pixels; ++i)
        std::memcpy(&own[i * std::size_t(kind.bytes)],
                    &composite.pixels[i * std::size_t(composite.step)], std::size_t(kind.bytes));
    write_pixels(layer->pixels, own.data());
    take_alpha_channels(composite, kind.bytes, state, channels);
    return true;
}

bool read_composite(const PsdInput& file, const PsdReadState& state, ImportImagePtr& image,
                    std::vector<AlphaChannel>& channels)
{
    ImageKind kind;
    PsdComposite composite;
    if (!composite_kind(state, kind) || !psd_read_composite(file, state, composite))
        return false;
    if (!state.layers.empty()) {
        // Only the extra channels at the end count; the layers gave the colours.
        const int colours = state.mode == kModeRgb ? 3 : 1;
        const int first = colours + (state.mergedTransparency ? 1 : 0);
        take_alpha_channels(composite, first, state, channels);
        return true;
    }
    return add_background(state, kind, composite, image, channels);
}

// The indexed result's colour table from the import image's colour map.
void write_colour_table(const ImportImage* import, CDibImage* image)
{
    BYTE* dib = image->LockBits();
    if (!dib)
        return;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    auto* table = reinterpret_cast<RGBQUAD*>(dib + header->biSize);
    const int count =
        std::min<int>(import->colorCount, CDibImage::ColorCountForBits(header->biBitCount));
    for (int i = 0; i < count; ++i) {
        const BYTE* rgb = &import->colormap[std::size_t(i) * 3];
        table[i] = RGBQUAD{rgb[2], rgb[1], rgb[0], 0};
    }
    GlobalUnlock(image->GetHandle());
    image->BuildPalette();
}

// The visible layers as one image; the import image is freed.
CDibImage* flatten(ImportImagePtr image)
{
    ImportLayer* merged = image ? import_image_flatten(image.get()) : nullptr;
    if (!merged)
        return nullptr;
    CDibImage* result = merged->pixels;
    merged->pixels = nullptr;
    if (result->IsIndexed() && image->colormap && image->colorCount > 0)
        write_colour_table(image.get(), result);
    import_image_remove_layer(image.get(), merged);
    import_layer_free(merged);
    return result;
}

// Resolution in pixels per inch, from 16.16 fixed point in its own unit.
int resolution_per_inch(std::int32_t value, int unit)
{
    const double perUnit = value / 65536.0;
    return int(unit == 2 ? perUnit * 2.54 : perUnit);
}

void apply_to_document(const PsdReadState& state, std::vector<AlphaChannel>& channels,
                       CImageDoc* doc)
{
    const PsdResolution& r = state.resolution;
    const int horizontal = resolution_per_inch(r.horizontal, r.horizontalUnit);
    const int vertical = resolution_per_inch(r.vertical, r.verticalUnit);
    // A resolution of no size would later divide by zero.
    const ImageDocumentSink& sink = image_document_sink();
    if (r.seen && horizontal > 0 && vertical > 0)
        sink.set_resolution(doc, horizontal, vertical);
    for (AlphaChannel& source : channels)
        sink.add_alpha_channel(doc, state.columns, state.rows, source.name.c_str(),
                               source.bytes.data());
}

} // namespace

} // namespace psd_old

CDibImage* psd_load_flattened(const char* path, CImageDoc* doc)
{
    using namespace psd_old;
    PsdFileBytes file(path);
    if (!file.Ok())
        return nullptr;
    const PsdInput in(file.Data(), file.Size());
    PsdInput walk = in;
    PsdReadState state;
    if (!psd_read_header(walk, state))
        return nullptr;

    ImportImagePtr image;
    std::vector<AlphaChannel> channels;
    if (!state.layers.empty() && !read_layers(in, state, image))
        return nullptr;
    if ((state.layers.empty() || !state.alphaNames.empty()) &&
        !read_composite(in, state, image, channels))
        return nullptr;
    CDibImage* result = flatten(std::move(image));
    if (result && doc)
        apply_to_document(state, channels, doc);
    return result;
}
