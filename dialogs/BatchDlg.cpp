/*
 * Keeps the batch window's command list, options, documents and log, and starts and stops the run.
 * The constructor reads the options from the profile and OnInitDialog the saved commands; later
 * clicks, valid edits and list changes are written back at once, so closing has nothing to save.
 * Both run buttons set m_bSaveAfterRun and then call RunBatch. OnDestroy clears m_pWindow, which
 * is why the handlers test it, also after calls during which the window can go.
 */
#include "dialogs/BatchDlg.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "base/files/DataFolders.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/ProgressLayout.h"
#include "dialogs/BrowseForFolderDlg.h"
#include "dialogs/DialogPosition.h"
#include "dialogs/ProgressMessages.h"
#include "platform/string_table.h"
#include "res/batch_dialogs.h"
#include "res/shell_strings.h"

namespace {
constexpr char kSection[] = "batch";

// The quality as typed, when it is a whole number the option takes.
bool ParseQuality(const std::string& text, int& quality)
{
    int value = 0;
    // from_chars stops at the first character that is no digit, so "75%" fails the end test, and
    // an empty text gives an error. `quality` is written only on success.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 100)
        return false;
    quality = value;
    return true;
}
} // namespace

CBatchDlg::CBatchDlg(HWND /*parent*/, std::unique_ptr<std::vector<CImageDoc*>> documents,
                     std::string folder, BatchDocumentHost host)
    : m_bStopForError(GetProfileInt(kSection, "error", 0)),
      m_bSaveCopy(GetProfileInt(kSection, "save copy", 1)),
      m_bAllJpeg(GetProfileInt(kSection, "all jpeg", 1)),
      m_bSomeJpeg(GetProfileInt(kSection, "some jpeg", 0)),
      m_nQuality(GetProfileInt(kSection, "quality", 75)),
      m_bDifferentFolder(GetProfileInt(kSection, "different folder", 0)),
      m_strTargetFolder(GetProfileString(kSection, "folder", GetOriginalsFolder().c_str())),
      m_pDocuments(std::move(documents)), m_strSourceFolder(std::move(folder)),
      m_host(std::move(host))
{
}

CBatchDlg::~CBatchDlg()
{
    OnDestroy();
}

BOOL CBatchDlg::OnInitDialog(BatchDlgWindow& window)
{
    m_pWindow = &window;
    g_bBatchOpen = TRUE;
    // Add stays off until OnTreeSelChanged reports an item that carries a command.
    m_pWindow->EnableItem(IDC_BATCH_ADD, false);
    if (IsFolderRun())
        m_pWindow->EnableItem(IDC_COMMAND_RUN, false); // a folder run always saves
    UpdateData(FALSE);
    const SavedDialogPoint saved = SavedDialogPosition();
    m_pWindow->SetProgressStyle(PROGRESS_SOLID | PROGRESS_OWNER_TEXT);
    // The tree must be complete before the saved commands are restored, because their texts are
    // looked up in it.
    BuildCommandTree(m_tree, true);
    AddAdjustEnhanceCommands(m_tree);
    AddImageTransformCommands(m_tree);
    m_pWindow->ShowCommandTree(m_tree);
    const int count = GetProfileInt(kSection, "num", 0);
    std::vector<std::string> texts;
    // The texts are all read before the first AppendCommand, which starts rewriting the same keys.
    // A text the tree does not have is dropped: saved A, X, B with X unknown becomes A, B with
    // "num" 2.
    for (int i = 0; i < count; ++i)
        texts.push_back(GetProfileString(kSection, std::to_string(i).c_str(), ""));
    for (const std::string& text : texts)
        if (!text.empty())
            if (const CommandTreeItem* item = FindTreeItemByText(m_tree.front(), text))
                AppendCommand(static_cast<UINT>(item->data));
    ShowRows();
    // Set after the tree is shown, so a selection made while it fills does not count as the
    // user's.
    m_nTreeCommand = -1;
    EnableFolderControls();
    if (saved.onScreen)
        m_pWindow->MoveTo(saved.point.x, saved.point.y);
    m_bInitialised = TRUE;
    m_hold.Open(this);
    return TRUE;
}

void CBatchDlg::OnDestroy()
{
    // The destructor calls this as well, so it has to bear a second call; a false Release skips
    // the teardown.
    if (!m_hold.Release())
        return;
    // A run in progress stops at its next check.
    m_bCancel = TRUE;
    m_pWindow = nullptr;
    g_bBatchOpen = FALSE;
}

