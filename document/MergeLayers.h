#pragma once
// Merging a list of layers into one new layer in their place, as one "Merge" undo group.

#include <vector>

#include "platform/win_types.h"

class CDibImage;
class CSprite;

// The rectangle and kind of a merge result.
enum MergeBounds : int {
    MERGE_BOUNDS_UNION = 0,         // the union of the layers, transparent
    MERGE_BOUNDS_UNION_CLAMPED = 1, // that union held within the canvas, transparent
    MERGE_BOUNDS_BOTTOM = 2,        // the bottom-most layer's rectangle, transparent
    MERGE_BOUNDS_FLATTEN = 3,       // the canvas, opaque; every other layer goes
    MERGE_BOUNDS_FLATTEN_BELOW = 4, // the canvas, opaque, added under the layers left
};

// Composites the layers (stack order, top first; the list is emptied) bottom up with their
// opacity, blend mode and mask into a new layer named after the bottom-most one, which
// replaces them. Null, with no layer changed, for an empty rectangle or an unknown mode.
CSprite* MergeLayers(std::vector<CSprite*>* layers, int boundsMode, BOOL recordUndo);

// One step of a merge: composites the layer, with its opacity, blend mode and mask, into `base`,
// an image over `rect` of the canvas that has an alpha plane unless `opaqueBase`.
void CombineLayerInto(CDibImage* base, const RECT& rect, bool opaqueBase, CSprite* layer);
