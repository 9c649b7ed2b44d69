#pragma once
// The spare brightness-contrast dialog ("Brightness/Contrast"): brightness and contrast,
// -127..127 each, previewed at once on its own adjustment state.

#include "spare/AdjustSliderDlg.h"

class CDibImage;
class CImageDoc;
class ToolView;
struct BrightnessContrastState;

class CBrightDlg : public CAdjustSliderDlg {
public:
    // Starts the adjustment of `image` (null: the document's active image).
    CBrightDlg(ToolView* view, CImageDoc* doc, CDibImage* image);
    // Frees the state; an adjustment still open keeps its pixels, unrecorded.
    ~CBrightDlg() override;

    void OnOK() override;
    void OnCancel() override;
    void Start(ToolView* view, CImageDoc* doc, CDibImage* image) override;
    BrightnessContrastState* State() const { return m_pState; }

protected:
    void ApplyValue(int row, int value) override;
    void ApplyCombo(int) override {}
    void ApplyCheck(bool) override {}

private:
    BrightnessContrastState* m_pState;
};
