#pragma once
// The program's one swap file, where the tile cache writes tiles it drops from memory. It is a
// private temporary file (owner read and write only) opened on first use and deleted as soon
// as it is open, so nothing is left behind. Space is handed out in tile-sized slots; freed
// slots become gaps that are reused, merged with their neighbours, and cut off the file when
// they reach its end.

#include <cstdint>

struct Tile;

void swap_file_init();
// Closes (and so deletes) the file and forgets its gaps.
void swap_file_exit();
// Whether a swap file can be made in the temporary folder.
bool swap_file_test();

// Writes the tile's pixels to its slot (made on the first write) and clears its dirty flag.
// False, the tile left dirty, when the file cannot be written.
bool tile_swap_out(Tile* tile);
// Reads the pixels of a swapped-out tile without data back into fresh memory. False, the tile
// left without data, when memory is short or the file cannot be read.
bool tile_swap_in(Tile* tile);
// Frees the tile's slot.
void tile_swap_delete(Tile* tile);

// For tests: the file's end offset and its free gaps as (start, end) pairs.
struct SwapGap {
    std::int64_t start;
    std::int64_t end;
};
std::int64_t swap_file_end();
int swap_file_gaps(SwapGap* gaps, int maxGaps);
