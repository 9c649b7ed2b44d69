#pragma once
// The spare colour balance dialog ("Color Balance"): the range, three axes of -100..100 and
// "Preserve Luminosity", previewed at once on its own adjustment state.

#include "spare/AdjustSliderDlg.h"

class CDibImage;
class CImageDoc;
class ToolView;
struct ColorBalanceState;

class CColorBalanceDlg : public CAdjustSliderDlg {
public:
    // Starts the adjustment of `image` (null: the document's active image); an image without
    // colour starts nothing and the dialog changes nothing.
    CColorBalanceDlg(ToolView* view, CImageDoc* doc, CDibImage* image);
    ~CColorBalanceDlg() override;

    void OnOK() override;
    void OnCancel() override;
    void Start(ToolView* view, CImageDoc* doc, CDibImage* image) override;
    ColorBalanceState* State() const { return m_pState; }

protected:
    void ApplyValue(int row, int value) override;
    void ApplyCombo(int index) override;
    void ApplyCheck(bool on) override;

private:
    ColorBalanceState* m_pState;
};
