// The image resources: resolution, alpha channel names and colours, quick mask, active
// layer, colour count, and the resources kept as metadata blocks.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "formats/ImportImage.h"
#include "formats/psd/psd_reader_state.h"
#include "formats/psd/psd_utf16.h"

namespace {

// read_resource interprets these ids, apart from kAlphaIdentifiers, which is listed so that
// skipped_resource can drop it.
enum ResourceId : int {
    kResolution = 1005,
    kAlphaNames = 1006,
    kDisplayInfo = 1007,
    kCaption = 1008,
    kQuickMask = 1022,
    kActiveLayer = 1024,
    kIccProfile = 1039,
    kUnicodeAlphaNames = 1045,
    kColourCount = 1046,
    kTransparentIndex = 1047,
    kAlphaIdentifiers = 1053,
};

// Ids that leave no trace in the image. An id neither listed here nor handled by a case of
// read_resource becomes a metadata block.
bool skipped_resource(int id)
{
    switch (id) {
    case 1000:
    case 1003:
    case 1020:
    case 1023:
    case 1025:
    case 1027:
    case 1032:
    case 1033:
    case 1036:
    case kAlphaIdentifiers:
        return true;
    default:
        return false;
    }
}

constexpr int kDisplayInfoBytes = 14;

// Scales the 16-bit components to 0..1 by the colour space. A space without a case gives opaque
// red, the same colour add_extra_channels uses for a channel with no entry.
ColorRGBA display_colour(std::uint16_t space, const std::uint16_t c[4])
{
    ColorRGBA rgb{1, 0, 0, 1};
    switch (space) {
    case 0:
        rgb = {c[0] / 65535.0, c[1] / 65535.0, c[2] / 65535.0, 1};
        break;
    case 1: {
        const ColorHSVA hsv{c[0] / 65535.0, c[1] / 65535.0, c[2] / 65535.0, 1};
        color_hsv_to_rgb(&hsv, &rgb);
        break;
    }
    // The components are stored inverted: 0 becomes 1.0, full ink, and 65535 becomes 0.
    case 2: {
        const ColorCMYKA cmyk{1 - c[0] / 65535.0, 1 - c[1] / 65535.0, 1 - c[2] / 65535.0,
                              1 - c[3] / 65535.0, 1};
        color_cmyk_to_rgb(&cmyk, &rgb);
        break;
    }
    // Grey runs to 10000 here, not 65535, so 5000 gives 0.5 in all three components.
    case 8:
        rgb = {c[0] / 10000.0, c[0] / 10000.0, c[0] / 10000.0, 1};
        break;
    default:
        break;
    }
    // The conversions above are handed the whole colour, so alpha is set once more to hold 1 for
    // each space.
    rgb.a = 1;
    return rgb;
}

// Reads a 32-bit count of UTF-16 units, then the units. `ok` tells a truncated string from an
// empty one, since both return an empty string.
std::string unicode_string(PsdCursor& in, bool& ok)
{
    std::uint32_t count = 0;
    // Compared in 64 bits and before the vector is sized: a count of 0x80000000 would double to 0
    // in 32 bits and pass. The unit reads below rest on this check.
    ok = in.U32(count) && std::uint64_t(count) * 2 <= in.Remaining();
    if (!ok || count == 0)
        return {};
    std::vector<std::uint16_t> units(count);
    for (auto& unit : units)
        in.U16(unit);
    std::unique_ptr<char[]> text(utf16_to_utf8(units.data(), units.size(), nullptr));
    return text.get();
}

// The resource's whole data as a metadata block named after its signature and id.
void keep_resource(const PsdCursor& in, const char* signature, int id, ImportImage* image)
{
    char name[64];
    // The signature has no terminating zero, hence the precision of 4. Id 1047 gives the suffix
    // 0417; ids from 0x8000 up are sign-extended to eight digits, such as ffff8000.
    std::snprintf(name, sizeof name, "psd-image-resource-%.4s-%.4x", signature,
                  unsigned(int(std::int16_t(id))));
    // At(0, ...) yields the whole resource wherever the cursor stands, which kTransparentIndex
    // needs because it reads the index first.
    import_image_add_metadata(image, metadata_block_new(name, 0, DWORD(in.Size()),
                                                        in.At(0, in.Size()), METADATA_KIND_BYTES));
}

// Handles one resource whose data the cursor holds alone; false on a read failure.
bool read_resource(PsdCursor& in, const char* signature, int id, PsdReadState& state,
                   ImportImage* image)
{
    // A false from here fails the whole resource section, so the name lists and the transparent
    // index, which may be short, return true regardless.
    switch (id) {
    case kResolution: {
        std::uint32_t horizontal = 0;
        std::uint32_t vertical = 0;
        // Both values are 16.16 fixed point: 0x00480000 / 65536 is 72. The four bytes after each
        // are passed over.
        if (!in.U32(horizontal) || !in.Skip(4) || !in.U32(vertical) || !in.Skip(4))
            return false;
        import_image_set_resolution(image, horizontal / 65536.0, vertical / 65536.0);
        return true;
    }
    case kAlphaNames: {
        // Unicode names win in either order: this list gives way when names are already there, and
        // kUnicodeAlphaNames clears what this one stored.
        if (!state.alphaNames.empty())
            return true;
        std::string name;
        while (in.Remaining() >= 2 && in.PascalString(name))
            state.alphaNames.push_back(name);
        return true;
    }
    case kUnicodeAlphaNames: {
        state.alphaNames.clear();
        bool ok = true;
        while (in.Remaining() >= 2) {
            std::string name = unicode_string(in, ok);
            if (!ok)
                break;
            // Empty names are stored too, because add_extra_channels finds a channel's name by its
            // position in the list.
            state.alphaNames.push_back(name);
        }
        return true;
    }
    case kDisplayInfo:
        // Bytes beyond the last whole record are ignored: a size of 30 gives two records of 14.
        for (std::uint64_t n = in.Size() / kDisplayInfoBytes; n > 0; --n) {
            // Colour space, four components, opacity (2), kind (1), padding (1).
            std::uint16_t space = 0;
            std::uint16_t components[4] = {};
            if (!in.U16(space))
                return false;
            for (auto& c : components)
                if (!in.U16(c))
                    return false;
            if (!in.Skip(4))
                return false;
            state.displayColours.push_back(display_colour(space, components));
        }
        return true;
    case kCaption: {
        std::string caption;
        if (!in.PascalString(caption))
            return false;
        import_image_add_metadata(image,
                                  metadata_block_new("gimp-comment", 1, DWORD(caption.size()),
                                                     caption.data(), METADATA_KIND_BYTES));
        return true;
    }
    case kQuickMask: {
        std::uint16_t channel = 0;
        if (!in.U16(channel))
            return false;
        // Counted over all channels, colour ones included: in an RGB file without merged
        // transparency, 3 means the first extra channel.
        state.quickMaskChannel = channel;
        return true;
    }
    case kActiveLayer: {
        std::uint16_t index = 0;
        if (!in.U16(index))
            return false;
        // Not checked against the layers here; choose_active_layer falls back to the first layer
        // when the index is past the list.
        state.activeLayer = index;
        return true;
    }
    case kIccProfile:
        import_image_add_metadata(image,
                                  metadata_block_new("icc-profile", 1, DWORD(in.Size()),
                                                     in.Take(in.Size()), METADATA_KIND_BYTES));
        return true;
    case kColourCount: {
        std::uint16_t count = 0;
        if (!in.U16(count))
            return false;
        // The count can only shrink the colour map: 16 cuts a map of 256 to 16 entries, while 0,
        // or a count above the present one, changes nothing.
        if (count >= 1 && count <= 255 && count < image->colorCount)
            image->colorCount = count;
        return true;
    }
    case kTransparentIndex: {
        // A resource too short for an index names none (such files opened before the index
        // was read). It is kept as a block as well, as it was before.
        std::uint16_t index = 0;
        if (in.U16(index) && index < 256)
            state.transparentIndex = index;
        keep_resource(in, signature, id, image);
        return true;
    }
    default:
        if (!skipped_resource(id))
            keep_resource(in, signature, id, image);
        return true;
    }
}

} // namespace

