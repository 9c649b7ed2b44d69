#pragma once
// The palettes that mirror the active document. Each palette window registers itself here
// when it is created and tells whether it is shown; the document sends them its
// notifications (WM_DOC_CLOSING, WM_DOC_CHANGED, WM_PALETTE_REBUILD, WM_DOC_IMAGE_CHANGED).

#include <functional>

#include "platform/window_messages.h"

enum class DocumentPalette {
    Channels,
    Layers,
    Paths,
    History,
    Info,
    Navigator,
    Tray,
    QuickPaint,
};

struct PaletteWindow {
    HWND window = nullptr; // null while the palette does not exist
    bool visible = false;
};

// The registration of one palette; change it in place.
PaletteWindow& GetDocumentPalette(DocumentPalette which);
// The palette's window when it exists (and, with `mustBeVisible`, is shown); else null.
HWND FindDocumentPalette(DocumentPalette which, bool mustBeVisible);

// Brings a palette into view: the main frame installs how; without one nothing shows.
void SetDocumentPaletteShower(std::function<void(DocumentPalette which)> shower);
void ShowDocumentPalette(DocumentPalette which);

// Sends WM_IDLE_UPDATE to the layers and channels palettes that exist, shown or not.
void NotifyPalettesIdle();
