#pragma once
// A pyramid of half-size tiled images for previews: level 0 is the full image, level i is
// (width >> i) x (height >> i), made on demand from the level below, 2 x 2 pixels into one.

#include <cstddef>

#include "pixel/tile_store.h"

// Image types and their bytes per pixel.
enum TileLevelsType {
    TILE_LEVELS_RGB = 0,       // 3
    TILE_LEVELS_RGBA = 1,      // 4
    TILE_LEVELS_GRAY = 2,      // 1
    TILE_LEVELS_GRAY_ALPHA = 3 // 2
};

inline constexpr int kTileLevelsMax = 10;

struct TileLevels {
    int type;
    int width;
    int height;
    int bytes;
    TiledImage* levels[kTileLevelsMax];
    int top_level; // highest level made
};

// Null for an unknown type, an empty size, or when memory is short.
TileLevels* tile_levels_new(int type, int width, int height);
void tile_levels_free(TileLevels* levels);
// Level `level` (requests above 8 are taken as 9), made with the missing levels below it
// while both its sides are non-zero and one exceeds 32; otherwise the highest level that can
// be made. `reduced` tells whether a level above 0 came back.
TiledImage* tile_levels_get_level(TileLevels* levels, int level, bool* reduced);
// The level whose size suits drawing the image at `scale` (1 gives 0, 0.3 gives 1).
int tile_levels_pick_level(int width, int height, double scale);
// Forgets the area on every level made, halving it from one level to the next.
void tile_levels_invalidate_area(TileLevels* levels, int x, int y, int width, int height);
// Fills level-0 tiles whose pixels are needed.
void tile_levels_set_validate(TileLevels* levels, TileValidateFunc func, void* data);
std::size_t tile_levels_memory_size(const TileLevels* levels);
