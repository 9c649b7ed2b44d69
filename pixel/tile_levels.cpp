/*
 * Builds a chain of ever smaller copies of a tiled image, each half the size of the one below, for
 * drawing at reduced scale. Levels are created in order when first asked for, and their pixels are
 * filled tile by tile through a validate callback that averages 2 x 2 blocks of the level below.
 * Invalidating an area marks it on every existing level, so the averages are made again from the
 * changed pixels. The caller supplies the pixels of level 0 through its own callback.
 */
#include "pixel/tile_levels.h"

#include <algorithm>
#include <new>

namespace {

constexpr int kHalfTile = kTileSide / 2;

int BytesOfType(int type)
{
    switch (type) {
    case TILE_LEVELS_RGB:
        return 3;
    case TILE_LEVELS_RGBA:
        return 4;
    case TILE_LEVELS_GRAY:
        return 1;
    case TILE_LEVELS_GRAY_ALPHA:
        return 2;
    default:
        return 0;
    }
}

// What a level's validate callback needs: the level below and how to average it.
struct LevelSource {
    // Not owned, so the level below has to outlive the image that uses this record.
    TiledImage* below;
    bool weightByAlpha; // level 1 of an image with alpha
    bool hasAlpha;
};

// One destination pixel from the 2 x 2 block a, b, c, d.
void ReducePixel(const BYTE* a, const BYTE* b, const BYTE* c, const BYTE* d, BYTE* out,
                 int bytes, bool weightByAlpha)
{
    if (!weightByAlpha) {
        // Adding 2 rounds to nearest: 1, 2, 2, 2 sum to 7 and give 2, not 1.
        for (int i = 0; i < bytes; ++i)
            out[i] = static_cast<BYTE>((a[i] + b[i] + c[i] + d[i] + 2) >> 2);
        return;
    }
    const int k = bytes - 1;
    const int alphaSum = a[k] + b[k] + c[k] + d[k];
    if (alphaSum == 0) {
        std::fill(out, out + bytes, BYTE(0));
    } else if (alphaSum == 4 * 255) {
        for (int i = 0; i < k; ++i)
            out[i] = static_cast<BYTE>((a[i] + b[i] + c[i] + d[i] + 2) >> 2);
        out[k] = 255;
    } else {
        // Each colour is weighted by alpha + 1, and the shift by 10 divides by 4 x 256. One opaque
        // pixel of colour 200 among three empty black ones gives 51200 >> 10 = 50, with alpha 64.
        // The result is thus already scaled by alpha, which is why the levels above take plain
        // averages.
        for (int i = 0; i < k; ++i)
            out[i] = static_cast<BYTE>((a[i] * (a[k] + 1) + b[i] * (b[k] + 1) +
                                        c[i] * (c[k] + 1) + d[i] * (d[k] + 1)) >>
                                       10);
        out[k] = static_cast<BYTE>((alphaSum + 2) >> 2);
    }
}

// Fills quadrant (qx, qy) of `tile` from the lower level's tile at (column, row).
void ReduceQuadrant(const LevelSource& source, Tile* tile, int column, int row, int qx, int qy)
{
    Tile* from = tiled_image_get_tile_at(source.below, column, row, true, false);
    if (!from)
        return;
    const int bytes = tile->bytes;
    // An odd last column is dropped: 33 source pixels give 16, so the right-hand neighbour at 2 *
    // x + 1 stays inside the tile. The second bound keeps the output inside a narrow edge tile and
    // turns negative, skipping the loop, when the quadrant lies beyond it.
    const int width = std::min<int>(from->width / 2, tile->width - qx);
    const int height = std::min<int>(from->height / 2, tile->height - qy);
    for (int y = 0; y < height; ++y) {
        BYTE* out = tile_data_pointer(tile, qx, qy + y);
        for (int x = 0; x < width; ++x, out += bytes) {
            const BYTE* top = tile_data_pointer(from, 2 * x, 2 * y);
            const BYTE* bottom = tile_data_pointer(from, 2 * x, 2 * y + 1);
            ReducePixel(top, top + bytes, bottom, bottom + bytes, out, bytes,
                        source.weightByAlpha);
        }
    }
    tile_release(from, false);
}

void ValidateLevel(TiledImage* image, Tile* tile, void* data)
{
    const auto* source = static_cast<const LevelSource*>(data);
    int column = 0, row = 0;
    // A tile can be linked into several images, so its position is looked up through the link that
    // belongs to this one.
    for (const TileLink* link = tile->links; link; link = link->next)
        if (link->image == image)
            tiled_image_tile_position(image, link->index, &column, &row);
    // Tile (1, 0) is made from the lower tiles (2, 0), (3, 0), (2, 1) and (3, 1), each shrunk into
    // one quadrant.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            ReduceQuadrant(*source, tile, column * 2 + i, row * 2 + j, i * kHalfTile,
                           j * kHalfTile);
}

