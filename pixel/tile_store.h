#pragma once
// A tiled pixel store: an image split into 64 x 64 tiles (smaller in the last column and
// row) that several tiled images may share, copied when one of them writes (copy on write).
// Pixels are interleaved, 1-4 bytes including alpha. A tile's pixels are made the first time
// it is locked: by the image's validate callback, else zeros.
//
// This is the part of the store that pixel regions need to run over tiled images; the live
// pixel store of the program is CDibImage. There is no tile cache, swap file or level
// pyramid: an unlocked tile keeps its pixels until no image maps it.

#include "platform/win_types.h"

struct TempBuffer;
struct TiledImage;

inline constexpr int kTileSide = 64;

// Flag bits of a tile.
inline constexpr unsigned TILE_DIRTY = 1; // written since made
inline constexpr unsigned TILE_VALID = 2; // its pixels have been made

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
    int size;   // width * height * bytes
    BYTE* data; // rows of width * bytes; null until first locked
    TileLink* links;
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
