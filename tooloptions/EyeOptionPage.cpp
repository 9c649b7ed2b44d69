/*
 * Carries the red-eye options from the controls to the tool: a changed slider goes into the page's
 * member, then into the tool's program-wide value and the "red eye" settings section. The
 * constructor fills members and program-wide values from the settings, then OnControlsAttached
 * connects the controls and shows what was read. A reset puts the defaults through the same
 * places. The colour source has no member and no setting; g_nRedEyeColorSource is the page's one
 * copy of it.
 */
#include "tooloptions/EyeOptionPage.h"

#include <QComboBox>

#include "base/settings/profile.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "document/ImageDoc.h"
#include "platform/string_table.h"
#include "tooloptions/PageDataExchange.h"
#include "view/RedEyeToolValues.h"

namespace {

constexpr char kSection[] = "red eye";
// An entry's position is the value stored as the colour source, so a fourth name would also need
// the 0 to 2 check in OnColorSourceChanged widened.
constexpr UINT kColorSourceNames[] = {47934, 58065, 58064};
constexpr int kDefaultTolerance = 30;
constexpr int kDefaultRadius = 25;
constexpr int kToleranceMaximum = 255;
constexpr int kRadiusMinimum = 1;
constexpr int kRadiusMaximum = 100;

PageTemplate EyeOptionTemplate()
{
    return {250,
            23,
            {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, nullptr, 2, 3, 16, 14},
             {-1, ControlKind::Static, "Tolerance:", 22, 6, 34, 8},
             {IDC_RED_EYE_TOLERANCE, ControlKind::Edit, nullptr, 58, 4, 39, 12},
             {-1, ControlKind::Static, "Radius:", 102, 6, 26, 8},
             {IDC_RED_EYE_RADIUS, ControlKind::Edit, nullptr, 130, 4, 39, 12},
             {-1, ControlKind::Static, "Color:", 174, 6, 20, 8},
             {IDC_RED_EYE_COLOR, ControlKind::ComboBox, nullptr, 196, 4, 50, 60}}};
}

} // namespace

EyeOptionDlg::EyeOptionDlg()
    : ToolOptionPage(*FindToolPage(IDD_RED_EYE_PAGE)), m_template(EyeOptionTemplate())
{
    m_tolerance = GetProfileInt(kSection, "tolerance", kDefaultTolerance);
    // The radius is stored under "size", and OnSliderChanged and OnToolPageReset must write the
    // same key or the choice is lost at the next start.
    m_radius = GetProfileInt(kSection, "size", kDefaultRadius);
    g_nRedEyeTolerance = m_tolerance;
    g_nRedEyeRadius = m_radius;
    g_nRedEyeColorSource = RED_EYE_REMOVE_RED;
}

void EyeOptionDlg::DoDataExchange(PageDataExchange& exchange)
{
    exchange.Integer(IDC_RED_EYE_TOLERANCE, m_tolerance, 0, kToleranceMaximum);
    exchange.Integer(IDC_RED_EYE_RADIUS, m_radius, kRadiusMinimum, kRadiusMaximum);
}

void EyeOptionDlg::OnControlsAttached()
{
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_RED_EYE_COLOR))) {
        // The names go in before ShowValues runs, since setCurrentIndex can't select an entry that
        // isn't there yet.
        for (UINT name : kColorSourceNames)
            list->addItem(QString::fromStdString(LoadResString(name)));
        connect(list, &QComboBox::activated, this, [this] { OnColorSourceChanged(); });
    }
    for (int id : {IDC_RED_EYE_TOLERANCE, IDC_RED_EYE_RADIUS})
        if (auto* slider = qobject_cast<wcSliderButton*>(GetDlgItem(this, id)))
            connect(slider, &QLineEdit::textChanged, this, [this, id] { OnSliderChanged(id); });
    ShowValues();
}

void EyeOptionDlg::ShowValues()
{
    SetSlider(IDC_RED_EYE_TOLERANCE, 0, kToleranceMaximum, m_tolerance);
    SetSlider(IDC_RED_EYE_RADIUS, kRadiusMinimum, kRadiusMaximum, m_radius);
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_RED_EYE_COLOR)))
        list->setCurrentIndex(g_nRedEyeColorSource);
}

void EyeOptionDlg::OnSliderChanged(int controlId)
{
    // textChanged also fires when code sets the text, as ShowValues may, so the page first asks
    // whether changes are to be taken now.
    if (!TakesControlChanges())
        return;
    auto* slider = qobject_cast<wcSliderButton*>(GetDlgItem(this, controlId));
    if (!slider)
        return;
    if (controlId == IDC_RED_EYE_TOLERANCE) {
        m_tolerance = slider->GetPos();
        g_nRedEyeTolerance = m_tolerance;
        WriteProfileInt(kSection, "tolerance", m_tolerance);
    } else {
        m_radius = slider->GetPos();
        g_nRedEyeRadius = m_radius;
        WriteProfileInt(kSection, "size", m_radius);
    }
}

void EyeOptionDlg::OnColorSourceChanged()
{
    const auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_RED_EYE_COLOR));
    const int index = list ? list->currentIndex() : 0;
    // currentIndex is -1 when nothing is selected; that and anything above 2 fall back to
    // RED_EYE_REMOVE_RED.
    g_nRedEyeColorSource = index >= 0 && index <= 2 ? index : RED_EYE_REMOVE_RED;
}

LRESULT EyeOptionDlg::OnSliderDone(int, int controlId)
{
    // The position is read from the slider again, not taken from the message, and any id but the
    // tolerance's counts as the radius.
    OnSliderChanged(controlId == IDC_RED_EYE_TOLERANCE ? IDC_RED_EYE_TOLERANCE
                                                       : IDC_RED_EYE_RADIUS);
    return 1;
}

LRESULT EyeOptionDlg::OnToolPageReset(WPARAM)
{
    m_tolerance = kDefaultTolerance;
    m_radius = kDefaultRadius;
    g_nRedEyeTolerance = m_tolerance;
    g_nRedEyeRadius = m_radius;
    g_nRedEyeColorSource = RED_EYE_REMOVE_RED;
    WriteProfileInt(kSection, "tolerance", m_tolerance);
    WriteProfileInt(kSection, "size", m_radius);
    // Comes last because it reads the members and the colour source set above.
    ShowValues();
    return 1;
}
