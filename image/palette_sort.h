#pragma once
// Palette entries put in order for the swatches: by hue, by lightness, or by how often the
// image uses them (the count kept in each entry's flag byte).

#include "platform/gdi_palette.h"
#include "platform/win_types.h"

inline constexpr int kPaletteSortByHue = 0;
inline constexpr int kPaletteSortByLightness = 1;
inline constexpr int kPaletteSortByUsage = 2;

// A heap copy of the palette (freed with mem_free) sorted by descending hue, equal hues
// lighter first (`order` kPaletteSortByHue), or by descending lightness; null for a null
// handle or an empty palette.
LOGPALETTE* palette_sorted_copy(int order, HPALETTE palette);
// As palette_sorted_copy, by descending flag byte.
LOGPALETTE* palette_sorted_by_usage(HPALETTE palette);
// Sorts the block's entries in place by one of the three orders.
void palette_sort_entries(LOGPALETTE* block, int order);
