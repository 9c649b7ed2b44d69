// The batch run behind "Run" and "Run and Save": each image of the source in turn, the
// command list through the command executor, the result saved by the options, all logged.
// Events are handled between steps, which is how "Stop" and a closing document reach the run.

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/text/name_order.h"
#include "dialogs/BatchDlg.h"
#include "document/ImageDoc.h"
#include "document/ImageDocSave.h"
#include "document/PathNames.h"
#include "effects/command_executor.h"
#include "image/ImageFormatRegistry.h"
#include "platform/message_box.h"
#include "res/batch_dialogs.h"
#include "res/file_type_codes.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kCancelled = "Cancelled by user";

// The controls a run disables for good: a batch dialog runs once and is then closed.
constexpr int kEditingControls[] = {
    IDC_BATCH_ADD,        IDC_BATCH_UP,        IDC_BATCH_DOWN,
    IDC_BATCH_REMOVE,     IDC_BATCH_STOP_FOR_ERROR, IDC_BATCH_SAVE_COPY,
    IDC_BATCH_DIFFERENT_FOLDER, IDC_BATCH_ALL_JPEG, IDC_BATCH_SOME_JPEG,
    IDC_BATCH_FOLDER,     IDC_BATCH_BROWSE,    IDC_BATCH_QUALITY,
    IDC_COMMAND_RUN,      IDC_COMMAND_RUN_2};

// Makes the document a JPEG one under the JPEG extension. When the new name is another file
// that exists, a free numbered name is taken, so that no other file is replaced.
void SwitchToJpeg(CImageDoc& doc, BOOL quiet)
{
    SetCurrentSaveFormat(kSaveFormatJpeg);
    const std::string oldPath = doc.GetPathName();
    std::string path = doc.ChangeExtensionForFormat(oldPath);
    if (path != oldPath)
        path = path_make_unique_file_name(path);
    doc.SetPathName(path, !quiet);
    doc.SetFileType(FILETYPE_JPEG);
}
} // namespace

std::vector<std::string> CollectBatchFiles(const std::string& folder)
{
    // Folders still to list and files to take, the next one last; links are not followed.
    struct Entry {
        fs::path path;
        bool isFolder;
    };
    std::vector<Entry> pending = {{folder, true}};
    std::vector<std::string> files;
    while (!pending.empty()) {
        const Entry entry = std::move(pending.back());
        pending.pop_back();
        if (!entry.isFolder) {
            files.push_back(entry.path.string());
            continue;
        }
        std::vector<Entry> listed;
        std::error_code error;
        fs::directory_iterator it(entry.path, fs::directory_options::skip_permission_denied,
                                  error);
        for (; !error && it != fs::directory_iterator(); it.increment(error)) {
            const fs::file_status status = it->symlink_status(error);
            if (error)
                break;
            if (fs::is_directory(status) || fs::is_regular_file(status))
                listed.push_back({it->path(), fs::is_directory(status)});
        }
        // As a file manager lists them: subfolders first, each group in name order.
        std::sort(listed.begin(), listed.end(), [](const Entry& a, const Entry& b) {
            if (a.isFolder != b.isFolder)
                return a.isFolder;
            return NameOrderLess(a.path.filename().native(), b.path.filename().native());
        });
        pending.insert(pending.end(), std::make_move_iterator(listed.rbegin()),
                       std::make_move_iterator(listed.rend()));
    }
    return files;
}

void CBatchDlg::RunBatch()
{
    if (!m_pWindow || m_bRunning || !UpdateData(TRUE))
        return;
    if (m_bSaveCopy && m_bDifferentFolder && m_strTargetFolder.empty()) {
        AfxMessageBox("Enter a valid fodler");
        return;
    }
    m_nErrors = 0;
    m_bRunning = TRUE;
    m_bCancel = FALSE;
    for (int id : kEditingControls)
        m_pWindow->EnableItem(id, false);
    m_pWindow->SetButtonText(IDC_BATCH_CLOSE, "Stop");
    if (IsFolderRun())
        RunFolder();
    else
        RunDocuments();
}

bool CBatchDlg::RunCommands(CImageDoc& doc, int& lastResult)
{
    lastResult = 0;
    m_pRunningDoc = &doc;
    m_bRunningDocClosed = FALSE;
    for (const BatchCommandRow& row : m_rows) {
        if (m_pWindow)
            m_pWindow->PumpMessages();
        if (m_bRunningDocClosed)
            return false;
        if (m_bCancel)
            break;
        AddLog(1, row.text);
        if (row.id == 0)
            continue;
        HWND status = m_pWindow ? this : nullptr;
        lastResult = RunCommandOnDocument(doc, row.id, status,
                                          m_pWindow ? m_pWindow->Progress() : nullptr);
        if (lastResult != 0)
            continue;
        ++m_nErrors;
        AddLog(2, "Error");
        if (m_bStopForError &&
            AfxMessageBox("There is error.  Do you want to stop?", MB_YESNO) == IDYES)
            return false;
    }
    return !m_bRunningDocClosed;
}

