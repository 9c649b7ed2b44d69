#pragma once
// The Canvas Size dialog: the new canvas size in pixels, inches or centimetres, where the old
// canvas sits in it, whether the layer images are resized with it and what fills the new area.
// The window itself is CanvasDlgView.

#include <string>

#include "dialogs/LengthUnits.h"
#include "platform/window_messages.h"

class CCanvasDlg {
public:
    enum Content { kWhite = 0, kBackground = 1 };

    CCanvasDlg(HWND parent, int width, int height, int resolution);

    // IDOK once the values were accepted, else IDCANCEL. Defined with the window.
    int DoModal();

    // When the dialog opens: the texts of the edits.
    void OnInitDialog();
    // The user typed in an edit; the other representations follow.
    void OnWidthChanged(const std::string& text);
    void OnHeightChanged(const std::string& text);
    // The edit is shown in the new unit; nothing is recomputed.
    void OnWidthUnitChanged(int unit);
    void OnHeightUnitChanged(int unit);
    // OK: a size that is not positive brings "No zero width or height", one beyond the image
    // limit its own message, and the dialog stays open (FALSE); otherwise the choices are
    // kept in the settings.
    BOOL OnOK();

    HWND GetParent() const { return m_pParent; }

    int m_nCurrentWidth, m_nCurrentHeight;
    unsigned m_nResolution; // pixels per inch, never 0
    // The results, and what the controls show.
    long long m_nWidth, m_nHeight;
    double m_dWidthInch = 0, m_dHeightInch = 0;
    double m_dWidthCm = 0, m_dHeightCm = 0;
    int m_nWidthUnit = kLengthPixels;
    int m_nHeightUnit = kLengthPixels;
    int m_nContent;
    int m_nPosition; // 0 "Upper Left Corner" .. 8 "Bottom Right Corner"
    BOOL m_bAllLayers = TRUE;
    std::string m_strWidth, m_strHeight;

private:
    LengthFields Width() { return {m_nWidth, m_dWidthInch, m_dWidthCm, m_nWidthUnit, m_strWidth}; }
    LengthFields Height()
    {
        return {m_nHeight, m_dHeightInch, m_dHeightCm, m_nHeightUnit, m_strHeight};
    }

    HWND m_pParent;
};
