#pragma once
// The "Print" sheet: its "General" page (copies, header) and its "Image" page (placement,
// margins, scales), editing the print options of the program state.

#include "platform/win_types.h"

class CPrint1Dlg {
public:
    CPrint1Dlg();
    // Stores the copies (1 to 32767: FALSE and nothing stored outside) and the header flag.
    BOOL OnOK();

    int m_nCopies = 1;
    BOOL m_bHeader = FALSE;
};

class CPrint2Dlg {
public:
    CPrint2Dlg();
    // The margin edits are enabled only with "Margins", the scale edits only with "Scale".
    BOOL MarginsEnabled() const { return m_nOption == 2; }
    BOOL ScalesEnabled() const { return m_nOption == 3; }
    // Stores the margins, the option as its control id (3701-3704) and the scales. FALSE
    // and nothing stored when a value is not a finite number of 0 or more.
    BOOL OnOK();

    int m_nOption = 0; // 0 best fit, 1 stretch to page, 2 margins, 3 scale
    float m_fBottom = 0;
    float m_fLeft = 0;
    float m_fRight = 0;
    float m_fTop = 0;
    float m_fScaleX = 1;
    float m_fScaleY = 1;
};

// Shows the sheet titled "Print" with the General and Image pages; TRUE when both pages
// took their values on OK.
BOOL RunPrintSheet();
