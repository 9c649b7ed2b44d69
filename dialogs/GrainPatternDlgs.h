#pragma once
// The photo effect dialogs chosen by radio buttons or a pattern: film grain (grain size and
// opacity), colour pencil on paper (paper pattern, colour mode, "Merge layers") and the
// texturizer (texture pattern, depth and light angle). The two pattern dialogs show their
// own pattern in the program's current pattern while they are open.

#include "dialogs/EffectDlg.h"

class CFilmGrainDlg : public CEffectDlg {
public:
    CFilmGrainDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "film grain";
    static constexpr const char* kCaption = "Film Grain";
};

class CColorPencilDlg : public CEffectDlg {
public:
    CColorPencilDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "color pencil";
    static constexpr const char* kCaption = "Color Pencil On Paper";
    static constexpr int kDefaultPattern = 25;
};

class CTexturizerDlg : public CEffectDlg {
public:
    CTexturizerDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "texturizer";
    static constexpr const char* kCaption = "Texturizer";
};
