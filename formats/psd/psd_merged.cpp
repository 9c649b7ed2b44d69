// The merged image at the end of the file: the single layer of a file without layers, and
// the extra channels, named and coloured from the image resources.

#include <algorithm>

#include "formats/ImportImage.h"
#include "formats/psd/psd_channel.h"
#include "formats/psd/psd_reader_state.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"

namespace {

int base_channel_count(int mode)
{
    return mode == kPsdModeRgb ? 3 : 1;
}

bool read_channels(PsdCursor& in, const PsdReadState& state, std::vector<std::vector<BYTE>>& out)
{
    std::uint16_t compression = 0;
    if (!in.Seek(state.mergedStart) || !in.U16(compression) || compression > 1)
        return false;
    const int count = state.channels;
    std::vector<std::uint16_t> counts;
    if (compression == 1 &&
        !psd_read_row_byte_counts(in, std::uint64_t(count) * std::uint64_t(state.rows), counts))
        return false;
    out.resize(std::size_t(count));
    for (int c = 0; c < count; ++c) {
        const std::uint16_t* rowCounts =
            compression == 1 ? counts.data() + std::size_t(c) * state.rows : nullptr;
        if (!psd_read_channel_pixels(in, state.rows, state.columns, state.depth, compression,
                                     rowCounts, out[std::size_t(c)]))
            return false;
    }
    return true;
}

// The merged image of a file with transparency holds its colours laid over white by their
// alpha: the white comes off again, so that a half-transparent pixel shows its own colour.
// Pixels of no alpha keep what they hold. `pixels` interleaves `colours` bytes and the alpha.
void remove_white_matte(BYTE* pixels, std::size_t count, int colours)
{
    const int bytes = colours + 1;
    for (BYTE* p = pixels; count--; p += bytes) {
        const int alpha = p[colours];
        if (alpha == 0 || alpha == 255)
            continue;
        for (int c = 0; c < colours; ++c) {
            const int over = p[c] - (255 - alpha);
            p[c] = over <= 0 ? 0 : BYTE(std::min(255, (over * 255 + alpha / 2) / alpha));
        }
    }
}

// `baseCount` colour channels, and the transparency channel after them when `alpha` is set.
bool add_background(const PsdReadState& state, const std::vector<std::vector<BYTE>>& channels,
                    int baseCount, bool alpha, ImportImage* image)
{
    const int type = image->baseType == IMPORT_BASE_RGB    ? (alpha ? IMPORT_RGBA : IMPORT_RGB)
                     : image->baseType == IMPORT_BASE_GREY ? (alpha ? IMPORT_GREYA : IMPORT_GREY)
                                                           : (alpha ? IMPORT_INDEXEDA : IMPORT_INDEXED);
    const std::size_t pixels = std::size_t(state.rows) * std::size_t(state.columns);
    const int bytes = baseCount + (alpha ? 1 : 0);
    std::vector<BYTE> buffer(pixels * std::size_t(bytes));
    for (int c = 0; c < bytes; ++c) {
        const BYTE* in = channels[std::size_t(c)].data();
        BYTE* out = buffer.data() + c;
        for (std::size_t i = 0; i < pixels; ++i, out += bytes)
            *out = in[i];
    }
    // Index pixels are not laid over anything.
    if (alpha && image->baseType != IMPORT_BASE_INDEXED)
        remove_white_matte(buffer.data(), pixels, baseCount);
    ImportLayer* layer = import_layer_create(image, state.columns, state.rows, type, 100,
                                             LAYER_MODE_NORMAL, "Background");
    if (!layer)
        return false;
    import_image_add_layer(image, layer, -1);
    image->bottomHasOwnName = false; // the file's own picture
    PixelRegion region;
    pixel_region_attach_image(&region, layer->pixels, 0, 0, layer->width, layer->height, true);
    pixel_region_write_rect_rgb(&region, 0, 0, layer->width, layer->height, buffer.data());
    return image->baseType != IMPORT_BASE_INDEXED || psd_colour_indexed_layer(state, image, layer);
}

bool add_extra_channels(const PsdReadState& state, const std::vector<std::vector<BYTE>>& channels,
                        int baseCount, int extraCount, ImportImage* image)
{
    const int offset = state.mergedTransparency ? 1 : 0;
    for (int j = 0; j < extraCount; ++j) {
        const std::size_t entry = std::size_t(j + offset);
        std::string name = "Extra";
        bool shown = false;
        if (state.quickMaskChannel && j == *state.quickMaskChannel + offset - baseCount) {
            name = "Qmask";
            shown = true;
        } else if (entry < state.alphaNames.size()) {
            name = state.alphaNames[entry];
        }
        const ColorRGBA colour = entry < state.displayColours.size() ? state.displayColours[entry]
                                                                     : ColorRGBA{1, 0, 0, 1};
        ImportChannel* channel =
            import_channel_new_blank(image, state.columns, state.rows, name.c_str(), &colour);
        if (!channel)
            return false;
        import_image_add_channel(image, channel, -1);
        channel->visible = shown;
        channel->pixels->SetVisible(shown);
        PixelRegion region;
        pixel_region_attach_image(&region, channel->pixels, 0, 0, channel->width, channel->height,
                                  true);
        pixel_region_write_rect(&region, 0, 0, channel->width, channel->height,
                                channels[std::size_t(baseCount + j)].data());
    }
    return true;
}

// Layers that give no picture of their own (adjustment, fill and empty layers only) give
// way to the merged image.
void drop_layers(ImportImage* image)
{
    if (!image->layers)
        return;
    for (ImportLayer* layer : *image->layers)
        import_layer_free(layer);
    image->layers->clear();
    image->activeLayer = nullptr;
}

void choose_active_layer(const PsdReadState& state, ImportImage* image)
{
    if (!image->layers || image->layers->empty())
        return;
    const std::size_t index =
        std::size_t(state.activeLayer) < image->layers->size() ? std::size_t(state.activeLayer) : 0;
    image->activeLayer = *std::next(image->layers->begin(), std::ptrdiff_t(index));
}

} // namespace

bool psd_read_merged_image(PsdCursor& in, PsdReadState& state, ImportImage* image)
{
    int baseCount = base_channel_count(state.mode);
    int extraCount = std::max(state.channels - baseCount, 0);
    if (state.mergedTransparency && extraCount > 0) {
        ++baseCount;
        --extraCount;
    }
    // Without layers that carry a picture the merged image is the picture; layers that could
    // not give it (adjustment, fill and empty layers) are then dropped.
    const bool mergedPicture = state.pictureLayers == 0;
    const bool layersKept = image->layers && !image->layers->empty();
    if (mergedPicture || extraCount > 0) {
        std::vector<std::vector<BYTE>> channels;
        const bool read = state.channels >= baseCount &&
                          psd_planes_within_limit(state.columns, state.rows, state.channels) &&
                          read_channels(in, state, channels);
        if (!read) {
            // Layers of their own still open when the merged image cannot be read.
            if (!mergedPicture || !layersKept)
                return false;
        } else {
            if (mergedPicture) {
                drop_layers(image);
                const int colours = base_channel_count(state.mode);
                const bool alpha = state.mergedTransparency && state.channels > colours &&
                                   !state.layers.empty();
                if (!add_background(state, channels, colours, alpha, image))
                    return false;
            }
            if (!add_extra_channels(state, channels, baseCount, extraCount, image))
                return false;
        }
    }
    choose_active_layer(state, image);
    return true;
}
