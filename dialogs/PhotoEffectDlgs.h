#pragma once
// The photo effect dialogs on the effect dialog frame: Orton, soft focus and water paint (two
// sliders and "Merge layers"), lomo (four sliders), vignette (colour, centre offsets and
// radius on spins, opacity), Velvia saturation (intensity on a real spin, opacity, two
// options) and exposure blending (two intensities and a number of images, checked before each
// run).

#include "dialogs/EffectDlg.h"

class COrtonDlg : public CEffectDlg {
public:
    COrtonDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "orton";
    static constexpr const char* kCaption = "Orton Effect";
};

class CSoftFocusDlg : public CEffectDlg {
public:
    CSoftFocusDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "soft focus";
    static constexpr const char* kCaption = "Soft Focus Effect";
};

class CWaterColorDlg : public CEffectDlg {
public:
    CWaterColorDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "watercolor";
    static constexpr const char* kCaption = "Water Paint";
};

class CLomoDlg : public CEffectDlg {
public:
    CLomoDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "lomo";
    static constexpr const char* kCaption = "Lomo Effect";

    // "Merge adjustment layers" stays enabled while a run disables the other controls.
    void EnableControls(BOOL enable) override;
};

class CVignetteDlg : public CEffectDlg {
public:
    CVignetteDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "vignette";
    static constexpr const char* kCaption = "Vignette";
};

class CVelviaSaturationDlg : public CEffectDlg {
public:
    CVelviaSaturationDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "saturation";
    static constexpr const char* kCaption = "Velvia Saturation";
};

class CExposureBlending : public CEffectDlg {
public:
    CExposureBlending(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "exposure blending";
    static constexpr const char* kCaption = "Exposure Blending";
    static constexpr const char* kWrongOrder =
        "Invalid gamma value.  Higher gamma value has to be higher than the lower gamma.";
    static constexpr const char* kNoImages = "Invalid number of images.  It can not be zero.";

protected:
    // Intensities in the wrong order, or no images: a message, and no run.
    BOOL CanRun() override;
};
