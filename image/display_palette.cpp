#include "image/display_palette.h"

#include "image/palette.h"

namespace {

// Screens on this platform are true-colour; the halftone palette is the display palette.
constexpr int kDefaultDisplayPaletteMethod = 2;

PaletteBlock s_customPalette;
HPALETTE s_customPaletteHandle = nullptr;

} // namespace

bool display_has_palette()
{
    return false;
}

int display_palette_method()
{
    return kDefaultDisplayPaletteMethod;
}

LOGPALETTE* custom_palette()
{
    return s_customPalette.get();
}

void set_custom_palette_handle(HPALETTE palette)
{
    DeleteObject(s_customPaletteHandle);
    s_customPaletteHandle = palette;
}
