#pragma once
// The plain vintage photo dialog, which the program never opens: three layer opacities, a
// bleach-bypass layer and "Merge layers" in section "vintage". Its routine reads none of them.

#include "dialogs/EffectDlg.h"

class CVintageDlg : public CEffectDlg {
public:
    CVintageDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "vintage";
    static constexpr const char* kCaption = "Vintage Photo";
};
