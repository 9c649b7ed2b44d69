#pragma once
// The dialogs of the two distortions on the effect dialog frame: glass (spread, density and
// curviness on sliders) and spherize (one signed amount), and their openers.

#include <memory>

#include "dialogs/EffectDlg.h"

class QWidget;

class CDisperseDlg : public CEffectDlg {
public:
    CDisperseDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "disperse";
    static constexpr const char* kCaption = "Glass";
};

class CSpherizeDlg : public CEffectDlg {
public:
    CSpherizeDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "spherize";
    static constexpr const char* kCaption = "Spherize";
};

// The dialog of Spherize or Glass on the document, running the document's routine, and its
// caption; null for another command.
std::unique_ptr<CEffectDlg> MakeDistortionDlg(UINT commandId, CImageDoc* doc,
                                              const char** caption);
// Registers the openers of both commands; the windows are children of `parent`.
void RegisterDistortionDialogs(QWidget* parent);
