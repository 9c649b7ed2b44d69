#pragma once
// The smart sharpen and contrast dialog on the effect dialog frame: the opacities and amounts
// of the shadow-recovery, sharpening, local-contrast, contrast and brightening layers, and
// whether they are merged into the active layer.

#include "dialogs/EffectDlg.h"

class CNGDialog : public CEffectDlg {
public:
    CNGDialog(HWND parent, CImageDoc* doc);
    static constexpr const char* kSection = "smart contrast";
    static constexpr const char* kCaption = "Smart Sharpen and Contrast";
};
