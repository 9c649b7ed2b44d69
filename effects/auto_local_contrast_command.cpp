// "Auto Local Contrast": the smart contrast's automatic run on the active layer, stored as
// the last filter.

#include "document/ImageDoc.h"
#include "document/last_filter.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "res/command_ids.h"

void CImageDoc::RegisterAutoLocalContrastCommand()
{
    OnCommand(ID_ADJUST_AUTO_LOCAL_CONTRAST, [this] { OnAutoLocalContrast(); });
    OnUpdateCommand(ID_ADJUST_AUTO_LOCAL_CONTRAST,
                    [this](CCmdUI* ui) { UpdateLayerPixelCommand(ui); });
}

void CImageDoc::OnAutoLocalContrast()
{
    if (!GetActiveLayerImage()) {
        AfxMessageBox("No active layer!", MB_OK);
        return;
    }
    if (!PrepareActiveLayer(1))
        return;
    g_nLastFilterCommand = ID_ADJUST_AUTO_LOCAL_CONTRAST;
    CWaitCursor wait;
    ApplySmartContrast(nullptr, nullptr, 1);
}
