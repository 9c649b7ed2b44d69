#pragma once
// The rotate-angle strip: an angle edited as a number or on a dial, and an anti-alias flag,
// both kept in the settings. Nothing in the program opens it; it works on its own.

#include "dialogs/DataExchange.h"

class CRotateCanvasDlg {
public:
    int DoModal();
    // The stored angle (0 when missing) and anti-alias flag.
    void OnInitDialog();
    void DoDataExchange(CDataExchange& dx);
    // The dial's position, in whole degrees of -180..180, for the angle.
    int KnobPosition() const;
    void OnKnobMoved(int position) { m_dAngle = position; }
    // Stores the angle as text ("%-#6.2f") and the flag.
    void OnOK();

    double m_dAngle = 0;
    int m_bAntialias = 0;
};