LRESULT CBatchDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DOC_CLOSING) {
        auto* doc = reinterpret_cast<CImageDoc*>(wParam);
        // The pointer is only compared, never followed. Erasing it keeps a closed document out of
        // the list, and the flag below records that the document being run has gone.
        if (m_pDocuments)
            std::erase(*m_pDocuments, doc);
        if (doc == m_pRunningDoc)
            m_bRunningDocClosed = TRUE;
        return 0;
    }
    if (message == WM_CLOSE) {
        OnClose();
        return 0;
    }
    CProgressCtrl* progress = m_pWindow ? m_pWindow->Progress() : nullptr;
    // What is left may be a progress message; the result is 1 when it was handled and 0 otherwise.
    return HandleProgressMessage(message, wParam, lParam, progress, [this](const std::string& t) {
               if (m_pWindow)
                   m_pWindow->ShowStatus(t);
           })
               ? 1
               : 0;
}

void CBatchDlg::DoDataExchange(CDataExchange& dx)
{
    // One list serves both directions: `save` in UpdateData decides whether the members or the
    // controls are filled. A new option needs its line here and its case in OnOptionClicked.
    dx.Check(IDC_BATCH_STOP_FOR_ERROR, m_bStopForError);
    dx.Check(IDC_BATCH_SAVE_COPY, m_bSaveCopy);
    dx.Check(IDC_BATCH_DIFFERENT_FOLDER, m_bDifferentFolder);
    dx.Check(IDC_BATCH_ALL_JPEG, m_bAllJpeg);
    dx.Check(IDC_BATCH_SOME_JPEG, m_bSomeJpeg);
    dx.Text(IDC_BATCH_FOLDER, m_strTargetFolder);
    // The same range as in ParseQuality; the two must change together.
    dx.Int(IDC_BATCH_QUALITY, m_nQuality, 1, 100);
}

BOOL CBatchDlg::UpdateData(BOOL save)
{
    if (!m_pWindow)
        return FALSE;
    CDataExchange dx(*m_pWindow, save);
    DoDataExchange(dx);
    return dx.Succeeded();
}

void CBatchDlg::ShowRows()
{
    if (m_pWindow)
        m_pWindow->ShowCommandRows(m_rows);
}

void CBatchDlg::OnTreeSelChanged(int data)
{
    // Only the low 16 bits are the command id: 0x1002A gives 42. An item with 0 there switches Add
    // off.
    m_nTreeCommand = data & 0xFFFF;
    if (m_pWindow)
        m_pWindow->EnableItem(IDC_BATCH_ADD, m_nTreeCommand > 0);
}

// Adds the row and saves the list but does not redraw, so OnInitDialog can add many rows and show
// them once. An id outside the tree adds nothing; a command already in the list may be added
// again.
void CBatchDlg::AppendCommand(UINT id)
{
    const CommandTreeItem* item =
        m_tree.empty() ? nullptr : FindTreeItemByData(m_tree.front(), static_cast<int>(id));
    if (!item)
        return;
    m_rows.push_back({item->text, id});
    SaveCommandList();
}

void CBatchDlg::OnAdd()
{
    if (m_nTreeCommand <= 0)
        return;
    AppendCommand(static_cast<UINT>(m_nTreeCommand));
    ShowRows();
}

void CBatchDlg::OnMoveUp()
{
    const int row = m_pWindow ? m_pWindow->SelectedRow() : -1;
    // Row 0 has nothing above it, and -1 stands for no window.
    if (row <= 0 || row >= static_cast<int>(m_rows.size()))
        return;
    std::swap(m_rows[row - 1], m_rows[row]);
    SaveCommandList();
    ShowRows();
}

void CBatchDlg::OnMoveDown()
{
    const int row = m_pWindow ? m_pWindow->SelectedRow() : -1;
    // The last row cannot go down: with three rows, row 2 gives 3 >= 3. The cast keeps the
    // comparison signed.
    if (row < 0 || row + 1 >= static_cast<int>(m_rows.size()))
        return;
    std::swap(m_rows[row], m_rows[row + 1]);
    SaveCommandList();
    ShowRows();
}

