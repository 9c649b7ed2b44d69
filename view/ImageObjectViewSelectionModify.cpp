// Feather, Shrink, Grow and Border: each asks its value, changes the document's selection
// mask with undo and restarts the marching ants.

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "platform/string_table.h"
#include "res/channel_strings.h"
#include "res/command_ids.h"
#include "view/ImageObjectView.h"
#include "view/SelectionDialogs.h"

namespace {
// The radius of the last feather since the program started; not kept in the settings.
int g_featherRadius = 5;

// The handlers follow one path: fetch the selection, ask for a value through a callback in
// TheSelectionDialogs, change the mask in place, then restart the ants and refresh the views. A
// cancelled dialog changes neither the mask nor the stored value. Shrink, Grow and Border share
// one table-driven handler and keep their values in the profile, while Feather keeps its radius in
// a global until the program ends.
constexpr const char* kUndoSelectFeather = "Select Feather";

// One row for each command that asks for a pixel amount. The section names the profile group, so
// each command remembers its own amount.
struct AmountCommand {
    UINT command;
    const char* section;
    UINT titleId; // 0: the dialog's own title, with the edge option
};

constexpr AmountCommand kAmountCommands[] = {
    {ID_SELECT_SHRINK, "shrink", 0},
    {ID_SELECT_GROW, "grow", IDS_GROW_SELECTION_TITLE},
    {ID_SELECT_BORDER, "border", IDS_BORDER_SELECTION_TITLE},
};
} // namespace

// The single shared set of dialog callbacks. The handlers look them up at each call, so they can
// be set after the commands are registered.
SelectionDialogs& TheSelectionDialogs()
{
    static SelectionDialogs dialogs;
    return dialogs;
}

void CImageObjectView::RegisterSelectionModifyCommands()
{
    for (const AmountCommand& c : kAmountCommands) {
        // The row is captured by copy, so the handler does not depend on the loop variable.
        OnCommand(c.command, [this, c] {
            CChannel* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
            if (!selection || !TheSelectionDialogs().askSelectAmount)
                return;
            // 5 pixels is the start value until the command has been confirmed once.
            int amount = GetProfileInt(c.section, "pixel", 5);
            int edge = GetProfileInt(c.section, "edge", 0);
            const std::string title = c.titleId ? LoadResString(c.titleId) : std::string();
            // The edge option is offered only for a titleId of 0, which in the table is Shrink.
            // The others pass a null pointer, and their edge value is never used.
            if (!TheSelectionDialogs().askSelectAmount(title, amount, c.titleId ? nullptr : &edge))
                return;
            // Stored only after the dialog was accepted, so a cancel keeps the old default.
            WriteProfileInt(c.section, "pixel", amount);
            if (c.command == ID_SELECT_SHRINK) {
                WriteProfileInt(c.section, "edge", edge);
                // The same amount is used in both directions, so the selection shrinks evenly
                // across and down.
                selection->Shrink(amount, amount, edge, TRUE);
            } else if (c.command == ID_SELECT_GROW) {
                selection->Grow(amount, amount, TRUE);
            } else {
                selection->Border(amount, amount);
            }
            ShowSelectionAnts();
            m_pDoc->RefreshViews(FALSE);
        });
        OnUpdateCommand(c.command, [](CCmdUI* ui) {
            // The item is enabled whenever the dialog exists, even without a selection; the
            // handler then returns without asking.
            if (!IsCommandLocked(ui))
                ui->Enable(TheSelectionDialogs().askSelectAmount != nullptr);
        });
    }
    OnCommand(ID_SELECT_FEATHER, [this] {
        CChannel* selection = m_pDoc ? m_pDoc->GetSelection() : nullptr;
        if (!selection || !TheSelectionDialogs().askFeatherRadius)
            return;
        // The dialog edits a local copy, so a cancel cannot alter the remembered radius.
        int radius = g_featherRadius;
        if (!TheSelectionDialogs().askFeatherRadius(radius))
            return;
        g_featherRadius = radius;
        // The selection is both source and target of the feathering, so its old state has to be
        // saved for undo first.
        selection->PushUndo(kUndoSelectFeather);
        selection->FeatherInto(selection, radius, radius, CHANNEL_OP_REPLACE, 0, 0);
        ShowSelectionAnts();
        m_pDoc->RefreshViews(FALSE);
    });
    OnUpdateCommand(ID_SELECT_FEATHER, [](CCmdUI* ui) {
        if (!IsCommandLocked(ui))
            ui->Enable(TheSelectionDialogs().askFeatherRadius != nullptr);
    });
}
