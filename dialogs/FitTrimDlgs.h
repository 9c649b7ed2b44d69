#pragma once
// Two small dialogs of the image commands that keep their choices in the settings: Fit Image
// (the box the image is scaled into) and Trim (which border colour, which sides, how much
// tolerance). Their windows are built in FitTrimDlgViews.cpp.

#include "dialogs/DataExchange.h"
#include "platform/window_messages.h"

class CFitImage {
public:
    static constexpr int IDC_FIT_WIDTH = 1306;
    static constexpr int IDC_FIT_HEIGHT = 1307;
    static constexpr int kMaxSide = 65532;

    // The box starts as the settings' "fit image" "x" and "y".
    explicit CFitImage(HWND parent = nullptr);

    // IDOK when the image is to be fitted; IDCANCEL after Cancel and after "Save Settings".
    int DoModal();

    void OnInitDialog(DataExchangeControls& controls);
    // OK and "Save Settings": both sides must be whole numbers of 1 to 65532 (else the
    // message, nothing written, FALSE); then the box is written to the settings.
    BOOL OnOK(DataExchangeControls& controls);
    BOOL OnSaveSettings(DataExchangeControls& controls) { return OnOK(controls); }

    HWND GetParent() const { return m_pParent; }

    int m_nWidth;
    int m_nHeight;

private:
    HWND m_pParent;
};

struct TrimRequest;

class CTrimDlg {
public:
    static constexpr int IDC_TRIM_BASIS = 1398;
    static constexpr int IDC_TRIM_TOP = 1339;
    static constexpr int IDC_TRIM_BOTTOM = 1396;
    static constexpr int IDC_TRIM_LEFT = 1369;
    static constexpr int IDC_TRIM_RIGHT = 1400;
    static constexpr int IDC_TRIM_TOLERANCE = 101;
    static constexpr int IDC_TRIM_SLIDER = 1460;
    static constexpr int kMaxTolerance = 200;

    explicit CTrimDlg(HWND parent = nullptr);

    // IDOK once the choices were taken, else IDCANCEL.
    int DoModal();

    // Reads the "trim" settings and shows them.
    void OnInitDialog(DataExchangeControls& controls);
    // A typed tolerance is checked at once (the range message for one past 0-200).
    void OnToleranceEdited(DataExchangeControls& controls);
    // OK: a tolerance that is no whole number of 0-200 brings the message and keeps the
    // dialog (FALSE); otherwise the choices are written to the settings.
    BOOL OnOK(DataExchangeControls& controls);
    // The choices as the trim command takes them.
    TrimRequest Request() const;

    HWND GetParent() const { return m_pParent; }

    int m_nBasis = 0; // 0 top-left colour, 1 bottom-right colour, 2 transparency
    int m_bTop = 1, m_bBottom = 1, m_bLeft = 1, m_bRight = 1;
    int m_nTolerance = 0;

private:
    void Exchange(CDataExchange& dx);

    HWND m_pParent;
};
