#pragma once
// The New Guide dialog: a horizontal or vertical guide at a typed pixel position. The
// command reads the members after IDOK; the window is in NewGuideDlgView.cpp.

#include "platform/win_types.h"

class CDataExchange;
class DataExchangeControls;

class CNewGuideDlg {
public:
    enum Orientation { kHorizontal = 0, kVertical = 1 };

    // `upperBound`: the largest position the dialog proposes (0: 1000).
    explicit CNewGuideDlg(int upperBound);

    // Shows the dialog and waits; IDOK or IDCANCEL. A ModalScript answers in tests.
    int DoModal();

    int UpperBound() const { return m_nUpperBound; }
    void DoDataExchange(CDataExchange& dx);
    // Reads the controls; FALSE (the dialog stays open) on a refused position.
    BOOL OnOK(DataExchangeControls& controls);

    int m_nOrientation = kHorizontal;
    int m_nPosition = 0; // pixels

private:
    int m_nUpperBound;
};
