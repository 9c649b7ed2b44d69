// The keys that set the paint colours from any image window: the colour chooser on the
// foreground or background colour, and the swap through the quick paint palette.

#include "app/shell/MainFrame.h"
#include "base/state/frame_globals.h"
#include "dialogs/SelectColorDialog.h"
#include "document/CommandLock.h"
#include "document/DocumentPalettes.h"
#include "res/command_ids.h"

namespace {

void ChooseColor(COLORREF& color, UINT changedMessage)
{
    COLORREF chosen = color;
    if (!SelectColorDialog(&chosen))
        return;
    color = chosen;
    SendMessage(g_hMainFrame, changedMessage, static_cast<WPARAM>(chosen), 0);
}

} // namespace

void CMainFrame::RegisterPaintColorCommands()
{
    OnCommand(ID_COLOR_FOREGROUND, [] { ChooseColor(g_foregroundColor, WM_FOREGROUND_CHANGED); });
    OnCommand(ID_COLOR_BACKGROUND, [] { ChooseColor(g_backgroundColor, WM_BACKGROUND_CHANGED); });
    // The palette owns the swap; without it the key does nothing.
    OnCommand(ID_SWAP_PAINT_COLORS, [] {
        if (HWND palette = FindDocumentPalette(DocumentPalette::QuickPaint, false))
            SendMessage(palette, WM_COMMAND, ID_QUICK_PAINT_SWAP_COLORS, 0);
    });
    OnUpdateCommand(ID_SWAP_PAINT_COLORS, [](CCmdUI* ui) { ui->Enable(!IsCommandLocked()); });
}
