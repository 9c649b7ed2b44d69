#pragma once
// The overlay layer-style dialogs: a colour, a gradient or a pattern over the active layer's
// shape, each a parameter table on the effect dialog frame.

#include "dialogs/EffectDlg.h"

// "Color Overlay": colour, blend mode, opacity. Its controls stay enabled during a run.
class CColorOverlayDlg : public CEffectDlg {
public:
    CColorOverlayDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "color overlay";
    static constexpr const char* kCaption = "Color Overlay";
};

// "Gradient Overlay": gradient, reverse, shape, offset, supersampling, angle, blend mode,
// opacity. The picker's previews of the paint-colour gradients follow the paint colours.
class CGradientOverlayDlg : public CEffectDlg {
public:
    CGradientOverlayDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "gradient overlay";
    static constexpr const char* kCaption = "Gradient Overlay";

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Redraws the previews of the gradients made from a paint colour that changed.
    void SyncGradientColors();

private:
    COLORREF m_foreground;
    COLORREF m_background;
};

// "Pattern Overlay": pattern, blend mode, opacity. A typed opacity previews at once and
// Enter acts as OK.
class CPatternOverlayDlg : public CEffectDlg {
public:
    CPatternOverlayDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "pattern overlay";
    static constexpr const char* kCaption = "Pattern Overlay";
};
