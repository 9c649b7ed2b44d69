/*
 * Decides the name dialog's texts and its answer to OK without touching a window; the Qt view asks
 * it for both.
 */
#include "dialogs/GetNameDlg.h"

#include "platform/message_box.h"
#include "res/app_dialogs.h"

std::string CGetNameDlg::WindowTitle() const
{
    return m_strCaption.empty() ? std::string(kGetNameCaption) : m_strCaption;
}

std::string CGetNameDlg::PromptText() const
{
    return m_strPrompt.empty() ? std::string(kGetNamePrompt) : m_strPrompt;
}

BOOL CGetNameDlg::OnOK(const std::string& editText)
{
    // A refusal leaves m_strName alone, so the preset survives.
    if (editText.empty()) {
        AfxMessageBox(IDS_ENTER_NAME, MB_OK);
        return FALSE;
    }
    m_strName = editText;
    return TRUE;
}
