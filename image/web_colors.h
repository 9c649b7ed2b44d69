#pragma once
// The 140 named web colours that the colour chooser offers, with lookups by index and by
// colour value.

#include <string>

#include "platform/win_types.h"

class RgbHslColor;

struct WebColorEntry {
    COLORREF color;
    const char* name; // lower case
};

inline constexpr int kWebColorCount = 140;

// The table, in its fixed order (index 0 "aliceblue" to 139 "yellowgreen").
const WebColorEntry* GetWebColorTable();

// The name of entry `index` (0..139).
const char* GetWebColorName(int index);
// Sets `color` from entry `index` (0..139) and returns it.
RgbHslColor& GetWebColor(RgbHslColor& color, int index);
// The index of the first entry with exactly this value, its name stored in `name`; -1 and
// `name` untouched when no entry has it.
int FindWebColorName(COLORREF color, std::string& name);
// The index of the first entry with this value, `out` set from it; -1 when none.
int FindWebColor(COLORREF color, RgbHslColor& out);
