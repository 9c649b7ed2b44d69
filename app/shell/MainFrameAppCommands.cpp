// The frame's commands for the program as a whole: help and the product's pages, the
// preferences, saving every document, the batch over every document, full screen, the file associations, the image information and the colour
// tolerance.

#include "app/commands/batch_commands.h"
#include "app/commands/help_file.h"
#include "app/commands/web_pages.h"
#include "app/files/AssocDlgView.h"
#include "app/scan/scan_commands.h"
#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "base/settings/app_settings.h"
#include "dialogs/CommentDlg.h"
#include "dialogs/PreferencesSheet.h"
#include "dialogs/ToleranceDlg.h"
#include "dialogs/print/PrintImageDlgView.h"
#include "document/ImageDoc.h"
#include "document/CommandLock.h"
#include "res/command_ids.h"
#include "view/ImageObjectView.h"

void CMainFrame::RegisterFrameAppCommands()
{
    OnCommand(ID_HELP, [] { OpenHelpFile(); });
    OnCommand(ID_HELP_HOME_PAGE, [] { OpenWebPage(WebPageAddress(WebPage::Home)); });
    OnCommand(ID_HELP_SECOND_PAGE, [] { OpenWebPage(WebPageAddress(WebPage::Second)); });

    // The pages store their settings themselves.
    OnCommand(ID_FILE_PREFERENCES, [this] {
        CPreferencesSheet sheet(this, [this]() -> CImageObjectView* {
            const CDockChildWnd* window = MDIGetActive();
            return window ? dynamic_cast<CImageObjectView*>(window->GetActiveView()) : nullptr;
        });
        sheet.DoModal();
    });

    OnCommand(ID_FILE_SAVE_ALL, [this] {
        if (m_app)
            m_app->SaveAllDocuments();
    });
    OnUpdateCommand(ID_FILE_SAVE_ALL,
                    [this](CCmdUI* ui) { ui->Enable(!IsCommandLocked() && MDIGetActive()); });
    OnCommand(ID_FILE_BATCH_ALL_IMAGES, [this] {
        if (m_app)
            OpenBatchForAllImages(*m_app);
    });
    OnUpdateCommand(ID_FILE_BATCH_ALL_IMAGES, [this](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && m_app && !m_app->GetOpenDocuments().empty());
    });

    // The same command leaves full screen, back to the state the frame had.
    OnCommand(ID_VIEW_FULL_SCREEN, [this] {
        if (isFullScreen())
            setWindowState(windowState() & ~Qt::WindowFullScreen);
        else
            setWindowState(windowState() | Qt::WindowFullScreen);
    });

    OnCommand(ID_FILE_ASSOCIATIONS, [this] { RunAssociationCommand(this); });

    // Photo Print takes every open image, in the template's order; one dialog at a time.
    OnCommand(ID_FILE_PHOTO_PRINT, [this] {
        if (!m_app || OpenPhotoPrintDialog())
            return;
        std::vector<CImageDoc*> documents;
        for (CDocument* document : m_app->GetOpenDocuments())
            if (auto* image = dynamic_cast<CImageDoc*>(document))
                documents.push_back(image);
        OpenPhotoPrint(std::move(documents), this);
    });
    OnUpdateCommand(ID_FILE_PHOTO_PRINT,
                    [this](CCmdUI* ui) { ui->Enable(!IsCommandLocked() && MDIGetActive()); });

    InstallScanCommands(this);

    // The document's Information command, answered here: the dialog is on the window side.
    OnCommand(ID_FILE_INFORMATION, [this] {
        if (CImageDoc* doc = m_app ? m_app->ActiveImageDocument() : nullptr) {
            CCommentDlg dlg(this, doc);
            dlg.DoModal();
        }
    });
    OnUpdateCommand(ID_FILE_INFORMATION, [this](CCmdUI* ui) {
        const CImageDoc* doc = m_app ? m_app->ActiveImageDocument() : nullptr;
        ui->Enable(!IsCommandLocked() && doc && doc->IsImageMode());
    });

    // The colour tolerance belongs to the image windows' commands; the frame answers them
    // so that they work with any image window.
    OnCommand(ID_SET_TOLERANCE_LEVEL, [this] {
        CToleranceDlg dlg(this);
        dlg.DoModal();
    });
    OnCommand(ID_SET_TOLERANCE_0, [] { g_appSettings.transparencyTolerance = 0; });
    OnUpdateCommand(ID_SET_TOLERANCE_0, [](CCmdUI* ui) {
        ui->Enable(!IsCommandLocked() && g_appSettings.transparencyTolerance != 0);
    });
}
