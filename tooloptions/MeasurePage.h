#pragma once
// The measure tool's page: the last distance and angle as read-only texts, and the unit of the
// distance ("measure"/"unit"), which re-formats the last distance at once.

#include <string>

#include "tools/measure_tool.h"
#include "tooloptions/ToolOptionPage.h"

inline constexpr int IDC_MEASURE_ANGLE = 118;
inline constexpr int IDC_MEASURE_DISTANCE = 1561;
inline constexpr int IDC_MEASURE_UNIT = 33031;

class CMeasureDlg : public ToolOptionPage, public MeasureResultsPage {
public:
    CMeasureDlg();

    void ShowMeasureTexts(ToolRecord* tool, const std::string& distance,
                          const std::string& angle) override;
    void ForgetMeasureTool() override { m_tool = nullptr; }

    const std::string& Distance() const { return m_distance; }
    const std::string& AngleText() const { return m_angle; }
    // A unit picked in the list: stored at once, the last distance shown in it.
    void OnUnitChanged();

protected:
    const PageTemplate& Template() const override { return m_template; }
    void LoadSettings() override;
    void OnControlsAttached() override;
    LRESULT OnToolPageReset(WPARAM fromResetAll) override;

private:
    void ShowTexts();

    PageTemplate m_template;
    std::string m_distance, m_angle;
    int m_unit = 0;
    ToolRecord* m_tool = nullptr;
};
