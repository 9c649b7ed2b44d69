#pragma once
// The display properties of masks: CQMaskDlg ("Quick Mask Options": the quick mask's overlay
// colour and opacity) and CChannelOption ("Channel Properties": an alpha channel's name,
// colour and opacity, remembered as the defaults of new channels). Both only edit their
// members; the caller applies them. The windows are in MaskOptionDlgViews.cpp.

#include <string>

#include "platform/win_types.h"

class CDataExchange;
class DataExchangeControls;

class CQMaskDlg {
public:
    int DoModal();
    void DoDataExchange(CDataExchange& dx);
    BOOL OnOK(DataExchangeControls& controls);

    int m_nOpacity = 50; // percent
    COLORREF m_crColor = 0x0000FF;
};

class CChannelOption {
public:
    // Starts from the shared defaults of new channels.
    CChannelOption();

    int DoModal();
    void DoDataExchange(CDataExchange& dx);
    // Item 0 of the list takes the foreground colour, item 1 the background colour.
    void OnColorSourceChosen(int index);
    // Checks the controls, then writes "channel"/"opacity" and "color" and makes them the
    // shared defaults. FALSE (nothing written) on a refused entry.
    BOOL OnOK(DataExchangeControls& controls);

    std::string m_strName;
    int m_nOpacity;
    COLORREF m_crColor;
    int m_nColorSource = -1; // the list's selection
};
