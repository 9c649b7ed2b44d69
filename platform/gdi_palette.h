#pragma once
// Logical palettes as objects of our own: a palette handle holds a copy of its entries and
// answers the entry and nearest-colour queries that images, exports and the display use.

#include "platform/win_types.h"

struct PaletteObject;
using HPALETTE = PaletteObject*;

// A new palette with the block's entries (at most 256); null for a null block or when
// memory is short. The caller deletes it with DeleteObject.
HPALETTE CreatePalette(const LOGPALETTE* block);
// Deletes the palette; FALSE for a null handle. The shared default palette is never deleted.
BOOL DeleteObject(HPALETTE palette);
// Copies `count` entries from `start` into `entries` and returns how many were copied. With
// null `entries` returns the palette's entry count. 0 for a null handle.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
// The index of the entry nearest to the 0x00BBGGRR colour: an exact match when there is
// one, else the least squared distance, the lower index on a tie. 0 for a null or empty
// palette.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
// The screen's halftone palette: 256 entries covering the colour cube evenly, the first ten
// and last ten being the static colours. The caller deletes it.
HPALETTE CreateHalftonePalette();
// The shared default palette: the 20 static colours. Never deleted.
HPALETTE GetDefaultPalette();

// The 20 static colours that every display palette keeps.
extern const PALETTEENTRY kStaticColors[20];

// A palette object that owns its handle.
class CPalette {
public:
    CPalette() = default;
    ~CPalette() { DeleteObject(); }
    CPalette(const CPalette&) = delete;
    CPalette& operator=(const CPalette&) = delete;

    // Replaces the palette by one made from the block; FALSE when it cannot be made.
    BOOL CreatePalette(const LOGPALETTE* block);
    // Deletes the palette; FALSE when there is none.
    BOOL DeleteObject();
    // Takes over a handle (the old one is deleted).
    void Attach(HPALETTE palette);
    // Gives up the handle without deleting it.
    HPALETTE Detach();

    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* entries) const;
    UINT GetNearestPaletteIndex(COLORREF color) const;

    HPALETTE GetSafeHandle() const { return m_hObject; }
    operator HPALETTE() const { return m_hObject; }

private:
    HPALETTE m_hObject = nullptr;
};
