// The document's commands that open the filters and styles browser and the batch dialog over
// the document. The windows are the application's: a command whose window is not installed
// stays disabled.

#include "document/CommandLock.h"
#include "document/DocumentDialogs.h"
#include "document/ImageDoc.h"
#include "effects/filter_command_table.h"
#include "image/DibImage.h"
#include "platform/command_router.h"
#include "platform/message_box.h"
#include "res/command_ids.h"
#include "res/effect_strings.h"

// Pairs each of three commands with a run handler and an update handler that sets its enabled
// state. Both look up the window's opener when called, not at registration, so a window installed
// later still works. The lambdas capture this document's pointer and must not outlive it.
void CImageDoc::RegisterBrowserAndBatchCommands()
{
    OnCommand(ID_FILTERS_BROWSER, [this] {
        if (GetActiveLayerImage() && TheDocumentDialogs().openFilterBrowser)
            TheDocumentDialogs().openFilterBrowser(this, FALSE);
    });
    OnUpdateCommand(ID_FILTERS_BROWSER, [this](CCmdUI* ui) {
        // Returns before the filter rule, which could otherwise set the state again.
        if (!TheDocumentDialogs().openFilterBrowser) {
            ui->Enable(FALSE);
            return;
        }
        UpdateByRule(*this, FilterRule::L, ui);
    });
    OnCommand(ID_STYLES_BROWSER, [this] {
        const CDibImage* image = GetActiveImage();
        if (!image || !TheDocumentDialogs().openFilterBrowser)
            return;
        // An image without an alpha plane gets a message, and the browser stays closed.
        if (!image->HasAlpha()) {
            AfxMessageBox(IDS_STYLE_NEEDS_ALPHA);
            return;
        }
        TheDocumentDialogs().openFilterBrowser(this, TRUE);
    });
    OnUpdateCommand(ID_STYLES_BROWSER, [this](CCmdUI* ui) {
        if (!TheDocumentDialogs().openFilterBrowser) {
            ui->Enable(FALSE);
            return;
        }
        OnUpdateLayerStyle(ui);
    });
    // Checks only the opener; the edit mode and active layer conditions are applied just in the
    // update handler.
    OnCommand(ID_FILE_BATCH_ACTIVE_IMAGE, [this] {
        if (TheDocumentDialogs().openBatch)
            TheDocumentDialogs().openBatch({this});
    });
    OnUpdateCommand(ID_FILE_BATCH_ACTIVE_IMAGE, [this](CCmdUI* ui) {
        // For a locked command the Enable below is not reached.
        if (IsCommandLocked(ui))
            return;
        ui->Enable(TheDocumentDialogs().openBatch && GetEditMode() == EDIT_MODE_IMAGE &&
                   GetActiveLayer());
    });
}
