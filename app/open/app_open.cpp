// The application's half of opening a file: the existence check, finding a window that
// shows the file already, and making a document with its window.

#include <filesystem>

#include "base/files/FileQueries.h"
#include "app/shell/DockChildWnd.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "base/state/program_state.h"
#include "base/text/resource_strings.h"
#include "document/ImageDoc.h"
#include "platform/message_box.h"
#include "platform/status.h"
#include "platform/work_progress.h"
#include "res/document_strings.h"
#include "res/file_type_codes.h"

namespace {

// The name two paths of one file share: absolute, with links and "." and ".." resolved as
// far as the file system has them. Linux tells names apart by case, and so does this.
std::string ComparablePath(const std::string& path)
{
    std::error_code error;
    std::filesystem::path full = std::filesystem::weakly_canonical(path, error);
    if (error)
        full = std::filesystem::absolute(path, error).lexically_normal();
    return full.string();
}

CDockChildWnd* WindowOf(const CMainFrame* frame, const CDocument* doc)
{
    if (!frame)
        return nullptr;
    for (CDockChildWnd* window : frame->ImageWindows())
        if (window->GetActiveDocument() == doc)
            return window;
    return nullptr;
}

} // namespace

std::vector<CDocument*> CZentroApp::GetOpenDocuments() const
{
    std::vector<CDocument*> documents;
    if (!m_pMainFrame)
        return documents;
    for (CDockChildWnd* window : m_pMainFrame->ImageWindows())
        if (CDocument* doc = window->GetActiveDocument())
            documents.push_back(doc);
    return documents;
}

CDocument* CZentroApp::OpenFile(const std::string& path, const std::string& displayName,
                                int /*reserved*/, WORD fileType, int /*reserved2*/)
{
    if (!FileExists(path)) {
        AfxMessageBox(LoadResStringWith(IDS_FILE_NOT_FOUND, path), MB_OK);
        return nullptr;
    }
    if (g_pProgramState)
        g_pProgramState->currentFileType = fileType;

    CDocument* open = nullptr;
    if (FindOpenDocument(path, &open) && dynamic_cast<CImageDoc*>(open)) {
        if (CDockChildWnd* window = WindowOf(m_pMainFrame.get(), open)) {
            window->ActivateFrame(-1);
            // The file is open: it is now the most recent one, under the name it opened by.
            AddToRecentFiles(open->GetPathName());
            return open;
        }
    }
    return OpenNewDocument(path, displayName, fileType);
}

CMultiDocTemplate* CZentroApp::FindOpenDocument(const std::string& path, CDocument** out) const
{
    const std::string wanted = ComparablePath(path);
    for (CDocument* doc : GetOpenDocuments()) {
        if (doc->GetPathName().empty() || ComparablePath(doc->GetPathName()) != wanted)
            continue;
        if (out)
            *out = doc;
        return m_pDocTemplate.get();
    }
    return nullptr;
}

CDocument* CZentroApp::OpenNewDocument(const std::string& path, const std::string& /*reserved*/,
                                       WORD fileType)
{
    return OpenImageDocument(path.c_str(), TRUE, fileType);
}

CImageDoc* CZentroApp::OpenImageDocument(const char* path, BOOL makeVisible, WORD fileType)
{
    std::unique_ptr<CDocument> document = m_pDocTemplate ? m_pDocTemplate->CreateNewDocument() : nullptr;
    auto* doc = dynamic_cast<CImageDoc*>(document.get());
    if (!doc || !m_pMainFrame) {
        AfxMessageBox(IDS_CANNOT_CREATE_DOC, MB_OK);
        return nullptr;
    }
    doc->SetFileType(fileType);
    // The document is filled before its window exists, so that a file that cannot be read
    // never shows an empty window; the document reports its own failure.
    if (path) {
        CWaitCursor wait;
        ProgressOrWork(nullptr);
        if (!doc->OnOpenDocument(path))
            return nullptr;
        doc->SetPathName(path, TRUE);
        doc->SetTitle(DocumentTitleFor(path));
    } else {
        if (g_pProgramState)
            doc->SetTitle(g_pProgramState->currentFileName);
        if (!doc->OnNewDocument())
            return nullptr;
    }
    if (!m_pMainFrame->OpenDocumentWindow(std::move(document))) {
        AfxMessageBox(IDS_CANNOT_CREATE_DOC, MB_OK);
        return nullptr;
    }
    if (CDockChildWnd* window = WindowOf(m_pMainFrame.get(), doc)) {
        window->setWindowTitle(QString::fromStdString(doc->GetTitle()));
        window->m_nFileType = static_cast<WORD>(doc->GetFileType());
        if (!makeVisible)
            window->hide();
    }
    return doc;
}

BOOL CZentroApp::OpenDocumentWindow(std::unique_ptr<CDocument> document)
{
    auto* doc = dynamic_cast<CImageDoc*>(document.get());
    if (!doc || !m_pMainFrame) {
        AfxMessageBox(IDS_CANNOT_CREATE_DOC, MB_OK);
        return FALSE;
    }
    doc->SetFileType(FILETYPE_ZJW);
    if (!m_pMainFrame->OpenDocumentWindow(std::move(document))) {
        AfxMessageBox(IDS_CANNOT_CREATE_DOC, MB_OK);
        return FALSE;
    }
    if (CDockChildWnd* window = WindowOf(m_pMainFrame.get(), doc))
        window->setWindowTitle(QString::fromStdString(doc->GetTitle()));
    doc->NotifyLayerImagesChanged();
    doc->UpdateAll();
    return TRUE;
}
