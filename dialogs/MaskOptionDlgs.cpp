/*
 * Moves the opacity of both dialogs between controls and members within 0 to 100. For channels,
 * accepted values go both to the profile and to g_appSettings, which the next CChannelOption
 * starts from. Colours do not pass through DoDataExchange.
 */
#include "dialogs/MaskOptionDlgs.h"

#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "dialogs/DataExchange.h"
#include "res/mask_dialogs.h"

void CQMaskDlg::DoDataExchange(CDataExchange& dx)
{
    dx.Int(IDC_MASK_OPACITY, m_nOpacity, 0, 100);
}

BOOL CQMaskDlg::OnOK(DataExchangeControls& controls)
{
    CDataExchange dx(controls, TRUE);
    DoDataExchange(dx);
    return dx.Succeeded();
}

CChannelOption::CChannelOption()
    : m_strName(kDefaultChannelName), m_nOpacity(g_appSettings.channelOpacity),
      m_crColor(g_appSettings.channelColor)
{
}

void CChannelOption::DoDataExchange(CDataExchange& dx)
{
    dx.Int(IDC_MASK_OPACITY, m_nOpacity, 0, 100);
}

void CChannelOption::OnColorSourceChosen(int index)
{
    m_nColorSource = index;
    // Any other index, such as the initial -1, leaves the colour as it was.
    if (index == 0)
        m_crColor = g_foregroundColor;
    else if (index == 1)
        m_crColor = g_backgroundColor;
}

BOOL CChannelOption::OnOK(DataExchangeControls& controls)
{
    CDataExchange dx(controls, TRUE);
    DoDataExchange(dx);
    if (!dx.Succeeded())
        return FALSE;
    // The name is read only after the check, so a refused opacity leaves it and the shared
    // defaults unchanged.
    m_strName = controls.GetItemText(IDC_CHANNEL_NAME);
    WriteProfileInt("channel", "opacity", m_nOpacity);
    WriteProfileInt("channel", "color", static_cast<int>(m_crColor));
    g_appSettings.channelOpacity = m_nOpacity;
    g_appSettings.channelColor = m_crColor;
    return TRUE;
}
