/*
 * Carries the three text-on-path choices from the settings profile into a dialog object, back to
 * the profile on OK, and out to the caller's variables.
 */
#include "dialogs/TextPathDlg.h"

#include "base/settings/profile.h"
#include "platform/message_box.h"

namespace {
constexpr const char* kSection = "textpath";
} // namespace

CTextPathDlg::CTextPathDlg()
    : m_nCurveType(GetProfileInt(kSection, "type", 0)),
      m_nPosition(GetProfileInt(kSection, "pos", 0)),
      m_bOutline(GetProfileInt(kSection, "outline", 0))
{
}

void CTextPathDlg::StoreValues() const
{
    WriteProfileInt(kSection, "type", m_nCurveType);
    WriteProfileInt(kSection, "pos", m_nPosition);
    WriteProfileInt(kSection, "outline", m_bOutline);
}

BOOL AskTextPathOptions(int& curveType, int& position, BOOL& outline)
{
    CTextPathDlg dlg;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    // Reached only after IDOK, so a cancelled dialog leaves the caller's three variables
    // untouched.
    curveType = dlg.m_nCurveType;
    position = dlg.m_nPosition;
    outline = dlg.m_bOutline;
    return TRUE;
}
