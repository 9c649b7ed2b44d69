// The header pass of the older PSD reader: file header, colour mode data and image resources.
// The layer and mask section is read in psd_old_layers.cpp.

#include <algorithm>
#include <cstring>

#include "formats/psd_old/psd_old_state.h"
#include "image/image_limits.h"

namespace psd_old {

namespace {

constexpr int kResolutionResource = 1005;
constexpr int kAlphaNamesResource = 1006;
constexpr int kGridGuidesResource = 1032;

bool signature_is(const BYTE* bytes, const char* expected)
{
    return bytes && std::memcmp(bytes, expected, 4) == 0;
}

// A 32-bit length that must fit in what is left of the input.
bool read_length(PsdInput& in, std::uint64_t& length)
{
    // Through uint32, a stored FFFFFFFF becomes 4294967295 and meets the test below as a huge
    // length, not as -1.
    length = std::uint32_t(in.I32());
    if (!in.Failed() && length > in.Remaining())
        in.Fail();
    return !in.Failed();
}

// Rows and columns are read as signed values, so the lower bounds also turn away stored values
// from 0x80000000 up. The row count in psd_read_header() relies on these limits.
bool header_values_valid(const PsdReadState& state)
{
    return state.rows >= 1 && state.rows <= kMaxSide && state.columns >= 1 &&
           state.columns <= kMaxSide && ImageAreaWithinLimit(state.columns, state.rows) &&
           state.channels >= 1 && state.channels <= kMaxCompositeChannels;
}

void read_resolution(PsdInput& content, PsdResolution& resolution)
{
    // The six fields take 4 + 2 + 2 + 4 + 2 + 2 = 16 bytes. Shorter content leaves `seen` as it
    // was, and apply_to_document() sets a resolution only when it is true.
    if (content.Remaining() < 16)
        return;
    resolution.horizontal = content.I32();
    resolution.horizontalUnit = content.U16();
    resolution.widthUnit = content.U16();
    resolution.vertical = content.I32();
    resolution.verticalUnit = content.U16();
    resolution.heightUnit = content.U16();
    resolution.seen = true;
}

// Names one after another; a length beyond the content ends the list.
bool read_alpha_names(PsdInput& content, PsdReadState& state)
{
    while (content.Remaining() > 0) {
        const BYTE length = content.Byte();
        if (length > content.Remaining())
            break;
        if (state.alphaNames.size() == std::size_t(kMaxAlphaNames))
            return false;
        // An empty name keeps its place as nullopt, since take_alpha_channels() pairs names with
        // channels by index.
        state.alphaNames.push_back(
            length ? std::optional<std::string>(
                         std::string(reinterpret_cast<const char*>(content.Take(length)), length))
                   : std::nullopt);
    }
    return true;
}

bool read_guides(PsdInput& content, std::uint64_t size, PsdReadState& state)
{
    if (size < 16)
        return true;
    content.Skip(12);
    const std::int64_t count = std::uint32_t(content.I32());
    // The size agrees with the count at 16 + 5 * count bytes: 2 guides take 26. Too many guides
    // then fail the read, while a count that disagrees with the size is only clamped.
    if (std::uint64_t(size) == 16 + 5 * std::uint64_t(count) && count > kMaxGuides)
        return false;
    state.guideCount = int(std::min<std::int64_t>(count, kMaxGuides));
    return true;
}

} // namespace

// False only for too many names or guides, which ends the whole read. `content` is an input of its
// own, so a failed read in it does not mark the caller's section.
bool psd_dispatch_resource(PsdInput& content, int id, PsdReadState& state)
{
    switch (id) {
    case kResolutionResource:
        read_resolution(content, state.resolution);
        return true;
    case kAlphaNamesResource:
        return read_alpha_names(content, state);
    case kGridGuidesResource:
        return read_guides(content, content.Remaining(), state);
    default:
        return true; // paths and every other resource are not used
    }
}

// Walks the resource blocks inside a slice of the section, so a damaged block cannot read into the
// section that follows.
bool psd_read_image_resources(PsdInput& in, PsdReadState& state)
{
    std::uint64_t length = 0;
    if (!read_length(in, length))
        return false;
    PsdInput section = in.Slice(in.Position(), length);
    in.Skip(std::int64_t(length)); // the next section starts where this one says it ends
    const std::uint64_t start = section.Position();
    // A single leftover byte is not taken for a block, and length > 1 is tested first because
    // length - 1 would wrap for 0.
    while (!section.Failed() && length > 1 && section.Position() - start < length - 1) {
        const BYTE* signature = section.Take(4);
        const int id = section.U16();
        const std::optional<std::string> name = section.CountedString();
        // The name with its length byte is padded to an even size.
        if ((1 + (name ? name->size() : 0)) % 2)
            section.Skip(1);
        std::uint64_t size = 0;
        if (!read_length(section, size) || !signature_is(signature, "8BIM"))
            return false;
        PsdInput content = section.Slice(section.Position(), size);
        section.Skip(std::int64_t(size));
        // Content of odd size is padded as well, but the last block may end the section without
        // its padding byte.
        if (size % 2 && section.Remaining() > 0)
            section.Skip(1);
        if (!psd_dispatch_resource(content, id, state))
            return false;
    }
    return !section.Failed() && !in.Failed();
}

// Reads the sections in file order, each leaving `in` at its end. The composite pixels are not
// decoded here: only their place, compression and row lengths are kept.
bool psd_read_header(PsdInput& in, PsdReadState& state)
{
    const BYTE* signature = in.Take(4);
    const int version = in.U16();
    in.Skip(6);
    state.channels = in.U16();
    state.rows = in.I32();
    state.columns = in.I32();
    state.depth = in.U16();
    state.mode = in.U16();
    // A file of another kind goes no further than its first bytes.
    if (in.Failed() || !signature_is(signature, "8BPS") || version != 1 ||
        !header_values_valid(state))
        return false;

    std::uint64_t colourLength = 0;
    if (!read_length(in, colourLength))
        return false;
    if (const BYTE* colours = in.Take(colourLength); colours && colourLength)
        state.colourData.assign(colours, colours + colourLength);

    if (!psd_read_image_resources(in, state) || !psd_read_layer_and_mask(in, state))
        return false;

    state.compression = in.U16();
    if (state.compression == 1) {
        // Compression 1 puts a 2-byte length before the data for each row of each channel: 3
        // channels of 100 rows need 600 bytes. Testing that against the input before the resize
        // keeps a damaged file from causing a needless allocation.
        const std::uint64_t count = std::uint64_t(state.channels) * std::uint64_t(state.rows);
        if (in.Failed() || count * 2 > in.Remaining())
            return false;
        state.rowLengths.resize(count);
        for (std::uint16_t& length : state.rowLengths)
            length = std::uint16_t(in.U16());
    }
    state.compositeStart = in.Position();
    state.compositeLength = in.End() - in.Position();
    return !in.Failed();
}

} // namespace psd_old
