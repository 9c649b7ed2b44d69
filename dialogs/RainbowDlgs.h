#pragma once
// The rainbow dialogs: rainbow mapping (two colours and a number of bands, refused at zero)
// and rainbow gradient (a direction and an offset).

#include "dialogs/EffectDlg.h"

class CRainbowDlg : public CEffectDlg {
public:
    CRainbowDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "rainbow";
    static constexpr const char* kCaption = "Rainbow Mapping";
    static constexpr const char* kZeroBand = "Can not have zero band!";

protected:
    // A band of 0 (left by a refused entry): the message, and no run.
    BOOL CanRun() override;
};

class CRainbowGradientDlg : public CEffectDlg {
public:
    CRainbowGradientDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "rainbow gradient";
    static constexpr const char* kCaption = "Rainbow Gradient";
};
