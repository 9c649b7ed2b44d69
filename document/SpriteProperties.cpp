// The four layer properties that change with undo: opacity, lock transparency, blend mode and
// visibility. One swap callback undoes and redoes all four kinds.

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/UndoKinds.h"
#include "image/DibImage.h"
#include "res/document_undo_kinds.h"
#include "res/layer_strings.h"

namespace {

// The record's slot for the kind's value; null for another kind.
int* PropertySlot(LayerPropertyUndo& record, int kind)
{
    switch (kind) {
    case UNDO_KIND_LAYER_OPACITY:
        return &record.opacity;
    case UNDO_KIND_LAYER_LOCK_TRANSPARENCY:
        return &record.lockTransparency;
    case UNDO_KIND_LAYER_BLEND_MODE:
        return &record.blendMode;
    case UNDO_KIND_LAYER_VISIBILITY:
        return &record.visible;
    default:
        return nullptr;
    }
}

// The last case takes every remaining kind as visibility, so callers first check the kind through
// PropertySlot.
int CurrentValue(const CSprite& layer, int kind)
{
    switch (kind) {
    case UNDO_KIND_LAYER_OPACITY:
        return layer.GetOpacity();
    case UNDO_KIND_LAYER_LOCK_TRANSPARENCY:
        return layer.GetLockTransparency();
    case UNDO_KIND_LAYER_BLEND_MODE:
        return layer.GetBlendMode();
    default:
        return layer.IsVisible();
    }
}

// Goes through the public setters so that the repaint happens too, and passes FALSE so that
// undoing does not record a step of its own.
void SetValue(CSprite& layer, int kind, int value)
{
    switch (kind) {
    case UNDO_KIND_LAYER_OPACITY:
        layer.SetOpacity(value, FALSE);
        break;
    case UNDO_KIND_LAYER_LOCK_TRANSPARENCY:
        layer.SetLockTransparency(value, FALSE);
        break;
    case UNDO_KIND_LAYER_BLEND_MODE:
        layer.SetBlendMode(value, FALSE);
        break;
    default:
        layer.SetVisible(value, FALSE);
        break;
    }
}

void RepaintLayer(const CSprite& layer)
{
    if (CDibImage* image = layer.GetImage())
        image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
}

} // namespace

// Exchanges the layer's value with the recorded one, so the same call serves undo and redo. After
// opacity goes from 100 to 40 the record holds 100; undo sets 100 and keeps 40, and redo sets 40
// and keeps 100.
int SwapLayerProperty(CImageDoc*, int, int kind, void* data)
{
    auto* record = static_cast<LayerPropertyUndo*>(data);
    int* slot = PropertySlot(*record, kind);
    if (!slot)
        return 1;
    // Read before SetValue overwrites it; this is the value the next swap brings back.
    const int current = CurrentValue(*record->layer, kind);
    SetValue(*record->layer, kind, *slot);
    *slot = current;
    return 1;
}

// Deletes the record only; the layer it points to is not touched.
int FreeLayerPropertyUndo(CImageDoc*, int, int, void* data)
{
    delete static_cast<LayerPropertyUndo*>(data);
    return 1;
}

// Stores the present value, so a setter must call it before assigning the new one. Only the slot
// of the given kind is filled; the other three stay 0 and are not read by the swap. Without a
// document nothing is recorded and the result is null.
CUndoDoc* CSprite::RecordPropertyUndo(UINT nameId, int kind)
{
    if (!m_pDoc)
        return nullptr;
    auto* record = new LayerPropertyUndo{this, 0, 0, 0, 0};
    if (int* slot = PropertySlot(*record, kind))
        *slot = CurrentValue(*this, kind);
    return m_pDoc->RecordUndo(nameId, record, 0, kind, 0, TRUE, SwapLayerProperty,
                              FreeLayerPropertyUndo);
}

void CSprite::SetOpacity(int opacity, BOOL recordUndo)
{
    // Setting the same value again returns early, so it adds no empty undo step and causes no
    // repaint.
    if (opacity == m_nOpacity)
        return;
    if (recordUndo)
        RecordPropertyUndo(IDS_UNDO_LAYER_OPACITY, UNDO_KIND_LAYER_OPACITY);
    m_nOpacity = opacity;
    RepaintLayer(*this);
}

void CSprite::SetLockTransparency(int lock, BOOL recordUndo)
{
    if (lock == m_bLockTransparency)
        return;
    if (recordUndo)
        RecordPropertyUndo(IDS_UNDO_LAYER_LOCK_TRANSPARENCY, UNDO_KIND_LAYER_LOCK_TRANSPARENCY);
    // Unlike the other three setters, this one does not invalidate the image.
    m_bLockTransparency = lock;
}

void CSprite::SetBlendMode(int mode, BOOL recordUndo)
{
    if (mode == m_nBlendMode)
        return;
    if (recordUndo)
        RecordPropertyUndo(IDS_UNDO_LAYER_BLEND_MODE, UNDO_KIND_LAYER_BLEND_MODE);
    m_nBlendMode = mode;
    RepaintLayer(*this);
}

void CSprite::SetVisible(BOOL visible, BOOL recordUndo)
{
    // Visibility is kept in the image, not in the layer, so a layer without an image has nothing
    // to set and records no step.
    CDibImage* image = GetImage();
    if (!image || visible == image->IsVisible())
        return;
    if (recordUndo)
        RecordPropertyUndo(IDS_UNDO_LAYER_VISIBILITY, UNDO_KIND_LAYER_VISIBILITY);
    image->SetVisible(visible);
    RepaintLayer(*this);
}
