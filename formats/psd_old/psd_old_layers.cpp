// The layer and mask section of the older PSD reader: the layer records and where each
// layer channel's data lie. The pixels are decoded later, in the layer pass.

#include <cstdio>
#include <cstring>

#include "formats/psd_old/psd_old_state.h"

namespace psd_old {

namespace {

// A rectangle stored as top, left, bottom, right; false when a side is negative or too long.
bool read_rect(PsdInput& in, int& x, int& y, int& width, int& height)
{
    const std::int64_t top = in.I32();
    const std::int64_t left = in.I32();
    const std::int64_t bottom = in.I32();
    const std::int64_t right = in.I32();
    if (in.Failed() || right - left < 0 || right - left > kMaxSide || bottom - top < 0 ||
        bottom - top > kMaxSide)
        return false;
    x = int(left);
    y = int(top);
    width = int(right - left);
    height = int(bottom - top);
    return true;
}

// The mask data, read by their stated length: 20 bytes, or 36 with the real mask's values.
bool read_mask_data(PsdInput& extra, PsdLayerRecord& layer)
{
    const std::uint64_t length = std::uint32_t(extra.I32());
    PsdInput mask = extra.Slice(extra.Position(), length);
    extra.Skip(std::int64_t(length));
    if (length >= 16 &&
        !read_rect(mask, layer.maskX, layer.maskY, layer.maskWidth, layer.maskHeight))
        return false;
    return !extra.Failed() && !mask.Failed();
}

bool psd_read_layer_record(PsdInput& in, PsdLayerRecord& layer)
{
    if (!read_rect(in, layer.x, layer.y, layer.width, layer.height))
        return false;
    const int channelCount = in.I16();
    if (channelCount < 0 || channelCount > kMaxLayerChannels)
        return false;
    layer.channels.resize(std::size_t(channelCount));
    for (PsdChannelRecord& channel : layer.channels) {
        channel.id = in.I16();
        channel.dataLength = std::uint32_t(in.I32());
    }
    const BYTE* signature = in.Take(4);
    const BYTE* key = in.Take(4);
    layer.opacity = in.Byte();
    layer.clipping = in.Byte();
    const BYTE flags = in.Byte();
    in.Skip(1);
    const std::uint64_t extraLength = std::uint32_t(in.I32());
    if (in.Failed() || std::memcmp(signature, "8BIM", 4) != 0 || extraLength > in.Remaining())
        return false;
    std::memcpy(layer.blendKey, key, 4);
    layer.preserveTransparency = flags & 0x01;
    layer.visible = !(flags & 0x02);

    // The extra data end where their length says, whatever blocks follow the name.
    PsdInput extra = in.Slice(in.Position(), extraLength);
    in.Skip(std::int64_t(extraLength));
    if (!read_mask_data(extra, layer))
        return false;
    extra.Skip(std::int64_t(std::uint32_t(extra.I32()))); // blending ranges
    layer.name = extra.CountedString();
    return !extra.Failed() && !in.Failed();
}

bool psd_locate_layer_channels(PsdInput& in, PsdReadState& state)
{
    for (PsdLayerRecord& layer : state.layers)
        for (PsdChannelRecord& channel : layer.channels) {
            const bool mask = channel.id == kLayerMaskId;
            channel.filePosition = in.Position();
            channel.width = mask ? layer.maskWidth : layer.width;
            channel.height = mask ? layer.maskHeight : layer.height;
            in.Skip(std::int64_t(channel.dataLength));
        }
    return !in.Failed();
}

} // namespace

bool psd_read_layer_records(PsdInput& in, PsdReadState& state)
{
    // An empty layer information holds no layer count either.
    if (in.I32() == 0)
        return !in.Failed();
    int count = in.I16();
    if (count < 0) {
        state.mergedTransparency = true;
        count = -count;
    }
    if (in.Failed() || count > kMaxLayers)
        return false;
    state.layers.resize(std::size_t(count));
    for (PsdLayerRecord& layer : state.layers)
        if (!psd_read_layer_record(in, layer))
            return false;
    return psd_locate_layer_channels(in, state);
}

bool psd_read_layer_and_mask(PsdInput& in, PsdReadState& state)
{
    const std::uint64_t length = std::uint32_t(in.I32());
    if (in.Failed() || length > in.Remaining())
        return false;
    if (length == 0)
        return true;
    const std::uint64_t start = in.Position();
    PsdInput section = in.Slice(start, length);
    if (!psd_read_layer_records(section, state))
        return false;
    if (section.Position() - start >= length)
        std::fputs("PSD: Stern warning - no mask info.\n", stdout);
    // The global layer-mask information is not used.
    in.Seek(start + length);
    return !in.Failed();
}

} // namespace psd_old
