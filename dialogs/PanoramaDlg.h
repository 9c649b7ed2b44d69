#pragma once
// The Panorama dialog: which side the top layer goes to and how much neighbouring layers
// overlap, kept in the "panorama" settings that the blend reads. Its window is built in
// PanoramaDlgView.cpp.

#include "dialogs/DataExchange.h"
#include "platform/window_messages.h"

class CPanoramaDlg {
public:
    static constexpr int IDC_PANORAMA_ARRANGEMENT = 1398;
    static constexpr int IDC_PANORAMA_OVERLAP = 1306;
    static constexpr int IDC_PANORAMA_SLIDER = 1460;

    // Reads "top on right" (1) and "overlap" (40).
    explicit CPanoramaDlg(HWND parent = nullptr);

    // IDOK once the settings were written, else IDCANCEL.
    int DoModal();

    void OnInitDialog(DataExchangeControls& controls);
    // OK: an overlap that is no whole number of 0-100 brings the message and keeps the dialog
    // (FALSE); otherwise both settings are written.
    BOOL OnOK(DataExchangeControls& controls);

    HWND GetParent() const { return m_pParent; }

    int m_nTopOnRight; // 0 "Top Layer on Left", 1 "Top Layer on Right"
    int m_nOverlap;    // percent of a layer's width

private:
    void Exchange(CDataExchange& dx);

    HWND m_pParent;
};
