// Undo steps of layers entering and leaving the stack (kinds 27 and 28), of a layer's image
// being replaced (29), of a layer's whole state (35), of a rename (kind 1 "Layer Rename") and
// of a command's choice of the active layer (kind 1 with the command's name).

#include <algorithm>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/UndoKinds.h"
#include "image/DibImage.h"
#include "res/layer_strings.h"

namespace {
void InvalidateLayerImage(const CSprite* layer)
{
    if (CDibImage* image = layer->GetImage())
        image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
}

void InvalidateLayerArea(CImageDoc* doc, const CSprite* layer)
{
    RECT area;
    layer->GetRect(&area);
    doc->InvalidateImageAreas(area);
}

// Removes the layer and notes in the record what PutLayerBack needs.
void TakeLayerOut(CImageDoc* doc, LayerPlacementUndo* record)
{
    CSprite* layer = record->layer;
    CSpriteList& layers = doc->GetLayerList();
    // The neighbour below must be read before the removal, while the layer still has a place in
    // the list.
    record->below = layers.GetBelow(layer);
    doc->SetActiveLayer(record->active);
    layers.Remove(layer);
    auto& activation = doc->GetActivationList();
    // Every entry of the layer leaves the activation list, so that a later search for a recent
    // layer cannot find it there.
    activation.erase(std::remove(activation.begin(), activation.end(), layer), activation.end());
    if (layer == doc->GetFloatingLayer()) {
        doc->SetFloatingLayer(nullptr);
        doc->ReturnToFloatTarget(layer);
    }
    // The layer to return to may be the one taken out (a delete redone before anything
    // else was active): fall back as a removal does, never to a layer out of the stack.
    if (doc->GetActiveLayer() && !layers.Contains(doc->GetActiveLayer()))
        doc->SetActiveLayer(doc->MostRecentStackLayer());
}

// The reverse of TakeLayerOut. It relies on record->below, which TakeLayerOut fills in, or whoever
// made the record when this call comes first, as in undoing a removal.
void PutLayerBack(CImageDoc* doc, LayerPlacementUndo* record)
{
    CSprite* layer = record->layer;
    // The layer active now is remembered before it is replaced below; the next TakeLayerOut makes
    // it active again.
    record->active = doc->GetActiveLayer();
    if (record->active)
        record->active->OnChanged();
    if (layer->IsFloating())
        doc->SetFloatingLayer(layer);
    doc->GetLayerList().InsertAboveIfAbsent(layer, record->below);
    doc->SetActiveLayer(layer);
    doc->UnretireLayer(layer);
}

int LayerPlacementCallback(CImageDoc* doc, int mode, int kind, void* data)
{
    auto* record = static_cast<LayerPlacementUndo*>(data);
    // True when both comparisons agree. Undoing an add (true, true) and redoing a removal (false,
    // false) take the layer out; redoing an add and undoing a removal put it back.
    const bool takeOut = (kind == UNDO_KIND_LAYER_ADD) == (mode == UNDO_MODE_UNDO);
    if (takeOut)
        TakeLayerOut(doc, record);
    else
        PutLayerBack(doc, record);
    InvalidateLayerImage(record->layer);
    return 1;
}

int LayerPlacementFree(CImageDoc* doc, int mode, int kind, void* data)
{
    auto* record = static_cast<LayerPlacementUndo*>(data);
    // Tells where the layer was left. An add freed from the redo side has been undone, and a
    // removal freed from the undo side is still in force: in both the layer is out of the stack
    // and is handed to RetireLayer. Otherwise the stack still uses it and only the record goes.
    const bool layerIsOut = (kind == UNDO_KIND_LAYER_ADD) == (mode == UNDO_FREE_FROM_REDO);
    if (layerIsOut)
        doc->RetireLayer(record->layer);
    delete record;
    return 1;
}

int LayerImageCallback(CImageDoc* doc, int mode, int kind, void* data)
{
    auto* record = static_cast<LayerImageUndo*>(data);
    CSprite* layer = record->layer;
    // The area is invalidated before and after the swap, because the two images may cover
    // different places.
    InvalidateLayerArea(doc, layer);
    CDibImage* current = layer->GetLayerImage();
    layer->SetLayerImage(record->image);
    record->image = current;
    CChannel* mask = layer->GetLayerMask();
    // The mask image takes the offset of the image just put in, which keeps both aligned when the
    // images start at different points.
    if (CDibImage* image = layer->GetLayerImage(); mask && mask->GetImage() && image) {
        int x, y;
        image->GetOffset(x, y);
        mask->GetImage()->SetOffset(x, y);
    }
    layer->OnChanged();
    InvalidateLayerArea(doc, layer);
    return 1;
}

int LayerImageFree(CImageDoc*, int, int, void* data)
{
    auto* record = static_cast<LayerImageUndo*>(data);
    // After each swap the record holds the image the layer does not use, so deleting it is right
    // on the undo and the redo side alike.
    delete record->image;
    delete record;
    return 1;
}

// Swaps contents, not objects: the layer keeps its address, and pointers to it in other steps stay
// valid.
int LayerStateCallback(CImageDoc* doc, int mode, int kind, void* data)
{
    auto* record = static_cast<LayerStateUndo*>(data);
    CSprite* layer = record->layer;
    RECT before, after;
    layer->GetRect(&before);
    // The present state must be copied before Assign overwrites it; this copy then replaces the
    // used one in the record.
    auto* current = new CSprite(*layer);
    layer->Assign(*record->copy);
    delete record->copy;
    record->copy = current;
    layer->GetRect(&after);
    doc->InvalidateImageAreas(UnionRects(before, after));
    if (CDibImage* image = layer->GetImage())
        image->NotifyChanged();
    return 1;
}

// Undo and redo alike: the stored layer becomes active again (while it is in the stack) and
// the step keeps the one it replaced.
int SwapActiveLayer(CImageDoc* doc, int, int, void* data)
{
    auto* record = static_cast<ActiveLayerUndo*>(data);
    CSprite* current = doc->GetActiveLayer();
    if (doc->GetLayerList().Contains(record->layer))
        doc->SetActiveLayer(record->layer);
    // The record is updated even when the stored layer was not in the stack and the active layer
    // stayed as it was.
    record->layer = current;
    return 1;
}

int FreeActiveLayerUndo(CImageDoc*, int, int, void* data)
{
    delete static_cast<ActiveLayerUndo*>(data);
    return 1;
}

int SwapLayerName(CImageDoc*, int, int, void* data)
{
    auto* record = static_cast<LayerRenameUndo*>(data);
    // A copy, not a reference, since SetName replaces the layer's name before it is stored in the
    // record.
    const std::string current = record->layer->GetName();
    record->layer->SetName(record->name);
    record->name = current;
    return 1;
}

int FreeLayerRenameUndo(CImageDoc*, int, int, void* data)
{
    delete static_cast<LayerRenameUndo*>(data);
    return 1;
}

int LayerStateFree(CImageDoc*, int, int, void* data)
{
    auto* record = static_cast<LayerStateUndo*>(data);
    delete record->copy;
    delete record;
    return 1;
}
} // namespace

