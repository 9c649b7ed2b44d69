// Colours taken from what the view shows, the colour keys, and the one-pixel nudges of the
// move tool.

#include <QCursor>

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "platform/window_messages.h"
#include "res/command_ids.h"
#include "view/ImageObjectView.h"
#include "view/ViewRender.h"
#include "view/ViewToolId.h"

// Reads colours off the picture as displayed and stores them as the program's foreground or
// background colour. Both picks go through PickColor, which ends a pending pick request and has
// SampleShownColor do the reading. A result of -1 means nothing could be sampled, and the stored
// colour then stays as it was. The command handlers arm the one-shot pick, zero the transparency
// tolerance and nudge by one pixel while the move tool is current.
LONG CImageObjectView::SampleShownColor(POINT client) const
{
    const CDibImage* image = m_canvas->Composite();
    if (!image)
        return -1;
    const POINT at = m_mapping.ClientToImage(client, true);
    const int n = GetProfileInt("pick", "sample", 1);
    const ViewRenderStyle& style = m_canvas->RenderStyle();
    const auto inside = [image](int px, int py) {
        return px >= 0 && py >= 0 && px < image->GetWidth() && py < image->GetHeight();
    };
    // What the screen shows: transparency is the checkerboard there.
    if (n <= 1)
        return inside(at.x, at.y) ? static_cast<LONG>(ShownColour(*image, m_mapping, client, style))
                                  : -1;
    // The window reaches n pixels up and left and 2n - 1 down and right.
    long red = 0, green = 0, blue = 0, count = 0;
    // With n = 2 the offsets run from -2 to 3 on both axes, so at most 36 pixels are averaged.
    // Pixels outside the image or fully transparent are left out of the sums and of the count, so
    // they do not darken the mean.
    for (int i = -n; i < 2 * n; ++i) {
        for (int j = -n; j < 2 * n; ++j) {
            const int px = at.x + i, py = at.y + j;
            if (!inside(px, py) || (image->HasAlpha() && image->GetAlpha(px, py) == 0))
                continue;
            int cx = 0, cy = 0;
            m_mapping.ImageToClient(px, py, &cx, &cy);
            const COLORREF value =
                ShownPixelColour(*image, m_mapping, POINT{px, py}, POINT{cx, cy}, style);
            red += GetRValue(value);
            green += GetGValue(value);
            blue += GetBValue(value);
            ++count;
        }
    }
    // Every pixel of the window was skipped; returning here also keeps the division below from
    // dividing by zero.
    if (count == 0)
        return -1;
    return static_cast<LONG>(RGB(red / count, green / count, blue / count));
}

LONG CImageObjectView::PickColor(const POINT* client)
{
    // Cleared before sampling, so a click that hits no colour uses up the request as well.
    m_bColorPickRequest = FALSE;
    if (client)
        return SampleShownColor(*client);
    // Without a point the mouse position stands in, converted from screen to canvas coordinates.
    const QPoint cursor = m_canvas->mapFromGlobal(QCursor::pos());
    return SampleShownColor(POINT{cursor.x(), cursor.y()});
}

LONG CImageObjectView::PickForegroundColor(const POINT* client)
{
    const LONG colour = PickColor(client);
    // An RGB value fills only the low 24 bits, so no real colour can equal -1.
    if (colour != -1) {
        g_foregroundColor = static_cast<COLORREF>(colour);
        if (g_hMainFrame)
            SendMessage(g_hMainFrame, WM_FOREGROUND_CHANGED, static_cast<WPARAM>(colour), 0);
    }
    return colour;
}

LONG CImageObjectView::PickBackgroundColor(const POINT* client)
{
    const LONG colour = PickColor(client);
    if (colour != -1) {
        g_backgroundColor = static_cast<COLORREF>(colour);
        if (g_hMainFrame)
            SendMessage(g_hMainFrame, WM_BACKGROUND_CHANGED, static_cast<WPARAM>(colour), 0);
    }
    return colour;
}

void CImageObjectView::RegisterColorCommands()
{
    struct Nudge {
        UINT id;
        int dx, dy;
    };
    // Static because the handlers keep references to these entries and run long after this
    // function has returned.
    static constexpr Nudge kNudges[] = {{ID_NUDGE_LEFT, -1, 0},
                                        {ID_NUDGE_RIGHT, 1, 0},
                                        {ID_NUDGE_UP, 0, -1},
                                        {ID_NUDGE_DOWN, 0, 1}};
    for (const Nudge& nudge : kNudges) {
        OnCommand(nudge.id, [this, &nudge] {
            if (GetViewToolId() == VIEW_TOOL_MOVE)
                MoveSelectionBy(nudge.dx, nudge.dy);
        });
        OnUpdateCommand(nudge.id, [this](CCmdUI* ui) {
            ui->Enable(!IsCommandLocked() && GetViewToolId() == VIEW_TOOL_MOVE && m_pDoc &&
                       !m_pDoc->GetLayerList().IsEmpty());
        });
    }
    OnCommand(ID_PICK_COLOR_REQUEST, [this] {
        // With the picker current a click picks anyway, so no request is armed.
        if (GetViewToolId() != VIEW_TOOL_PICKER)
            m_bColorPickRequest = TRUE;
    });
    OnUpdateCommand(ID_PICK_COLOR_REQUEST, [](CCmdUI* ui) { ui->Enable(!IsCommandLocked()); });
    OnCommand(ID_SET_TOLERANCE_0, [] { g_appSettings.transparencyTolerance = 0; });
    OnUpdateCommand(ID_SET_TOLERANCE_0, [](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && g_appSettings.transparencyTolerance != 0);
    });
}
