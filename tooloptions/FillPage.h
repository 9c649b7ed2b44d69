#pragma once
// The bucket fill tool's page: what fills ("fill"/"fill"), the tolerance, antialiasing and
// contiguity (kept in the fill tool's program-wide values and written at once) and the
// pattern picker. The shared Mode and Opacity stay hidden: the fill takes them from the
// quick paint options.

#include <memory>

#include "tooloptions/ToolOptionPage.h"

class CButtonCombo2;

inline constexpr int IDC_FILL_TYPE = 1597;
inline constexpr int IDC_FILL_TOLERANCE_LABEL = 1687;
inline constexpr int IDC_FILL_TOLERANCE = 1595;
inline constexpr int IDC_FILL_PATTERN_LABEL = 1717;
inline constexpr int IDC_FILL_ANTIALIAS = 1417;
inline constexpr int IDC_FILL_CONTIGUOUS = 1585;

class FillDlg : public ToolOptionPage {
public:
    // Reads the fill's values from the settings into the program-wide ones.
    FillDlg();
    ~FillDlg() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Enter takes the controls into the page.
    void OnOK() override { UpdateData(TRUE); }

    // Null when the pattern strip could not be made.
    CButtonCombo2* PatternPicker() const { return m_picker.get(); }
    int FillType() const { return m_fill; }

protected:
    const PageTemplate& Template() const override { return m_template; }
    int FirstControlAfterPaintOptions() const override { return IDC_FILL_TOLERANCE_LABEL; }
    void LoadSettings() override;
    void DoDataExchange(PageDataExchange& exchange) override;
    void OnControlsAttached() override;
    LRESULT OnToolPageReset(WPARAM fromResetAll) override;
    LRESULT OnSliderDone(int value, int controlId) override;

private:
    void OnToleranceChanged();
    void OnCheckChanged(const char* key);
    void OnTypeChanged();
    void ShowValues();
    void Publish() const;

    PageTemplate m_template;
    std::unique_ptr<CButtonCombo2> m_picker;
    int m_fill = 0;
    int m_tolerance = 15;
    int m_antialias = 1;
    int m_contiguous = 1;
};
