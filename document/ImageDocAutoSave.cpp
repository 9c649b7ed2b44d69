// The timed auto-save copy and the answer to a watched file changing on disk.

#include <cstdio>
#include <string>

#include "base/files/DataFolders.h"
#include "base/settings/app_settings.h"
#include "base/text/path_utils.h"
#include "base/text/resource_strings.h"
#include "document/ImageDoc.h"
#include "document/ViewMessages.h"
#include "document/WorkFile.h"
#include "platform/message_box.h"
#include "res/document_strings.h"

BOOL CImageDoc::AutoSave()
{
    char name[64];
    // The name is built from the document's serial number, and snprintf cuts it to the 63
    // characters that fit.
    std::snprintf(name, sizeof name, LoadResString(IDS_AUTO_SAVE_NAME).c_str(),
                  static_cast<unsigned>(GetSerialNumber()));
    if (!SaveWorkFile(*this, CombinePath(GetAutoSaveFolder(), name))) {
        AfxMessageBox(IDS_FAILED_TO_SAVE_DOC);
        return FALSE;
    }
    return TRUE;
}

void CImageDoc::OnFileChanged(UINT flags, const std::string& path)
{
    if (!g_appSettings.notifyChange)
        return;
    // This comes before the question because AfxMessageBox blocks until it is answered.
    SendMessage(GetImageView(), WM_VIEW_DRAW_ATTENTION);
    // A size or time change takes precedence when the gone flag is set as well. With autoReload
    // on, the question is skipped and the file reloaded at once.
    if (flags & (FILE_CHANGE_SIZE | FILE_CHANGE_TIME)) {
        if (g_appSettings.autoReload ||
            AfxMessageBox(LoadResStringWith(IDS_FILE_CHANGED_RELOAD, path),
                          MB_YESNO | MB_ICONQUESTION) == IDYES)
            Reload(path);
    } else if ((flags & FILE_CHANGE_GONE) && !g_appSettings.autoReload) {
        AfxMessageBox(LoadResStringWith(IDS_FILE_DELETED, path), MB_OK | MB_ICONINFORMATION);
    }
}
