// The main frame's half of opening files: the Open command, dropped files, and the one path
// that every way of opening a file ends in.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "base/files/FileQueries.h"
#include "base/files/FileTypeDetect.h"
#include "controls/open_dialog.h"
#include "app/open/shortcuts.h"
#include "base/settings/profile.h"
#include "app/shell/MainFrame.h"
#include "app/shell/ZentroApp.h"
#include "base/state/program_state.h"
#include "base/text/path_utils.h"
#include "dialogs/RawDlg.h"
#include "document/CommandLock.h"
#include "formats/raw/RawDecoder.h"
#include "platform/message_box.h"
#include "res/command_ids.h"

namespace {

constexpr int kDefaultOpenFilterIndex = 6; // JPEG

// Takes files dropped anywhere on the frame that no window below took for itself.
class FileDropFilter : public QObject {
public:
    explicit FileDropFilter(CMainFrame* frame) : QObject(frame), m_frame(frame) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_frame)
            return false;
        if (event->type() == QEvent::DragEnter) {
            auto* enter = static_cast<QDragEnterEvent*>(event);
            if (!LocalFiles(enter->mimeData()).empty()) {
                enter->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            const std::vector<std::string> files = LocalFiles(drop->mimeData());
            if (!files.empty()) {
                drop->acceptProposedAction();
                m_frame->OnDropFiles(files);
                return true;
            }
        }
        return false;
    }

private:
    static std::vector<std::string> LocalFiles(const QMimeData* data)
    {
        std::vector<std::string> files;
        if (data && data->hasUrls())
            for (const QUrl& url : data->urls())
                if (url.isLocalFile())
                    files.push_back(url.toLocalFile().toStdString());
        return files;
    }

    CMainFrame* m_frame;
};

// The state block names `file` as the one to open.
void MakeCurrentFile(const std::string& file)
{
    g_pProgramState->currentFileName = file;
    g_pProgramState->secondFileName = file;
}

constexpr int kCameraRawFilterIndex = 10;
// "Failed to process %s as RAW file" of the file.
std::string NotRawFileMessage(const std::string& file)
{
    return "Failed to process " + file + " as RAW file";
}

// Open with RAW Options: one camera raw file, its decoding settings, then the file opened as
// camera raw with them. Cancel in the settings opens nothing and leaves no raw request.
void OpenWithRawOptions(CMainFrame* frame)
{
    if (!g_pProgramState)
        return;
    OpenDialogRequest request = ImageOpenRequest(kCameraRawFilterIndex);
    request.filterIndex = kCameraRawFilterIndex;
    request.multipleFiles = false;
    const OpenDialogAnswer answer = RunOpenDialog(frame, request);
    if (!answer.ok || answer.files.empty())
        return;
    const std::string& file = answer.files.front();
    if (!RawDecoder().Identify(file.c_str())) {
        AfxMessageBox(NotRawFileMessage(file));
        return;
    }
    {
        CRawDlg dlg(file);
        if (dlg.DoModal() != IDOK)
            return;
    }
    MakeCurrentFile(file);
    g_pProgramState->openFilterIndex = kCameraRawFilterIndex + 1;
    g_pProgramState->openAsCameraRaw = true;
    frame->OpenCurrentFile(FALSE, 0);
    // A load that never reached the reader must not turn a later open into a raw one.
    g_pProgramState->openAsCameraRaw = false;
}

} // namespace

void CMainFrame::RegisterOpenCommands()
{
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnUpdateCommand(ID_FILE_OPEN, [this](CCmdUI* ui) { OnUpdateFileOpen(ui); });
    OnCommand(ID_FILE_OPEN_WITH_RAW_OPTIONS, [this] { OpenWithRawOptions(this); });
    OnUpdateCommand(ID_FILE_OPEN_WITH_RAW_OPTIONS, [this](CCmdUI* ui) { OnUpdateFileOpen(ui); });
    OnCommand(ID_FILE_OPEN_CURRENT, [this] { OpenCurrentFile(FALSE, 0); });
    setAcceptDrops(true);
    installEventFilter(new FileDropFilter(this));
}

void CMainFrame::OnUpdateFileOpen(CCmdUI* ui)
{
    ui->Enable(!IsCommandLocked());
}

void CMainFrame::OnFileOpen()
{
    if (!g_pProgramState)
        return;
    const OpenDialogRequest request = ImageOpenRequest(kDefaultOpenFilterIndex);
    const OpenDialogAnswer answer = RunOpenDialog(this, request);
    if (!answer.ok)
        return;
    WriteProfileInt("open", "index", answer.filterIndex);
    for (std::size_t i = 0; i < answer.files.size(); ++i) {
        // The folder is kept before anything opens, so it is kept even when opening fails.
        if (i == 0)
            WriteProfileString("open", "folder", GetFolderPart(answer.files[i]).c_str());
        MakeCurrentFile(answer.files[i]);
        g_pProgramState->openFilterIndex = static_cast<WORD>(answer.filterIndex);
        OpenCurrentFile(FALSE, 0);
    }
}

void CMainFrame::OnDropFiles(const std::vector<std::string>& files)
{
    // Only the first of several dropped files opens.
    if (files.empty() || !g_pProgramState)
        return;
    MakeCurrentFile(files.front());
    OpenCurrentFile(FALSE, 0);
}

CDocument* CMainFrame::OpenCurrentFile(BOOL keepFileType, BYTE /*reserved*/)
{
    CZentroApp* app = m_app ? m_app : AfxGetApp();
    if (!app || !g_pProgramState)
        return nullptr;
    ProgramState& state = *g_pProgramState;
    std::string file = state.currentFileName;
    if (IsShortcutName(file)) {
        std::string target;
        if (ResolveShortcut(file, target)) {
            state.secondFileName = target;
            // A shortcut to nothing opens nothing, and says nothing.
            if (!FileExists(target))
                return nullptr;
            file = target;
        }
    }
    if (!keepFileType)
        SetCurrentFileTypeFromName(file);
    return app->OpenFile(file, state.currentFileName, 0, state.currentFileType, 0);
}
