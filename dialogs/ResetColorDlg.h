#pragma once
// The Fill dialog: what Edit > Fill puts into the selected area (white, black, a chosen
// colour, the foreground or background colour, the current pattern or transparency), with
// an opacity and a paint mode. Its choices live in the settings section "fill". The window
// is in ResetColorDlgView.cpp.

#include "document/DocumentDialogs.h"
#include "platform/win_types.h"

class CDataExchange;
class DataExchangeControls;

class CResetColorDlg {
public:
    // Reads the settings. "Opened image" is offered only when another open document
    // (`otherImageOpen`) could be its source.
    explicit CResetColorDlg(BOOL otherImageOpen = FALSE);

    // Shows the dialog and waits; IDOK or IDCANCEL. A ModalScript answers in tests.
    int DoModal();

    // Content and opacity between the members and the controls; the paint mode goes with the
    // mode list, which the window owns.
    void DoDataExchange(CDataExchange& dx);
    // OK: an opacity outside 0-100 brings the range message and keeps the dialog (FALSE);
    // otherwise the paint mode `paintMode` is taken and the choices are written.
    BOOL OnOK(DataExchangeControls& controls, int paintMode);
    // What the Fill command does with the choices.
    FillRequest Request() const;

    int m_nContent;
    COLORREF m_crColor;
    int m_nOpacity;
    int m_nBlend; // LayerMode
    int m_bTrans; // kept for the settings only
    BOOL m_bOtherImageOpen;
};
