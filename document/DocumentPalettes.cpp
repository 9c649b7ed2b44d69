#include "document/DocumentPalettes.h"

#include <array>

namespace {
std::array<PaletteWindow, 8> g_palettes;
}

PaletteWindow& GetDocumentPalette(DocumentPalette which)
{
    return g_palettes[static_cast<std::size_t>(which)];
}

HWND FindDocumentPalette(DocumentPalette which, bool mustBeVisible)
{
    const PaletteWindow& palette = GetDocumentPalette(which);
    if (!palette.window || !IsWindow(palette.window))
        return nullptr;
    if (mustBeVisible && !palette.visible)
        return nullptr;
    return palette.window;
}
