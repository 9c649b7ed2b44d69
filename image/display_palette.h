#pragma once
// The program-wide palette state that the image code reads: whether the screen is a palette
// device, which display palette the preferences chose, and the program's custom palette.

#include "platform/gdi_palette.h"
#include "platform/win_types.h"

// TRUE while the display is a palette device.
bool display_has_palette();
// The display palette method: 1 the web-safe cube, any other value the halftone palette.
int display_palette_method();
// The program's custom palette block (room for 256 entries): the palette that exports use
// when the user picks a custom or file palette.
LOGPALETTE* custom_palette();
// Replaces the palette handle made from the custom palette, deleting the old one.
void set_custom_palette_handle(HPALETTE palette);
