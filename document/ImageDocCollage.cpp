// "Make a Collage from Layers": opens the Collage dialog, which makes its own new image and
// never changes this document.

#include "document/DocumentDialogs.h"
#include "document/ImageDoc.h"
#include "document/SpriteList.h"
#include "platform/command_router.h"
#include "res/command_ids.h"

void CImageDoc::RegisterCollageCommand()
{
    OnCommand(ID_LAYER_MAKE_COLLAGE, [this] {
        if (TheDocumentDialogs().openCollage)
            TheDocumentDialogs().openCollage(this);
    });
    OnUpdateCommand(ID_LAYER_MAKE_COLLAGE, [this](CCmdUI* ui) {
        UpdateActiveLayerCommand(ui);
        if (m_pLayers->GetCount() < 2 || !TheDocumentDialogs().openCollage)
            ui->Enable(FALSE);
    });
}
