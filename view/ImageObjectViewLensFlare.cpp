// "Lens Flare": the command arms a one-shot pick; the next left click (ImageObjectViewInput.cpp)
// supplies the centre, and the flare is painted there as one undo step "Flare".

#include "document/ImageDoc.h"
#include "effects/flare_engine.h"
#include "document/last_filter.h"
#include "image/DibImage.h"
#include "res/command_ids.h"
#include "res/cursor_ids.h"
#include "res/effect_strings.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewToolSite.h"
#include "view/ViewCursors.h"

void CImageObjectView::RegisterLensFlareCommand()
{
    OnCommand(ID_FILTER_LENS_FLARE, [this] {
        RequestLensFlareSpot();
        m_canvas->setCursor(LoadViewCursor(IDC_SYSTEM_CROSS));
        g_nLastFilterCommand = ID_FILTER_LENS_FLARE;
        m_toolSite->CaptureMouse();
    });
    OnUpdateCommand(ID_FILTER_LENS_FLARE, [this](CCmdUI* ui) {
        if (!m_pDoc) {
            ui->Enable(FALSE);
            return;
        }
        m_pDoc->UpdateActiveLayerCommand(ui);
        // The flare lightens colour pixels: not offered while a mask or a channel is edited.
        if (ui->enabled) {
            const CDibImage* image = m_pDoc->GetActiveImage();
            ui->Enable(image && image->GetBytesPerPixel() == 3);
        }
    });
}

void CImageObjectView::RenderLensFlareAt(POINT layerPoint)
{
    // The flare lightens colour pixels: an edited mask or channel gets none, and no step.
    CDibImage* image = m_pDoc ? m_pDoc->GetActiveImage() : nullptr;
    if (!image || image->GetBytesPerPixel() != 3 || !image->SaveUndo(IDS_FLARE, TRUE, RECT{}))
        return;
    flare_render(image, m_pDoc, layerPoint.x, layerPoint.y);
}
