// The layer records of the layer and mask section, read before the image exists.

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "formats/psd/psd_reader_state.h"
#include "formats/psd/psd_utf16.h"
#include "pixel/layer_modes.h"

namespace {

bool read_rect(PsdCursor& in, PsdRect& rect)
{
    return in.I32(rect.top) && in.I32(rect.left) && in.I32(rect.bottom) && in.I32(rect.right);
}

// A layer rectangle whose bottom lies above its top, or whose right lies left of its left,
// holds no pixels (some writers give empty layers one): it becomes empty at its top-left.
void collapse_inverted(PsdRect& rect)
{
    rect.bottom = std::max(rect.bottom, rect.top);
    rect.right = std::max(rect.right, rect.left);
}

bool rect_valid(const PsdRect& r)
{
    const std::int64_t height = r.Height();
    const std::int64_t width = r.Width();
    return height >= 0 && height <= kPsdMaxSide && width >= 0 && width <= kPsdMaxSide &&
           width <= 2147483647 / std::max<std::int64_t>(height, 1);
}

// Bytes of the mask parameters that `present` announces: that byte itself, then a density of
// one byte and a feather of eight for the user mask and for the vector mask.
std::uint32_t parameter_bytes(BYTE present)
{
    return 1 + (present & 0x01 ? 1 : 0) + (present & 0x02 ? 8 : 0) + (present & 0x04 ? 1 : 0) +
           (present & 0x08 ? 8 : 0);
}

// Whether mask parameters at `offset` of the `length` bytes of mask data announce some value
// and end the data, up to padding to four bytes.
bool parameters_end_data(const BYTE* data, std::uint32_t length, std::uint32_t offset)
{
    if (offset >= length)
        return false;
    const BYTE present = data[offset];
    const std::uint32_t end = offset + parameter_bytes(present);
    return (present & 0x0F) && end <= length && length - end < 4;
}

bool read_feather(PsdCursor& in, double& feather)
{
    std::uint32_t high = 0, low = 0;
    if (!in.U32(high) || !in.U32(low))
        return false;
    const std::uint64_t bits = std::uint64_t(high) << 32 | low;
    std::memcpy(&feather, &bits, sizeof feather);
    return true;
}

bool read_parameters(PsdCursor& in, PsdLayerRecord& layer)
{
    BYTE present = 0;
    return in.U8(present) &&
           (!(present & 0x01) || in.U8(layer.userMaskParameters.density)) &&
           (!(present & 0x02) || read_feather(in, layer.userMaskParameters.feather)) &&
           (!(present & 0x04) || in.U8(layer.vectorMaskParameters.density)) &&
           (!(present & 0x08) || read_feather(in, layer.vectorMaskParameters.feather));
}

// The mask data: the layer mask's rectangle, default colour and flags; from 36 bytes on, the
// real user mask's flags, default colour and rectangle follow. When the flags say the masks
// have parameters, these follow the real user mask, or the flags when the data leaves no room
// for a real user mask before them. Padding after them is skipped.
bool read_mask_data(PsdCursor& in, PsdLayerRecord& layer, std::uint32_t length)
{
    constexpr std::uint32_t kMaskBytes = 18;
    constexpr std::uint32_t kWithRealMaskBytes = 36;
    if (length < kMaskBytes)
        return in.Skip(length);
    const std::uint64_t start = in.Position();
    const BYTE* data = in.At(start, length);
    if (!data || !read_rect(in, layer.mask.rect) || !in.U8(layer.mask.defaultColour) ||
        !in.U8(layer.mask.flags))
        return false;
    bool realMask = length >= kWithRealMaskBytes;
    std::uint32_t parameters = 0;
    if (layer.mask.flags & kPsdMaskParametersApplied) {
        if (realMask && parameters_end_data(data, length, kWithRealMaskBytes)) {
            parameters = kWithRealMaskBytes;
        } else if (parameters_end_data(data, length, kMaskBytes)) {
            parameters = kMaskBytes;
            realMask = false;
        }
    }
    if (realMask) {
        if (!in.U8(layer.realMask.flags) || !in.U8(layer.realMask.defaultColour) ||
            !read_rect(in, layer.realMask.rect))
            return false;
        layer.hasRealMask = true;
    }
    if (parameters && !(in.Seek(start + parameters) && read_parameters(in, layer)))
        return false;
    return in.Seek(start + length);
}

bool block_signature(const BYTE* bytes)
{
    return bytes && (std::memcmp(bytes, "8BIM", 4) == 0 || std::memcmp(bytes, "8B64", 4) == 0);
}

bool adjustment_key(const char* key)
{
    static const char* const kKeys[] = {"levl", "curv", "brit", "blnc", "blwh",
                                        "hue ", "hue2", "selc", "mixr", "grdm",
                                        "phfl", "expA", "thrs", "nvrt", "post"};
    for (const char* k : kKeys)
        if (std::memcmp(key, k, 4) == 0)
            return true;
    return false;
}

// One additional information block whose data the cursor holds alone.
bool read_information_block(PsdCursor& in, const char* key, PsdLayerRecord& layer)
{
    if (adjustment_key(key)) {
        layer.adjustment = true;
    } else if (std::memcmp(key, "SoCo", 4) == 0 || std::memcmp(key, "GdFl", 4) == 0 ||
               std::memcmp(key, "PtFl", 4) == 0) {
        layer.fill = true;
    } else if (std::memcmp(key, "luni", 4) == 0) {
        std::uint32_t count = 0;
        if (!in.U32(count) || std::uint64_t(count) * 2 > in.Remaining())
            return false;
        std::vector<std::uint16_t> units(count);
        for (auto& unit : units)
            in.U16(unit);
        std::unique_ptr<char[]> name(utf16_to_utf8(units.data(), units.size(), nullptr));
        layer.name = name.get();
    } else if (std::memcmp(key, "lsct", 4) == 0) {
        std::uint32_t type = 0;
        if (!in.U32(type))
            return false;
        layer.sectionType = BYTE(type);
    }
    return true;
}

bool read_layer_record(PsdCursor& in, std::uint64_t sectionStart, PsdLayerRecord& layer)
{
    std::uint16_t channelCount = 0;
    if (!read_rect(in, layer.rect))
        return false;
    collapse_inverted(layer.rect);
    if (!rect_valid(layer.rect) || !in.U16(channelCount) || channelCount > kPsdMaxChannels)
        return false;
    layer.channels.resize(channelCount);
    for (PsdChannelInfo& channel : layer.channels) {
        if (!in.I16(channel.id) || !in.U32(channel.dataLength))
            return false;
    }
    char signature[4];
    BYTE clipping = 0;
    BYTE filler = 0;
    std::uint32_t extraLength = 0;
    std::uint32_t maskLength = 0;
    if (!in.Read(signature, 4) || std::memcmp(signature, "8BIM", 4) != 0 ||
        !in.Read(layer.blendKey, 4) || !in.U8(layer.opacity) || !in.U8(clipping) ||
        !in.U8(layer.flags) || !in.U8(filler) || !in.U32(extraLength))
        return false;
    const std::uint64_t extraEnd = in.Position() + extraLength;
    if (!in.U32(maskLength) || !read_mask_data(in, layer, maskLength) ||
        !rect_valid(layer.mask.rect) || !rect_valid(layer.realMask.rect))
        return false;
    std::uint32_t rangesLength = 0;
    std::uint64_t nameBytes = 0;
    if (!in.U32(rangesLength) || !in.Skip(rangesLength) || !in.PascalString(layer.name, &nameBytes))
        return false;
    const std::uint64_t namePadding = (4 - nameBytes % 4) % 4;
    if (!in.Skip(namePadding))
        return false;
    while (in.Position() + 8 <= extraEnd) {
        char blockSignature[4];
        char key[4];
        std::uint32_t length = 0;
        if (!in.Read(blockSignature, 4) || !in.Read(key, 4) || !in.U32(length))
            return false;
        const std::uint64_t dataStart = in.Position();
        if (dataStart > extraEnd || length > extraEnd - dataStart)
            return false;
        const BYTE* data = in.Take(length);
        if (!data)
            return false;
        PsdCursor block(data, length);
        if (std::memcmp(blockSignature, "8BIM", 4) == 0 &&
            !read_information_block(block, key, layer))
            return false;
        if (!in.Seek(psd_next_block_start(in, sectionStart, dataStart, in.Position(), extraEnd)))
            return false;
    }
    // What remains of the extra data holds no block; names or masks that ran past it stand.
    return in.Position() >= extraEnd || in.Seek(extraEnd);
}

} // namespace

