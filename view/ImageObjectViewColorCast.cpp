// "Remove Color Cast": the command arms a one-shot pick; the next left click
// (ImageObjectViewInput.cpp) picks the colour shown there, which automatic levels then make
// neutral as one undo group "Color Cast".

#include "adjust/old_photo.h"
#include "document/ImageDoc.h"
#include "res/command_ids.h"
#include "res/cursor_ids.h"
#include "view/ImageObjectView.h"
#include "view/ImageViewToolSite.h"
#include "view/ViewCursors.h"

void CImageObjectView::RegisterColorCastCommand()
{
    OnCommand(ID_ADJUST_REMOVE_COLOR_CAST, [this] {
        RequestColorCastPick();
        m_canvas->setCursor(LoadViewCursor(IDC_COLOR_PICKER));
        m_toolSite->CaptureMouse();
    });
    OnUpdateCommand(ID_ADJUST_REMOVE_COLOR_CAST, [this](CCmdUI* ui) {
        if (m_pDoc)
            m_pDoc->UpdateLayerPixelCommand(ui);
        else
            ui->Enable(FALSE);
    });
}

void CImageObjectView::RemoveColorCast(COLORREF colour)
{
    ApplyColorCast(GetToolView(), m_pDoc, colour);
}
