#pragma once
// The dialogs of the spare tool rows 23 to 25 (colour balance, brightness-contrast,
// hue-saturation): each tool's one dialog on its window, made when the tool is first bound
// to a view.

#include "adjust/spare_adjust_tools.h"
#include "spare/AdjustSliderDlgView.h"

class SpareToolDialog : public SpareAdjustDialog {
public:
    explicit SpareToolDialog(std::unique_ptr<CAdjustSliderDlg> dialog);

    AdjustSliderDlgView& Window() { return m_window; }

    // SpareAdjustDialog
    void Begin(ToolView* view, CDibImage* image) override;
    void Cancel() override;

private:
    AdjustSliderDlgView m_window;
};

// Gives the three rows their dialog makers; Unregister drops the makers and the dialogs.
void RegisterSpareToolDialogs();
void UnregisterSpareToolDialogs();