void CBatchDlg::OnRemove()
{
    const int row = m_pWindow ? m_pWindow->SelectedRow() : -1;
    if (row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    m_rows.erase(m_rows.begin() + row);
    SaveCommandList();
    ShowRows();
}

void CBatchDlg::SaveCommandList()
{
    // Keys past the new count stay in the store; "num" says how many count.
    WriteProfileInt(kSection, "num", static_cast<int>(m_rows.size()));
    // Rows are stored by text, not by id, so a command whose text changes is no longer found at
    // the next start.
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        WriteProfileString(kSection, std::to_string(i).c_str(), m_rows[i].text.c_str());
}

void CBatchDlg::EnableFolderControls()
{
    if (!m_pWindow)
        return;
    m_pWindow->EnableItem(IDC_BATCH_DIFFERENT_FOLDER, m_bSaveCopy != 0);
    // The folder matters only for saved copies. With "save copy" off the "different folder" choice
    // is kept though disabled, and it counts again once copies are back on.
    const bool folder = m_bSaveCopy && m_bDifferentFolder;
    m_pWindow->EnableItem(IDC_BATCH_FOLDER, folder);
    m_pWindow->EnableItem(IDC_BATCH_BROWSE, folder);
}

void CBatchDlg::OnOptionClicked(int id)
{
    if (!m_pWindow)
        return;
    // The window has already changed the check, so its new state is read and goes to the member
    // and the profile together.
    const int checked = m_pWindow->GetCheck(id);
    switch (id) {
    case IDC_BATCH_STOP_FOR_ERROR:
        m_bStopForError = checked;
        WriteProfileInt(kSection, "error", checked);
        break;
    case IDC_BATCH_SAVE_COPY:
        m_bSaveCopy = checked;
        WriteProfileInt(kSection, "save copy", checked);
        break;
    case IDC_BATCH_DIFFERENT_FOLDER:
        m_bDifferentFolder = checked;
        WriteProfileInt(kSection, "different folder", checked);
        break;
    case IDC_BATCH_ALL_JPEG:
        m_bAllJpeg = checked;
        WriteProfileInt(kSection, "all jpeg", checked);
        break;
    case IDC_BATCH_SOME_JPEG:
        m_bSomeJpeg = checked;
        WriteProfileInt(kSection, "some jpeg", checked);
        break;
    default:
        return;
    }
    EnableFolderControls();
}

void CBatchDlg::OnFolderChanged()
{
    // Filling the edit in OnInitDialog can also raise this; before m_bInitialised is set nothing
    // is written back.
    if (!m_bInitialised || !m_pWindow)
        return;
    m_strTargetFolder = m_pWindow->GetItemText(IDC_BATCH_FOLDER);
    WriteProfileString(kSection, "folder", m_strTargetFolder.c_str());
}

void CBatchDlg::OnQualityChanged()
{
    // Taken as typed only when it is a quality; the run reads the edit again and says what
    // is wrong, instead of a message at every key.
    if (!m_bInitialised || !m_pWindow)
        return;
    // A refused text leaves the last good value in place: typing 1, 5, 0 stores 1, then 15, and
    // 150 changes nothing.
    if (ParseQuality(m_pWindow->GetItemText(IDC_BATCH_QUALITY), m_nQuality))
        WriteProfileInt(kSection, "quality", m_nQuality);
}

void CBatchDlg::OnBrowse()
{
    // The controls are read first, so that the UpdateData(FALSE) at the end does not put older
    // values over what the user typed. A failed exchange opens no folder dialog.
    if (!m_pWindow || !UpdateData(TRUE))
        return;
    const std::string chosen =
        BrowseForFolder(this, LoadResString(IDS_SELECT_FOLDER).c_str(),
                        m_strTargetFolder.c_str(), 1);
    // The window can go while the folder dialog is open, hence the second test.
    if (chosen.empty() || !m_pWindow)
        return;
    m_strTargetFolder = chosen;
    WriteProfileString(kSection, "folder", m_strTargetFolder.c_str());
    UpdateData(FALSE);
}

void CBatchDlg::OnRun()
{
    // Set on both paths, or the choice of an earlier run would carry over.
    m_bSaveAfterRun = FALSE;
    RunBatch();
}

void CBatchDlg::OnRunAndSave()
{
    m_bSaveAfterRun = TRUE;
    RunBatch();
    if (m_pWindow)
        m_pWindow->ShowWindow();
}

void CBatchDlg::OnClose()
{
    // During a run a close only asks for the stop; the window stays open until it is closed again.
    if (m_bRunning) {
        m_bCancel = TRUE;
        return;
    }
    if (m_pWindow)
        m_pWindow->DestroyWindow();
}

void CBatchDlg::OnMoved(int x, int y)
{
    SaveDialogPosition(x, y);
}

void CBatchDlg::AddLog(int depth, const std::string& text)
{
    // Entries hang under the latest one a level up: depths 0, 1, 2, 2, 1 give one root with two
    // children, the first holding two entries. Below depth 0, an entry without a root is not kept
    // in m_log.
    if (depth == 0)
        m_log.push_back({text, 0, {}});
    else if (!m_log.empty()) {
        CommandTreeItem& root = m_log.back();
        // A deeper entry whose root has no child yet becomes that root's first child, since back()
        // on an empty list is undefined.
        if (depth == 1 || root.children.empty())
            root.children.push_back({text, 0, {}});
        else
            root.children.back().children.push_back({text, 0, {}});
    }
    if (m_pWindow)
        m_pWindow->AddLogItem(depth, text);
}
