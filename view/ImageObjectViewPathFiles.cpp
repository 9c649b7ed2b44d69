// The view's file commands for paths and selections: ".pth" files through the path file
// routine, ".sel" files holding one selection channel. All four dialogs open in the folder
// of the last such file.

#include <memory>

#include "base/files/DataFolders.h"
#include "base/settings/profile.h"
#include "base/text/path_utils.h"
#include "document/Channel.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "document/paths/path_file.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/channel_strings.h"
#include "res/command_ids.h"
#include "res/path_strings.h"
#include "view/ImageObjectView.h"
#include "view/PathFileDialogs.h"

namespace {

// The dialog's operation buttons, first to fourth.
constexpr ChannelOp kOperations[] = {CHANNEL_OP_REPLACE, CHANNEL_OP_ADD, CHANNEL_OP_SUBTRACT,
                                     CHANNEL_OP_INTERSECT};

// Each command asks for a file name through AskFile, then hands the file to the document or to
// ReadPathFile. The dialogs are callbacks in the one PathFileDialogs object that
// ThePathFileDialogs returns. A callback that is not set makes its command do nothing, and the
// update handlers disable the matching menu item. FileKind carries what differs between the two
// file types, and both share one remembered folder in the profile. RegisterPathFileCommands ties
// the steps to command ids, and its handlers check the document before calling the helpers, which
// use it unchecked.
struct FileKind {
    UINT filter;
    const char* extension;
};
constexpr FileKind kPathFiles{IDS_PATH_FILE_FILTER, "pth"};
constexpr FileKind kSelectionFiles{IDS_SELECTION_FILE_FILTER, "sel"};

// The chosen file, after which its folder is remembered; FALSE when cancelled.
BOOL AskFile(const FileKind& kind, BOOL save, std::string& file)
{
    // Without a registered dialog the result is the same as a cancel, so callers need only one
    // test.
    const auto ask = ThePathFileDialogs().askFileName;
    if (!ask)
        return FALSE;
    FileNameRequest request;
    request.save = save;
    request.title = LoadResString(save ? IDS_GET_LIST_FILE_NAME : IDS_GET_FILE_NAME_TITLE);
    // The profile entry is empty until a file has been chosen once; the default folder fills in
    // then.
    request.folder = GetProfileString("path", "dir");
    if (request.folder.empty())
        request.folder = GetPathSelectionFolder();
    request.filter = LoadResString(kind.filter);
    if (save) {
        // When saving, the name field starts as a pattern such as "*.sel", and the bare extension
        // is passed along as the default one.
        request.fileName = std::string("*.") + kind.extension;
        request.defaultExtension = kind.extension;
    }
    if (!ask(request, file))
        return FALSE;
    // The folder is cut from a copy, because the caller still needs the full path in file.
    std::string folder = file;
    StripFileName(folder);
    WriteProfileString("path", "dir", folder.c_str());
    return TRUE;
}

// The format must contain "%s": without it find returns npos and replace throws std::out_of_range.
// Only the first "%s" is replaced, and the file name goes in as plain text, so a percent sign in
// it does no harm.
void ReportFile(const char* format, const std::string& file)
{
    std::string text = format;
    text.replace(text.find("%s"), 2, file);
    AfxMessageBox(text);
}

void SaveSelection(CImageDoc* doc)
{
    std::string file;
    if (!AskFile(kSelectionFiles, TRUE, file))
        return;
    // The duplicate is what gets written; it is owned here and freed on return. A failed duplicate
    // and a failed write give the same message.
    const std::unique_ptr<CChannel> copy(doc->GetSelection()->Duplicate());
    if (!copy || !doc->SaveObjectToFile(file.c_str(), copy.get()))
        ReportFile(kSaveSelectionFailed, file);
}

void LoadSelection(CImageObjectView* view, CImageDoc* doc)
{
    std::string file;
    if (!AskFile(kSelectionFiles, FALSE, file))
        return;
    // The file is read before the operation is asked, so an unreadable file is reported without a
    // second dialog. Cancelling that dialog later just frees the loaded channel and leaves the
    // selection as it was.
    const std::unique_ptr<CChannel> loaded(doc->LoadChannelFromFile(file.c_str()));
    if (!loaded) {
        ReportFile(kOpenSelectionFailed, file);
        return;
    }
    int operation = 0;
    const auto ask = ThePathFileDialogs().askLoadSelectionOperation;
    if (!ask || !ask(operation))
        return;
    // A document without a selection channel gets one of canvas size, since CombineInto needs a
    // target.
    if (!doc->GetSelection())
        doc->SetSelection(CChannel::NewSelection(doc->GetWidth(), doc->GetHeight(), doc));
    CChannel* selection = doc->GetSelection();
    // Button 2 gives CHANNEL_OP_SUBTRACT; 0 and anything outside 1 to 3, such as -1 or 7, falls
    // back to replace.
    const ChannelOp op = operation > 0 && operation < 4 ? kOperations[operation]
                                                        : CHANNEL_OP_REPLACE;
    // Replace clears the old selection through the view, while the other operations keep it and
    // push an undo step. Either must come before CombineInto changes the mask.
    if (op == CHANNEL_OP_REPLACE)
        view->DeselectAll(TRUE);
    else
        selection->PushUndo(IDS_SELECTION_NAME);
    loaded->CombineInto(selection, op, 0, 0);
    doc->RefreshViews(FALSE);
    if (doc->HasSelection())
        view->ShowSelectionAnts();
}

void SavePathFile(CImageDoc* doc)
{
    std::string file;
    // Saving and loading share ReadPathFile; the second argument is false here and true in
    // LoadPathFile.
    if (AskFile(kPathFiles, TRUE, file))
        ReadPathFile(file, false, doc);
}

void LoadPathFile(CImageDoc* doc)
{
    std::string file;
    if (AskFile(kPathFiles, FALSE, file))
        ReadPathFile(file, true, doc);
}

} // namespace

