// The application's side of the recent-file list: made and read at start-up, fed by every
// open and save, offered as the recent-file commands, written back at close.

#include <filesystem>

#include "app/recent/RecentFileList.h"
#include "base/settings/app_settings.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "base/state/program_state.h"
#include "document/CommandLock.h"
#include "res/command_ids.h"

namespace {

// Sets both the number of slots and the width of the command range, so that many consecutive ids
// from ID_FILE_MRU_FILE1 must be free for it.
constexpr int kRecentFileCount = 8;
constexpr int kRecentDisplayLength = 30;

// The current folder with its trailing separator, as the menu compares entries with it.
std::string CurrentFolder()
{
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error)
        return {};
    // The root folder already ends in a slash and must not get a second one, or the comparison in
    // GetDisplayName would fail.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

void AddToAppRecentFiles(const std::string& path)
{
    if (CZentroApp* app = AfxGetApp())
        app->AddToRecentFiles(path);
}

} // namespace

void CZentroApp::CreateRecentFileList()
{
    // The sink may be called at any time, because AddToRecentFiles ignores paths while there is no
    // list.
    SetRecentFileSink(&AddToAppRecentFiles);
    m_pRecentFileList = std::make_unique<CMyRecentFileList>(0, "MyRecent File List", "MyFile%d",
                                                            kRecentFileCount, kRecentDisplayLength);
    m_pRecentFileList->ReadList();
    RegisterRecentFileCommands();
}

void CZentroApp::RegisterRecentFileCommands()
{
    // The range includes its last id, hence the minus one.
    const UINT last = ID_FILE_MRU_FILE1 + kRecentFileCount - 1;
    OnCommandRange(ID_FILE_MRU_FILE1, last, [this](UINT id) { OnOpenRecentFile(id); });
    OnUpdateCommandRange(ID_FILE_MRU_FILE1, last, [this](CCmdUI* ui) { OnUpdateRecentFileMenu(ui); });
}

void CZentroApp::SaveRecentFileList()
{
    // Clearing must come before writing: WriteList then wipes the stored section and has no
    // entries to put back. Once the list is released, later additions are ignored and the
    // recent-file commands do nothing.
    if (g_appSettings.clearHistory)
        ClearRecentFiles();
    if (!m_pRecentFileList)
        return;
    m_pRecentFileList->WriteList();
    m_pRecentFileList.reset();
}

void CZentroApp::AddToRecentFiles(const std::string& path)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(path);
}

BOOL CZentroApp::OnOpenRecentFile(UINT id)
{
    const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
    // An id below the first one turns into a negative index and is refused here.
    if (!m_pRecentFileList || index < 0 || index >= m_pRecentFileList->GetSize() || !g_pProgramState)
        return FALSE;
    g_pProgramState->currentFileName = (*m_pRecentFileList)[index];
    // Goes through the frame's command, so it ends in OpenCurrentFile like the other ways of
    // opening. The TRUE below says the command was handled, not that a file opened.
    if (m_pMainFrame)
        m_pMainFrame->ExecuteCommand(ID_FILE_OPEN_CURRENT);
    return TRUE;
}

void CZentroApp::OnUpdateRecentFileMenu(CCmdUI* ui)
{
    if (IsCommandLocked() || !m_pRecentFileList) {
        ui->Enable(FALSE);
        return;
    }
    const CMyRecentFileList& list = *m_pRecentFileList;
    const int index = static_cast<int>(ui->m_nID - ID_FILE_MRU_FILE1);
    std::string name;
    if (!list.GetDisplayName(name, index, CurrentFolder(), TRUE)) {
        // An empty list shows the item it stands in for, disabled.
        if (index == 0 && !list.GetOriginalMenuText().empty())
            ui->SetText(list.GetOriginalMenuText());
        ui->Enable(FALSE);
        return;
    }
    // Start 0 numbers the items from 1; the modulo keeps the access key to one digit, so a tenth
    // item would show 0.
    const int number = (index + static_cast<int>(list.GetStart()) + 1) % 10;
    ui->SetText(RecentFileMenuText(number, name));
}

void CZentroApp::ClearRecentFiles()
{
    if (!m_pRecentFileList)
        return;
    // Each removal moves the next entry to slot 0 and adds an empty one at the end, so one pass
    // per slot empties the list while GetSize stays the same.
    for (int i = 0; i < m_pRecentFileList->GetSize(); ++i)
        m_pRecentFileList->Remove(0);
}

std::string CZentroApp::GetRecentFile(int index) const
{
    if (!m_pRecentFileList || index < 0 || index >= m_pRecentFileList->GetSize())
        return {};
    return (*m_pRecentFileList)[index];
}

int CZentroApp::GetRecentFileCount() const
{
    // Counts slots, filled or not; the menu builds one item for each.
    return m_pRecentFileList ? m_pRecentFileList->GetSize() : 0;
}
