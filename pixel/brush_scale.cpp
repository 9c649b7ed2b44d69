#include "pixel/brush_scale.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kUnit = 256;

// One source pixel's covered length (in 1/256) within a target pixel.
struct Share {
    int source;
    int units;
};

// For each target pixel along one axis, the source pixels it covers with their covered
// lengths; `first[t]` .. `first[t + 1]` index target t's shares. Each target takes the next
// `step` units after its neighbour; a step forced up to 1 on a huge enlargement may run past
// the source's end, where the last source pixel stands in.
void axis_shares(int sourceSize, int targetSize, int step, std::vector<Share>& shares,
                 std::vector<int>& first)
{
    const std::int64_t end = std::int64_t{sourceSize} * kUnit;
    first.assign(targetSize + 1, 0);
    for (int t = 0; t < targetSize; ++t) {
        first[t] = static_cast<int>(shares.size());
        std::int64_t from = std::int64_t{t} * step;
        const std::int64_t to = from + step;
        if (from >= end) {
            shares.push_back({sourceSize - 1, step});
            continue;
        }
        while (from < to && from < end) {
            const int source = static_cast<int>(from / kUnit);
            const std::int64_t stop = std::min<std::int64_t>(to, std::int64_t{source + 1} * kUnit);
            shares.push_back({source, static_cast<int>(stop - from)});
            from = stop;
        }
        if (from < to) // past the end: the rest on the last pixel
            shares.push_back({sourceSize - 1, static_cast<int>(to - from)});
    }
    first[targetSize] = static_cast<int>(shares.size());
}

} // namespace

TempBuffer* brush_scale_mask(const TempBuffer* mask, int width, int height)
{
    if (!mask || width < 1 || height < 1)
        return nullptr;
    TempBuffer* scaled = mask_buffer_new(width, height);
    if (!scaled)
        return nullptr;
    // Steps of at least one unit: an enlargement past 256 times would otherwise divide by 0.
    const int stepX = std::max(1, static_cast<int>(std::int64_t{kUnit} * mask->width / width));
    const int stepY = std::max(1, static_cast<int>(std::int64_t{kUnit} * mask->height / height));
    const std::uint64_t area = std::uint64_t(stepX) * std::uint64_t(stepY);

    std::vector<Share> xs, ys;
    std::vector<int> xFirst, yFirst;
    axis_shares(mask->width, width, stepX, xs, xFirst);
    axis_shares(mask->height, height, stepY, ys, yFirst);

    for (int ty = 0; ty < height; ++ty) {
        BYTE* out = scaled->data + static_cast<std::ptrdiff_t>(ty) * width;
        for (int tx = 0; tx < width; ++tx) {
            std::uint64_t value = 0;
            for (int j = yFirst[ty]; j < yFirst[ty + 1]; ++j) {
                const BYTE* row =
                    mask->data + static_cast<std::ptrdiff_t>(ys[j].source) * mask->width;
                std::uint64_t rowValue = 0;
                for (int i = xFirst[tx]; i < xFirst[tx + 1]; ++i)
                    rowValue += std::uint64_t{row[xs[i].source]} * xs[i].units;
                value += rowValue * ys[j].units;
            }
            out[tx] = static_cast<BYTE>(std::min<std::uint64_t>(value / area, 255));
        }
    }
    return scaled;
}
