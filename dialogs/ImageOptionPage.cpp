/*
 * Carries the Image Editor page's values between the program's settings and the controls. The
 * constructor copies the settings into members, DoDataExchange moves members to or from the
 * controls, and OnOK writes from the members, so the controls must have been read into them by
 * then. The three colours are not part of the exchange and are reached through ColorOfButton.
 */
#include "dialogs/ImageOptionPage.h"

#include "base/settings/UndoSettings.h"
#include "base/settings/app_settings.h"
#include "base/settings/profile.h"
#include "image/TransparencyTile.h"
#include "res/preference_pages.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(192, 192, 192);
constexpr int kBicubic = 2;
constexpr int kDefaultUndoLevel = 40;

} // namespace

CImageOptionPage::CImageOptionPage()
{
    const AppSettings& a = g_appSettings;
    const UndoSettings& undo = GetUndoSettings();
    m_nInterpolation = a.interpolation;
    m_nDisplayMode = a.fitOnOpen;
    m_crWorkspace = a.workspaceColor;
    m_crChecker1 = a.checkerColor1;
    m_crChecker2 = a.checkerColor2;
    // The flag becomes a radio index, 1 for limited and 0 for unlimited; OnOK turns it back.
    m_nUndoMode = undo.limit ? 1 : 0;
    m_nUndoLevel = undo.level;
    m_nDithering = a.dithering;
    m_nPaletteType = a.paletteType;
}

void CImageOptionPage::DoDataExchange(CDataExchange& dx)
{
    dx.ListIndex(IDC_INTERPOLATION, m_nInterpolation);
    dx.ListIndex(IDC_DISPLAY_MODE, m_nDisplayMode);
    dx.Radio(IDC_UNDO_UNLIMITED, m_nUndoMode);
    dx.Int(IDC_UNDO_LEVEL, m_nUndoLevel, 0, kMaxUndoLevel);
    dx.Radio(IDC_NO_DITHERING, m_nDithering);
    dx.ListIndex(IDC_PALETTE_TYPE, m_nPaletteType);
}

// The pointer leads into this page, so writing through it changes the page's copy, and it must not
// outlive the page.
COLORREF* CImageOptionPage::ColorOfButton(int id)
{
    switch (id) {
    case IDC_WORKSPACE_COLOR:
        return &m_crWorkspace;
    case IDC_CHECKER_COLOR1:
        return &m_crChecker1;
    case IDC_CHECKER_COLOR2:
        return &m_crChecker2;
    default:
        return nullptr;
    }
}

void CImageOptionPage::OnDefault(DataExchangeControls& controls)
{
    m_crChecker1 = kWhite;
    m_crChecker2 = kGrey;
    m_crWorkspace = kGrey;
    m_nUndoMode = 1;
    m_nUndoLevel = kDefaultUndoLevel;
    m_nDisplayMode = 0;
    m_nInterpolation = kBicubic;
    // FALSE runs the exchange from members to controls; the program's settings keep their values
    // until OnOK.
    CDataExchange dx(controls, FALSE);
    DoDataExchange(dx);
}

void CImageOptionPage::OnOK()
{
    AppSettings& a = g_appSettings;
    UndoSettings& undo = GetUndoSettings();
    undo.level = m_nUndoLevel;
    undo.limit = m_nUndoMode == 1;
    a.checkerColor1 = m_crChecker1;
    a.checkerColor2 = m_crChecker2;
    a.workspaceColor = m_crWorkspace;
    // The views draw the transparency checkerboard from these colours at every paint; the
    // palettes' thumbnails blend over the tile.
    CreateTransparencyTile();
    // A colour made by RGB fills 24 bits, so the cast to int stays positive: RGB(192, 192, 192) is
    // stored as 12632256.
    WriteProfileInt("trans", "color1", static_cast<int>(m_crChecker1));
    WriteProfileInt("trans", "color2", static_cast<int>(m_crChecker2));
    WriteProfileInt("background", "color", static_cast<int>(m_crWorkspace));
    a.fitOnOpen = m_nDisplayMode;
    WriteProfileInt("display", "type", m_nDisplayMode);
    // A negative index is no list entry and becomes kBicubic: -1 is stored as 2, while 0 stays 0.
    a.interpolation = m_nInterpolation < 0 ? kBicubic : m_nInterpolation;
    WriteProfileInt(DefaultSection().c_str(), "interpolation", a.interpolation);
}
