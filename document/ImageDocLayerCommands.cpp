// Image and layer commands of the document that live beside the layer preparation: removing
// the active image's alpha channel and the switch between transforming the selection or the
// layer.

#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/TransformSelectionMode.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "res/layer_strings.h"

int g_transformSelectionMode = 0;

void CImageDoc::RegisterLayerCommands()
{
    OnCommand(ID_CHANNEL_REMOVE_ALPHA, [this] { OnRemoveAlphaChannel(); });
    OnUpdateCommand(ID_CHANNEL_REMOVE_ALPHA,
                    [this](CCmdUI* ui) { OnUpdateSelectTransparency(ui); });
    OnCommand(ID_TRANSFORM_SELECTION, [] { g_transformSelectionMode = 1; });
    OnUpdateCommand(ID_TRANSFORM_SELECTION,
                    [](CCmdUI* ui) { ui->SetCheck(g_transformSelectionMode == 1); });
    OnCommand(ID_TRANSFORM_OBJECT, [] { g_transformSelectionMode = 0; });
    OnUpdateCommand(ID_TRANSFORM_OBJECT,
                    [](CCmdUI* ui) { ui->SetCheck(g_transformSelectionMode == 0); });
}

void CImageDoc::OnRemoveAlphaChannel()
{
    // The layer's transparency, also while its mask is edited.
    CDibImage* image = GetActiveLayerImage();
    if (!image)
        return;
    // Without its snapshot the change could not be taken back: it does not start.
    if (!image->SaveUndo(IDS_UNDO_DELETE_TRANSPARENCY, TRUE, RECT{}))
        return;
    if (CDibImage* flat = image->CreateFlattenedCopy()) {
        image->FreeAlpha();
        image->Attach(flat->Detach());
        delete flat;
    }
    image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
}
