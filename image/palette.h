#pragma once
// Logical palettes: the halftone and display palettes, the web-safe cube, the 16 system
// colours, the black-and-white pair, and the program's custom palette read from a raw
// palette file. Palette blocks are LOGPALETTE records with room for 256 entries (1032 bytes).
// Heap blocks returned here are freed with mem_free.

#include "platform/gdi_palette.h"
#include "platform/global_memory.h"
#include "platform/win_types.h"

inline constexpr WORD kPaletteVersion = 0x300;

// A zeroed palette block with room for 256 entries, for use on the stack or as a member.
struct PaletteBlock {
    BYTE bytes[kPaletteBlockSize] = {};
    LOGPALETTE* get() { return reinterpret_cast<LOGPALETTE*>(bytes); }
    const LOGPALETTE* get() const { return reinterpret_cast<const LOGPALETTE*>(bytes); }
};

// Fills `block` with the halftone palette (version 0x300, 256 entries); untouched when the
// palette cannot be made.
void palette_fill_halftone(LOGPALETTE* block);
// Fills `block` with the display palette (the web-safe cube when the display palette method
// is 1, whose count is still set to 256); with null, fills the program's custom palette and
// replaces the program's palette handle by one made from it.
void palette_fill_display(LOGPALETTE* block);
// The DIB's colour table as a palette; the display palette for DIBs of more than 8 bits.
// Nothing for a null or malformed DIB.
void palette_from_dib(HGLOBAL dib, LOGPALETTE* block);
// Version 0x300 and the first min(maxCount, size) entries; the count field gets the number
// copied. Nothing for a null handle.
void palette_get_entries(HPALETTE palette, LOGPALETTE* block, int maxCount);
// A new heap block with the first min(maxCount, size) entries; null for a null handle or
// when memory is short.
LOGPALETTE* palette_copy_entries(HPALETTE palette, int maxCount);
// Frees a heap block of this family; nothing for null.
void mem_free(void* block);

// The builders fill `block` and return a new palette made from it (the caller deletes it);
// null for a null block.
HPALETTE palette_create_system16(LOGPALETTE* block);
// The 16 system colours each snapped to its nearest web-safe entry.
HPALETTE palette_create_system16_websafe(LOGPALETTE* block);
HPALETTE palette_create_mono(LOGPALETTE* block);
// The 216-entry web-safe cube, white first and black last; flags are left as they are.
void palette_fill_websafe(LOGPALETTE* block);
HPALETTE palette_create_websafe(LOGPALETTE* block);
// Makes the web-safe cube in `palette`; nothing when memory is short.
void palette_make_websafe(CPalette* palette);

// A new heap block: request 4 the 16 system colours, 1 the mono pair, else the halftone.
LOGPALETTE* palette_create_by_kind(int request);
// A new heap block: request 16 the web-snapped system colours, 1 the mono pair, else the
// first min(request, 216) entries of the web-safe cube.
LOGPALETTE* palette_create_by_count(int request);

// Reads a raw palette file: red, green, blue byte triplets without a header, at most 256; a
// trailing incomplete triplet is ignored. On Ok, `entries` (room for 256) holds `count`
// entries with flags 0; otherwise neither is touched beyond the entries read.
enum class RawPaletteRead { Ok, CannotOpen, ReadError };
RawPaletteRead palette_read_raw_file(const char* path, PALETTEENTRY* entries, int* count);
// Reads a raw palette file (as palette_read_raw_file) into the program's custom palette.
// 1 on success; 0 after a message when the file cannot be opened or read.
int palette_load_raw_file(const char* path);