namespace {

// The layer count, the records and the place of their channel data, which follows them.
bool read_layer_info(PsdCursor& in, PsdReadState& state)
{
    std::int16_t count = 0;
    if (!in.I16(count))
        return false;
    // A negative count says the merged image's first extra channel is its transparency.
    state.mergedTransparency = count < 0;
    state.layers.resize(std::size_t(count < 0 ? -int(count) : int(count)));
    for (PsdLayerRecord& layer : state.layers)
        if (!read_layer_record(in, state.layerSectionStart, layer))
            return false;
    // The channel data of all layers follows; it is read once the image exists.
    state.channelDataStart = in.Position();
    return true;
}

// Files of 16 bits per channel keep their layers in an "Lr16" block after the global mask
// information, with an empty layer info before it. Blocks of other keys are passed over.
bool read_deep_layer_block(PsdCursor& in, PsdReadState& state, std::uint64_t end)
{
    std::uint32_t globalMaskLength = 0;
    if (!in.U32(globalMaskLength) || !in.Skip(globalMaskLength))
        return true; // no global mask information: nothing more to find
    while (in.Position() + 12 <= end) {
        char signature[4];
        char key[4];
        std::uint32_t length = 0;
        if (!in.Read(signature, 4) || !in.Read(key, 4) || !in.U32(length))
            return false;
        if (!block_signature(reinterpret_cast<const BYTE*>(signature)))
            return true;
        const std::uint64_t dataStart = in.Position();
        if (length > end - dataStart)
            return true;
        if (std::memcmp(key, "Lr16", 4) == 0 && state.depth == 16)
            return read_layer_info(in, state);
        if (!in.Seek(psd_next_block_start(in, state.layerSectionStart, dataStart,
                                          dataStart + length, end)))
            return false;
    }
    return true;
}

} // namespace

