/*
 * Does the stack work of a layered effect: copying layers, inserting them, merging pairs and
 * putting the outcome into the layer that was active. The last merged layer goes to
 * recipe_keep_result, which moves its pixels over and turns floating pixels grey again where their
 * target needs it. To abandon an effect, the list from recipe_stack_layers must have been taken
 * before the first insertion, since recipe_remove_added_layers drops whatever is not in it.
 */
#include "effects/recipe_layers.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/MergeLayers.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"

namespace {
// The greys of a colour image, with its alpha; null when memory is short.
std::unique_ptr<CDibImage> grey_of(const CDibImage& colour)
{
    auto grey = std::make_unique<CDibImage>();
    if (!grey->CreateGrayDIB(colour.GetWidth(), colour.GetHeight()) ||
        (colour.HasAlpha() && !grey->CreateAlpha(255)) || !LumaToGrayImage(&colour, grey.get()))
        return nullptr;
    return grey;
}
} // namespace

CSprite* recipe_layer_copy(const CSprite& layer, BOOL opaqueAlpha, bool withPixels)
{
    CSprite* copy = withPixels ? layer.DuplicateLayer(opaqueAlpha)
                               : layer.DuplicateLayerUnset(opaqueAlpha);
    // Without a float target the copy of a floating layer counts as an ordinary one.
    copy->SetFloatTarget(nullptr);
    return copy;
}

CSprite* recipe_insert_above(CImageDoc& doc, CSprite* layer, CSprite* reference, BOOL recordUndo,
                             BOOL invalidate)
{
    return doc.AddLayerAbove(layer, reference, recordUndo, invalidate);
}

CSprite* recipe_insert_below(CImageDoc& doc, CSprite* layer, CSprite* reference, BOOL recordUndo)
{
    // With B on top of A and pixels floating over B's mask, the new layer goes between A and B,
    // not between B and the floating pixels. An owner that is not in the stack cannot serve as a
    // reference, so the floating layer itself stays the reference.
    if (reference && reference == doc.GetFloatingLayer())
        if (CSprite* owner = reference->GetFloatTarget()->GetOwnerLayer();
            owner && doc.GetLayerList().Contains(owner))
            reference = owner;
    return doc.InsertLayerBelow(layer, reference, recordUndo);
}

CSprite* recipe_stack_copy(CImageDoc& doc, CSprite* layer)
{
    CSprite* copy = layer ? recipe_layer_copy(*layer, FALSE) : nullptr;
    if (copy && !recipe_insert_above(doc, copy, layer, FALSE)) {
        // Grey pixels without memory for colour (the user was told).
        delete copy;
        return nullptr;
    }
    return copy;
}

CSprite* recipe_merge_down(CSprite* upper, CSprite* lower, int boundsMode)
{
    // The two are named directly: the next visible layer below a hidden copy would be
    // another layer.
    std::vector<CSprite*> layers{upper, lower};
    return MergeLayers(&layers, boundsMode, FALSE);
}

bool recipe_keep_result(CImageDoc& doc, CSprite* merged, CSprite* active, UINT snapshotNameId)
{
    bool kept = true;
    if (merged && merged != active) {
        // Place and rectangle are read while the merged layer is whole; both are still needed
        // after its pixels have been handed over and it has left the stack.
        int x = 0, y = 0;
        merged->GetPosition(&x, &y);
        RECT area;
        merged->GetRect(&area);
        // The merged layer leaves the stack: its pixels are handed over, not copied.
        CDibImage* image = active->GetImage();
        if (snapshotNameId)
            image->SaveUndoAndTakeFrom(snapshotNameId, merged->GetImage());
        else
            image->TakeFrom(merged->GetImage());
        image->SetOffset(x, y);
        // The working copies were colour.
        kept = recipe_keep_target_depth(active);
        doc.RemoveLayer(merged, FALSE);
        doc.InvalidateImageAreas(area);
    }
    if (doc.GetActiveLayer() != active)
        doc.SetActiveLayer(active);
    // False reports only the lost depth: the pixels have been handed over and the merged layer
    // removed all the same.
    return kept;
}

bool recipe_keep_target_depth(CSprite* active)
{
    // Only colour pixels floating over a target of at most 8 bits are converted; 24-bit pixels
    // over a 24-bit layer pass through untouched.
    CDibImage* image = active->GetImage();
    if (!active->IsFloating() || active->GetFloatTarget()->GetBitCount() > 8 ||
        image->GetBitCount() <= 8)
        return true;
    const std::unique_ptr<CDibImage> grey = grey_of(*image);
    if (!grey)
        return false;
    image->TakeFrom(grey.get());
    return true;
}

FloatingSetAside::FloatingSetAside(CImageDoc& doc) : m_doc(doc), m_floating(doc.GetFloatingLayer())
{
    doc.SetFloatingLayer(nullptr);
}

FloatingSetAside::~FloatingSetAside()
{
    // Overwrites whatever the document names as floating by then, so a layer floated in the
    // meantime has to be anchored first, as paste_composite does.
    m_doc.SetFloatingLayer(m_floating);
}

std::vector<CSprite*> recipe_stack_layers(CImageDoc& doc)
{
    const CSpriteList& layers = doc.GetLayerList();
    std::vector<CSprite*> stack;
    for (int i = 0; i < layers.GetCount(); ++i)
        stack.push_back(layers.GetAt(i));
    return stack;
}

void recipe_remove_added_layers(CImageDoc& doc, const std::vector<CSprite*>& before,
                                CSprite* active)
{
    const CSpriteList& layers = doc.GetLayerList();
    // Runs from the end because each removal shifts the layers after it: going upwards, removing
    // index 2 would move layer 3 into its place and skip it.
    for (int i = layers.GetCount() - 1; i >= 0; --i) {
        CSprite* layer = layers.GetAt(i);
        if (std::find(before.begin(), before.end(), layer) == before.end())
            doc.RemoveLayer(layer, FALSE);
    }
    // `active` has to be among `before`, or the loop has just removed it.
    doc.SetActiveLayer(active);
}
