/*
 * Gives one channel's raw, PackBits or zip data as rows of one byte per pixel. Both opening calls
 * run SetSize first and set m_held on success; Row then chooses its path by which buffer is
 * filled, m_inflated before m_raw before m_packed. Raw and PackBits rows stay pointers into the
 * cursor's bytes, which must outlive their use here. Opening does not clear buffers left by an
 * earlier one, so an object serves one channel.
 */
#include "formats/psd/psd_channel_rows.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <zlib.h>

#include "formats/psd/psd_channel.h"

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
        // The highest bit is the leftmost pixel: a byte 0xA0 gives 0, 1, 0, 1, 1, 1, 1, 1.
        for (int x = 0; x < columns; ++x)
            out[x] = (row[x >> 3] >> (7 - (x & 7)) & 1) ? 0 : 1;
    }
}

// Undoes the row differences of predicted zip data in place.
void undo_prediction(BYTE* row, int columns, int depth)
{
    if (depth == 16) {
        unsigned previous = 0;
        for (int x = 0; x < columns; ++x) {
            // The sum runs over whole big-endian samples, since a carry must reach the high byte:
            // 00 FF then 00 02 gives 00 FF, 01 01.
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

bool PsdChannelRows::SetSize(int rows, int columns, int depth)
{
    const int sampleBytes = depth == 16 ? 2 : 1;
    // Dividing twice tests rows x columns x sampleBytes without overflow: 30000 columns at depth
    // 16 allow 35791 rows. Later size products and zlib's 32-bit counters rely on this bound.
    if (rows <= 0 || columns <= 0 || rows > INT_MAX / columns / sampleBytes)
        return false;
    m_rows = rows;
    m_columns = columns;
    m_depth = depth;
    m_rowBytes = psd_row_bytes(columns, depth);
    return true;
}

bool PsdChannelRows::OpenStored(PsdCursor& in, int rows, int columns, int depth, int compression,
                                const std::uint16_t* rowByteCounts)
{
    if (!SetSize(rows, columns, depth))
        return false;
    m_row.resize(std::size_t(columns));
    if (compression == kPsdRaw) {
        // A channel cut short keeps the rows it has.
        m_held = int(std::min<std::uint64_t>(std::uint64_t(rows), in.Remaining() / m_rowBytes));
        m_raw = in.Take(std::uint64_t(m_held) * m_rowBytes);
        return m_held > 0;
    }
    m_packed.resize(std::size_t(rows));
    // Copied because Row needs the sizes after the caller's table may be gone; the table must have
    // `rows` entries.
    m_counts.assign(rowByteCounts, rowByteCounts + rows);
    for (int y = 0; y < rows; ++y) {
        m_packed[std::size_t(y)] = in.Take(m_counts[std::size_t(y)]);
        if (!m_packed[std::size_t(y)])
            return false;
    }
    m_held = rows;
    m_expanded.resize(m_rowBytes);
    return true;
}

bool PsdChannelRows::OpenZip(PsdCursor& in, std::uint64_t length, int rows, int columns,
                             int depth, bool predicted)
{
    if (!SetSize(rows, columns, depth))
        return false;
    const BYTE* packed = in.Take(length);
    if (!packed)
        return false;
    std::vector<BYTE> stored(std::size_t(m_rowBytes * std::uint64_t(rows)), 0);
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<BYTE*>(packed);
    stream.avail_in = uInt(std::min<std::uint64_t>(length, UINT_MAX));
    stream.next_out = stored.data();
    stream.avail_out = uInt(stored.size());
    // One call suffices because the output buffer has room for all rows.
    const int status = inflate(&stream, Z_FINISH);
    const std::size_t produced = stored.size() - stream.avail_out;
    inflateEnd(&stream);
    // A stream cut short keeps what it gave, as raw channels do.
    if (status != Z_STREAM_END && !((status == Z_OK || status == Z_BUF_ERROR) && produced > 0))
        return false;
    m_inflated.assign(std::size_t(rows) * columns, 0);
    // Differences restart on each row and must be undone before narrowing drops the low bytes they
    // carry from.
    for (int y = 0; y < rows; ++y) {
        BYTE* row = stored.data() + std::size_t(y) * m_rowBytes;
        if (predicted)
            undo_prediction(row, columns, depth);
        narrow_row(row, columns, depth, m_inflated.data() + std::size_t(y) * columns);
    }
    m_held = rows;
    return true;
}

const BYTE* PsdChannelRows::Row(int y)
{
    // m_held can be below m_rows when raw data ends early, so callers must handle null.
    if (y < 0 || y >= m_held)
        return nullptr;
    if (!m_inflated.empty())
        return m_inflated.data() + std::size_t(y) * m_columns;
    const BYTE* stored;
    if (m_raw) {
        stored = m_raw + std::uint64_t(y) * m_rowBytes;
    } else {
        psd_decode_packbits(m_packed[std::size_t(y)], m_counts[std::size_t(y)], m_expanded.data(),
                            m_expanded.size());
        stored = m_expanded.data();
    }
    if (m_depth == 8)
        return stored;
    narrow_row(stored, m_columns, m_depth, m_row.data());
    return m_row.data();
}
