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