PathFileDialogs& ThePathFileDialogs()
{
    // Created on the first call and shared from then on, so callbacks set through the returned
    // reference are seen by all the commands.
    static PathFileDialogs dialogs;
    return dialogs;
}

void CImageObjectView::RegisterPathFileCommands()
{
    // Each needs the file dialog besides its own rule.
    const auto enable = [](CCmdUI* ui, bool rule) {
        // A locked command is left untouched here instead of being enabled or disabled.
        if (!IsCommandLocked(ui))
            ui->Enable(rule && ThePathFileDialogs().askFileName != nullptr);
    };
    OnCommand(ID_SELECT_SAVE, [this] {
        if (m_pDoc && m_pDoc->HasSelection())
            SaveSelection(m_pDoc);
    });
    OnUpdateCommand(ID_SELECT_SAVE,
                    [this, enable](CCmdUI* ui) { enable(ui, m_pDoc && m_pDoc->HasSelection()); });
    OnCommand(ID_SELECT_LOAD, [this] {
        if (m_pDoc)
            LoadSelection(this, m_pDoc);
    });
    OnUpdateCommand(ID_SELECT_LOAD, [this, enable](CCmdUI* ui) {
        enable(ui, m_pDoc && ThePathFileDialogs().askLoadSelectionOperation != nullptr);
    });
    OnCommand(ID_PATH_SAVE, [this] {
        // This check also covers a missing document, so SavePathFile gets a valid pointer.
        if (HasActivePathWithPoints())
            SavePathFile(m_pDoc);
    });
    OnUpdateCommand(ID_PATH_SAVE,
                    [this, enable](CCmdUI* ui) { enable(ui, HasActivePathWithPoints()); });
    OnCommand(ID_PATH_LOAD, [this] {
        if (m_pDoc)
            LoadPathFile(m_pDoc);
    });
    OnUpdateCommand(ID_PATH_LOAD, [this, enable](CCmdUI* ui) { enable(ui, m_pDoc != nullptr); });
}
