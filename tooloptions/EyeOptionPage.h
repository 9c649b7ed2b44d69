#pragma once
// The red-eye tool's page: the hue tolerance and the radius of the square searched around a
// click (kept in the tool's program-wide values and written at once), and what replaces the
// red (kept for this run of the program only).

#include "tooloptions/ToolOptionPage.h"

inline constexpr int IDC_RED_EYE_TOLERANCE = 1595;
inline constexpr int IDC_RED_EYE_RADIUS = 1697;
inline constexpr int IDC_RED_EYE_COLOR = 1597;

class EyeOptionDlg : public ToolOptionPage {
public:
    // Reads the stored tolerance and radius into the tool's values; the colour source starts
    // at red reduction.
    EyeOptionDlg();

protected:
    const PageTemplate& Template() const override { return m_template; }
    void DoDataExchange(PageDataExchange& exchange) override;
    void OnControlsAttached() override;
    LRESULT OnToolPageReset(WPARAM fromResetAll) override;
    LRESULT OnToolPageActivated() override { return 1; }
    LRESULT OnSliderDone(int value, int controlId) override;

private:
    void OnSliderChanged(int controlId);
    void OnColorSourceChanged();
    void ShowValues();

    PageTemplate m_template;
    int m_tolerance = 30;
    int m_radius = 25;
};
