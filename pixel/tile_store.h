#pragma once
// A tiled pixel store: an image split into 64 x 64 tiles (smaller in the last column and
// row) that several tiled images may share, copied when one of them writes (copy on write).
// Pixels are interleaved, 1-4 bytes including alpha. A tile's pixels are made the first time
// it is locked: by the image's validate callback, else zeros.
//
// Unlocked tiles go to the tile cache (pixel/tile_cache.h), which may write them to the swap
// file; the next lock reads them back. Half-size levels for previews are in
// pixel/tile_levels.h. The live pixel store of the program is CDibImage.

#include <cstddef>
#include <cstdint>

#include "platform/win_types.h"

struct TempBuffer;
struct TiledImage;

inline constexpr int kTileSide = 64;

// Flag bits of a tile.
inline constexpr unsigned TILE_DIRTY = 1;    // changed since last written to the swap file
inline constexpr unsigned TILE_VALID = 2;    // its pixels have been made
inline constexpr unsigned TILE_IN_CACHE = 4; // held by the tile cache

// Row hints: what a tile row's alpha holds, for callers that skip empty rows.
inline constexpr BYTE TILE_ROWHINT_UNKNOWN = 0;
inline constexpr BYTE TILE_ROWHINT_OPAQUE = 1;
inline constexpr BYTE TILE_ROWHINT_TRANSPARENT = 2;
inline constexpr BYTE TILE_ROWHINT_MIXED = 3;

struct TileLink {
    TileLink* next;
    int index;
    TiledImage* image;
};

struct Tile {
    short ref_count;   // current locks
    short write_count; // locks taken for writing
    int share_count;   // (image, index) places the tile is mapped into
    unsigned flags;
    BYTE bytes; // per pixel, alpha included
    unsigned short width;
    unsigned short height;
    int size;         // width * height * bytes
    BYTE* row_hints;  // kTileSide entries, made on demand
    BYTE* data;       // rows of width * bytes; null until locked, or while swapped out
    std::int64_t swap_offset; // slot in the swap file, -1 for none
    TileLink* links;
    Tile* prev; // neighbours in the tile cache
    Tile* next;
};

// Fills a tile whose pixels are needed for the first time.
using TileValidateFunc = void (*)(TiledImage* image, Tile* tile, void* data);

struct TiledImage {
    int ref_count; // 1 when made
    int width;
    int height;
    int bytes;
    int tile_rows;
    int tile_columns;
    Tile** tiles; // tile_rows * tile_columns, made on first use
    TileValidateFunc validate;
    void* validate_data;
    int cached_index; // the tile kept locked for single-pixel reads, -1 for none
    Tile* cached_tile;
};

// --- Tiles ----------------------------------------------------------------------------------
// A 64 x 64 tile of `bytes` (1-4) per pixel, not mapped, without pixels; null for other sizes
// or when memory is short.
Tile* tile_new(int bytes);
// Takes a lock; the first lock makes the pixels. False (no lock taken) when memory is short.
bool tile_lock(Tile* tile);
// Gives a lock back, marked written with `dirty`. A tile that is neither locked nor mapped
// any more is destroyed.
void tile_release(Tile* tile, bool dirty);
// Maps the tile at `index` of `image` / takes that mapping away (destroying a tile left
// unmapped and unlocked).
void tile_attach(Tile* tile, TiledImage* image, int index);
void tile_detach(Tile* tile, TiledImage* image, int index);
// Works out the hints of `rows` rows from `first` that are still unknown; the tile must be
// locked. Tiles without alpha (1 or 3 bytes) are opaque throughout.
void tile_update_rowhints(Tile* tile, int first, int rows);
BYTE tile_get_rowhint(Tile* tile, int row);
void tile_set_rowhint(Tile* tile, int row, BYTE hint);
// Address of pixel (x, y) of the tile, coordinates within it; the tile must be locked.
BYTE* tile_data_pointer(const Tile* tile, int x, int y);
// Locks held on all tiles together.
int tile_locked_count();

// --- Tiled images ---------------------------------------------------------------------------
// A new image of the size and bytes per pixel (1-4) with a reference count of 1; null for an
// invalid size or when memory is short.
TiledImage* tiled_image_new(int width, int height, int bytes);
TiledImage* tiled_image_ref(TiledImage* image);
// Drops a reference; the last one unmaps every tile and frees the image.
void tiled_image_unref(TiledImage* image);
// A new image mapping every tile of `image`: the two share pixels until one writes.
TiledImage* tiled_image_duplicate(TiledImage* image);
void tiled_image_set_validate(TiledImage* image, TileValidateFunc func, void* data);

// The tile holding pixel (x, y): locked when `read`, locked for writing (and unshared first)
// when `write` too, unlocked otherwise. Null outside the image or when memory is short.
Tile* tiled_image_get_tile(TiledImage* image, int x, int y, bool read, bool write);
Tile* tiled_image_get_tile_by_index(TiledImage* image, int index, bool read, bool write);
Tile* tiled_image_get_tile_at(TiledImage* image, int column, int row, bool read, bool write);
// Puts `tile` at the place of pixel (x, y) / at `index`, unmapping the tile there.
void tiled_image_map_tile(TiledImage* image, int x, int y, Tile* tile);
void tiled_image_map_tile_by_index(TiledImage* image, int index, Tile* tile);
// Forgets the pixels of every tile the area touches; the next lock makes them again. Shared
// tiles are replaced at this image only.
void tiled_image_invalidate_area(TiledImage* image, int x, int y, int width, int height);
// The column and row of tile `index`, and its top-left pixel.
void tiled_image_tile_position(const TiledImage* image, int index, int* column, int* row);
void tiled_image_tile_origin(const TiledImage* image, int index, int* x, int* y);
// Bytes the image's pixels take when all are in memory.
std::size_t tiled_image_memory_size(const TiledImage* image);

// One pixel of `image->bytes` bytes; reading keeps its tile locked until another tile is
// read. False outside the image or when memory is short.
bool tiled_image_read_pixel(TiledImage* image, int x, int y, BYTE* pixel);
bool tiled_image_write_pixel(TiledImage* image, int x, int y, const BYTE* pixel);

// Copies the inclusive rectangle, clipped to the image, to / from `buffer`, where pixel
// (x, y) lies at (y - y1) * stride + (x - x1) * bytes.
void tiled_image_read_rect(TiledImage* image, int x1, int y1, int x2, int y2, BYTE* buffer,
                           int stride);
void tiled_image_write_rect(TiledImage* image, int x1, int y1, int x2, int y2, const BYTE* buffer,
                            int stride);

// A reduced copy (previewWidth x previewHeight, the image's bytes; alpha in a plane of its
// own) of the rectangle or of the whole image, averaged by area. Null when it cannot be made.
TempBuffer* tiled_image_preview_rect(TiledImage* image, int x, int y, int width, int height,
                                     int previewWidth, int previewHeight);
TempBuffer* tiled_image_preview(TiledImage* image, int previewWidth, int previewHeight);
