/*
 * Works out which layer buttons apply from the document's active layer, floating layer and layer
 * order.
 */
#include "palettes/LayerButtonRules.h"

#include "document/ImageDoc.h"
#include "document/SpriteList.h"

LayerButtonStates GetLayerButtonStates(const CImageDoc* doc)
{
    LayerButtonStates states;
    if (!doc)
        return states;
    const CSprite* active = doc->GetActiveLayer();
    const bool floating = doc->GetFloatingLayer() != nullptr;
    const CSpriteList& layers = doc->GetLayerList();
    // A floating layer rules out moving and duplicating, and a lone layer has nowhere to move.
    const bool movable = !floating && active && layers.GetCount() > 1;
    states.newLayer = true;
    states.deleteLayer = floating || active;
    states.up = movable && !layers.IsTop(active);
    states.down = movable && !layers.IsBottom(active);
    states.duplicate = !floating && active;
    states.glue = floating;
    return states;
}
