// Layers in and out of the stack with undo, and which layer is active. The activation list
// remembers the order in which layers were made active, so that removing the active layer
// falls back to the most recently active one.

#include <algorithm>

#include "document/Channel.h"
#include "document/DocumentPalettes.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/UndoKinds.h"
#include "image/DibImage.h"
#include "platform/string_table.h"
#include "res/layer_strings.h"

namespace {
void EraseFirst(std::vector<CSprite*>& list, const CSprite* layer)
{
    auto it = std::find(list.begin(), list.end(), layer);
    if (it != list.end())
        list.erase(it);
}
} // namespace

CSprite* CImageDoc::AddLayer(CSprite* layer, int index, BOOL recordUndo, BOOL invalidate)
{
    // Layers are composited in colour: a grey picture takes colour as it enters the stack,
    // whichever command made the layer. A floating layer keeps the depth of the
    // image it floats over, which may be a grey mask or channel.
    if (!layer->IsFloating() && !layer->WidenToColour(FALSE, 0))
        return nullptr;
    if (recordUndo)
        RecordLayerAddUndo(layer, m_pActiveLayer);
    if (layer->IsFloating())
        m_pFloatingLayer = layer;
    layer->SetDocument(this);

    if (index == -1)
        index = m_pLayers->IndexOf(m_pActiveLayer);
    if (index == -1) {
        m_pLayers->AddTop(layer);
    } else {
        // Nothing goes above a floating layer but the floating layer itself.
        if (m_pFloatingLayer && m_pFloatingLayer != layer && index == 0)
            index = 1;
        m_pLayers->InsertAtIndex(layer, index);
    }

    // A layer taken out earlier may come back; it must not be deleted twice.
    UnretireLayer(layer);
    m_activationList.insert(m_activationList.begin(), layer);
    SetActiveLayer(layer);
    if (invalidate)
        if (CDibImage* image = layer->GetImage())
            image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
    InvalidateChannelThumbnails();
    return layer;
}

CSprite* CImageDoc::InsertLayerAbove(CSprite* layer, CSprite* reference, BOOL recordUndo)
{
    return AddLayer(layer, m_pLayers->IndexOf(reference), recordUndo, TRUE);
}

CSprite* CImageDoc::AddLayerAbove(CSprite* layer, CSprite* reference, BOOL recordUndo,
                                  BOOL invalidate)
{
    CSprite* placed = AddLayer(layer, m_pLayers->IndexOf(reference), recordUndo, invalidate);
    // Undo takes the layer out from where it stands and puts it back there.
    if (placed && m_pLayers->Contains(reference) &&
        m_pLayers->IndexOf(placed) > m_pLayers->IndexOf(reference)) {
        m_pLayers->Remove(placed);
        m_pLayers->InsertAboveIfAbsent(placed, reference);
        SetActiveLayer(placed);
    }
    return placed;
}

CSprite* CImageDoc::InsertLayerBelow(CSprite* layer, CSprite* reference, BOOL recordUndo)
{
    return AddLayer(layer, m_pLayers->IndexOf(reference) + 1, recordUndo, TRUE);
}

void CImageDoc::RecordLayerAddUndo(CSprite* layer, CSprite* previousActive)
{
    RecordLayerUndo(UNDO_KIND_LAYER_ADD, new LayerPlacementUndo{layer, nullptr, previousActive},
                    IDS_UNDO_ADD_LAYER);
}

CSprite* CImageDoc::SetActiveLayer(CSprite* layer)
{
    // A layer out of the stack would take pixel commands nobody sees, and a removal would
    // fall back to it.
    if (layer && !m_pLayers->Contains(layer))
        layer = MostRecentStackLayer();
    if (layer) {
        EraseFirst(m_activationList, layer);
        m_activationList.insert(m_activationList.begin(), layer);
        layer->OnChanged();
    }
    m_pActiveLayer = layer;
    m_pEditedChannel = nullptr;
    if (HWND palette = FindDocumentPalette(DocumentPalette::Layers, true))
        SendMessage(palette, WM_DOC_CHANGED, 0, 0);
    RefreshHistogramTool();
    return layer;
}

CSprite* CImageDoc::MostRecentStackLayer() const
{
    for (CSprite* layer : m_activationList)
        if (m_pLayers->Contains(layer))
            return layer;
    return nullptr;
}

int CImageDoc::RemoveLayer(CSprite* layer, BOOL recordUndo)
{
    if (!layer)
        return 0;
    RECT area;
    layer->GetRect(&area);
    LayerPlacementUndo* record =
        recordUndo ? new LayerPlacementUndo{layer, m_pLayers->GetBelow(layer), layer} : nullptr;

    m_pLayers->Remove(layer);
    EraseFirst(m_activationList, layer);
    if (layer == m_pFloatingLayer) {
        m_pFloatingLayer = nullptr;
        ReturnToFloatTarget(layer);
    }
    if (layer == m_pActiveLayer) {
        if (m_pLayers->IsEmpty())
            m_pActiveLayer = nullptr;
        else
            SetActiveLayer(MostRecentStackLayer());
    }
    if (!recordUndo)
        layer->FreeData();
    RetireLayer(layer);
    if (record)
        RecordLayerUndo(UNDO_KIND_LAYER_DELETE, record, IDS_UNDO_DELETE_LAYER);
    InvalidateChannelThumbnails();
    InvalidateImageAreas(area);
    return 0;
}

void CImageDoc::RemoveLayerWithPiece(CSprite* layer, BOOL recordUndo)
{
    if (!m_pFloatingLayer || m_pFloatingLayer == layer ||
        m_pFloatingLayer->GetFloatTargetLayer() != layer) {
        RemoveLayer(layer, recordUndo);
        return;
    }
    if (recordUndo) {
        BeginUndoGroup(IDS_UNDO_DELETE_LAYER);
        // Undone, the group ends with the layer active before, whichever layers come back.
        SetActiveLayerWithUndo(m_pActiveLayer, LoadResString(IDS_UNDO_DELETE_LAYER));
    }
    RemoveFloatingLayer(m_pFloatingLayer, recordUndo);
    RemoveLayer(layer, recordUndo);
    if (recordUndo)
        EndUndoGroup(IDS_UNDO_DELETE_LAYER);
}

void CImageDoc::ReturnToFloatTarget(CSprite* layer)
{
    CDibImage* target = layer->GetFloatTarget();
    if (!target)
        return;
    if (CSprite* owner = target->GetOwnerLayer(); owner && m_pLayers->Contains(owner)) {
        SetActiveLayer(owner);
    } else if (CChannel* channel = target->GetOwnerChannel(); channel && target->IsAlphaChannel()) {
        // Painting goes on in the channel: the fallback from a piece that was active must come
        // first, as making a layer active ends channel editing.
        if (m_pActiveLayer && !m_pLayers->Contains(m_pActiveLayer))
            SetActiveLayer(MostRecentStackLayer());
        m_pEditedChannel = channel;
    }
}

void CImageDoc::RetireLayer(CSprite* layer)
{
    if (!m_pLayers->Contains(layer) &&
        std::find(m_retiredLayers.begin(), m_retiredLayers.end(), layer) == m_retiredLayers.end())
        m_retiredLayers.push_back(layer);
}

void CImageDoc::UnretireLayer(CSprite* layer)
{
    m_retiredLayers.erase(std::remove(m_retiredLayers.begin(), m_retiredLayers.end(), layer),
                          m_retiredLayers.end());
}

BOOL CImageDoc::IsSelectionEmpty() const
{
    if (m_bSelectionSuppressed)
        return TRUE;
    return m_pSelection && m_pSelection->IsEmpty();
}
