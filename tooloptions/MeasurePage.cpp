/*
 * Shows the measure tool's results and lets the user choose the distance unit. The tool pushes its
 * texts in through ShowMeasureTexts, which also remembers the tool, so that a later unit change
 * can have the distance formatted again. The members hold what is shown, and ShowTexts copies them
 * to the controls after each change.
 */
#include "tooloptions/MeasurePage.h"

#include <algorithm>

#include <QComboBox>
#include <QLineEdit>

#include "base/settings/profile.h"
#include "controls/dialog_items.h"
#include "platform/string_table.h"

namespace {

constexpr char kSection[] = "measure";
// Three names for units 0 to 2, the range LoadSettings clamps to; the two must change together.
constexpr UINT kUnitNames[] = {54012, 54018, 54019};

PageTemplate MeasureTemplate()
{
    return {250, 25,
            {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, "", 2, 2, 20, 20},
             {-1, ControlKind::Static, "Distance:", 26, 8, 34, 8},
             {IDC_MEASURE_DISTANCE, ControlKind::TextEdit, "", 60, 5, 60, 13},
             {IDC_MEASURE_UNIT, ControlKind::ComboBox, "", 124, 5, 44, 60},
             {-1, ControlKind::Static, "Angle:", 174, 8, 24, 8},
             {IDC_MEASURE_ANGLE, ControlKind::TextEdit, "", 198, 5, 50, 13}}};
}

} // namespace

CMeasureDlg::CMeasureDlg()
    : ToolOptionPage(*FindToolPage(IDD_MEASURE_PAGE)), m_template(MeasureTemplate())
{
}

void CMeasureDlg::LoadSettings()
{
    // Keeps a bad setting from selecting a missing entry: a stored 7 becomes 2 and -1 becomes 0.
    m_unit = std::clamp(GetProfileInt(kSection, "unit", 0), 0, 2);
}

void CMeasureDlg::OnControlsAttached()
{
    // Read-only fields still let the user select and copy the text.
    for (int id : {IDC_MEASURE_DISTANCE, IDC_MEASURE_ANGLE})
        if (auto* field = qobject_cast<QLineEdit*>(GetDlgItem(this, id)))
            field->setReadOnly(true);
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_MEASURE_UNIT))) {
        for (UINT name : kUnitNames)
            list->addItem(QString::fromStdString(LoadResString(name)));
        list->setCurrentIndex(m_unit);
        connect(list, &QComboBox::activated, this, [this] { OnUnitChanged(); });
    }
    ShowTexts();
}

void CMeasureDlg::ShowTexts()
{
    if (auto* field = qobject_cast<QLineEdit*>(GetDlgItem(this, IDC_MEASURE_DISTANCE)))
        field->setText(QString::fromStdString(m_distance));
    if (auto* field = qobject_cast<QLineEdit*>(GetDlgItem(this, IDC_MEASURE_ANGLE)))
        field->setText(QString::fromStdString(m_angle));
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_MEASURE_UNIT)))
        list->setCurrentIndex(m_unit);
}

void CMeasureDlg::ShowMeasureTexts(ToolRecord* tool, const std::string& distance,
                                   const std::string& angle)
{
    // The pointer is borrowed, so ForgetMeasureTool must be called before the tool goes away.
    m_tool = tool;
    m_distance = distance;
    m_angle = angle;
    ShowTexts();
}

void CMeasureDlg::OnUnitChanged()
{
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_MEASURE_UNIT)))
        m_unit = std::max(list->currentIndex(), 0);
    // Stored before measure_unit_changed, which is given the tool but not the unit.
    WriteProfileInt(kSection, "unit", m_unit);
    if (m_tool) {
        measure_unit_changed(m_tool);
        // Only the distance is fetched again, as the angle doesn't depend on the unit. With no
        // tool remembered, the distance text stays as it was.
        m_distance = measure_distance_text;
    }
    ShowTexts();
}

LRESULT CMeasureDlg::OnToolPageReset(WPARAM)
{
    m_distance.clear();
    m_angle.clear();
    m_unit = 0;
    // Selecting the unit by code doesn't send activated, so OnUnitChanged doesn't run from here.
    ShowTexts();
    WriteProfileInt(kSection, "unit", 0);
    return 1;
}