bool psd_read_layer_section(PsdCursor& in, PsdReadState& state)
{
    std::uint32_t sectionLength = 0;
    if (!in.U32(sectionLength))
        return false;
    if (sectionLength == 0)
        return true;
    state.layerSectionStart = in.Position();
    const std::uint64_t end = in.Position() + sectionLength;
    if (end > in.Size())
        return false;
    std::uint32_t infoLength = 0;
    if (!in.U32(infoLength))
        return false;
    if (infoLength == 0) {
        if (!read_deep_layer_block(in, state, end))
            return false;
    } else if (!read_layer_info(in, state)) {
        return false;
    }
    return in.Seek(end);
}

std::uint64_t psd_next_block_start(const PsdCursor& in, std::uint64_t sectionStart,
                                   std::uint64_t dataStart, std::uint64_t dataEnd,
                                   std::uint64_t limit)
{
    const auto padded = [](std::uint64_t from, std::uint64_t to) {
        return from + ((to - from + 3) & ~std::uint64_t(3));
    };
    const std::uint64_t places[] = {padded(sectionStart, dataEnd), padded(dataStart, dataEnd),
                                    dataEnd};
    for (const std::uint64_t place : places)
        if (place + 4 <= limit && block_signature(in.At(place, 4)))
            return place;
    return std::min(places[0], limit);
}

int psd_blend_key_to_mode(const char* key)
{
    struct KeyMode {
        const char* key;
        int mode;
    };
    static const KeyMode kModes[] = {
        {"norm", LAYER_MODE_NORMAL},       {"diss", LAYER_MODE_DISSOLVE},
        {"mul ", LAYER_MODE_MULTIPLY},     {"scrn", LAYER_MODE_SCREEN},
        {"over", LAYER_MODE_OVERLAY},      {"diff", LAYER_MODE_DIFFERENCE},
        {"lddg", LAYER_MODE_ADDITION},     {"dark", LAYER_MODE_DARKEN_ONLY},
        {"lite", LAYER_MODE_LIGHTEN_ONLY}, {"hue ", LAYER_MODE_HUE},
        {"sat ", LAYER_MODE_SATURATION},   {"colr", LAYER_MODE_COLOR},
        {"lum ", LAYER_MODE_VALUE},        {"div ", LAYER_MODE_DODGE},
        {"idiv", LAYER_MODE_BURN},         {"hLit", LAYER_MODE_HARD_LIGHT},
        {"sLit", LAYER_MODE_SOFT_LIGHT},
    };
    for (const KeyMode& entry : kModes)
        if (strncasecmp(key, entry.key, 4) == 0)
            return entry.mode;
    return LAYER_MODE_NORMAL;
}
