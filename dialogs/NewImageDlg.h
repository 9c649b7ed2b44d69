#pragma once
// The New Image dialog: the size, name, resolution and first content of a new picture, in
// pixels, inches or centimetres. In document mode it sets up a new document; in layer mode
// a new layer of a document. The window itself is NewImageDlgView.

#include <string>

#include "dialogs/LengthUnits.h"
#include "platform/window_messages.h"

class CImageDoc;

class CNewImageDlg {
public:
    enum SizeUnit { kPixels = 0, kInches = 1, kCm = 2 };
    enum ResolutionUnit { kPixelsPerInch = 0, kPixelsPerCm = 1 };
    enum Content { kWhite = 0, kForeground = 1, kBackground = 2, kTransparent = 3 };

    // Document mode ignores `width`, `height` and `doc` and takes the next "Untitled-"
    // number (a cancelled dialog uses it up too).
    CNewImageDlg(HWND parent, BOOL layerMode, unsigned width, unsigned height, CImageDoc* doc);

    // IDOK once the values were accepted, else IDCANCEL. Defined with the window.
    int DoModal();

    // When the dialog opens: the inch and centimetre values of the size in effect and the
    // texts of the edits.
    void OnInitDialog();
    // The user typed in an edit; the other representations follow.
    void OnWidthChanged(const std::string& text);
    void OnHeightChanged(const std::string& text);
    void OnResolutionChanged(const std::string& text);
    // The user chose another unit: the edit is shown in it, nothing is recomputed.
    void OnWidthUnitChanged(int unit);
    void OnHeightUnitChanged(int unit);
    void OnResolutionUnitChanged(int unit);
    // OK: a size that is not positive brings "No zero width or height", one beyond the image
    // limit its own message, and the dialog stays open (FALSE); otherwise the choices are
    // kept in the settings.
    BOOL OnOK();

    BOOL IsLayerMode() const { return m_bLayerMode; }
    HWND GetParent() const { return m_pParent; }
    std::string Caption() const;

    // The results, and what the edits show.
    std::string m_strName;
    int m_nContent = kWhite;
    long long m_nWidth = 0;   // pixels; may hold a typed negative until OK refuses it
    long long m_nHeight = 0;
    unsigned m_nResolution = 1;  // pixels per inch, never 0
    double m_dResolutionCm = 0;
    double m_dWidthInch = 0, m_dHeightInch = 0;
    double m_dWidthCm = 0, m_dHeightCm = 0;
    int m_nWidthUnit = kPixels;
    int m_nHeightUnit = kPixels;
    int m_nResolutionUnit = kPixelsPerInch;
    std::string m_strWidth, m_strHeight, m_strResolution;

private:
    LengthFields Width() { return {m_nWidth, m_dWidthInch, m_dWidthCm, m_nWidthUnit, m_strWidth}; }
    LengthFields Height()
    {
        return {m_nHeight, m_dHeightInch, m_dHeightCm, m_nHeightUnit, m_strHeight};
    }
    void FormatResolution();
    void WriteSettings() const;

    HWND m_pParent;
    BOOL m_bLayerMode;
    CImageDoc* m_pDoc;
};
