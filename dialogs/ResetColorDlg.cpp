/*
 * Holds the values of the Fill dialog between the settings, the controls and the fill command. The
 * constructor loads them, OnOK takes them from the controls and stores them, and Request packs
 * them for the caller.
 */
#include "dialogs/ResetColorDlg.h"

#include "base/settings/profile.h"
#include "dialogs/DataExchange.h"
#include "res/document_dialogs.h"

namespace {

constexpr char kSection[] = "fill";

} // namespace

CResetColorDlg::CResetColorDlg(BOOL otherImageOpen)
    : m_nContent(GetProfileInt(kSection, "content", FILL_CONTENT_WHITE)),
      m_crColor(static_cast<COLORREF>(GetProfileInt(kSection, "color", 0xFFFFFF))),
      m_nOpacity(GetProfileInt(kSection, "opacity", 100)),
      m_nBlend(GetProfileInt(kSection, "blend", 0)),
      m_bTrans(GetProfileInt(kSection, "trans", 1)), m_bOtherImageOpen(otherImageOpen)
{
}

void CResetColorDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Radio(IDC_FILL_CONTENT, m_nContent);
    dx.Int(IDC_FILL_OPACITY, m_nOpacity, 0, 100);
}

BOOL CResetColorDlg::OnOK(DataExchangeControls& controls, int paintMode)
{
    CDataExchange dx(controls, TRUE);
    DoDataExchange(dx);
    // Nothing is stored after a failed exchange: an opacity of 150 returns FALSE here, before the
    // paint mode or a setting changes.
    if (!dx.Succeeded())
        return FALSE;
    m_nBlend = paintMode;
    WriteProfileInt(kSection, "content", m_nContent);
    WriteProfileInt(kSection, "opacity", m_nOpacity);
    WriteProfileInt(kSection, "trans", m_bTrans);
    // The settings hold integers, so the colour is cast here and cast back in the constructor.
    WriteProfileInt(kSection, "color", static_cast<int>(m_crColor));
    WriteProfileInt(kSection, "blend", m_nBlend);
    return TRUE;
}

FillRequest CResetColorDlg::Request() const
{
    return {m_nContent, m_crColor, m_nOpacity, m_nBlend};
}
