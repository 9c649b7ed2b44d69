// The PSD header, the colour mode data and where the image resources lie.

#include <algorithm>
#include <cstring>

#include "formats/ImportImage.h"
#include "formats/psd/psd_reader_state.h"
#include "image/image_limits.h"

namespace {

bool known_mode(int mode)
{
    return mode == kPsdModeBitmap || mode == kPsdModeGreyscale || mode == kPsdModeIndexed ||
           mode == kPsdModeRgb || mode == kPsdModeDuotone;
}

constexpr int kIndexedColourDataBytes = 768;

} // namespace

bool psd_sides_valid(std::int64_t rows, std::int64_t columns)
{
    // The test rows >= 1 comes before the division, which it keeps from dividing by zero. The last
    // test keeps rows x columns within a 32-bit int: 50000 rows leave at most 42949 columns.
    return rows >= 1 && rows <= kPsdMaxSide && columns >= 1 && columns <= kPsdMaxSide &&
           columns <= 2147483647 / rows;
}

bool psd_read_header(PsdCursor& in, PsdReadState& state)
{
    char signature[4];
    std::uint16_t version = 0;
    std::uint16_t channels = 0;
    std::uint32_t rows = 0;
    std::uint32_t columns = 0;
    std::uint16_t depth = 0;
    std::uint16_t mode = 0;
    // The reads follow the file's field order and each moves the cursor, so they cannot be
    // reordered; the first failure ends the chain.
    if (!in.Read(signature, 4) || std::memcmp(signature, "8BPS", 4) != 0 || !in.U16(version) ||
        version != 1 || !in.Skip(6) || !in.U16(channels) || !in.U32(rows) || !in.U32(columns) ||
        !in.U16(depth) || !in.U16(mode))
        return false;
    if (channels > kPsdMaxChannels || !psd_sides_valid(rows, columns) ||
        (depth != 1 && depth != 8 && depth != 16) || !known_mode(mode))
        return false;
    // Stored only after every check, so a refused header leaves the state as it was.
    state.channels = channels;
    state.rows = int(rows);
    state.columns = int(columns);
    state.depth = depth;
    state.mode = mode;
    return true;
}

bool psd_read_colour_data(PsdCursor& in, PsdReadState& state)
{
    std::uint32_t length = 0;
    if (!in.U32(length))
        return false;
    // Needs the mode from psd_read_header. Indexed data must have the exact size that
    // psd_apply_colour_data reads without checking; duotone data may have any length but zero.
    if (state.mode == kPsdModeIndexed || state.mode == kPsdModeDuotone) {
        if (length == 0 || (state.mode == kPsdModeIndexed && length != kIndexedColourDataBytes))
            return false;
        const BYTE* data = in.Take(length);
        if (!data)
            return false;
        state.colourData.assign(data, data + length);
        return true;
    }
    return in.Skip(length);
}

bool psd_skip_resources(PsdCursor& in, PsdReadState& state)
{
    std::uint32_t length = 0;
    if (!in.U32(length))
        return false;
    // Taken after the length field, so the range covers the resource bytes alone.
    state.resourcesStart = in.Position();
    state.resourcesLength = length;
    return in.Skip(length);
}

void psd_apply_colour_data(const PsdReadState& state, ImportImage* image)
{
    if (state.mode == kPsdModeDuotone) {
        import_image_add_metadata(
            image, metadata_block_new("psd-duotone-data", 0, DWORD(state.colourData.size()),
                                      state.colourData.data(), METADATA_KIND_BYTES));
    } else if (state.mode == kPsdModeIndexed) {
        // Stored as three planes of 256; the map holds red, green, blue triplets.
        BYTE map[kImportColormapBytes];
        // Index 5 takes its red, green and blue from bytes 5, 261 and 517 and puts them at 15, 16
        // and 17 of the map.
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                map[3 * i + c] = state.colourData[std::size_t(c) * 256 + i];
        import_image_set_colormap(image, kImportColormapBytes, map);
    } else if (state.mode == kPsdModeBitmap) {
        // Matches narrow_row, which turns a set bit into index 0 and a clear bit into index 1.
        const BYTE map[6] = {0, 0, 0, 255, 255, 255};
        import_image_set_colormap(image, 6, map);
    }
}

int psd_base_type(int mode)
{
    switch (mode) {
    case kPsdModeBitmap:
    case kPsdModeIndexed:
        return IMPORT_BASE_INDEXED;
    case kPsdModeRgb:
        return IMPORT_BASE_RGB;
    // Greyscale and duotone both land here: a duotone image is read as grey, its colour data kept
    // only as metadata.
    default:
        return IMPORT_BASE_GREY;
    }
}

bool psd_planes_within_limit(std::int64_t columns, std::int64_t rows, std::int64_t planes)
{
    // The second test counts the planes as four-byte pixels, rounded up: 5 planes of 100 rows
    // weigh as 125 rows. With fewer than four planes that falls below the real height, so the
    // first test still bounds the plain area.
    return ImageAreaWithinLimit(columns, rows) &&
           ImageAreaWithinLimit(columns, (rows * std::max<std::int64_t>(planes, 1) + 3) / 4);
}
