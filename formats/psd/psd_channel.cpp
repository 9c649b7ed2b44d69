/*
 * Unpacks PSD channel data into one byte per pixel. Stored and zip channels are both opened as a
 * PsdChannelRows, and copy_rows then collects its rows into a single plane. The PackBits decoder,
 * row size and byte count helpers stand on their own.
 */
#include "formats/psd/psd_channel.h"

#include <algorithm>
#include <cstring>

#include "formats/psd/psd_channel_rows.h"

void psd_decode_packbits(const BYTE* source, std::size_t sourceLength, BYTE* destination,
                         std::size_t destinationLength)
{
    std::size_t in = 0;
    std::size_t out = 0;
    while (out < destinationLength && in < sourceLength) {
        // Control 2 copies the next 3 bytes; control -3 repeats the next byte 1 + 3 = 4 times.
        const int control = static_cast<signed char>(source[in++]);
        if (control >= 0) {
            const std::size_t count = std::size_t(control) + 1;
            // A literal run reaching past the source ends the row, which also keeps `in` from
            // exceeding sourceLength.
            if (count > sourceLength - in)
                break;
            // A run longer than the space left is cut off at the row's end.
            const std::size_t kept = std::min(count, destinationLength - out);
            std::memcpy(destination + out, source + in, kept);
            in += count;
            out += kept;
        } else {
            if (in >= sourceLength)
                break;
            const std::size_t count = std::size_t(1 - control);
            const std::size_t kept = std::min(count, destinationLength - out);
            std::memset(destination + out, source[in++], kept);
            out += kept;
        }
    }
    std::memset(destination + out, 0, destinationLength - out);
}

// At depth 1 a row is rounded up to whole bytes: 10 columns take 2. At depth 16 they take 20. The
// product is formed in 64 bits so that it cannot overflow an int.
std::uint64_t psd_row_bytes(int columns, int depth)
{
    return depth == 1 ? (std::uint64_t(columns) + 7) / 8 : std::uint64_t(columns) * depth / 8;
}

bool psd_read_row_byte_counts(PsdCursor& in, std::uint64_t rows, std::vector<std::uint16_t>& out)
{
    // Checked before the resize, so a damaged row count cannot reserve more than the data could
    // fill.
    if (rows * 2 > in.Remaining())
        return false;
    out.resize(rows);
    for (auto& count : out)
        in.U16(count);
    return true;
}

namespace {

// Every row of the channel into `out` (rows x columns), rows the data does not hold 0.
void copy_rows(PsdChannelRows& channel, std::vector<BYTE>& out)
{
    const std::size_t columns = std::size_t(channel.Columns());
    // Zeroed first, because Row gives null for rows the data lacks and those are skipped.
    out.assign(std::size_t(channel.Rows()) * columns, 0);
    for (int y = 0; y < channel.Rows(); ++y)
        if (const BYTE* row = channel.Row(y))
            std::memcpy(out.data() + std::size_t(y) * columns, row, columns);
}

} // namespace

bool psd_read_channel_pixels(PsdCursor& in, int rows, int columns, int depth, int compression,
                             const std::uint16_t* rowByteCounts, std::vector<BYTE>& out)
{
    PsdChannelRows channel;
    // On failure `out` keeps its old contents.
    if (!channel.OpenStored(in, rows, columns, depth, compression, rowByteCounts))
        return false;
    copy_rows(channel, out);
    return true;
}

bool psd_read_zip_channel(PsdCursor& in, std::uint64_t length, int rows, int columns, int depth,
                          bool predicted, std::vector<BYTE>& out)
{
    PsdChannelRows channel;
    if (!channel.OpenZip(in, length, rows, columns, depth, predicted))
        return false;
    copy_rows(channel, out);
    return true;
}
