/*
 * Moves pixels between a tiled image and packed arrays, one row or column at a time, and sets up
 * regions over such images. Unsubsampled rows go through the image's rectangle calls; subsampled
 * rows and both column directions share one walker that goes from tile to tile. Coordinates are
 * passed on as image coordinates, without adding the region's own x and y.
 */
#include "pixel/pixel_region_tiles.h"

#include <algorithm>
#include <cstring>

#include "pixel/tile_store.h"

namespace {

enum class Direction { Read, Write };

// Moves the samples start, start + step, ... below start + length of row y (along a row) or
// of column x (down a column) between the tiles and the packed array, one tile lock per
// tile visited. Sample k stays element k of the array; samples outside the image are skipped.
void walk_tiles(const PixelRegion* pr, int x, int y, int length, int step, bool alongRow,
                BYTE* packed, Direction direction)
{
    TiledImage* image = pr->tiles;
    if (step < 1 || length <= 0)
        return;
    // The coordinate that stays fixed during the walk is tested once; if it lies outside the
    // image, the packed array keeps its old contents.
    const int fixed = alongRow ? y : x;
    if (fixed < 0 || fixed >= (alongRow ? image->height : image->width))
        return;
    const int start = alongRow ? x : y;
    const long long end = std::min<long long>(static_cast<long long>(start) + length,
                                              alongRow ? image->width : image->height);
    // The first sample at or after 0, rounded up: start -5 with step 3 gives k = 2, so the walk
    // begins at position 1 and fills element 2.
    long long k = start < 0 ? (-static_cast<long long>(start) + step - 1) / step : 0;
    const int bytes = pr->bytes;
    const bool write = direction == Direction::Write;
    for (long long at = start + k * step; at < end;) {
        const int px = alongRow ? static_cast<int>(at) : x;
        const int py = alongRow ? y : static_cast<int>(at);
        Tile* tile = tiled_image_get_tile(image, px, py, true, write);
        const long long tileEnd = std::min<long long>(end, (at / kTileSide + 1) * kTileSide);
        if (!tile) {
            // Memory ran short: this tile's samples are left as they are.
            const long long skipped = (tileEnd - at + step - 1) / step;
            // Rounding up counts the samples in the rest of this tile, so position and element
            // index move on together and later samples keep their places.
            k += skipped;
            at += skipped * step;
            continue;
        }
        for (; at < tileEnd; at += step, ++k) {
            const int tx = (alongRow ? static_cast<int>(at) : x) % kTileSide;
            const int ty = (alongRow ? y : static_cast<int>(at)) % kTileSide;
            BYTE* pixel = tile_data_pointer(tile, tx, ty);
            BYTE* element = packed + k * bytes;
            if (write)
                std::memcpy(pixel, element, bytes);
            else
                std::memcpy(element, pixel, bytes);
        }
        tile_release(tile, write);
    }
}

} // namespace

void tiled_read_row(const PixelRegion* pr, int x, int y, int w, BYTE* out, int subsample)
{
    // The rectangle bounds are inclusive, hence x + w - 1, and an empty width must not reach the
    // call.
    if (subsample == 1) {
        if (w > 0)
            tiled_image_read_rect(pr->tiles, x, y, x + w - 1, y, out, w * pr->bytes);
        return;
    }
    walk_tiles(pr, x, y, w, subsample, true, out, Direction::Read);
}

void tiled_write_row(const PixelRegion* pr, int x, int y, int w, const BYTE* in)
{
    if (w > 0)
        tiled_image_write_rect(pr->tiles, x, y, x + w - 1, y, in, w * pr->bytes);
}

void tiled_read_column(const PixelRegion* pr, int x, int y, int h, BYTE* out, int subsample)
{
    walk_tiles(pr, x, y, h, subsample, false, out, Direction::Read);
}

void tiled_write_column(const PixelRegion* pr, int x, int y, int h, const BYTE* in)
{
    // The cast is only for the shared signature: in the Write direction the walker just reads from
    // the array.
    walk_tiles(pr, x, y, h, 1, false, const_cast<BYTE*>(in), Direction::Write);
}

void pixel_region_attach_tiles(PixelRegion* pr, TiledImage* tiles, int x, int y, int w, int h,
                               bool writable)
{
    *pr = {};
    // The region borrows the image by pointer, so the image must outlive it.
    pr->tiles = tiles;
    pr->bytes = tiles->bytes;
    pr->rowstride = tiles->bytes * kTileSide;
    pr->source_width = tiles->width;
    pr->source_height = tiles->height;
    pr->x = x;
    pr->y = y;
    pr->w = w;
    pr->h = h;
    pr->writable = writable;
}