void CBatchDlg::SaveAfterRun(CImageDoc& doc, int lastResult)
{
    if (!m_rows.empty() && !m_bSaveAfterRun)
        return;
    if (!m_rows.empty() && lastResult == 0) {
        AddLog(1, "Not saved due to error");
        return;
    }
    if (SaveBatchResult(doc)) {
        AddLog(1, "Saved " + doc.GetPathName() + " successfully");
        return;
    }
    ++m_nErrors;
    AddLog(1, "Failed to save");
}

void CBatchDlg::RunDocuments()
{
    // A document that closes meanwhile leaves the array; the copy only sets the order.
    const std::vector<CImageDoc*> order = *m_pDocuments;
    for (CImageDoc* doc : order) {
        if (std::find(m_pDocuments->begin(), m_pDocuments->end(), doc) == m_pDocuments->end())
            continue;
        AddLog(0, doc->GetPathName());
        if (m_bCancel) {
            AddLog(1, kCancelled);
            break;
        }
        int lastResult = 0;
        const bool carryOn = RunCommands(*doc, lastResult);
        m_pRunningDoc = nullptr;
        if (!carryOn)
            continue;
        if (m_bCancel) {
            AddLog(1, kCancelled);
            break;
        }
        SaveAfterRun(*doc, lastResult);
    }
    FinishRun();
}

void CBatchDlg::RunFolder()
{
    m_bSaveAfterRun = TRUE;
    const std::vector<std::string> files = CollectBatchFiles(m_strSourceFolder);
    if (files.empty()) {
        AfxMessageBox(("Empty folder - " + m_strSourceFolder).c_str());
        m_bRunning = FALSE;
        if (m_pWindow)
            m_pWindow->SetButtonText(IDC_BATCH_CLOSE, "Close");
        return;
    }
    for (const std::string& file : files) {
        if (m_pWindow)
            m_pWindow->PumpMessages();
        AddLog(0, file);
        if (m_bCancel) {
            AddLog(1, kCancelled);
            break;
        }
        CImageDoc* doc = m_host.openHidden ? m_host.openHidden(file) : nullptr;
        if (!doc) {
            // Counted, so that a folder of unreadable files does not end as "Done".
            ++m_nErrors;
            AddLog(1, "Failed to open");
            continue;
        }
        doc->DisableUndo();
        int lastResult = 0;
        const bool carryOn = RunCommands(*doc, lastResult);
        const bool closed = m_bRunningDocClosed;
        m_pRunningDoc = nullptr;
        if (carryOn && m_bCancel) {
            AddLog(1, kCancelled);
            m_host.close(doc);
            break;
        }
        if (carryOn)
            SaveAfterRun(*doc, lastResult);
        if (!closed)
            m_host.close(doc);
    }
    FinishRun();
}

void CBatchDlg::FinishRun()
{
    AddLog(0, m_nErrors ? "Done with errors" : m_bCancel ? kCancelled : "Done");
    m_bRunning = FALSE;
    if (m_pWindow)
        m_pWindow->SetButtonText(IDC_BATCH_CLOSE, "Close");
}

BOOL CBatchDlg::SaveBatchResult(CImageDoc& doc)
{
    const BOOL quiet = IsFolderRun();
    const int ownFormat = FormatIndexFromType(doc.GetPathName(), doc.GetFileType());
    if (m_bAllJpeg) {
        if (doc.GetFileType() != FILETYPE_JPEG)
            SwitchToJpeg(doc, quiet);
    } else if (m_bSomeJpeg) {
        if (doc.GetFileType() != FILETYPE_JPEG && ownFormat == kSaveFormatNone)
            SwitchToJpeg(doc, quiet);
    } else if (ownFormat == kSaveFormatNone) {
        AddLog(1, "No encoder");
        return FALSE;
    }
    if (m_bSaveCopy && m_bDifferentFolder)
        return doc.SaveCopyToFolder(m_strTargetFolder, m_nQuality, quiet);
    if (m_bSaveCopy)
        return doc.SaveCopy(m_nQuality, quiet);
    return doc.SaveImage(TRUE, m_nQuality, quiet);
}
