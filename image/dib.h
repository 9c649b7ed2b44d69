#pragma once
// Packed DIBs: one global memory block holding a bitmap header (40, 108 or 12 bytes), the
// colour table and the pixel rows, bottom row first, each padded to 32 bits. These functions
// measure, create, copy and address such blocks. Pointer arguments are the locked address of
// the block's first byte. Colours travel as 0x00BBGGRR, palette pixels as indices.
// Blocks from files and the clipboard are checked with dib_validate before their pixels are
// addressed.

#include <cstddef>

#include "platform/global_memory.h"
#include "platform/win_types.h"

// Bytes per stored row: ((bit count x width + 31) / 32) x 4; 0 when that does not fit a LONG
// (or the width is not positive), which callers treat as an image they cannot hold.
LONG dib_stride(LONG width, int bitCount);

// TRUE when the header at `dib` describes a DIB that fits in `blockSize` bytes: a header of
// 12, 40 or 108 bytes, positive width and height, a bit count of 1, 4, 8, 16, 24 or 32, at
// most 2^bits colours for 8 bits or fewer, and header, masks, colour table and pixel rows
// (image size for run-length data) all inside the block.
BOOL dib_validate(const BYTE* dib, std::size_t blockSize);
// dib_validate on a whole block; FALSE for a null handle.
BOOL dib_handle_validate(HGLOBAL dib);

// --- Measuring -------------------------------------------------------------------------

// Colours in the table: biClrUsed when set (info headers), else 2, 16 or 256 for 1, 4 or 8
// bits, else 0. Only a 12-byte header counts as a core header here.
WORD dib_info_color_count(const BYTE* dib);
// Bytes between header and pixels, with the three mask words of a bit-fields info header.
DWORD dib_info_palette_size(const BYTE* dib);
// Address of the pixel rows, counting the mask words.
BYTE* dib_info_bits(BYTE* dib);
WORD dib_info_bit_count(const BYTE* dib);
// As dib_info_color_count, but every header other than 40 or 108 bytes counts as core.
WORD dib_color_count(const BYTE* dib);
// Colour table bytes: 4 per entry after an info header, 3 after a core header; no masks.
DWORD dib_palette_size(const BYTE* dib);
// Address of the pixel rows as the image code uses it (no mask words).
BYTE* dib_bits(BYTE* dib);
LONG dib_width(const BYTE* dib);
LONG dib_height(const BYTE* dib);
// The bit count of a block; 0 for a null handle or a block too small for its header.
WORD dib_handle_bit_count(HGLOBAL dib);
// 2, 16 or 256 for 1, 4 or 8 bits, else 0 (biClrUsed not consulted).
WORD dib_handle_color_count(HGLOBAL dib);
// Fills `out` as a 40-byte info header: a core header is widened, a zero image size becomes
// stride x height, a zero colour count the table's count. 0 for a null handle or a block
// that does not hold a valid DIB.
BOOL dib_get_info_header(HGLOBAL dib, BITMAPINFOHEADER* out);

// --- Creating and copying ----------------------------------------------------------------
// The bit count is raised to 1, 4, 8, 16, 24 or 32 (above 32 gives 4). The new blocks are
// left locked once, as readers hand them over; null when memory is short or a side is
// negative.

// A zeroed DIB with a 40-byte header and a zeroed colour table.
HGLOBAL dib_create(int width, int height, int bitCount);
// The same block, its colour table sized by dib_palette_size (the two agree here).
HGLOBAL dib_create_plain(int width, int height, int bitCount);
// Like dib_create_plain with the whole pixel bytes left unset, for a caller that writes
// every one; the header, colour table and each row's padding are zeroed.
HGLOBAL dib_create_unset(int width, int height, int bitCount);
// Like dib_create_plain with every pixel byte 0xFF; the colour table is not initialised.
HGLOBAL dib_create_white(int width, int height, int bitCount);
// A zeroed DIB whose 256-entry table repeats the 16 VGA colours; `colors` goes to biClrUsed,
// with 0 or too many clamped to 2, 16 or 256 for 1, 4 or 8 bits.
HGLOBAL dib_create_vga(int bitCount, int width, int height, DWORD colors);
// A zeroed heap header for a 24-bit image (freed with mem_free); null when memory is short.
BITMAPINFO* dib_new_info24(int width, int height);
// A byte copy of the block; null for a null handle or when memory is short.
HGLOBAL dib_copy(HGLOBAL dib);
// A zeroed-then-copied duplicate, both blocks left unlocked; null in, null out.
HGLOBAL dib_duplicate(HGLOBAL dib);
// A duplicate whose pixel bytes are left unset for a caller that writes every one: the
// header, colour table, each row's padding and any bytes after the rows are copied (a block
// that is not plain, uncompressed pixel rows is copied whole). Both blocks left unlocked;
// null in, null out, null when memory is short.
HGLOBAL dib_duplicate_unset(HGLOBAL dib);

// --- Addressing pixels (info header) -------------------------------------------------------

// Address of pixel x in stored row `row` (0 = bottom); null outside the image.
BYTE* dib_stored_pixel_ptr(BYTE* dib, int x, int row);
// Address of pixel (x, y), y from the top; null outside the image.
BYTE* dib_pixel_ptr(BYTE* dib, int x, int y);

// --- Reading and writing pixels ----------------------------------------------------------
// Values: 1 bit 0 or 1 (leftmost pixel in the top bit), 4 bits the nibble (even x high),
// 8 bits the index, 24 bits 0x00BBGGRR. Other bit counts give 0 and write nothing.

// 1 and the value of pixel (x, y); 0 (value 0) outside the image or for other bit counts.
BOOL dib_get_pixel(int x, int y, DWORD* value, const BYTE* dib);
// 1 after writing pixel (x, y); 0 outside the image or for other bit counts.
BOOL dib_set_pixel(int x, int y, DWORD value, BYTE* dib);
// As dib_get_pixel within a row; x must not be negative (the row's width is the caller's).
BOOL dib_row_get_pixel(int x, DWORD* value, const BYTE* row, int bitCount);
BOOL dib_row_set_pixel(int x, DWORD value, BYTE* row, int bitCount);
// The value of pixel x read from its own byte (x only picks the bit or nibble).
void dib_byte_get_pixel(int x, DWORD* value, const BYTE* pixelByte, int bitCount);
// Sets every pixel of the rectangle, clipped to the image; the handle, or null when the
// block cannot be locked or does not hold a valid DIB.
HGLOBAL dib_fill_rect(HGLOBAL dib, int x, int y, int width, int height, DWORD value);

inline BYTE nibble_low(BYTE b)
{
    return b & 0x0F;
}
inline BYTE nibble_high(BYTE b)
{
    return b >> 4;
}
inline void nibble_set_low(BYTE* b, int value)
{
    *b = (*b & 0xF0) | (value & 0x0F);
}
inline void nibble_set_high(BYTE* b, int value)
{
    *b = (*b & 0x0F) | ((value & 0x0F) << 4);
}
