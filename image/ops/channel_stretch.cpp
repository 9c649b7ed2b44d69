// Stretches that find their range in the image: the histogram stretch with clipping counts and
// the per-channel automatic stretch.

#include <array>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/channel_ops.h"
#include "image/ops/grey_rows.h"
#include "image/ops/selection_walk.h"

namespace {

// Counts per level for blue (or grey), green, red and alpha. Counted in double: a float
// count stops growing at 2^24, which one level of a large photo easily reaches.
using LevelCounts = std::array<std::array<double, 256>, 4>;
constexpr int kAlphaCounts = 3;

// The intensity levels of a row's pixels, counted whole. Four counts a level, taken by
// turns, so that a run of one level does not wait on its own last count.
class IntensityCounts {
public:
    explicit IntensityCounts(int width) : m_row(width) {}

    void CountRow(const BYTE* row, int width, int bytes)
    {
        if (bytes != 1) {
            intensity_row(row, m_row.data(), width);
            row = m_row.data();
        }
        for (int x = 0; x < width; ++x)
            m_counts[x & 3][row[x]] += 1;
    }

    std::uint64_t Level(int level) const
    {
        return m_counts[0][level] + m_counts[1][level] + m_counts[2][level] +
               m_counts[3][level];
    }

private:
    std::vector<BYTE> m_row;
    std::array<std::array<std::uint64_t, 256>, 4> m_counts{};
};

void count_levels(CDibImage& image, unsigned channels, LevelCounts& counts)
{
    const int bytes = op_channels(image);
    const int width = image.GetWidth();
    if (channels & kChannelIntensity) {
        // Every colour histogram (and alpha's, for the rows with alpha) counts each pixel's
        // intensity: one count serves them all, added in at the end (whole numbers, exact in
        // double).
        IntensityCounts intensity(width);
        bool alpha = false;
        for_each_row(image, nullptr, [&](BYTE* row, int y) {
            intensity.CountRow(row, width, bytes);
            alpha = alpha || image.GetAlphaPtr(0, y) != nullptr;
        });
        for (int level = 0; level < 256; ++level) {
            const double count = double(intensity.Level(level));
            for (int c = 0; c < 3; ++c)
                counts[c][level] += count;
            if (alpha)
                counts[kAlphaCounts][level] += count;
        }
        return;
    }
    const bool countColour[3] = {(channels & (kChannelBlue | kChannelGrey)) != 0,
                                 (channels & kChannelGreen) != 0, (channels & kChannelRed) != 0};
    const bool countAlpha = (channels & kChannelAlpha) != 0;
    for_each_row(image, nullptr, [&](BYTE* row, int y) {
        const BYTE* alpha = image.GetAlphaPtr(0, y);
        for (int x = 0; x < width; ++x, row += bytes) {
            for (int c = 0; c < bytes; ++c)
                if (countColour[c])
                    counts[c][row[c]] += 1;
            if (alpha && countAlpha)
                counts[kAlphaCounts][alpha[x]] += 1;
        }
    });
}

// The level table of one channel between its black and white points.
ByteMap stretch_map(int black, int white)
{
    ByteMap map;
    for (int m = 0; m < 256; ++m) {
        if (m < black)
            map[m] = 0;
        else if (m > white)
            map[m] = 255;
        else
            map[m] = clamp_to_byte(float(m - black) * 255 / float(white - black));
    }
    return map;
}

} // namespace

BOOL CDibImage::StretchHistogram(CProgressCtrl* progress, unsigned channels, double blackCount,
                                 double whiteLimit)
{
    if (op_channels(*this) == 0)
        return FALSE;
    LevelCounts counts{};
    count_levels(*this, channels, counts);

    const double pixels = double(m_nWidth) * m_nHeight;
    const unsigned selects[4] = {kChannelBlue | kChannelGrey, kChannelGreen, kChannelRed,
                                 kChannelAlpha};
    std::array<ByteMap, 4> maps;
    ChannelMaps chosen;
    for (int c = 0; c < 4; ++c) {
        if (!(channels & selects[c]))
            continue;
        int black = 256;
        double sum = 0;
        for (int level = 0; level < 256; ++level)
            if ((sum += counts[c][level]) > blackCount) {
                black = level;
                break;
            }
        int white = 0;
        sum = 0;
        for (int level = 255; level >= 1; --level)
            if ((sum += counts[c][level]) > pixels - whiteLimit) {
                white = level;
                break;
            }
        // A channel whose points meet is left as it is.
        if (black == white)
            continue;
        maps[c] = stretch_map(black, white);
        if (c == kAlphaCounts)
            chosen.alpha = &maps[c];
        else
            chosen.colour[c] = &maps[c];
    }
    return map_channels(*this, chosen, progress);
}

namespace {

struct StretchChannelsData {
    int bytes = 0;
    BYTE table[256][3];
    BYTE lowest[3] = {255, 255, 255};
    BYTE highest[3] = {0, 0, 0};
    int hasAlpha = 0;
};

void StretchChannelsFindRange(BYTE* pixel, const BYTE* alpha, int bytes, void* raw)
{
    auto& data = *static_cast<StretchChannelsData*>(raw);
    if (data.hasAlpha && (!alpha || *alpha == 0))
        return;
    for (int c = 0; c < bytes; ++c) {
        data.lowest[c] = std::min(data.lowest[c], pixel[c]);
        data.highest[c] = std::max(data.highest[c], pixel[c]);
    }
}

void StretchChannelsApplyLut(const BYTE* source, const BYTE* sourceAlpha, BYTE* destination,
                             BYTE* destinationAlpha, int bytes, void* raw)
{
    const auto& data = *static_cast<const StretchChannelsData*>(raw);
    for (int c = 0; c < bytes; ++c)
        destination[c] = data.table[source[c]][c];
    if (sourceAlpha && destinationAlpha)
        *destinationAlpha = *sourceAlpha;
}

} // namespace

BOOL CDibImage::AutoStretchChannels(CProgressCtrl* progress, CImageDoc* doc)
{
    const int bytes = op_channels(*this);
    if (bytes == 0)
        return FALSE;
    StretchChannelsData data;
    data.bytes = bytes;
    data.hasAlpha = HasAlpha();
    IterateSelection(this, doc, progress, StretchChannelsFindRange, &data);

    // Values outside a channel's range belong to fully transparent pixels only; they keep
    // their value.
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 3; ++c)
            data.table[v][c] = static_cast<BYTE>(v);
    for (int c = 0; c < bytes; ++c) {
        const int lowest = data.lowest[c];
        const int highest = data.highest[c];
        for (int v = lowest; lowest != highest && v <= highest; ++v)
            data.table[v][c] = static_cast<BYTE>((v - lowest) * 255 / (highest - lowest));
    }
    MapSelection(this, doc, progress, StretchChannelsApplyLut, &data);
    return TRUE;
}
