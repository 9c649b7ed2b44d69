// Moving a layer to another place in the stack with undo, and the four order commands'
// workers.

#include <algorithm>

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/document_undo_kinds.h"
#include "res/layer_strings.h"

namespace {
// Kind 1 "Layer Reposition": the index the layer is not at at the moment.
struct LayerOrderUndo {
    // Not owned by the record: freeing the record leaves the layer alone.
    CSprite* layer;
    int index;
};

// Undo and redo alike: the layer goes to the stored index, which then holds the one it left.
int SwapLayerOrder(CImageDoc* doc, int, int, void* data)
{
    // For a layer moved from 3 to 1 the record holds 3. Undo reads the current 1, moves the layer
    // to 3 and stores 1, which redo then uses. The index must be read before the move, and FALSE
    // keeps the move from recording another undo.
    auto* record = static_cast<LayerOrderUndo*>(data);
    const int current = doc->GetLayerList().IndexOf(record->layer);
    doc->MoveLayerTo(record->layer, record->index, FALSE);
    record->index = current;
    return 1;
}

int FreeLayerOrderUndo(CImageDoc*, int, int, void* data)
{
    delete static_cast<LayerOrderUndo*>(data);
    return 1;
}

// A layer without an image counts as having no alpha plane.
BOOL HasAlphaPlane(const CSprite* layer)
{
    const CDibImage* image = layer->GetImage();
    return image && image->HasAlpha();
}
} // namespace

// Must run before the layer is moved, as it stores the index found at the time of the call.
CUndoDoc* CImageDoc::RecordLayerOrderUndo(CSprite* layer)
{
    return RecordUndo(IDS_UNDO_LAYER_REPOSITION,
                      new LayerOrderUndo{layer, m_pLayers->IndexOf(layer)}, 0, UNDO_KIND_REGION, 0,
                      TRUE, SwapLayerOrder, FreeLayerOrderUndo);
}

// Returns nullptr when nothing moved: the layer is not in the stack or already stands there. Other
// indexes are clamped, so with three layers -1 becomes 0 and 9 becomes 2.
CSprite* CImageDoc::MoveLayerTo(CSprite* layer, int index, BOOL recordUndo)
{
    const int current = m_pLayers->IndexOf(layer);
    if (current < 0)
        return nullptr;
    index = std::clamp(index, 0, m_pLayers->GetCount() - 1);
    if (index == current)
        return nullptr;
    if (recordUndo)
        RecordLayerOrderUndo(layer);
    m_pLayers->Remove(layer);
    // The index counts the stack without the layer, so it is the final place: A, B, C with A going
    // to 2 becomes B, C after the removal and then B, C, A.
    m_pLayers->InsertAtIndex(layer, index);
    RECT area;
    layer->GetRect(&area);
    InvalidateImageAreas(area);
    InvalidateChannelThumbnails();
    return layer;
}

CSprite* CImageDoc::BringLayerToTop(CSprite* layer)
{
    // MoveLayerTo would refuse this silently; the test is here so that the user gets a message.
    if (m_pLayers->IndexOf(layer) == 0) {
        AfxMessageBox(kLayerAlreadyOnTop);
        return nullptr;
    }
    if (!HasAlphaPlane(layer)) {
        AfxMessageBox(kLayerUpWithoutAlpha);
        return nullptr;
    }
    return MoveLayerTo(layer, 0, TRUE);
}

CSprite* CImageDoc::MoveLayerUp(CSprite* layer)
{
    const int index = m_pLayers->IndexOf(layer);
    if (index == 0) {
        AfxMessageBox(kLayerAlreadyOnTop);
        return nullptr;
    }
    return MoveLayerTo(layer, index - 1, TRUE);
}

CSprite* CImageDoc::MoveLayerDown(CSprite* layer)
{
    const int index = m_pLayers->IndexOf(layer);
    if (index == m_pLayers->GetCount() - 1) {
        AfxMessageBox(kLayerAlreadyOnBottom);
        return nullptr;
    }
    // Down means a higher index, since the top of the stack is 0.
    return MoveLayerTo(layer, index + 1, TRUE);
}

CSprite* CImageDoc::SendLayerToBottom(CSprite* layer)
{
    if (m_pLayers->IndexOf(layer) == m_pLayers->GetCount() - 1) {
        AfxMessageBox(kLayerAlreadyOnBottom);
        return nullptr;
    }
    return MoveLayerTo(layer, m_pLayers->GetCount() - 1, TRUE);
}
