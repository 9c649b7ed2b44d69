#pragma once
// The Resize dialog: the new pixel size of the whole image, typed per dimension in pixels,
// percent, inches or centimetres, with a proportion lock that lets one dimension drive the
// other, the resolution and the resampling quality. The window itself is ImageSizeDlgView.

#include <string>

#include "platform/window_messages.h"

class CImageSizeDlg {
public:
    enum SizeUnit { kPixels = 0, kPercent = 1, kInches = 2, kCm = 3 };
    enum ResolutionUnit { kPixelsPerInch = 0, kPixelsPerCm = 1 };
    enum Lock { kLockNone = 0, kLockWidth = 1, kLockHeight = 2 };

    CImageSizeDlg(HWND parent, unsigned width, unsigned height, unsigned fileSize,
                  unsigned resolution);

    // IDOK once the values were accepted, else IDCANCEL. Defined with the window.
    int DoModal();

    // When the dialog opens: the texts of the edits and statics.
    void OnInitDialog();
    // The user typed in a size edit. A refused entry (the dimension the lock makes dependent,
    // zero, or no number) beeps and puts the previous text back; FALSE then.
    BOOL OnWidthChanged(const std::string& text);
    BOOL OnHeightChanged(const std::string& text);
    // The physical sizes keep their length, pixel and percent sizes their pixels.
    void OnResolutionChanged(const std::string& text);
    // A lock on one dimension makes the other follow it at once.
    void OnLockChanged(int lock);
    // The edit is shown in the new unit; nothing is recomputed.
    void OnWidthUnitChanged(int unit);
    void OnHeightUnitChanged(int unit);
    void OnResolutionUnitChanged(int unit);
    // OK: a size below 1 pixel or beyond the image limit is refused with a message and the
    // dialog stays open (FALSE); otherwise the choices are kept in the settings.
    BOOL OnOK();

    HWND GetParent() const { return m_pParent; }

    // What the dialog was opened with.
    unsigned m_nCurrentWidth, m_nCurrentHeight;
    unsigned m_nFileSize;
    double m_dCurrentWidthInch = 0, m_dCurrentHeightInch = 0;
    double m_dCurrentWidthCm = 0, m_dCurrentHeightCm = 0;

    // The results, and what the controls show.
    long long m_nWidth, m_nHeight; // pixels; may hold a typed negative until OK refuses it
    unsigned m_nResolution;        // pixels per inch, never 0
    double m_dResolutionCm = 0;
    double m_dWidthInch = 0, m_dHeightInch = 0;
    double m_dWidthCm = 0, m_dHeightCm = 0;
    float m_fWidthPercent = 100, m_fHeightPercent = 100;
    int m_nWidthUnit = kPixels;
    int m_nHeightUnit = kPixels;
    int m_nResolutionUnit = kPixelsPerInch;
    int m_nQuality;
    int m_nLock;
    std::string m_strWidth, m_strHeight, m_strResolution;
    std::string m_strCurrentWidth, m_strCurrentHeight;
    std::string m_strFileSize, m_strEstimate; // empty without a file

private:
    struct Length {
        long long& pixels;
        double& inches;
        double& cm;
        float& percent;
        int& unit;
        std::string& text;
        unsigned current;
        double currentInches;
        double currentCm;
    };
    Length Width();
    Length Height();
    void FromPixels(Length length) const;
    void FromPercent(Length length) const;
    BOOL Typed(Length length, const std::string& text);
    void Follow(Length length, float percent);
    void Format(Length length) const;
    void FormatResolution();
    void UpdateEstimate();
    BOOL Edited(Length length, Length other, int lockedOut, int driving, const std::string& text);

    HWND m_pParent;
};
