// The document's commands that show the Darkroom panel: "Darkroom...", "Adjust
// Backlighting..." and "Fill Flash...". The panel belongs to the main frame; without one they
// stay disabled.

#include "adjust/DarkroomDlg.h"
#include "document/ImageDoc.h"
#include "res/command_ids.h"

void CImageDoc::RegisterDarkroomCommands()
{
    OnCommand(ID_ADJUST_DARKROOM, [this] { OnDarkroom(); });
    const auto rule = [this](CCmdUI* ui) { UpdateDarkroomCommand(ui); };
    OnUpdateCommand(ID_ADJUST_DARKROOM, rule);
    for (const UINT id : {ID_ADJUST_BACKLIGHTING, ID_ADJUST_FILL_FLASH}) {
        OnCommand(id, [this] {
            if (PrepareActiveLayer())
                OnDarkroom();
        });
        OnUpdateCommand(id, rule);
    }
}

void CImageDoc::OnDarkroom()
{
    if (CDarkroomDlg* panel = GetDarkroom())
        panel->ShowFor(this);
}

void CImageDoc::UpdateDarkroomCommand(CCmdUI* ui)
{
    UpdateLayerPixelCommand(ui);
    if (!GetDarkroom())
        ui->Enable(FALSE);
}
