// The document's commands that show the Darkroom panel: "Darkroom..." and "Adjust
// Backlighting...". The panel belongs to the main frame; without one they stay disabled.

#include "adjust/DarkroomDlg.h"
#include "document/ImageDoc.h"
#include "res/command_ids.h"

void CImageDoc::RegisterDarkroomCommands()
{
    OnCommand(ID_ADJUST_DARKROOM, [this] { OnDarkroom(); });
    OnCommand(ID_ADJUST_BACKLIGHTING, [this] {
        if (PrepareActiveLayer())
            OnDarkroom();
    });
    const auto rule = [this](CCmdUI* ui) { UpdateDarkroomCommand(ui); };
    OnUpdateCommand(ID_ADJUST_DARKROOM, rule);
    OnUpdateCommand(ID_ADJUST_BACKLIGHTING, rule);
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
