#include "effects/recipe_layers.h"

#include <algorithm>
#include <vector>

#include "document/ImageDoc.h"
#include "document/MergeLayers.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"

CSprite* recipe_stack_copy(CImageDoc& doc, CSprite* layer)
{
    CSprite* copy = layer ? layer->DuplicateLayer(FALSE) : nullptr;
    if (copy && !doc.InsertLayerAbove(copy, layer, FALSE)) {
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

void recipe_keep_result(CImageDoc& doc, CSprite* merged, CSprite* active, UINT snapshotNameId)
{
    if (merged && merged != active) {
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
        doc.RemoveLayer(merged, FALSE);
        doc.InvalidateImageAreas(area);
    }
    if (doc.GetActiveLayer() != active)
        doc.SetActiveLayer(active);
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
    for (int i = layers.GetCount() - 1; i >= 0; --i) {
        CSprite* layer = layers.GetAt(i);
        if (std::find(before.begin(), before.end(), layer) == before.end())
            doc.RemoveLayer(layer, FALSE);
    }
    doc.SetActiveLayer(active);
}