bool CanMake(const TileLevels* levels, int level)
{
    // A 100 x 80 image gets level 1 at 50 x 40 but no level 2, since 25 x 20 has no side above 32.
    const int w = levels->width >> level, h = levels->height >> level;
    return w > 0 && h > 0 && (w > 32 || h > 32);
}

bool MakeLevel(TileLevels* levels, int level)
{
    TiledImage* image =
        tiled_image_new(levels->width >> level, levels->height >> level, levels->bytes);
    auto* source = new (std::nothrow) LevelSource{
        levels->levels[level - 1],
        level == 1 && (levels->type == TILE_LEVELS_RGBA || levels->type == TILE_LEVELS_GRAY_ALPHA),
        levels->type == TILE_LEVELS_RGBA || levels->type == TILE_LEVELS_GRAY_ALPHA};
    if (!image || !source) {
        tiled_image_unref(image);
        delete source;
        return false;
    }
    tiled_image_set_validate(image, ValidateLevel, source);
    levels->levels[level] = image;
    // Raised only on success, so the levels from 0 to top_level always exist.
    levels->top_level = level;
    return true;
}

} // namespace

TileLevels* tile_levels_new(int type, int width, int height)
{
    const int bytes = BytesOfType(type);
    if (bytes == 0)
        return nullptr;
    TiledImage* base = tiled_image_new(width, height, bytes);
    auto* levels = base ? new (std::nothrow) TileLevels{type, width, height, bytes, {}, 0}
                        : nullptr;
    if (!levels) {
        tiled_image_unref(base);
        return nullptr;
    }
    levels->levels[0] = base;
    return levels;
}

void tile_levels_free(TileLevels* levels)
{
    if (!levels)
        return;
    // Goes from the top down because each level reads from the one below it. The source record is
    // fetched before its image is released and deleted after; level 0's validate data belongs to
    // the caller and is left alone.
    for (int i = kTileLevelsMax - 1; i >= 0; --i) {
        TiledImage* image = levels->levels[i];
        if (!image)
            continue;
        const auto* source = i > 0 ? static_cast<LevelSource*>(image->validate_data) : nullptr;
        tiled_image_unref(image);
        delete source;
    }
    delete levels;
}

TiledImage* tile_levels_get_level(TileLevels* levels, int level, bool* reduced)
{
    level = std::clamp(level, 0, kTileLevelsMax - 1);
    if (level > 8)
        level = 9;
    while (levels->top_level < level && CanMake(levels, levels->top_level + 1) &&
           MakeLevel(levels, levels->top_level + 1)) {
    }
    // When a level is refused or cannot be made, the highest existing one serves instead: level 3
    // of a 100 x 80 image yields level 1.
    level = std::min(level, levels->top_level);
    if (reduced)
        *reduced = level > 0;
    return levels->levels[level];
}

int tile_levels_pick_level(int width, int height, double scale)
{
    int level = 0;
    double factor = 1.0;
    for (int i = 0; i < kTileLevelsMax; ++i) {
        width /= 2;
        height /= 2;
        if (width == 0 || height == 0 || (width <= 64 && height <= 64))
            break;
        factor /= 2;
        // Stops before a level would be smaller than the wanted scale, so drawing never has to
        // enlarge it. For 1024 x 1024, a scale of 0.25 picks level 2 and 0.3 picks level 1.
        if (scale > factor)
            break;
        ++level;
    }
    return level;
}

void tile_levels_invalidate_area(TileLevels* levels, int x, int y, int width, int height)
{
    for (int i = 0; i <= levels->top_level; ++i) {
        tiled_image_invalidate_area(levels->levels[i], x, y, width, height);
        x /= 2;
        y /= 2;
        // Halving 1 would give 0, and a one-pixel change would then be lost on the higher levels.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
}

void tile_levels_set_validate(TileLevels* levels, TileValidateFunc func, void* data)
{
    tiled_image_set_validate(levels->levels[0], func, data);
}

std::size_t tile_levels_memory_size(const TileLevels* levels)
{
    std::size_t size = sizeof(TileLevels);
    for (int i = 0; i <= levels->top_level; ++i)
        size += tiled_image_memory_size(levels->levels[i]);
    return size;
}
