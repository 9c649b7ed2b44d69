#pragma once
// "Text on Path": how text follows a curve (spline, Bezier or lines), where it sits against
// it (over, centred, under) and whether it is only outlined. The values live in section
// "textpath"; OK stores them, Cancel leaves them. The window is TextPathDlgView.cpp.

#include "platform/win_types.h"

class CTextPathDlg {
public:
    // Reads "type", "pos" and "outline".
    CTextPathDlg();
    // IDOK (the values stored) or IDCANCEL.
    int DoModal();
    void StoreValues() const;

    int m_nCurveType = 0; // 0 "Spline Curve", 1 "Bezier Curve", 2 "Lines"
    int m_nPosition = 0;  // 0 "Text Over Path", 1 "Center", 2 "Text Under Path"
    BOOL m_bOutline = FALSE;
};

// The document's question before a curve is added to a text layer.
BOOL AskTextPathOptions(int& curveType, int& position, BOOL& outline);
