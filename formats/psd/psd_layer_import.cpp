// Turning the layer records and their channel data into layers with masks.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats/ImportImage.h"
#include "formats/psd/psd_channel.h"
#include "formats/psd/psd_channel_rows.h"
#include "formats/psd/psd_reader_state.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "pixel/layer_modes.h"
#include "pixel/mask_morphology.h"
#include "pixel/pixel_region.h"

namespace {

// The drawable type of a layer of the image, with or without alpha. Grey layers are read into
// colour pixels, the form the document composites layers in and index layers end in.
int layer_type(int baseType, bool alpha)
{
    if (baseType == IMPORT_BASE_INDEXED)
        return alpha ? IMPORT_INDEXEDA : IMPORT_INDEXED;
    return alpha ? IMPORT_RGBA : IMPORT_RGB;
}

// The rectangle of a mask channel: a rectangle empty in one direction while the channel carries
// data takes the layer's extent there.
PsdRect mask_area(const PsdLayerRecord& layer, PsdRect mask, const PsdChannelInfo& info)
{
    if (info.dataLength != 2) {
        if (mask.Height() == 0) {
            mask.top = layer.rect.top;
            mask.bottom = layer.rect.bottom;
        }
        if (mask.Width() == 0) {
            mask.left = layer.rect.left;
            mask.right = layer.rect.right;
        }
    }
    return mask;
}

// Opens one channel's block of `area` at the cursor (a block of no data leaves `out`
// unopened); the cursor ends at the block's end.
bool open_channel(PsdCursor& in, const PsdReadState& state, const PsdRect& area,
                  const PsdChannelInfo& info, PsdChannelRows& out)
{
    const std::uint64_t start = in.Position();
    if (info.dataLength > 1) {
        std::uint16_t compression = 0;
        if (!in.U16(compression) || compression > kPsdZipPredicted)
            return false;
        if (info.dataLength > 2) {
            const std::int64_t rows = area.Height();
            const std::int64_t columns = area.Width();
            if (rows > 0 && columns > 0 && !psd_planes_within_limit(columns, rows, 1))
                return false;
            if (compression >= kPsdZip) {
                const std::uint64_t length =
                    std::min<std::uint64_t>(info.dataLength - 2, in.Remaining());
                if (!out.OpenZip(in, length, int(rows), int(columns), state.depth,
                                 compression == kPsdZipPredicted))
                    return false;
            } else {
                std::vector<std::uint16_t> counts;
                if (compression == kPsdPackBits &&
                    !psd_read_row_byte_counts(
                        in, std::uint64_t(std::max<std::int64_t>(rows, 0)), counts))
                    return false;
                if (!out.OpenStored(in, int(rows), int(columns), state.depth, compression,
                                    counts.data()))
                    return false;
            }
        }
    }
    // A channel cut short by the end of the file keeps what it read.
    return in.Seek(std::min<std::uint64_t>(start + info.dataLength, in.Size()));
}

// The rows of an opened channel, one byte per pixel; empty for a channel of no data.
std::vector<BYTE> channel_pixels(PsdChannelRows& channel)
{
    std::vector<BYTE> pixels;
    if (!channel.Opened())
        return pixels;
    const std::size_t columns = std::size_t(channel.Columns());
    pixels.assign(std::size_t(channel.Rows()) * columns, 0);
    for (int y = 0; y < channel.Rows(); ++y)
        if (const BYTE* row = channel.Row(y))
            std::memcpy(pixels.data() + std::size_t(y) * columns, row, columns);
    return pixels;
}

// A layer of no size: transparent, canvas-sized, opacity 0.
bool add_empty_layer(ImportImage* image, const PsdLayerRecord& record)
{
    ImportLayer* layer = import_layer_create(image, image->width, image->height, IMPORT_RGB, 0,
                                             LAYER_MODE_NORMAL, record.name.c_str());
    if (!layer)
        return false;
    import_image_add_layer(image, layer, -1);
    if (!layer->pixels->CreateAlpha(0))
        return false;
    const bool irrelevant = (record.flags & 0x08) && (record.flags & 0x10);
    const bool shown = !(record.flags & 0x02) && !irrelevant;
    layer->visible = shown;
    layer->pixels->SetVisible(shown);
    return true;
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
// Red, green and blue rows into a row of blue, green, red pixels.
void interleave_row(const BYTE* __restrict red, const BYTE* __restrict green,
                    const BYTE* __restrict blue, int columns, BYTE* __restrict out)
{
    for (int x = 0; x < columns; ++x) {
        out[3 * x] = blue[x];
        out[3 * x + 1] = green[x];
        out[3 * x + 2] = red[x];
    }
}

// The layer's pixels from its colour channels and its transparency, row by row; a colour
// channel the layer lacks, or rows a channel does not hold, give 0.
bool fill_pixels(const std::vector<PsdChannelRows*>& colours, PsdChannelRows* alpha,
                 CDibImage* pixels)
{
    const int width = pixels->GetWidth();
    const std::vector<BYTE> zeros(std::size_t(width), 0);
    auto row_of = [&](PsdChannelRows* channel, int y) {
        const BYTE* row = channel ? channel->Row(y) : nullptr;
        return row ? row : zeros.data();
    };
    LockedBits bits(*pixels);
    if (!bits)
        return false;
    for (int y = 0; y < pixels->GetHeight(); ++y) {
        BYTE* out = bits.Row(y);
        if (colours.size() == 3)
            interleave_row(row_of(colours[0], y), row_of(colours[1], y), row_of(colours[2], y),
                           width, out);
        else
            std::memcpy(out, row_of(colours[0], y), std::size_t(width));
        if (alpha)
            std::memcpy(pixels->GetAlphaPtr(0, y), row_of(alpha, y), std::size_t(width));
    }
    return true;
}

// Feathers wider than this are taken as this: the masks of the format's writers stop there.
constexpr double kMaxMaskFeather = 1000;

// Softens the mask's edges by its feather, with the blur that feathers selections, then lets
// it hide only as much as its density says: at density d a pixel hiding h of 255 hides
// h x d / 255.
void apply_mask_parameters(CDibImage* mask, const PsdMaskParameters& parameters)
{
    if (std::isfinite(parameters.feather) && parameters.feather > 0) {
        const double radius = std::min(parameters.feather, kMaxMaskFeather);
        PixelRegion region;
        pixel_region_attach_image(&region, mask, 0, 0, mask->GetWidth(), mask->GetHeight(), true);
        pixel_region_gaussian_blur(&region, radius, radius);
    }
    if (parameters.density == 255)
        return;
    LockedBits bits(*mask);
    if (!bits)
        return;
    const int density = parameters.density;
    for (int y = 0; y < mask->GetHeight(); ++y) {
        BYTE* row = bits.Row(y);
        for (int x = 0; x < mask->GetWidth(); ++x)
            row[x] = BYTE(255 - ((255 - row[x]) * density + 127) / 255);
    }
}

// `info`: the mask the channel's data belong to, its rectangle as the data were read.
void add_mask(ImportImage* image, ImportLayer* layer, const PsdLayerRecord& record,
              const PsdMaskInfo& info, const PsdMaskParameters& parameters,
              const std::vector<BYTE>& data)
{
    const BYTE fill = info.defaultColour == 255 ? 255 : 0;
    ImportChannel* mask =
        import_layer_create_mask(layer, fill ? IMPORT_MASK_WHITE : IMPORT_MASK_BLACK);
    if (!mask)
        return;
    const PsdRect& m = info.rect;
    if (!m.Empty() && !data.empty()) {
        const bool relative = info.flags & kPsdMaskRelative;
        const std::int64_t x = relative ? m.left : std::int64_t(m.left) - record.rect.left;
        const std::int64_t y = relative ? m.top : std::int64_t(m.top) - record.rect.top;
        // The transfer keeps only the part of the mask inside the layer.
        if (x > -m.Width() && x < layer->width && y > -m.Height() && y < layer->height) {
            PixelRegion region;
            pixel_region_attach_image(&region, mask->pixels, 0, 0, mask->width, mask->height, true);
            pixel_region_write_rect(&region, int(x), int(y), int(m.Width()), int(m.Height()),
                                    data.data());
        }
    }
    apply_mask_parameters(mask->pixels, parameters);
    if (!import_layer_add_mask(image, layer, mask)) {
        import_channel_free(mask); // 8-bit layers and layers without alpha take no mask
        return;
    }
    // The mask lies where its layer lies on the canvas.
    mask->offsetX = layer->layerOffsetX;
    mask->offsetY = layer->layerOffsetY;
    layer->applyMask = (record.mask.flags & kPsdMaskDisabled) ? 0 : 1;
}

// The mask a user sees: the real user mask where its flags say the mask parameters are
// applied to it (a pixel mask beside a vector mask), else the layer mask.
std::int16_t shown_mask_channel(const PsdLayerRecord& record)
{
    const bool realShown =
        record.hasRealMask && (record.realMask.flags & kPsdMaskParametersApplied) &&
        std::any_of(record.channels.begin(), record.channels.end(),
                    [](const PsdChannelInfo& info) { return info.id == kPsdRealMaskChannel; });
    return realShown ? kPsdRealMaskChannel : kPsdMaskChannel;
}

// The parameters of the mask channel shown: the layer mask is the one a vector mask renders
// beside a real user mask, or alone when its flags say so.
const PsdMaskParameters& shown_mask_parameters(const PsdLayerRecord& record, std::int16_t maskId)
{
    const bool vectorShown = maskId == kPsdMaskChannel &&
                             (record.hasRealMask || (record.mask.flags & kPsdMaskFromVector));
    return vectorShown ? record.vectorMaskParameters : record.userMaskParameters;
}

bool skip_channels(PsdCursor& in, const PsdLayerRecord& record)
{
    for (const PsdChannelInfo& info : record.channels)
        if (!in.Skip(info.dataLength))
            return false;
    return true;
}

bool import_layer(PsdCursor& in, PsdReadState& state, PsdLayerRecord& record, ImportImage* image)
{
    if (record.adjustment)
        return skip_channels(in, record);
    // A layer of no size shows nothing, whatever its channels carry.
    if (record.rect.Empty())
        return skip_channels(in, record) && add_empty_layer(image, record);
    const std::int64_t width = record.rect.Width();
    const std::int64_t height = record.rect.Height();
    if (!psd_planes_within_limit(width, height, std::int64_t(record.channels.size())))
        return false;

    // Colour channels by their number, the transparency and the mask a user sees, each read
    // with its own rectangle; other channels (the other mask, colour numbers the image does
    // not have) are passed over. The last channel of an id counts.
    const int colourBytes = image->baseType == IMPORT_BASE_RGB ? 3 : 1;
    const std::int16_t maskId = shown_mask_channel(record);
    PsdMaskInfo maskInfo = maskId == kPsdRealMaskChannel ? record.realMask : record.mask;
    std::vector<PsdChannelRows> channels(record.channels.size());
    std::vector<PsdChannelRows*> colours(std::size_t(colourBytes), nullptr);
    PsdChannelRows* alpha = nullptr;
    PsdChannelRows* maskData = nullptr;
    for (std::size_t i = 0; i < record.channels.size(); ++i) {
        const PsdChannelInfo& info = record.channels[i];
        PsdRect area = record.rect;
        PsdChannelRows** slot = nullptr;
        if (info.id == kPsdTransparencyChannel) {
            slot = &alpha;
        } else if (info.id == maskId) {
            maskInfo.rect = area = mask_area(record, maskInfo.rect, info);
            slot = &maskData;
        } else if (info.id >= 0 && info.id < colourBytes) {
            slot = &colours[std::size_t(info.id)];
        }
        if (!slot) {
            if (!in.Seek(std::min<std::uint64_t>(in.Position() + info.dataLength, in.Size())))
                return false;
            continue;
        }
        if (!open_channel(in, state, area, info, channels[i]))
            return false;
        *slot = &channels[i];
    }
    const int type = layer_type(image->baseType, alpha != nullptr);
    ImportLayer* layer =
        import_layer_create(image, int(width), int(height), type, record.opacity * 100 / 255,
                            psd_blend_key_to_mode(record.blendKey), record.name.c_str());
    if (!layer)
        return false;
    import_image_add_layer(image, layer, -1);
    import_layer_set_offsets(layer, record.rect.left, record.rect.top);
    layer->preserveTransparency = record.flags & 0x01;
    // A grey channel gives all three colours.
    if (image->baseType == IMPORT_BASE_GREY)
        colours.assign(3, colours[0]);
    if (!fill_pixels(colours, alpha, layer->pixels) ||
        (image->baseType == IMPORT_BASE_INDEXED && !psd_colour_indexed_layer(state, image, layer)))
        return false;
    if (record.flags & 0x02) {
        layer->visible = 0;
        layer->pixels->SetVisible(FALSE);
    }
    if (maskData && record.sectionType == 0)
        add_mask(image, layer, record, maskInfo, shown_mask_parameters(record, maskId),
                 channel_pixels(*maskData));
    if (!record.fill)
        ++state.pictureLayers;
    return true;
}

} // namespace

bool psd_import_layers(PsdCursor& in, PsdReadState& state, ImportImage* image)
{
    if (state.layers.empty())
        return true;
    if (!in.Seek(state.channelDataStart))
        return false;
    for (PsdLayerRecord& record : state.layers)
        if (!import_layer(in, state, record, image))
            return false;
    image->bottomHasOwnName = image->layers && !image->layers->empty();
    return true;
}
