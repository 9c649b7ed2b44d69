#pragma once
// The photo drop shadow and perspective reflection dialogs on the effect dialog frame.

#include "dialogs/EffectDlg.h"

// "Photo Drop Shadow": offsets, size, colour and opacity of the shadow, whether the canvas
// may grow (taken at the next exchange, no preview of its own), the corner radius and the
// background colour. The size's up-down stops at 500; typed sizes go to 1000.
class CDropShadowDlg : public CEffectDlg {
public:
    CDropShadowDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "drop shadow";
    static constexpr const char* kCaption = "Photo Drop Shadow";

    // The swatches take the typed values first.
    void OnColorButton(int swatchId) override;
    // Reset turns "Allow size change" back on too.
    void OnReset() override;
};

// "Perspective Reflection": background, its colour, the reflection's opacity, camera height,
// distance and angle.
class CReflectionDlg : public CEffectDlg {
public:
    CReflectionDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "reflection";
    static constexpr const char* kCaption = "Perspective Reflection";
};
