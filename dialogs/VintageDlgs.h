#pragma once
// The vintage photo with colour variation dialog: the opacities and colours of its two colour
// layers, and "Merge layers".

#include "dialogs/EffectDlg.h"

class CVintageDlg2 : public CEffectDlg {
public:
    CVintageDlg2(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "vintage 2";
    static constexpr const char* kCaption = "Vintage Photo with Color Variation";
};
