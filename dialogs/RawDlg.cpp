/*
 * Holds the values of the raw settings dialog between the program's settings and its controls. The
 * constructor loads them, DoDataExchange moves them to or from the controls, and only OnOK writes
 * them back, so leaving without it changes nothing.
 */
#include "dialogs/RawDlg.h"

#include "base/settings/app_settings.h"
#include "document/CommandLock.h"
#include "res/save_dialogs.h"

namespace {

// The factors and the exposure live only as long as the program.
std::array<double, 3> g_rawMultipliers{1.0, 1.0, 1.0};
double g_rawExposure = 1.0;

// Index of AHD in the quality list; it must follow that list's order.
constexpr int kAhdInterpolation = 3;

} // namespace

CRawDlg::CRawDlg(std::string path) : m_strPath(std::move(path))
{
    m_nQuality = g_appSettings.rawQuality;
    m_nHighlight = g_appSettings.rawHighlight;
    m_nWhiteBalance = g_appSettings.rawWhiteBalance;
    m_bCameraMatrix = g_appSettings.rawCameraMatrix;
    m_bAutoExposure = g_appSettings.rawAutoExposure;
    m_multipliers = g_rawMultipliers;
    m_dExposure = g_rawExposure;
    // Held until the destructor runs, so the commands stay locked as long as the object lives, not
    // just while its window is open.
    SetCommandLock(TRUE);
}

CRawDlg::~CRawDlg()
{
    SetCommandLock(FALSE);
}

void CRawDlg::DoDataExchange(CDataExchange& dx)
{
    dx.ListIndex(IDC_RAW_QUALITY, m_nQuality);
    dx.ListIndex(IDC_RAW_HIGHLIGHT, m_nHighlight);
    dx.ListIndex(IDC_RAW_WHITE_BALANCE, m_nWhiteBalance);
    dx.Check(IDC_RAW_CAMERA_MATRIX, m_bCameraMatrix);
    dx.Check(IDC_RAW_AUTO_EXPOSURE, m_bAutoExposure);
    dx.Check(IDC_RAW_PREVIEW, m_bPreview);
}

// Changes the members only; the controls need a new exchange, and the preview switch is left
// alone.
void CRawDlg::Reset()
{
    m_nQuality = kAhdInterpolation;
    m_nHighlight = 0;
    m_bCameraMatrix = 1;
    m_nWhiteBalance = 0;
    m_bAutoExposure = 0;
    m_multipliers = {1.0, 1.0, 1.0};
    m_dExposure = 1.0;
}

void CRawDlg::OnOK()
{
    g_appSettings.rawQuality = m_nQuality;
    g_appSettings.rawHighlight = m_nHighlight;
    g_appSettings.rawWhiteBalance = m_nWhiteBalance;
    g_appSettings.rawCameraMatrix = m_bCameraMatrix;
    g_appSettings.rawAutoExposure = m_bAutoExposure;
    g_rawMultipliers = m_multipliers;
    g_rawExposure = m_dExposure;
}
