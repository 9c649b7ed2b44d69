#pragma once
// The merged road of the layered recipes: working copies of the active layer are stacked
// above it without undo, changed, merged down and the result copied into the active layer's
// image, so that the only change left is the active image's pixels (undone by the snapshot
// the recipe records first). The layer stack afterwards is the one before.

#include <vector>

#include "platform/win_types.h"

class CImageDoc;
class CSprite;

// A copy of `layer` (image, mask, opacity, blend mode and flags), not yet in a stack, that is
// an ordinary layer even when `layer` floats: a document has one floating layer. With
// `withPixels` false the copy's pixels are left unset, for a caller that writes them all.
// Null when it cannot be made.
CSprite* recipe_layer_copy(const CSprite& layer, BOOL opaqueAlpha, bool withPixels = true);
// Puts `layer` directly above `reference` in the stack (above the active layer when the
// reference is not in it), also above a floating layer on top of the stack, so that the
// layers an effect adds stand above the layer it worked on; it becomes the active layer. Null
// when the stack refuses it.
CSprite* recipe_insert_above(CImageDoc& doc, CSprite* layer, CSprite* reference, BOOL recordUndo,
                             BOOL invalidate = TRUE);
// Puts `layer` directly below `reference` in the stack; it becomes the active layer. Below a
// floating layer over a layer's image or mask means below that layer: the floating pixels are
// shown in it. Null when the stack refuses it.
CSprite* recipe_insert_below(CImageDoc& doc, CSprite* layer, CSprite* reference, BOOL recordUndo);
// A copy of `layer` (recipe_layer_copy) inserted directly above it without undo; it becomes
// the active layer. Null when it cannot be made.
CSprite* recipe_stack_copy(CImageDoc& doc, CSprite* layer);
// Merges `upper` onto `lower` (by default over the union of their rectangles; MergeLayers.h
// names the bounds modes), no undo, whatever their visibility; the merged layer takes their
// place. Null when the merge fails.
CSprite* recipe_merge_down(CSprite* upper, CSprite* lower, int boundsMode = 0);
// Hands the merged layer's pixels and alpha to `active`'s image, which takes their size and place,
// removes the merged layer without undo and makes `active` the active layer again. A result
// worked in `active` itself stays where it is. With `snapshotNameId` the pixels the image gives
// up go into an undo snapshot of that name, which puts them back. Floating pixels keep the
// depth of their target (recipe_keep_target_depth); false when they cannot.
bool recipe_keep_result(CImageDoc& doc, CSprite* merged, CSprite* active, UINT snapshotNameId = 0);
// Floating pixels worked in colour over a grey target (a mask or an alpha channel) take their
// greys again. False, the pixels left in colour, when memory is short.
bool recipe_keep_target_depth(CSprite* active);
// Sets the document's floating layer aside for its lifetime, around a step that would anchor
// it (a paste, a new text layer): the user's floating pixels float on past the recipe.
class FloatingSetAside {
public:
    explicit FloatingSetAside(CImageDoc& doc);
    ~FloatingSetAside();
    FloatingSetAside(const FloatingSetAside&) = delete;
    FloatingSetAside& operator=(const FloatingSetAside&) = delete;

private:
    CImageDoc& m_doc;
    CSprite* m_floating;
};
// The layers of the stack as they are now, for telling afterwards which ones were added.
std::vector<CSprite*> recipe_stack_layers(CImageDoc& doc);
// Removes without undo every layer that is not among `before` and makes `active` the active
// layer again.
void recipe_remove_added_layers(CImageDoc& doc, const std::vector<CSprite*>& before,
                                CSprite* active);
