/*
 * Keeps the registered palette windows and the function that shows them. Palettes change their
 * entry through the returned reference, and lookups check it before handing out the window.
 */
#include "document/DocumentPalettes.h"

#include <array>
#include <utility>

namespace {
// Indexed by the DocumentPalette value, so the size has to follow the enumeration.
std::array<PaletteWindow, 8> g_palettes;
std::function<void(DocumentPalette)> g_paletteShower;
}

PaletteWindow& GetDocumentPalette(DocumentPalette which)
{
    return g_palettes[static_cast<std::size_t>(which)];
}

HWND FindDocumentPalette(DocumentPalette which, bool mustBeVisible)
{
    const PaletteWindow& palette = GetDocumentPalette(which);
    // IsWindow also rejects a handle whose window was destroyed while its entry still holds it.
    if (!palette.window || !IsWindow(palette.window))
        return nullptr;
    if (mustBeVisible && !palette.visible)
        return nullptr;
    return palette.window;
}

void SetDocumentPaletteShower(std::function<void(DocumentPalette which)> shower)
{
    g_paletteShower = std::move(shower);
}

void ShowDocumentPalette(DocumentPalette which)
{
    if (g_paletteShower)
        g_paletteShower(which);
}

void NotifyPalettesIdle()
{
    for (DocumentPalette which : {DocumentPalette::Layers, DocumentPalette::Channels})
        if (HWND palette = FindDocumentPalette(which, false))
            SendMessage(palette, WM_IDLE_UPDATE, 0, 0);
}
