// "Apply Last Filter/Effect" runs the stored command again without its dialog, with the
// settings it last wrote; "Last Filter/Effect..." sends it to the document's image view as a
// menu command, so its dialog opens again.

#include "effects/last_filter_command.h"

#include <string>

#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "effects/command_executor.h"
#include "document/last_filter.h"
#include "platform/command_router.h"
#include "platform/string_table.h"
#include "platform/window_messages.h"
#include "res/command_ids.h"

namespace {
// The tooltip part of a command's prompt (after its line feed); the whole prompt without one.
std::string tooltip_of(UINT id)
{
    const std::string prompt = LoadResString(id);
    const std::size_t feed = prompt.find('\n');
    return feed == std::string::npos ? prompt : prompt.substr(feed + 1);
}

// Whether the stored command may run on what is edited: while a layer mask or an alpha
// channel is, only where its own menu entry is offered, as a filter that cannot work there
// would change the layer instead or nothing at all.
bool StoredCommandOffered(CImageDoc& doc)
{
    if (!doc.EditsMaskOrChannel())
        return true;
    CCmdUI own(g_nLastFilterCommand);
    if (doc.UpdateCommand(&own))
        return own.enabled;
    return TheCommandRouter().Update(g_nLastFilterCommand).enabled;
}

void UpdateApplyLastFilter(CImageDoc& doc, CCmdUI* ui)
{
    const bool named =
        g_nLastFilterCommand && LoadResString(g_nLastFilterCommand).find('\n') != std::string::npos;
    if (!named || IsCommandLocked()) {
        ui->SetText("Apply Last Filter\tCtrl+U");
        ui->Enable(FALSE);
        return;
    }
    ui->SetText("Apply " + tooltip_of(g_nLastFilterCommand));
    ui->Enable(StoredCommandOffered(doc));
}
} // namespace

void RegisterApplyLastFilterCommand(CImageDoc& doc)
{
    doc.OnCommand(ID_FILTER_APPLY_LAST, [&doc] {
        if (g_nLastFilterCommand && StoredCommandOffered(doc))
            RunCommandOnDocument(doc, g_nLastFilterCommand, nullptr, nullptr);
    });
    doc.OnUpdateCommand(ID_FILTER_APPLY_LAST,
                        [&doc](CCmdUI* ui) { UpdateApplyLastFilter(doc, ui); });
}

void RegisterLastFilterDialogCommand(CImageDoc& doc)
{
    doc.OnCommand(ID_FILTER_LAST, [&doc] {
        if (g_nLastFilterCommand && StoredCommandOffered(doc))
            PostMessage(doc.GetImageView(), WM_COMMAND, g_nLastFilterCommand);
    });
    doc.OnUpdateCommand(ID_FILTER_LAST, [&doc](CCmdUI* ui) {
        // Warp has no dialog to go back to.
        if (!g_nLastFilterCommand || g_nLastFilterCommand == ID_FILTER_WARP) {
            ui->SetText("Last Filter\tCtrl+U");
            ui->Enable(FALSE);
            return;
        }
        std::string name = tooltip_of(g_nLastFilterCommand);
        if (name.empty())
            name = "Last Filter";
        ui->SetText(name + "...");
        ui->Enable(StoredCommandOffered(doc));
    });
}
