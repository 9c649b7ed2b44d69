/*
 * Turns the samples stored in a PSD file into plain byte buffers by two separate routes. For
 * layers, psd_unpack_layer_channel lets PsdChannelRows check a channel's data and then copies its
 * rows one after another. For the composite, psd_read_composite checks the sizes in the state that
 * the header pass filled, interleaves the channels into one buffer, and then converts bitmap or
 * CMYK samples. On both routes the pixel buffer is allocated after its size has been compared with
 * the amount of input.
 */
#include "formats/psd_old/psd_old_pixels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "image/image_limits.h"

namespace psd_old {

namespace {

// PackBits makes at most 128 bytes of two.
constexpr std::uint64_t kPackBitsMaxRatio = 64;

// Each channel's block holds length / step bytes, of which the first columns x rows count.
void psd_read_planar(const PsdInput& data, int step, std::uint64_t pixels, BYTE* out)
{
    const std::uint64_t length = data.Remaining();
    const std::uint64_t block = length / std::uint64_t(step);
    if (length % std::uint64_t(step))
        std::fputs("PSD: Stern warning: data size is not a factor of step size!\n", stdout);
    // With 3 channels, 4 pixels and 15 bytes a block is 5 bytes: the channels start at 0, 5 and
    // 10, and the last byte of each block is ignored. The minimum also keeps the writes within
    // pixels x step bytes of `out`.
    const std::uint64_t used = std::min(block, pixels);
    for (int c = 0; c < step; ++c) {
        const BYTE* in = data.Data() + data.Position() + std::uint64_t(c) * block;
        BYTE* o = out + c;
        for (std::uint64_t i = 0; i < used; ++i, o += step)
            *o = in[i];
    }
}

// Every channel's PackBits data, each from where the row byte counts of the channels before
// it say it starts.
bool psd_decode_composite(const PsdInput& data, const PsdReadState& state, int channels, BYTE* out,
                          std::uint64_t count)
{
    // One budget serves all the channels, so together they consume no more input than the
    // composite has, even where small row counts make their data overlap.
    std::uint64_t budget = data.Remaining();
    std::uint64_t offset = 0;
    for (int c = 0; c < channels; ++c) {
        // Must come before the subtraction below, which is unsigned and would wrap to a huge
        // length.
        if (offset > data.Remaining())
            return false;
        PsdInput in = data.Slice(data.Position() + offset, data.Remaining() - offset);
        // The channel is unpacked as one stream, so a run may cross a row's end. The row counts
        // serve just to find where the next channel starts.
        if (psd_unpack_packbits_strided(in, out + c, channels, count, budget) < count)
            return false;
        // The counts lie channel after channel: with 10 rows, channel 1 adds entries 10 to 19. The
        // table must therefore hold channels x rows entries.
        for (int y = 0; y < state.rows; ++y)
            offset += state.rowLengths[std::size_t(c) * std::size_t(state.rows) + std::size_t(y)];
    }
    return true;
}

void cmyk_to_rgb(const BYTE* cmyk, int channels, std::uint64_t pixels, BYTE* out)
{
    // `channels` must be 4 or 5, which psd_read_composite has checked; the fifth is copied
    // unchanged as alpha.
    const int outStep = channels == 5 ? 4 : 3;
    for (std::uint64_t i = 0; i < pixels; ++i, cmyk += channels, out += outStep) {
        // The conversion works in place and the source is const, hence the copy.
        BYTE pixel[4] = {cmyk[0], cmyk[1], cmyk[2], cmyk[3]};
        psd_cmyk_pixel_convert(pixel);
        std::memcpy(out, pixel, 3);
        if (channels == 5)
            out[3] = cmyk[4];
    }
}

} // namespace

bool psd_unpack_packbits_row(PsdInput& in, BYTE* row, int width)
{
    int produced = 0;
    while (produced < width) {
        // Read as signed, 0 to 127 announces n + 1 literal bytes and -1 to -127 announces 1 - n
        // copies of the next byte. FE 07 01 0A 0B with width 5 gives 07 07 07 0A 0B.
        const int n = std::int8_t(in.Byte());
        if (n >= 0) {
            const BYTE* literal = in.Take(std::uint64_t(n) + 1);
            if (!literal)
                return false;
            // Take has already consumed the whole literal, so what does not fit is dropped and the
            // input stands at the next header.
            const int used = std::min(n + 1, width - produced);
            std::memcpy(row + produced, literal, std::size_t(used));
            produced += used;
        } else if (n != -128) {
            const BYTE value = in.Byte();
            const int used = std::min(1 - n, width - produced);
            std::memset(row + produced, value, std::size_t(used));
            produced += used;
        }
        // Catches a header or a value read past the end. What was written before this test still
        // lies inside the row, because both branches cut their length to it.
        if (in.Failed())
            return false;
    }
    return true;
}

std::uint64_t psd_unpack_packbits_strided(PsdInput& in, BYTE* out, int step, std::uint64_t count,
                                          std::uint64_t& budget)
{
    std::uint64_t produced = 0;
    while (produced < count && budget > 0) {
        const int n = std::int8_t(in.Byte());
        if (in.Failed())
            break;
        --budget;
        if (n >= 0) {
            // A literal longer than the budget is shortened, not refused: with a budget of 3 and a
            // header of 4, the header leaves 2, so 2 of the 5 bytes are taken.
            const std::uint64_t length = std::min<std::uint64_t>(std::uint64_t(n) + 1, budget);
            const BYTE* literal = in.Take(length);
            if (!literal)
                break;
            budget -= length;
            for (std::uint64_t i = 0; i < length && produced < count; ++i, ++produced)
                out[produced * std::uint64_t(step)] = literal[i];
        } else if (n != -128) {
            if (budget == 0)
                break;
            const BYTE value = in.Byte();
            if (in.Failed())
                break;
            --budget;
            for (int i = 0; i < 1 - n && produced < count; ++i, ++produced)
                out[produced * std::uint64_t(step)] = value;
        }
    }
    // Less than `count` means that the input or the budget ran out; psd_decode_composite takes
    // that as damage.
    return produced;
}

bool PsdChannelRows::Open(const PsdInput& file, const PsdChannelRecord& channel)
{
    // The slice begins with the channel's two-byte compression word, which dataLength includes.
    m_in = file.Slice(channel.filePosition, channel.dataLength);
    m_width = channel.width;
    m_compression = m_in.U16();
    const std::uint64_t area = std::uint64_t(channel.width) * std::uint64_t(channel.height);
    if (m_compression == 1) {
        // psd_unpack_packbits_row finds a row's end by its width, which is why the rows have to be
        // read in order from the first.
        m_in.Skip(2 * std::int64_t(channel.height)); // the row byte counts are not needed
        m_row.resize(std::size_t(channel.width));
        // A cheap plausibility test before the caller allocates: 100 x 100 pixels need at least
        // 157 bytes here, as 156 x 64 is 9984.
        return !m_in.Failed() && area <= m_in.Remaining() * kPackBitsMaxRatio;
    }
    return m_compression == 0 && !m_in.Failed() && area <= m_in.Remaining();
}

const BYTE* PsdChannelRows::NextRow()
{
    // A raw row is handed out without a copy, while PackBits rows share m_row. Rows are not
    // counted here, so the caller stops at the channel's height.
    if (m_compression == 0)
        return m_in.Take(std::uint64_t(m_width));
    return psd_unpack_packbits_row(m_in, m_row.data(), m_width) ? m_row.data() : nullptr;
}

bool psd_unpack_layer_channel(const PsdInput& file, const PsdChannelRecord& channel,
                              std::vector<BYTE>& out)
{
    out.clear();
    // An empty channel succeeds with an empty result, and its compression word is not looked at.
    if (channel.width == 0 || channel.height == 0)
        return true;
    PsdChannelRows rows;
    if (!rows.Open(file, channel))
        return false;
    out.resize(std::size_t(channel.width) * std::size_t(channel.height));
    for (int y = 0; y < channel.height; ++y) {
        const BYTE* row = rows.NextRow();
        // On this failure `out` keeps its full size with the rows unpacked so far, so callers must
        // go by the return value.
        if (!row)
            return false;
        std::memcpy(out.data() + std::size_t(y) * std::size_t(channel.width), row,
                    std::size_t(channel.width));
    }
    return true;
}

bool psd_read_composite(const PsdInput& file, const PsdReadState& state, PsdComposite& out)
{
    const bool bitmap = state.mode == kModeBitmap;
    const bool cmyk = state.mode == kModeCmyk;
    const int step = state.channels;
    const std::uint64_t pixels = std::uint64_t(state.columns) * std::uint64_t(state.rows);
    // Bitmap rows are padded to whole bytes: 10 columns take 2 bytes, so 3 rows take 6.
    const std::uint64_t bitRows = std::uint64_t(state.columns + 7) / 8 * std::uint64_t(state.rows);
    const std::uint64_t samples = bitmap ? bitRows : pixels * std::uint64_t(step);
    // The limit is applied to the samples in groups of four: 100 rows of 3 channels count as 75
    // rows.
    if ((bitmap && step != 1) || (cmyk && step != 4 && step != 5) ||
        !ImageAreaWithinLimit(state.columns, (std::int64_t(state.rows) * step + 3) / 4))
        return false;
    const PsdInput data = file.Slice(state.compositeStart, state.compositeLength);

    std::vector<BYTE> decoded;
    if (state.compression == 1) {
        if (samples > state.compositeLength * kPackBitsMaxRatio)
            return false;
        decoded.resize(samples);
        if (!psd_decode_composite(data, state, step, decoded.data(), samples / std::uint64_t(step)))
            return false;
    } else if (state.compression == 0) {
        // Raw data cut short are refused before anything is allocated for them.
        if (samples > state.compositeLength)
            return false;
        decoded.assign(samples, 0);
        // These blocks have their exact size and surplus bytes after the last are ignored, whereas
        // psd_read_planar spreads the channels over the whole length. The two agree when the
        // length is exact.
        if (bitmap || cmyk) {
            // Whole blocks, one per channel.
            const std::uint64_t block = bitmap ? bitRows : pixels;
            PsdInput in = data;
            for (int c = 0; c < step; ++c) {
                const BYTE* bytes = in.Take(block);
                if (!bytes)
                    return false;
                for (std::uint64_t i = 0; i < block; ++i)
                    decoded[i * std::uint64_t(step) + std::uint64_t(c)] = bytes[i];
            }
        } else {
            psd_read_planar(data, step, pixels, decoded.data());
        }
    } else {
        return false;
    }

    // `out` is first touched here, so a failed read leaves it as it was.
    if (bitmap) {
        out.pixels.resize(pixels);
        psd_bitmap_to_grey(decoded.data(), state.columns, state.rows, out.pixels.data());
        out.step = 1;
    } else if (cmyk) {
        out.step = step == 5 ? 4 : 3;
        out.pixels.resize(pixels * std::uint64_t(out.step));
        cmyk_to_rgb(decoded.data(), step, pixels, out.pixels.data());
    } else {
        out.pixels = std::move(decoded);
        out.step = step;
    }
    return true;
}

void psd_bitmap_to_grey(const BYTE* bits, int columns, int rows, BYTE* out)
{
    const std::size_t rowBytes = (std::size_t(columns) + 7) / 8;
    // Advancing by rowBytes skips the padding bits at a row's end. Column 10 is tested in byte 1
    // with mask 0x20.
    for (int y = 0; y < rows; ++y, bits += rowBytes)
        for (int x = 0; x < columns; ++x)
            *out++ = (bits[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
}

void psd_cmyk_pixel_convert(BYTE* pixel)
{
    const int black = pixel[3];
    // Adding 127 rounds to the nearest value: 200 with black 128 gives 25727 / 255 = 100. Black
    // 255 leaves a colour unchanged and black 0 turns it to 0.
    for (int i = 0; i < 3; ++i)
        pixel[i] = BYTE((pixel[i] * black + 127) / 255);
}

} // namespace psd_old
