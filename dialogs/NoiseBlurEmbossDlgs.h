#pragma once
// The noise, motion blur and emboss dialogs on the effect dialog frame: a noise amount and
// type; a blur angle on a dial, a distance that previews as it is typed, and a blur type; a
// light angle on a dial with elevation, depth and an option, which serves the bump map too,
// with the source of its map.

#include "dialogs/EffectDlg.h"

class CAddNoiseDlg : public CEffectDlg {
public:
    CAddNoiseDlg(HWND parent, CImageDoc* doc);
    static constexpr const char* kSection = "noise";
    static constexpr const char* kCaption = "Add Noise";
};

// Keeps its settings in the program's default section.
class CMotionBlurDlg : public CEffectDlg {
public:
    CMotionBlurDlg(HWND parent, CImageDoc* doc);
    static constexpr const char* kCaption = "Motion Blur";
};

class CEmbossDlg : public CEffectDlg {
public:
    // Mode 0 emboss, 1 bump map.
    CEmbossDlg(HWND parent, CImageDoc* doc, int mode);
    const char* Caption() const { return m_mode ? "Bump Map" : "Emboss"; }

private:
    int m_mode;
};
