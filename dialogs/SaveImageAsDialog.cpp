/*
 * Runs the file dialog in save mode for a document and turns the outcome into a path and a filter
 * index, or into nothing.
 */
#include "dialogs/SaveImageAsDialog.h"

#include "base/state/program_state.h"
#include "dialogs/MyFileDialog.h"
#include "document/ImageDoc.h"
#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/app_dialogs.h"

std::optional<SaveAsChoice> AskSaveImageAs(CImageDoc& doc, int filterIndex,
                                           const std::string& folder)
{
    const std::string filter = LoadResString(IDS_SAVE_FILTER);
    // Without a program state the dialog simply has no parent window.
    HWND parent = g_pProgramState ? g_pProgramState->mainFrameWindow : nullptr;
    MyFileDialog dlg(FALSE, std::string(), 0, nullptr, doc.GetPathName().c_str(),
                     OFN_OVERWRITEPROMPT | OFN_ENABLESIZING, 0, filter.c_str(), parent);
    dlg.m_ofn.lpstrTitle = LoadResString(IDS_SAVE_IMAGE_AS);
    dlg.m_ofn.lpstrInitialDir = folder;
    // Filter entries count from 1, so 0 or a negative index falls back to the first.
    dlg.m_ofn.nFilterIndex = filterIndex > 0 ? DWORD(filterIndex) : 1;
    if (dlg.DoModal() != IDOK || dlg.GetPathName().empty())
        return std::nullopt;
    // The index is read back after the dialog ran, as the user may have picked another format.
    return SaveAsChoice{dlg.GetPathName(), int(dlg.m_ofn.nFilterIndex)};
}
