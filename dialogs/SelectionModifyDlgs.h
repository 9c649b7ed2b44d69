#pragma once
// The two dialogs of the selection commands that ask for a radius: CSelectShrinkDlg (Shrink,
// and under another title Grow and Border) and CFeatherDlg. Each only edits its members; the
// command reads them after IDOK. The windows are in SelectionModifyDlgViews.cpp.

#include <string>

#include "platform/win_types.h"

class CDataExchange;
class DataExchangeControls;

class CSelectShrinkDlg {
public:
    // Shows the dialog and waits; IDOK or IDCANCEL. A ModalScript answers in tests.
    int DoModal();

    // The title, "Shrink Selection" while no other was set.
    std::string WindowTitle() const;
    // Only Shrink (no title set) shows "Shrink from the edge".
    BOOL ShowsEdgeOption() const { return m_strTitle.empty(); }
    void DoDataExchange(CDataExchange& dx);
    // Reads and checks the controls; FALSE (the dialog stays open) on a refused entry.
    BOOL OnOK(DataExchangeControls& controls);

    int m_nAmount = 5; // pixels, 1 to 100
    int m_bEdge = 0;
    std::string m_strTitle;
};

class CFeatherDlg {
public:
    int DoModal();
    void DoDataExchange(CDataExchange& dx);
    BOOL OnOK(DataExchangeControls& controls);

    int m_nRadius = 0; // pixels, 0 to 100
};
