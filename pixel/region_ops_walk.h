#pragma once
// Walks several pixel regions row by row in step: clips their windows together, locks image
// sources once and hands each row's pointers to a row function. Null regions stay null (their
// rows have null pointers). Used by the region operations; not a public interface.

#include <array>
#include <cstddef>
#include <optional>

#include "pixel/pixel_region.h"

// Where a walked row lies: its length and the source coordinates of its first pixel in the
// first region.
struct WalkRow {
    int width;
    int x;
    int y;
};

// Calls row(rows, where) for each row of the common window, where rows[i] holds region i's
// colour and alpha row. Nothing happens when the windows do not meet their sources or an
// image cannot be locked.
template <std::size_t N, class RowFn>
void walk_regions(const std::array<const PixelRegion*, N>& regions, RowFn&& row)
{
    std::array<PixelRegion, N> local{};
    std::array<PixelRegion*, N> clipped{};
    for (std::size_t i = 0; i < N; ++i) {
        if (regions[i]) {
            local[i] = *regions[i];
            clipped[i] = &local[i];
        }
    }
    if (!pixel_regions_clip_together(clipped.data(), static_cast<int>(N)))
        return;
    std::array<std::optional<PixelRegionAccess>, N> access;
    std::array<PixelRegionRows, N> rows{};
    for (std::size_t i = 0; i < N; ++i) {
        if (!clipped[i])
            continue;
        access[i].emplace(clipped[i]);
        if (!access[i]->ok())
            return;
        rows[i] = access[i]->rows();
    }
    const PixelRegion& first = *clipped[0];
    for (int r = 0; r < first.h; ++r) {
        row(rows, WalkRow{first.w, first.x, first.y + r});
        for (std::size_t i = 0; i < N; ++i)
            if (clipped[i])
                rows[i].next();
    }
}