bool psd_read_resources(PsdCursor& in, PsdReadState& state, ImportImage* image)
{
    // Cleared first because kDisplayInfo appends and kAlphaNames leaves a filled list alone, so
    // results of an earlier call would otherwise remain.
    state.alphaNames.clear();
    state.displayColours.clear();
    state.quickMaskChannel.reset();
    state.activeLayer = 0;
    state.transparentIndex.reset();
    const std::uint64_t end = state.resourcesStart + state.resourcesLength;
    if (!in.Seek(state.resourcesStart))
        return false;
    while (in.Position() < end) {
        char signature[4];
        std::uint16_t id = 0;
        std::string name;
        std::uint64_t nameBytes = 0;
        std::uint32_t length = 0;
        // The name with its length byte is padded to an even size: an empty name takes 1 byte plus
        // 1 of padding, a three-letter name takes 4 and none.
        if (!in.Read(signature, 4) || !in.U16(id) || !in.PascalString(name, &nameBytes) ||
            !in.Skip(nameBytes % 2) || !in.U32(length))
            return false;
        const std::uint64_t start = in.Position();
        // A resource running past the section ends the reading without failing it; what was read
        // so far stays.
        if (start + length > end)
            return true;
        const bool interpreted =
            std::memcmp(signature, "8BIM", 4) == 0 || std::memcmp(signature, "MeSa", 4) == 0;
        // The nested cursor ends with this resource, so a handler cannot read into the next one
        // and Size() is the resource's own length.
        PsdCursor data(in.Take(length), length);
        if (interpreted && !read_resource(data, signature, id, state, image))
            return false;
        // Data are padded to even, so a length of 13 puts the next header 14 bytes after `start`,
        // however much the handler read.
        if (!in.Seek(start + length + length % 2))
            return in.Seek(start + length); // the padding byte of the last resource may be missing
    }
    return true;
}
