#pragma once
// The stroke and bevel-and-emboss layer-style dialogs, each a parameter table on the effect
// dialog frame.

#include "dialogs/EffectDlg.h"

class CStrokeDlg : public CEffectDlg {
public:
    CStrokeDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "stroke";
    static constexpr const char* kCaption = "Stroke";
};

// Two colours and two blend modes (highlight and shadow). Before any dialog position was
// saved it keeps its centred place.
class CBevelEmbossDlg : public CEffectDlg {
public:
    CBevelEmbossDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "bevel emboss";
    static constexpr const char* kCaption = "Bevel and Emboss";
};

// "3D Pattern Border": size, pattern, blend mode, opacity. The pattern is the program's
// current pattern, which its picker changes for good.
class C3DDlg : public CEffectDlg {
public:
    C3DDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "3d";
    static constexpr const char* kCaption = "3D Pattern Border";
};
