// The commands that sit with the channels in the document's command set: To Channel, the
// palette commands' rules, Desaturate, Add Alpha Channel, and the pixel work of the red-eye
// tool and the transparency-by-colour dialog.

#include <algorithm>
#include <memory>

#include "image/desaturate_lightness.h"
#include "pixel/red_eye_pixels.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "document/OptimizeDlg.h"
#include "document/RedEyeArea.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/pixel_colors.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "res/channel_strings.h"
#include "res/command_ids.h"
#include "res/effect_strings.h"

namespace {
// The return value is fixed at true, so a FALSE from Desaturate, and the failure message it
// brings, can only come from RunSelectionFilter itself.
bool desaturate(CDibImage& image, CProgressCtrl*)
{
    desaturate_lightness(&image);
    return true;
}
} // namespace

// Most commands here pair an action with a rule that enables it. The handlers capture this, so
// they may run only while the document is alive.
void CImageDoc::RegisterChannelCommands()
{
    OnCommand(ID_SELECT_TO_CHANNEL, [this] {
        SaveSelectionAsChannel();
        // The message goes out after the selection has been saved, so a palette that rebuilds its
        // list on it finds the new channel. Without a palette there is nothing to refresh.
        if (HWND palette = FindDocumentPalette(DocumentPalette::Channels, true))
            SendMessage(palette, WM_PALETTE_REBUILD, 0, 0);
    });
    OnUpdateCommand(ID_SELECT_TO_CHANNEL,
                    [this](CCmdUI* ui) { ui->Enable(!IsCommandLocked() && HasSelection()); });

    // The palettes are shown by the frame; the document decides when they may be.
    const auto unlockedLayerMode = [this](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && IsImageMode());
    };
    OnUpdateCommand(ID_VIEW_CHANNELS, unlockedLayerMode);
    OnUpdateCommand(ID_VIEW_LAYERS, unlockedLayerMode);
    // Paths depends on the mode alone and stays available under the lock. History is the reverse:
    // it heeds the lock and ignores the mode.
    OnUpdateCommand(ID_VIEW_PATHS, [this](CCmdUI* ui) { ui->Enable(IsImageMode()); });
    OnUpdateCommand(ID_VIEW_HISTORY, [](CCmdUI* ui) { ui->Enable(!IsCommandLocked()); });

    OnCommand(ID_ADJUST_DESATURATE, [this] {
        if (!Desaturate())
            AfxMessageBox(IDS_DESATURATE_FAILED, MB_OK);
    });
    OnUpdateCommand(ID_ADJUST_DESATURATE, [this](CCmdUI* ui) { UpdateLayerCommand(ui); });

    OnCommand(ID_CHANNEL_ADD_ALPHA, [this] { AddAlphaChannel(); });
    OnUpdateCommand(ID_CHANNEL_ADD_ALPHA, [this](CCmdUI* ui) {
        // A missing layer gives a null image, so the image test below also guards the
        // m_pActiveLayer call that follows it.
        const CDibImage* image = m_pActiveLayer ? m_pActiveLayer->GetImage() : nullptr;
        ui->Enable(!IsCommandLocked() && IsImageMode() && image &&
                   !m_pActiveLayer->GetLockTransparency() && !image->HasAlpha());
    });
}

BOOL CImageDoc::Desaturate()
{
    return RunSelectionFilter(IDS_UNDO_DESATURATE, false, desaturate);
}

// The new alpha is filled with 255, fully opaque, so the layer looks the same until something
// lowers it.
void CImageDoc::AddAlphaChannel()
{
    PrepareActiveLayer();
    CDibImage* image = GetActiveLayerImage();
    // The undo step must be saved before the alpha is created. If that fails, the image is left
    // without one.
    if (!image || !image->SaveUndo(IDS_UNDO_CREATE_TRANSPARENCY_ALPHA, TRUE, RECT{}))
        return;
    CWaitCursor wait;
    image->CreateAlpha(255);
    image->InvalidateRect(0, 0, image->GetWidth(), image->GetHeight());
}

