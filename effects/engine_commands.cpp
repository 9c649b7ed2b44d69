// The document's side of the make-tile and rainbow engines: the "Tile" command and the
// rainbow mapping routine its dialog runs.

#include <algorithm>

#include "base/settings/profile.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/effect_status.h"
#include "document/last_filter.h"
#include "effects/rainbow_engine.h"
#include "effects/tile_engine.h"
#include "image/DibImage.h"
#include "platform/command_router.h"
#include "platform/status.h"
#include "res/command_ids.h"
#include "res/effect_strings.h"

BOOL CImageDoc::OnMakeTile()
{
    BeginImageCommand(3);
    g_nLastFilterCommand = ID_EFFECT_TILE;
    return tile_make_seamless(GetActiveImage(), this);
}

void CImageDoc::OnUpdateMakeTile(CCmdUI* ui)
{
    if (IsCommandLocked()) {
        ui->Enable(FALSE);
        return;
    }
    if (GetEditMode() == EDIT_MODE_NEW_LAYER_BLOCKED) {
        ui->Enable(FALSE);
        return;
    }
    if (IsImageMode()) {
        ui->Enable(!GetEditedChannel() && !GetFloatingLayer() && GetActiveLayer());
        return;
    }
    ui->Enable(TRUE);
}

int CImageDoc::ApplyRainbowMapping(HWND status, CProgressCtrl* progress)
{
    CDibImage* target = GetActiveLayerImage();
    if (!target)
        return 0;
    CWaitCursor wait;
    if (!target->SaveUndo(IDS_RAINBOW_MAPPING, TRUE, RECT{}))
        return 0;
    effect_send_status(status, "Start Rainbow Mapping");
    const COLORREF from = COLORREF(GetProfileInt("rainbow", "from color", 0));
    const COLORREF to = COLORREF(GetProfileInt("rainbow", "to color", 0xFFFFFF));
    // A band count edited by hand outside 1..255 would divide by zero or leave no band.
    const int band = std::clamp(GetProfileInt("rainbow", "band", 3), 1, 255);
    rainbow_map_image(target, this, from, to, 255 / band, progress);
    if (!IsPreviewCopy()) {
        InvalidateChannelThumbnails();
        UpdateAll();
    }
    return 1;
}
