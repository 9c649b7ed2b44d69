#pragma once
// The glow, drop shadow and satin layer-style dialogs: soft-edged layers from the active
// layer's shape, each a parameter table on the effect dialog frame.

#include "dialogs/EffectDlg.h"

// "Inner Glow": starts stale, and OK runs the glow only while the dialog is stale.
class CInnerGlowDlg : public CEffectDlg {
public:
    CInnerGlowDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "inner glow";
    static constexpr const char* kCaption = "Inner Glow";
};

class COuterGlowDlg : public CEffectDlg {
public:
    COuterGlowDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "outer glow";
    static constexpr const char* kCaption = "Outer Glow";
};

// "Drop Shadow": a typed noise value previews at once.
class COuterShadowDlg : public CEffectDlg {
public:
    COuterShadowDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "outer shadow";
    static constexpr const char* kCaption = "Drop Shadow";
};

class CSatinDlg : public CEffectDlg {
public:
    CSatinDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "satin";
    static constexpr const char* kCaption = "Satin";
};