// The step takes over data, which LayerPlacementFree deletes. A kind other than
// UNDO_KIND_LAYER_ADD is treated as a removal.
CUndoDoc* CImageDoc::RecordLayerUndo(int kind, LayerPlacementUndo* data, UINT nameId)
{
    return RecordUndo(nameId, data, 0, kind, 0, TRUE, LayerPlacementCallback, LayerPlacementFree);
}

CUndoDoc* CImageDoc::RecordLayerImageUndo(LayerImageUndo* data, UINT nameId)
{
    return RecordUndo(nameId, data, 0, UNDO_KIND_LAYER_IMAGE, 0, TRUE, LayerImageCallback,
                      LayerImageFree);
}

// Call before renaming, as the current name is what gets recorded. The kind is shared with pixel
// regions, so the callbacks, not the kind, determine what type the data has.
CUndoDoc* CImageDoc::RecordRenameUndo(CSprite* layer)
{
    return RecordUndo(IDS_UNDO_LAYER_RENAME, new LayerRenameUndo{layer, layer->GetName()}, 0,
                      UNDO_KIND_REGION, 0, TRUE, SwapLayerName, FreeLayerRenameUndo);
}

void CImageDoc::SetActiveLayerWithUndo(CSprite* layer, const std::string& stepName)
{
    // The old active layer has to be recorded before SetActiveLayer changes it.
    RecordUndoStep(stepName, new ActiveLayerUndo{m_pActiveLayer}, 0, UNDO_KIND_REGION, 0, TRUE,
                   SwapActiveLayer, FreeActiveLayerUndo);
    SetActiveLayer(layer);
}

// Copies the whole layer, so it must run before the change it is to undo. The step owns the copy
// but not the layer.
CUndoDoc* CImageDoc::RecordLayerStateUndo(CSprite* layer, UINT nameId)
{
    return RecordUndo(nameId, new LayerStateUndo{layer, new CSprite(*layer)}, 0,
                      UNDO_KIND_LAYER_STATE, 0, TRUE, LayerStateCallback, LayerStateFree);
}

CUndoDoc* CImageDoc::RecordLayerStateUndo(CSprite* layer, const std::string& name)
{
    return RecordUndoStep(name, new LayerStateUndo{layer, new CSprite(*layer)}, 0,
                          UNDO_KIND_LAYER_STATE, 0, TRUE, LayerStateCallback, LayerStateFree);
}
