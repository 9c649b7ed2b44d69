#include "tools/brush_record.h"

#include <algorithm>
#include <vector>

namespace {

CGBrush* g_currentBrush = nullptr;

// One source cell's share of a destination cell along one axis, in 1/256.
struct AxisWeight {
    int source;
    int weight;
};

// For every destination cell, the source cells it covers with their 8.8 shares (summing to
// 256 up to rounding). `first[d]` .. `first[d + 1]` index the cell's entries.
void build_axis_weights(int sourceSize, int destSize, std::vector<AxisWeight>& weights,
                        std::vector<int>& first)
{
    const double step = static_cast<double>(sourceSize) / destSize;
    first.assign(destSize + 1, 0);
    for (int d = 0; d < destSize; ++d) {
        first[d] = static_cast<int>(weights.size());
        const double from = d * step, to = (d + 1) * step;
        for (int s = static_cast<int>(from); s < sourceSize && s < to; ++s) {
            const double overlap = std::min<double>(s + 1, to) - std::max<double>(s, from);
            const int weight = static_cast<int>(overlap / step * 256.0 + 0.5);
            if (weight > 0)
                weights.push_back({s, weight});
        }
    }
    first[destSize] = static_cast<int>(weights.size());
}

} // namespace

CGBrush::CGBrush(TempBuffer* mask, int spacing)
    : m_pMask(mask), m_nSpacing(spacing), m_xAxis{mask ? mask->width / 2.0 : 0.0, 0.0},
      m_yAxis{0.0, mask ? mask->height / 2.0 : 0.0}
{
}

CGBrush::~CGBrush()
{
    mask_buffer_free(m_pMask);
}

CGBrush* GetCurrentBrush()
{
    return g_currentBrush;
}

void SetCurrentBrush(CGBrush* brush)
{
    g_currentBrush = brush;
}

TempBuffer* brush_mask_scale(const TempBuffer* mask, int width, int height)
{
    if (!mask || width < 1 || height < 1)
        return nullptr;
    TempBuffer* scaled = mask_buffer_new(width, height);
    if (!scaled)
        return nullptr;
    std::vector<AxisWeight> xw, yw;
    std::vector<int> xFirst, yFirst;
    build_axis_weights(mask->width, width, xw, xFirst);
    build_axis_weights(mask->height, height, yw, yFirst);

    for (int dy = 0; dy < height; ++dy) {
        BYTE* out = scaled->data + static_cast<std::ptrdiff_t>(dy) * width;
        for (int dx = 0; dx < width; ++dx) {
            unsigned sum = 0;
            for (int j = yFirst[dy]; j < yFirst[dy + 1]; ++j) {
                const BYTE* row =
                    mask->data + static_cast<std::ptrdiff_t>(yw[j].source) * mask->width;
                unsigned rowSum = 0;
                for (int i = xFirst[dx]; i < xFirst[dx + 1]; ++i)
                    rowSum += row[xw[i].source] * xw[i].weight;
                sum += rowSum * yw[j].weight;
            }
            out[dx] = static_cast<BYTE>(std::min(255u, (sum + 32768) >> 16));
        }
    }
    return scaled;
}
