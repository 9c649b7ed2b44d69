/*
 * Opens the batch dialog over a list of documents or a folder, and the filters and styles browser
 * over one document. The three batch entry points meet in OpenBatch, where a null document list
 * means a folder run. Only a folder run gets a host with callbacks, which the dialog can use to
 * open and close files through the application. Dialog objects are built here and handed over to
 * their views by unique_ptr.
 */
#include "app/commands/batch_commands.h"

#include <memory>
#include <string>

#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "base/files/DataFolders.h"
#include "base/files/FileTypeDetect.h"
#include "base/settings/profile.h"
#include "base/state/program_state.h"
#include "dialogs/BatchDlgView.h"
#include "dialogs/BrowseForFolderDlg.h"
#include "dialogs/PreviewFilterDlgView.h"
#include "document/ImageDoc.h"
#include "platform/string_table.h"
#include "res/batch_dialogs.h"
#include "res/shell_strings.h"

namespace {
constexpr char kSection[] = "batch";

// Null when there is no application object; the views are then opened with a null parent.
QWidget* MainWindow()
{
    CZentroApp* app = AfxGetApp();
    return app ? app->GetMainFrame() : nullptr;
}

// Finds the window whose active document is this one, or null when none shows it, in which case
// the host's close does nothing.
CDockChildWnd* WindowOf(const CDocument* doc)
{
    CZentroApp* app = AfxGetApp();
    if (!app || !app->GetMainFrame())
        return nullptr;
    for (CDockChildWnd* window : app->GetMainFrame()->ImageWindows())
        if (window->GetActiveDocument() == doc)
            return window;
    return nullptr;
}

// A folder run opens each file unseen and closes it without asking.
BatchDocumentHost FolderHost()
{
    BatchDocumentHost host;
    host.openHidden = [](const std::string& path) -> CImageDoc* {
        CZentroApp* app = AfxGetApp();
        if (!app)
            return nullptr;
        // This must come first: it sets currentFileType from the file name, and the next statement
        // passes that value to OpenImageDocument.
        SetCurrentFileTypeFromName(path);
        return app->OpenImageDocument(path.c_str(), FALSE,
                                      static_cast<WORD>(g_pProgramState->currentFileType));
    };
    host.close = [](CImageDoc* doc) {
        if (CDockChildWnd* window = WindowOf(doc))
            window->DestroyWindow();
    };
    return host;
}

void OpenBatch(std::unique_ptr<std::vector<CImageDoc*>> documents, std::string folder)
{
    // The host is chosen while documents still holds its pointer. After the move below it would be
    // null, and every run would look like a folder run.
    BatchDocumentHost host = documents ? BatchDocumentHost{} : FolderHost();
    BatchDlgView::Open(std::make_unique<CBatchDlg>(nullptr, std::move(documents),
                                                   std::move(folder), std::move(host)),
                       MainWindow());
}
} // namespace

void OpenBatchForDocuments(const std::vector<CImageDoc*>& documents)
{
    // The list is copied, so the caller's vector may change or go away; the documents themselves
    // are only pointed to.
    OpenBatch(std::make_unique<std::vector<CImageDoc*>>(documents), std::string());
}

void OpenBatchForAllImages(CZentroApp& app)
{
    auto documents = std::make_unique<std::vector<CImageDoc*>>();
    for (CDocument* doc : app.GetOpenDocuments())
        if (auto* image = dynamic_cast<CImageDoc*>(doc))
            documents->push_back(image);
    OpenBatch(std::move(documents), std::string());
}

void OpenBatchForFolder(CZentroApp& app)
{
    std::string pictures;
    // Without a pictures folder the default is an empty string, which matters only while no folder
    // is stored under "folder1".
    if (!GetSpecialFolderPath(SpecialFolder::Pictures, pictures))
        pictures.clear();
    const std::string start = GetProfileString(kSection, "folder1", pictures.c_str());
    const std::string folder = BrowseForFolder(app.GetMainFrame(),
                                               LoadResString(IDS_SELECT_FOLDER).c_str(),
                                               start.c_str(), 1);
    // An empty path means nothing was chosen. Returning before the write keeps the folder
    // remembered from last time.
    if (folder.empty())
        return;
    WriteProfileString(kSection, "folder1", folder.c_str());
    OpenBatch(nullptr, folder);
}

void OpenFilterBrowser(CImageDoc* doc, BOOL styles)
{
    auto dlg = std::make_unique<CPreviewFilterDlg>(nullptr, doc);
    // The same dialog class serves both browsers; only the mode and the caption differ, and they
    // are set before the view opens.
    if (styles) {
        dlg->m_nMode = CPreviewFilterDlg::kStylesMode;
        dlg->m_strCaption = kStylesBrowserCaption;
    }
    PreviewFilterDlgView::Open(std::move(dlg), MainWindow());
}
