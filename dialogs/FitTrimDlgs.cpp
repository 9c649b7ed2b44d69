/*
 * Runs the controls side of the fit and trim dialogs: settings values go to the controls when a
 * dialog opens, and on OK come back through a range check before they are stored. A CDataExchange
 * carries the values, its second argument choosing the direction: FALSE fills the controls, TRUE
 * reads them. The members stay readable after OK, and the trim choices are packed for the command
 * by Request.
 */
#include "dialogs/FitTrimDlgs.h"

#include "base/settings/profile.h"
#include "document/DocumentDialogs.h"
#include "image/ops/trim_frame.h"

namespace {

constexpr char kFitSection[] = "fit image";
constexpr char kTrimSection[] = "trim";

} // namespace

CFitImage::CFitImage(HWND parent)
    : m_nWidth(GetProfileInt(kFitSection, "x", 800)),
      m_nHeight(GetProfileInt(kFitSection, "y", 600)), m_pParent(parent)
{
}

void CFitImage::OnInitDialog(DataExchangeControls& controls)
{
    // The size shown was read by the constructor, so a settings change made between construction
    // and opening does not appear here.
    CDataExchange dx(controls, FALSE);
    dx.Int(IDC_FIT_WIDTH, m_nWidth, 1, kMaxSide);
    dx.Int(IDC_FIT_HEIGHT, m_nHeight, 1, kMaxSide);
}

BOOL CFitImage::OnOK(DataExchangeControls& controls)
{
    CDataExchange dx(controls, TRUE);
    dx.Int(IDC_FIT_WIDTH, m_nWidth, 1, kMaxSide);
    dx.Int(IDC_FIT_HEIGHT, m_nHeight, 1, kMaxSide);
    // Both sides are exchanged before this one test, so a bad height also keeps a good width out
    // of the settings.
    if (!dx.Succeeded())
        return FALSE;
    WriteProfileInt(kFitSection, "x", m_nWidth);
    WriteProfileInt(kFitSection, "y", m_nHeight);
    return TRUE;
}

CTrimDlg::CTrimDlg(HWND parent) : m_pParent(parent) {}

// One list of controls serves both directions, so a control added here is both shown and read
// back. Its settings key has to be added to OnInitDialog and OnOK separately.
void CTrimDlg::Exchange(CDataExchange& dx)
{
    dx.Radio(IDC_TRIM_BASIS, m_nBasis);
    dx.Check(IDC_TRIM_TOP, m_bTop);
    dx.Check(IDC_TRIM_BOTTOM, m_bBottom);
    dx.Check(IDC_TRIM_LEFT, m_bLeft);
    dx.Check(IDC_TRIM_RIGHT, m_bRight);
    dx.Int(IDC_TRIM_TOLERANCE, m_nTolerance, 0, kMaxTolerance);
}

void CTrimDlg::OnInitDialog(DataExchangeControls& controls)
{
    // These reads replace whatever the members held, so choices set on the object before opening
    // are lost. With no stored settings all four sides are on and the tolerance is 0.
    m_bTop = GetProfileInt(kTrimSection, "top", 1);
    m_bBottom = GetProfileInt(kTrimSection, "bottom", 1);
    m_bLeft = GetProfileInt(kTrimSection, "left", 1);
    m_bRight = GetProfileInt(kTrimSection, "right", 1);
    m_nTolerance = GetProfileInt(kTrimSection, "fuzz1", 0);
    m_nBasis = GetProfileInt(kTrimSection, "corner1", kTrimTopLeftColour);
    CDataExchange dx(controls, FALSE);
    Exchange(dx);
}

void CTrimDlg::OnToleranceEdited(DataExchangeControls& controls)
{
    CDataExchange dx(controls, TRUE);
    dx.Int(IDC_TRIM_TOLERANCE, m_nTolerance, 0, kMaxTolerance);
}

BOOL CTrimDlg::OnOK(DataExchangeControls& controls)
{
    CDataExchange dx(controls, TRUE);
    Exchange(dx);
    if (!dx.Succeeded())
        return FALSE;
    WriteProfileInt(kTrimSection, "top", m_bTop);
    WriteProfileInt(kTrimSection, "bottom", m_bBottom);
    WriteProfileInt(kTrimSection, "left", m_bLeft);
    WriteProfileInt(kTrimSection, "right", m_bRight);
    WriteProfileInt(kTrimSection, "fuzz1", m_nTolerance);
    WriteProfileInt(kTrimSection, "corner1", m_nBasis);
    return TRUE;
}

TrimRequest CTrimDlg::Request() const
{
    // Each ticked side adds its own flag. Top and left alone give kTrimTop | kTrimLeft, and no
    // ticked side gives 0.
    const int sides = (m_bTop ? kTrimTop : 0) | (m_bBottom ? kTrimBottom : 0) |
                      (m_bLeft ? kTrimLeft : 0) | (m_bRight ? kTrimRight : 0);
    return {m_nBasis, sides, m_nTolerance};
}
