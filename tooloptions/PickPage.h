#pragma once
// The colour picker's page: the sample radius ("pick"/"sample", 1..15), which the view reads
// each time it samples. While a dialog borrows the picker to pick a point in the image, the
// radius is hidden and the icon button opens no menu.

#include "tooloptions/ToolOptionPage.h"

inline constexpr int IDC_PICK_SAMPLE_LABEL = 1439;
inline constexpr int IDC_PICK_SAMPLE = 1596;

class PickDlg : public ToolOptionPage {
public:
    PickDlg();

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // WM_COLOR_PICKED from the view: 1 while a dialog picks a point, else 0.
    LRESULT OnPointPick(WPARAM state);

    int SampleRadius() const { return m_sample; }
    int PointPickState() const { return m_pointPick; }

protected:
    const PageTemplate& Template() const override { return m_template; }
    void DoDataExchange(PageDataExchange& exchange) override;
    void OnControlsAttached() override;
    LRESULT OnToolPageReset(WPARAM fromResetAll) override;
    LRESULT OnSliderDone(int value, int controlId) override;

private:
    void OnSampleChanged();

    PageTemplate m_template;
    int m_sample = 1;
    int m_pointPick = 0;
};