// Changes the target's pixels where the mask marks them, within the mask's bounds. Every early
// return comes before the first pixel is written.
void CImageDoc::ApplyRedEyeMask(CChannel* mask, int mode)
{
    BeginImageCommand(3);
    PrepareActiveLayer();
    CDibImage* target = GetActiveImage();
    if (!target || !mask || !mask->GetImage())
        return;
    RECT area;
    mask->GetBoundsRect(&area);
    if (!target->SaveUndo(IDS_UNDO_RED_EYE, TRUE, RECT{}))
        return;
    int ox = 0;
    int oy = 0;
    target->GetOffset(ox, oy);
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    PixelRegion pixels;
    PixelRegion values;
    // The bounds are used as they are on the mask but shifted by the target's offset on the
    // target. With bounds from 120 to 150 and an offset of 100, mask column 120 meets target
    // column 20, over a width of 30. Only the target is attached for writing.
    pixel_region_attach_image(&pixels, target, area.left - ox, area.top - oy, width, height, true);
    pixel_region_attach_image(&values, mask->GetImage(), area.left, area.top, width, height,
                              false);
    if (mode == RED_EYE_REMOVE_RED) {
        red_eye_remove_region(&pixels, &values);
    } else {
        BYTE colour[4] = {};
        // Any mode other than removing red or filling with the foreground ends up with the
        // background colour.
        if (mode == RED_EYE_FILL_FOREGROUND)
            GetForegroundPixel(target, colour);
        else
            GetBackgroundPixel(target, colour);
        red_eye_fill_region(&pixels, &values, colour);
    }
    target->InvalidateRect(area.left - ox, area.top - oy, width, height);
}

// The two points may be any opposite corners of the area, in the image's own pixels. FALSE means
// no image, an empty area or a failed removal.
BOOL CImageDoc::RemoveRedEye(int tolerance, POINT first, POINT second)
{
    CDibImage* image = GetActiveLayerImage();
    if (!image)
        return FALSE;
    // Sorts the corners, then clips them; right and bottom are exclusive. Points (50, 40) and
    // (-10, 60) on a 200 by 100 image give left 0, top 40, right 50, bottom 60, so 50 by 20
    // pixels. The explicit int is needed because POINT holds LONG values.
    const int left = std::max<int>(std::min(first.x, second.x), 0);
    const int top = std::max<int>(std::min(first.y, second.y), 0);
    const int right = std::min<int>(std::max(first.x, second.x), image->GetWidth());
    const int bottom = std::min<int>(std::max(first.y, second.y), image->GetHeight());
    if (left >= right || top >= bottom)
        return FALSE;
    if (!image->RemoveRedEye(tolerance, left, top, right - left, bottom - top, IDS_UNDO_RED_EYE))
        return FALSE;
    red_eye_note_removal(*this, RECT{left, top, right, bottom});
    return TRUE;
}

// Without a selection the image is changed in place. With one, a copy of the selection's bounds is
// changed and then pasted back through the selection.
void CImageDoc::CreateTransparencyByColor(COLORREF color, BOOL colorToAlpha, int tolerance,
                                          BOOL antialias)
{
    PrepareActiveLayer();
    CDibImage* image = GetActiveLayerImage();
    if (!image)
        return;
    int x1, y1, x2, y2;
    const BOOL selected = image->GetSelectionBounds(this, &x1, &y1, &x2, &y2);
    if (!image->SaveUndo(IDS_UNDO_CREATE_TRANSPARENCY_BY_COLOR, TRUE, RECT{}))
        return;
    std::unique_ptr<CDibImage> copy;
    if (selected) {
        copy = std::make_unique<CDibImage>();
        const RECT area{x1, y1, x2, y2};
        if (!image->CopyRect(copy.get(), &area)) {
            // The undo step is already saved but no pixel has changed, so the step is taken back
            // rather than left as an empty entry.
            image->UndoLastStep();
            AfxMessageBox(IDS_FAILS_TO_GET_SELECTED_IMAGE, MB_OK);
            return;
        }
    }
    CDibImage* work = selected ? copy.get() : image;
    {
        CWaitCursor wait;
        if (colorToAlpha)
            work->ColorToAlpha(color);
        else
            work->MakeColorTransparent(0, color, tolerance, antialias);
    }
    if (selected) {
        // Colour and alpha both go back through the selection: pixels of the bounds that are
        // not selected keep their alpha.
        if (!image->HasAlpha())
            image->CreateAlpha(255);
        // The copy may still lack alpha after the colour work. Both sides get an opaque one, so
        // the replacing paste has alpha to read and to write.
        if (!copy->HasAlpha())
            copy->CreateAlpha(255);
        PasteBackThroughSelectionEx(copy.get(), x1, y1, x2 - x1, y2 - y1, 0, 0,
                                    LAYER_MODE_REPLACE, 0);
    }
    // Only the tolerance variant passes its colour on to the optimize dialog, and only while that
    // dialog exists.
    if (!colorToAlpha && m_pOptimizeDlg) {
        m_pOptimizeDlg->m_crTransparent = color;
        m_pOptimizeDlg->m_bTransparent = TRUE;
    }
    image->InvalidateRect(x1, y1, x2 - x1, y2 - y1);
}

// Reads the pixel at (0, 0) of the active layer's image, not of the composite. Without an image,
// out is left untouched.
BOOL CImageDoc::GetCornerColor(int* out)
{
    PrepareActiveLayer();
    const CDibImage* image = GetActiveLayerImage();
    if (!image)
        return FALSE;
    DWORD value = 0;
    image->GetPixel(0, 0, &value);
    *out = static_cast<int>(value);
    return TRUE;
}
