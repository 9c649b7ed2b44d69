#include "formats/psd/psd_channel.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <zlib.h>

void psd_decode_packbits(const BYTE* source, std::size_t sourceLength, BYTE* destination,
                         std::size_t destinationLength)
{
    std::size_t in = 0;
    std::size_t out = 0;
    while (out < destinationLength && in < sourceLength) {
        const int control = static_cast<signed char>(source[in++]);
        if (control >= 0) {
            const std::size_t count = std::size_t(control) + 1;
            if (count > sourceLength - in)
                break;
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

std::uint64_t psd_row_bytes(int columns, int depth)
{
    return depth == 1 ? (std::uint64_t(columns) + 7) / 8 : std::uint64_t(columns) * depth / 8;
}

namespace {

// One stored row as one byte per pixel: the high byte of 16-bit samples; a clear bit of a
// bitmap row is 1 and a set bit 0 (index 0 of the bitmap colour map is black).
void narrow_row(const BYTE* row, int columns, int depth, BYTE* out)
{
    if (depth == 8) {
        std::memcpy(out, row, std::size_t(columns));
    } else if (depth == 16) {
        for (int x = 0; x < columns; ++x)
            out[x] = row[2 * x];
    } else {
        for (int x = 0; x < columns; ++x)
            out[x] = (row[x >> 3] >> (7 - (x & 7)) & 1) ? 0 : 1;
    }
}

} // namespace

bool psd_read_row_byte_counts(PsdCursor& in, std::uint64_t rows, std::vector<std::uint16_t>& out)
{
    if (rows * 2 > in.Remaining())
        return false;
    out.resize(rows);
    for (auto& count : out)
        in.U16(count);
    return true;
}

bool psd_read_channel_pixels(PsdCursor& in, int rows, int columns, int depth, int compression,
                             const std::uint16_t* rowByteCounts, std::vector<BYTE>& out)
{
    const int sampleBytes = depth == 16 ? 2 : 1;
    if (rows <= 0 || columns <= 0 || rows > INT_MAX / columns / sampleBytes)
        return false;
    const std::uint64_t rowBytes = psd_row_bytes(columns, depth);
    out.assign(std::size_t(rows) * columns, 0);
    std::vector<BYTE> row(rowBytes);
    for (int y = 0; y < rows; ++y) {
        const BYTE* stored = nullptr;
        if (compression == 0) {
            stored = in.Take(rowBytes);
            if (!stored)
                return y > 0; // a channel cut short keeps the rows it has
        } else {
            const BYTE* packed = in.Take(rowByteCounts[y]);
            if (!packed)
                return false;
            psd_decode_packbits(packed, rowByteCounts[y], row.data(), row.size());
            stored = row.data();
        }
        narrow_row(stored, columns, depth, out.data() + std::size_t(y) * columns);
    }
    return true;
}

namespace {

// Undoes the row differences of predicted zip data in place.
void undo_prediction(BYTE* row, int columns, int depth)
{
    if (depth == 16) {
        unsigned previous = 0;
        for (int x = 0; x < columns; ++x) {
            previous = (previous + (unsigned(row[2 * x]) << 8 | row[2 * x + 1])) & 0xFFFF;
            row[2 * x] = BYTE(previous >> 8);
            row[2 * x + 1] = BYTE(previous);
        }
    } else if (depth == 8) {
        for (int x = 1; x < columns; ++x)
            row[x] = BYTE(row[x] + row[x - 1]);
    }
}

} // namespace

bool psd_read_zip_channel(PsdCursor& in, std::uint64_t length, int rows, int columns, int depth,
                          bool predicted, std::vector<BYTE>& out)
{
    const int sampleBytes = depth == 16 ? 2 : 1;
    if (rows <= 0 || columns <= 0 || rows > INT_MAX / columns / sampleBytes)
        return false;
    const BYTE* packed = in.Take(length);
    if (!packed)
        return false;
    const std::uint64_t rowBytes = psd_row_bytes(columns, depth);
    std::vector<BYTE> stored(std::size_t(rowBytes * std::uint64_t(rows)), 0);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<BYTE*>(packed);
    stream.avail_in = uInt(std::min<std::uint64_t>(length, UINT_MAX));
    stream.next_out = stored.data();
    stream.avail_out = uInt(stored.size());
    const int status = inflate(&stream, Z_FINISH);
    const std::size_t produced = stored.size() - stream.avail_out;
    inflateEnd(&stream);
    // A stream cut short keeps what it gave, as raw channels do.
    if (status != Z_STREAM_END && !((status == Z_OK || status == Z_BUF_ERROR) && produced > 0))
        return false;
    out.assign(std::size_t(rows) * columns, 0);
    for (int y = 0; y < rows; ++y) {
        BYTE* row = stored.data() + std::size_t(y) * rowBytes;
        if (predicted)
            undo_prediction(row, columns, depth);
        narrow_row(row, columns, depth, out.data() + std::size_t(y) * columns);
    }
    return true;
}
