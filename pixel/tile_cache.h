#pragma once
// The program's tile cache: tiles that no one has locked but some tiled image still maps stay
// in memory, most recently released first, up to a size limit. Past the limit the oldest
// tiles are written to the swap file and their memory freed. While the program is idle the
// cache writes dirty tiles ahead of need: a 1000 ms step waits for a quiet second, then 20 ms
// steps write up to 10 tiles each until every cached tile has a clean copy on disk.
//
// Until tile_cache_init is called the cache is off: released tiles simply keep their pixels.

#include <cstdint>

#include "platform/win_types.h"

struct Tile;

// Turns the cache on with a limit in bytes, given as two 32-bit halves.
void tile_cache_init(DWORD limitLow, DWORD limitHigh);
// Stops the steps, writes out and drops every tile, and turns the cache off.
void tile_cache_exit();
// Keeps a released tile with pixels, making room first; a tile that cannot be given room is
// left out of the cache (it keeps its pixels).
void tile_cache_insert(Tile* tile);
// Takes the tile out of the cache (a tile being locked or destroyed).
void tile_cache_flush(Tile* tile);
// A new limit; tiles are dropped until the cache fits.
void tile_cache_set_size(DWORD limitLow, DWORD limitHigh);
// Tells the cache that tiles are in use, which postpones writing ahead.
void tile_cache_note_activity();

// For tests: bytes held and bytes without a clean copy on disk.
std::uint64_t tile_cache_size();
std::uint64_t tile_cache_dirty_size();
