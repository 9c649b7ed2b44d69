// Layer > Location: the active layer and the layers linked to it moved to a typed place.

#include "document/DocumentDialogs.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "document/float_target_work.h"
#include "res/command_ids.h"
#include "res/layer_strings.h"

namespace {

// Set while the dialog runs: the command stays off so that it does not open a second one.
bool g_layerLocationOpen = false;

} // namespace

void CImageDoc::RegisterLayerLocationCommand()
{
    OnCommand(ID_LAYER_LOCATION, [this] {
        if (!TheDocumentDialogs().runLayerLocation || g_layerLocationOpen)
            return;
        g_layerLocationOpen = true;
        TheDocumentDialogs().runLayerLocation(*this);
        g_layerLocationOpen = false;
    });
    OnUpdateCommand(ID_LAYER_LOCATION, [this](CCmdUI* ui) {
        UpdateLayerPixelCommand(ui);
        if (g_layerLocationOpen || !TheDocumentDialogs().runLayerLocation)
            ui->Enable(FALSE);
    });
}

unsigned CImageDoc::MoveActiveAndLinkedLayersBy(int dx, int dy)
{
    unsigned locked = 0;
    BeginUndoGroup(IDS_UNDO_MOVE);
    {
        const FloatTargetWork floatWork(*this, TRUE);
        for (int i = 0; i < m_pLayers->GetCount(); ++i) {
            CSprite* layer = m_pLayers->GetAt(i);
            if (layer != m_pActiveLayer && !layer->IsLinked())
                continue;
            if (layer->IsPositionLocked())
                ++locked;
            else
                layer->MoveBy(dx, dy, TRUE, TRUE);
        }
    }
    EndUndoGroup(IDS_UNDO_MOVE);
    return locked;
}
