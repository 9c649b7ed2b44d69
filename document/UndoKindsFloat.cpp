// Undo steps of a floating layer: the pixels under it stored and restored (kinds 23 and 24),
// anchoring (25) and the image it floats over being replaced (26).

#include <new>

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/UndoKinds.h"
#include "image/DibImage.h"
#include "res/layer_strings.h"

namespace {
struct LayerArea {
    int x, y, width, height;
};

LayerArea AreaOf(const CSprite& layer)
{
    RECT rect;
    layer.GetRect(&rect);
    return {rect.left, rect.top, RectWidth(rect), RectHeight(rect)};
}

void SaveBackground(CSprite& layer)
{
    const LayerArea area = AreaOf(layer);
    layer.SaveBackgroundRect(area.x, area.y, area.width, area.height);
}

void RestoreBackground(CSprite& layer)
{
    const LayerArea area = AreaOf(layer);
    layer.RestoreBackgroundRect(area.x, area.y, area.width, area.height);
}

void FlagImageChanged(const CSprite& layer)
{
    if (CDibImage* image = layer.GetImage())
        image->NotifyChanged();
}

// The step's layer when it is still in the document and still floats.
CSprite* StillFloating(CImageDoc* doc, void* data)
{
    // Only kinds 23 and 24 may use this helper, because it reads the data as a FloatLayerUndo.
    // Anchor and target steps carry a FloatTargetUndo.
    CSprite* layer = static_cast<FloatLayerUndo*>(data)->layer;
    // The stack check has to stand first: the record holds a bare pointer, and IsFloating may be
    // asked only of a layer the document still has.
    return doc->IsLayerInStack(layer) && layer->IsFloating() ? layer : nullptr;
}

// Redo saves the pixels again and undo puts them back, unless the layer's flag says that has
// already been done. When the layer has left the stack or no longer floats, 0 is returned and
// nothing changes.
int StoreBackgroundCallback(CImageDoc* doc, int mode, int, void* data)
{
    CSprite* layer = StillFloating(doc, data);
    if (!layer)
        return 0;
    if (mode == UNDO_MODE_REDO)
        SaveBackground(*layer);
    else if (!layer->IsTargetRestored())
        RestoreBackground(*layer);
    layer->SetTargetRestored(TRUE);
    return 1;
}

// The mirror image of StoreBackgroundCallback: here undo saves and redo puts back. Keep the two in
// step when changing either.
int RestoreBackgroundCallback(CImageDoc* doc, int mode, int, void* data)
{
    CSprite* layer = StillFloating(doc, data);
    if (!layer)
        return 0;
    if (mode == UNDO_MODE_UNDO)
        SaveBackground(*layer);
    else if (!layer->IsTargetRestored())
        RestoreBackground(*layer);
    layer->SetTargetRestored(TRUE);
    return 1;
}

// Undo makes the layer float again over the recorded target, and redo anchors it again. The record
// is not swapped: redo always ends with no target, so the recorded one serves every later undo.
int AnchorCallback(CImageDoc* doc, int mode, int, void* data)
{
    auto* record = static_cast<FloatTargetUndo*>(data);
    CSprite* layer = record->layer;
    FlagImageChanged(*layer);
    if (mode == UNDO_MODE_UNDO) {
        // The target goes back first, so that the layer already has it when the background is
        // saved below.
        layer->SetFloatTarget(record->target);
        doc->SetActiveLayer(layer);
        doc->SetFloatingLayer(layer);
        SaveBackground(*layer);
        layer->SetTargetRestored(TRUE);
        layer->OnChanged();
    } else {
        // The background is restored while the layer still has its float target; clearing the
        // target comes last.
        RestoreBackground(*layer);
        layer->OnChanged();
        layer->SetFloatTarget(nullptr);
        doc->SetFloatingLayer(nullptr);
    }
    // GetImage is asked again after the change, so an image other than the one flagged at the
    // start is flagged as well.
    FlagImageChanged(*layer);
    return 1;
}

// The layer's target and the recorded one trade places, which makes undo and redo the same call.
int FloatTargetCallback(CImageDoc*, int, int, void* data)
{
    auto* record = static_cast<FloatTargetUndo*>(data);
    FlagImageChanged(*record->layer);
    CDibImage* target = record->layer->GetFloatTarget();
    record->layer->SetFloatTarget(record->target);
    record->target = target;
    FlagImageChanged(*record->layer);
    return 1;
}

// Frees the record alone; the layer it points to is left untouched.
int FreeFloatLayerRecord(CImageDoc*, int, int, void* data)
{
    delete static_cast<FloatLayerUndo*>(data);
    return 1;
}

int FreeFloatTargetRecord(CImageDoc*, int, int, void* data)
{
    delete static_cast<FloatTargetUndo*>(data);
    return 1;
}
} // namespace

BOOL CImageDoc::RecordStoreBackgroundUndo(CSprite* layer)
{
    // When memory runs out no step is recorded, and FALSE tells the caller so.
    auto* record = new (std::nothrow) FloatLayerUndo{layer};
    if (!record)
        return FALSE;
    RecordUndo(IDS_UNDO_STORE_FLOAT_BACKGROUND, record, 0, UNDO_KIND_FLOAT_STORE_BACKGROUND, 0,
               TRUE, StoreBackgroundCallback, FreeFloatLayerRecord);
    return TRUE;
}

BOOL CImageDoc::RecordRestoreBackgroundUndo(CSprite* layer)
{
    auto* record = new (std::nothrow) FloatLayerUndo{layer};
    if (!record)
        return FALSE;
    RecordUndo(IDS_UNDO_RESTORE_FLOAT_BACKGROUND, record, 0, UNDO_KIND_FLOAT_RESTORE_BACKGROUND, 0,
               TRUE, RestoreBackgroundCallback, FreeFloatLayerRecord);
    return TRUE;
}

BOOL CImageDoc::RecordAnchorUndo(CSprite* layer)
{
    // The target is read here, so this must run before anchoring clears it.
    auto* record = new (std::nothrow) FloatTargetUndo{layer, layer->GetFloatTarget()};
    if (!record)
        return FALSE;
    RecordUndo(IDS_UNDO_ANCHOR, record, 0, UNDO_KIND_ANCHOR, 0, TRUE, AnchorCallback,
               FreeFloatTargetRecord);
    return TRUE;
}

// Call this before the target is replaced, since the record takes the target the layer has now.
BOOL CImageDoc::RecordFloatTargetUndo(CSprite* layer, UINT nameId)
{
    auto* record = new (std::nothrow) FloatTargetUndo{layer, layer->GetFloatTarget()};
    if (!record)
        return FALSE;
    RecordUndo(nameId, record, 0, UNDO_KIND_FLOAT_TARGET, 0, TRUE, FloatTargetCallback,
               FreeFloatTargetRecord);
    return TRUE;
}
