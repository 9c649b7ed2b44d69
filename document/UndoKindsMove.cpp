// The undo step of a layer's move (kind 34): the layer's old place and copies of the paths
// linked to layer moves. Undo and redo are one callback that swaps the layer's place and
// those paths' points with the record's.

#include "document/Channel.h"
#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "document/PathSnapshot.h"
#include "document/Sprite.h"
#include "document/UndoKinds.h"
#include "image/DibImage.h"
#include "res/document_undo_kinds.h"
#include "res/layer_strings.h"

namespace {
void InvalidateWhole(CDibImage* image)
{
    if (image)
        image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
}

int LayerMoveCallback(CImageDoc* doc, int, int, void* data)
{
    auto* record = static_cast<LayerMoveUndo*>(data);
    CSprite* layer = record->layer;
    if (!layer)
        return 0;
    int x, y;
    layer->GetPosition(&x, &y);
    InvalidateWhole(layer->GetImage());
    layer->MoveTo(record->x, record->y);
    InvalidateWhole(layer->GetImage());
    if (CDibImage* mask = layer->GetLayerMask() ? layer->GetLayerMask()->GetImage() : nullptr) {
        mask->SetOffset(record->x, record->y);
        InvalidateWhole(mask);
    }
    layer->OnChanged();
    record->x = x;
    record->y = y;
    if (record->paths && SwapPathSnapshot(doc->GetPathList(), *record->paths))
        if (HWND palette = FindDocumentPalette(DocumentPalette::Paths, false))
            SendMessage(palette, WM_PALETTE_REBUILD, 0, 0);
    return 1;
}

int LayerMoveFree(CImageDoc*, int, int, void* data)
{
    auto* record = static_cast<LayerMoveUndo*>(data);
    FreePathSnapshot(record->paths);
    delete record;
    return 1;
}
} // namespace

CUndoDoc* CImageDoc::RecordLayerMoveUndo(CSprite* layer)
{
    auto* record = new LayerMoveUndo{layer, 0, 0, SnapshotLockedPaths(m_paths)};
    layer->GetPosition(&record->x, &record->y);
    return RecordUndo(IDS_UNDO_MOVE, record, 0, UNDO_KIND_LAYER_MOVE, 0, TRUE, LayerMoveCallback,
                      LayerMoveFree);
}
