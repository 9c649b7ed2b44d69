#pragma once
// The two dialogs that ask how a mask goes into the selection: CLoadSelectionDlg (a loaded
// selection file) and CFromPathDlg (the active path, with a feather radius and
// antialiasing). The operation index is 0 replace, 1 add, 2 subtract, 3 intersect; both
// open with replace. Each only edits its members; the command reads them after IDOK. The
// windows are in SelectionOperationDlgViews.cpp.

#include "platform/win_types.h"

class CDataExchange;
class DataExchangeControls;

class CLoadSelectionDlg {
public:
    // Shows the dialog and waits; IDOK or IDCANCEL. A ModalScript answers in tests.
    int DoModal();

    int m_nOperation = 0;
};

class CFromPathDlg {
public:
    int DoModal();
    void DoDataExchange(CDataExchange& dx);
    // Reads and checks the controls; FALSE (the dialog stays open) on a refused radius.
    BOOL OnOK(DataExchangeControls& controls);

    int m_nFeather = 0; // pixels, 0 to 100
    int m_bAntialias = 0;
    int m_nOperation = 0;
};
