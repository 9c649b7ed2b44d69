#pragma once
// The "Inner Shadow" layer-style dialog: colour, size, choke, source, distance, angle,
// blend mode, opacity and noise of a shadow cast inside the layer's edge.

#include "dialogs/EffectDlg.h"

class CInnerShadowDlg : public CEffectDlg {
public:
    // `routine` is the document's inner-shadow routine.
    CInnerShadowDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);

    static constexpr const char* kSection = "inner shadow";
    static constexpr const char* kCaption = "Inner Shadow";
};
