#pragma once
// The spare hue-saturation dialog ("Hue/Saturation"): the channel ("Master" and six colour
// sectors) and hue, saturation and lightness of -180..180, previewed at once on its own
// adjustment state.

#include "spare/AdjustSliderDlg.h"

class CDibImage;
class CImageDoc;
class ToolView;
struct HueSaturationState;

class CHueDlg : public CAdjustSliderDlg {
public:
    // Starts the adjustment of `image` (null: the document's active image); an image without
    // colour starts nothing and the dialog changes nothing.
    CHueDlg(ToolView* view, CImageDoc* doc, CDibImage* image);
    ~CHueDlg() override;

    void OnOK() override;
    void OnCancel() override;
    void Start(ToolView* view, CImageDoc* doc, CDibImage* image) override;
    HueSaturationState* State() const { return m_pState; }

protected:
    void ApplyValue(int row, int value) override;
    void ApplyCombo(int index) override;
    void ApplyCheck(bool) override {}

private:
    HueSaturationState* m_pState;
};
