#pragma once
// The frame-and-border and bevel-frame dialogs on the effect dialog frame: number edits with
// up-downs, the frame's type and matte colour (with a menu of the paint colours), the bevel's
// direction. Both ask the program's help for their topic on F1.

#include "dialogs/EffectDlg.h"

// "Frame": a frame with inner and outer edges (type 0) or a plain border (type 1). Before
// each run a frame's width and height are raised to hold both edges.
class CFrameDlg : public CEffectDlg {
public:
    CFrameDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "frame";
    static constexpr const char* kCaption = "Frame";

    BOOL OnInitDialog(EffectDlgWindow& window) override;
    void OnChoiceChange(int comboId) override;
    void OnButton(int buttonId) override;
    void OnReset() override;
    void EnableControls(BOOL enable) override;
    // The edges' controls are on for a frame, off for a border.
    void UpdateTypeControls();

protected:
    void BeforeWrite() override;
};

// "Bevel Frame": raised or sunken; every typed value and direction click previews.
class CBevelDlg : public CEffectDlg {
public:
    CBevelDlg(HWND parent, CImageDoc* doc, EffectRoutine routine);
    static constexpr const char* kSection = "bevel";
    static constexpr const char* kCaption = "Bevel Frame";
};
