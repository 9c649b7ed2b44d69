#pragma once
// Ending a floating layer. The layer and document members that make and keep floating layers
// are declared in Sprite.h and ImageDoc.h.

#include "platform/win_types.h"

class CSprite;

// Writes the floating pixels into their target for good and removes the layer, as one
// "Anchor" group. Nothing for a layer that does not float.
void AnchorFloatingLayer(CSprite* floating, BOOL recordUndo);
// Removes the floating layer; the target keeps its own pixels.
void RemoveFloatingLayer(CSprite* floating, BOOL recordUndo);
// Paste modes of PasteAsFloatingLayer.
inline constexpr int PASTE_CENTRED = 0;
inline constexpr int PASTE_KEEP_SELECTION = 1; // centred, and the selection stays
inline constexpr int PASTE_AT_SOURCE = 2;      // at the source's own offset

class CDibImage;
class CImageDoc;

// Pastes `source` (the clipboard's picture when null) as a "Paste" group: with a target (a
// colour or grey image) as a layer floating over it, anchored at once over an alpha channel
// or a layer mask; without one as an ordinary layer above the active layer. The layer is
// centred on the selection, else on the view, unless PASTE_AT_SOURCE; the selection is
// cleared unless PASTE_KEEP_SELECTION. With `deleteSource` the source is deleted whatever
// happens. Null for another target depth, an empty clipboard or when the layer cannot be
// made.
CSprite* PasteAsFloatingLayer(CImageDoc* doc, CDibImage* target, int pasteMode, CDibImage* source,
                              BOOL deleteSource, BOOL recordUndo);
