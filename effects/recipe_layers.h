#pragma once
// The merged road of the layered recipes: working copies of the active layer are stacked
// above it without undo, changed, merged down and the result copied into the active layer's
// image, so that the only change left is the active image's pixels (undone by the snapshot
// the recipe records first). The layer stack afterwards is the one before.

#include <vector>

#include "platform/win_types.h"

class CImageDoc;
class CSprite;

// A copy of `layer` (image, mask, opacity, blend mode and flags) inserted directly above it
// without undo; it becomes the active layer. Null when it cannot be made.
CSprite* recipe_stack_copy(CImageDoc& doc, CSprite* layer);
// Merges `upper` onto `lower` (by default over the union of their rectangles; MergeLayers.h
// names the bounds modes), no undo, whatever their visibility; the merged layer takes their
// place. Null when the merge fails.
CSprite* recipe_merge_down(CSprite* upper, CSprite* lower, int boundsMode = 0);
// Hands the merged layer's pixels and alpha to `active`'s image, which takes their size and place,
// removes the merged layer without undo and makes `active` the active layer again. A result
// worked in `active` itself stays where it is. With `snapshotNameId` the pixels the image gives
// up go into an undo snapshot of that name, which puts them back.
void recipe_keep_result(CImageDoc& doc, CSprite* merged, CSprite* active, UINT snapshotNameId = 0);
// The layers of the stack as they are now, for telling afterwards which ones were added.
std::vector<CSprite*> recipe_stack_layers(CImageDoc& doc);
// Removes without undo every layer that is not among `before` and makes `active` the active
// layer again.
void recipe_remove_added_layers(CImageDoc& doc, const std::vector<CSprite*>& before,
                                CSprite* active);
