/*
 * Drives the option pages of the selection tools through one shared base, to which each concrete
 * page supplies a template, a settings list and the record members its values go to. Loaded
 * settings pass from m_values to g_selectionOptions through Publish and to the controls through
 * ShowValues. An edit runs the other way: control to m_values, then the record, then the settings
 * section. The round ratio travels beside m_values in m_roundRatio, and the selection mode lives
 * in the shared record alone, so the pages show the same mode.
 */
#include "tooloptions/SelectionPages.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include "base/settings/profile.h"
#include "controls/NumSpinCtrl.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "document/selection/round_ratio.h"
#include "platform/string_table.h"
#include "tooloptions/PageDataExchange.h"
#include "tooloptions/tool_icons.h"

namespace {

constexpr int kFeatherMaximum = 100;
// DoDataExchange and ShowValues both choose between this limit and the feather's; they must agree,
// or the field and its slider would accept different ranges.
constexpr int kToleranceMaximum = 255;
constexpr char kRoundRatioKey[] = "round ratio";
// Kept as text because the ratio is stored as text; the default takes the same path through
// RoundRatioFromText as a stored value.
constexpr char kRoundRatioDefault[] = "1.0";
constexpr double kRoundRatioMinimum = 0.05;
constexpr double kRoundRatioMaximum = 20.0;
constexpr double kRoundRatioStep = 0.05;
constexpr int kRoundRatioDecimals = 2;
constexpr UINT IDS_EQUAL_SELECTION_TIP = 47991;

// The mode buttons left to right, with the mode each sets; their icons follow the same order.
struct ModeButton {
    int id;
    // The value put in g_selectionOptions.mode, which is not the button's position: the first
    // button sets 2 and the second 0.
    int mode;
};
constexpr ModeButton kModeButtons[] = {{IDC_SELECT_REPLACE, 2},
                                       {IDC_SELECT_ADD, 0},
                                       {IDC_SELECT_SUBTRACT, 1},
                                       {IDC_SELECT_INTERSECT, 3}};
// Bounds the index into kModeButtons and also the modes ShowMode accepts, so the table needs this
// many entries with modes from 0 to 3.
constexpr int kModeCount = 4;

// The icon button, the mode buttons and the feather, which every page starts with, then the
// page's own controls.
PageTemplate SelectionTemplate(int width, int height, std::vector<TemplateControl> own)
{
    PageTemplate page{
        width, height, {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, nullptr, 2, 3, 16, 14}}};
    // The four buttons are 14 wide at a step of 15, so they start at 20, 35, 50 and 65 and the
    // last ends at 79, before the feather label at 84. The feather field ends at 155, which is why
    // the pages place their own controls from 160 on.
    int x = 20;
    for (const ModeButton& button : kModeButtons) {
        page.controls.push_back({button.id, ControlKind::ToolButton, nullptr, x, 4, 14, 13});
        x += 15;
    }
    page.controls.push_back({-1, ControlKind::Static, "&Feather:", 84, 6, 30, 8});
    page.controls.push_back({IDC_SELECT_FEATHER, ControlKind::Edit, nullptr, 116, 4, 39, 12});
    page.controls.insert(page.controls.end(), own.begin(), own.end());
    return page;
}

// This box and the next are stacked at heights 1 and 13 for pages that show both; a page with one
// of them places its own box at height 6.
constexpr TemplateControl kAntialiasBox{
    IDC_SELECT_ANTIALIAS, ControlKind::CheckBox, "Anti-aliased", 160, 1, 56, 10};
constexpr TemplateControl kEqualBox{
    IDC_SELECT_EQUAL, ControlKind::CheckBox, "Constraint Aspect Ratio", 160, 13, 90, 10};

// The keys in these three helpers must stay the ones Publish and ShowValues look up by name.
PageSetting Feather()
{
    return {"feather", 0, 0, SettingControl::Percent, {IDC_SELECT_FEATHER}};
}
PageSetting Antialias()
{
    return {"antialias", 1, 1, SettingControl::Check, {IDC_SELECT_ANTIALIAS}};
}
PageSetting Equal()
{
    return {"equal", 0, 0, SettingControl::Check, {IDC_SELECT_EQUAL}};
}

using O = SelectionToolOptions;

} // namespace

SelectionPage::SelectionPage(UINT pageId, PageTemplate pageTemplate, PageSettings values,
                             SelectionPageFields fields)
    : ToolOptionPage(*FindToolPage(pageId)), m_template(std::move(pageTemplate)),
      m_values(std::move(values)), m_fields(fields)
{
    m_values.Load();
    // A null member pointer marks a page without a ratio: it reads no ratio key and keeps 1.0. The
    // ratio shares the section of the page's other values.
    if (m_fields.roundRatio)
        m_roundRatio = static_cast<float>(RoundRatioFromText(
            GetProfileString(m_values.Section().c_str(), kRoundRatioKey, kRoundRatioDefault)));
    Publish();
}

// Copies the page's values into the shared record. The null test comes before the lookup, so a key
// the page does not have is not asked for: the rectangle page has no antialias member and no such
// setting.
void SelectionPage::Publish() const
{
    const auto put = [this](int O::*field, const char* key) {
        if (field)
            g_selectionOptions.*field = m_values.Value(key);
    };
    put(m_fields.feather, "feather");
    put(m_fields.antialias, "antialias");
    put(m_fields.equal, "equal");
    put(m_fields.tolerance, "tolerance");
    put(m_fields.contiguous, "contiguous");
    if (m_fields.roundRatio)
        g_selectionOptions.*m_fields.roundRatio = m_roundRatio;
}

BOOL SelectionPage::OnInitDialog()
{
    const std::vector<QIcon> icons = LoadSelectionModeIcons();
    // The index picks both the button and its icon, so the first four icons must be in the order
    // of kModeButtons.
    for (int index = 0; index < kModeCount; ++index) {
        auto* button = qobject_cast<QToolButton*>(GetDlgItem(this, kModeButtons[index].id));
        if (!button)
            continue;
        button->setIcon(icons[static_cast<size_t>(index)]);
        connect(button, &QToolButton::clicked, this,
                [this, mode = kModeButtons[index].mode] { OnModeButton(mode); });
    }
    if (QWidget* equal = GetDlgItem(this, IDC_SELECT_EQUAL))
        equal->setToolTip(QString::fromStdString(LoadResString(IDS_EQUAL_SELECTION_TIP)));
    return ToolOptionPage::OnInitDialog();
}

// Goes through the template's controls and skips those without a setting, such as the mode buttons
// and the ratio field. The value is taken by reference, so the exchange fills or shows the stored
// number itself.
void SelectionPage::DoDataExchange(PageDataExchange& exchange)
{
    for (const TemplateControl& control : m_template.controls) {
        const PageSetting* setting = m_values.FindByControl(control.id);
        if (!setting)
            continue;
        int& value = m_values.Value(setting->key);
        if (setting->control == SettingControl::Check)
            exchange.Check(control.id, value);
        else
            exchange.Integer(control.id, value, 0,
                             control.id == IDC_SELECT_TOLERANCE ? kToleranceMaximum
                                                                : kFeatherMaximum);
    }
}

void SelectionPage::OnControlsAttached()
{
    for (const PageSetting& setting : m_values.Settings()) {
        const int id = setting.controlIds.front();
        QWidget* control = GetDlgItem(this, id);
        // The slider button is a line edit and reports by its text, a check box by its click. The
        // setting's first id is enough, as the settings of these pages have one control each.
        if (auto* slider = qobject_cast<wcSliderButton*>(control))
            connect(slider, &QLineEdit::textChanged, this, [this, id] { OnSliderChanged(id); });
        else if (auto* box = qobject_cast<QAbstractButton*>(control))
            connect(box, &QAbstractButton::clicked, this, [this, id] { OnCheckChanged(id); });
    }
    // The range and decimals are set before ShowValues below gives the spin control its position.
    // Pages without a ratio have neither of these two controls and pass over both blocks.
    if (auto* spin = qobject_cast<CNumSpinCtrl*>(GetDlgItem(this, IDC_SELECT_RATIO_SPIN))) {
        spin->SetDecimalPlaces(kRoundRatioDecimals);
        spin->SetTrimTrailingZeros(false);
        spin->SetRangeAndDelta(kRoundRatioMinimum, kRoundRatioMaximum, kRoundRatioStep);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(this, IDC_SELECT_RATIO)))
        connect(edit, &QLineEdit::textChanged, this, [this] { OnRoundRatioChanged(); });
    ShowValues();
    ShowMode();
}

void SelectionPage::ShowValues()
{
    UpdateData(FALSE);
    SetSlider(IDC_SELECT_FEATHER, 0, kFeatherMaximum, m_values.Value("feather"));
    if (m_fields.tolerance)
        SetSlider(IDC_SELECT_TOLERANCE, 0, kToleranceMaximum, m_values.Value("tolerance"));
    auto* spin = qobject_cast<CNumSpinCtrl*>(GetDlgItem(this, IDC_SELECT_RATIO_SPIN));
    if (spin && spin->GetBuddy()) {
        // Setting the position changes the buddy's text. Its signals are held back so that showing
        // a ratio is not taken for an edit and written to the settings.
        const QSignalBlocker quiet(spin->GetBuddy());
        spin->SetPos(m_roundRatio);
    }
}

// The mode goes to the shared record and to no settings section, so it carries over to the next
// selection page, which shows it when activated.
void SelectionPage::OnModeButton(int mode)
{
    g_selectionOptions.mode = mode;
    ShowMode();
}

void SelectionPage::ShowMode()
{
    // A mode outside 0 to 3 leaves the buttons as they are. Otherwise the match is by mode value:
    // mode 0 pushes the second button, not the first.
    if (g_selectionOptions.mode < 0 || g_selectionOptions.mode >= kModeCount)
        return;
    for (const ModeButton& button : kModeButtons)
        if (auto* widget = qobject_cast<QToolButton*>(GetDlgItem(this, button.id)))
            widget->setChecked(button.mode == g_selectionOptions.mode);
}

LRESULT SelectionPage::OnToolPageActivated()
{
    // The feather and antialias options can be set without the page, through the settings.
    m_values.Load();
    ShowValues();
    // The mode may have been changed on another selection page, so the buttons are refreshed along
    // with the values.
    ShowMode();
    return 0;
}

void SelectionPage::OnSliderChanged(int controlId)
{
    auto* slider = qobject_cast<wcSliderButton*>(GetDlgItem(this, controlId));
    const PageSetting* setting = m_values.FindByControl(controlId);
    // Text changes that arrive while the page does not take them are dropped here, before they can
    // reach the record or the settings.
    if (!TakesControlChanges() || !slider || !setting)
        return;
    m_values.Value(setting->key) = slider->GetPos();
    Publish();
    m_values.Write(setting->key);
}

LRESULT SelectionPage::OnSliderDone(int, int controlId)
{
    // The wand tells its two sliders apart by the id; the other pages have the feather alone.
    const bool feather = !m_fields.tolerance || controlId == IDC_SELECT_FEATHER;
    // A closing slider is stored by the same path as a text change: the position is read from the
    // button itself, and the value passed in is not used.
    OnSliderChanged(feather ? IDC_SELECT_FEATHER : IDC_SELECT_TOLERANCE);
    return 0;
}

// The transfer brings in the page's other fields too and Publish sends them all to the record, but
// only the clicked setting is written.
void SelectionPage::OnCheckChanged(int controlId)
{
    UpdateData(TRUE);
    Publish();
    m_values.Write(m_values.FindByControl(controlId)->key);
}

void SelectionPage::OnRoundRatioChanged()
{
    auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(this, IDC_SELECT_RATIO));
    if (!TakesControlChanges() || !edit || !GetDlgItem(this, IDC_SELECT_FEATHER))
        return;
    UpdateData(TRUE);
    // The page keeps single precision, the record that value widened.
    m_roundRatio = static_cast<float>(RoundRatioFromText(edit->text().toStdString()));
    Publish();
    // The stored text is made from the single-precision value and not copied from the field, so
    // the settings hold the number the page uses.
    WriteProfileString(m_values.Section().c_str(), kRoundRatioKey,
                       RoundRatioText(m_roundRatio).c_str());
}

LRESULT SelectionPage::OnToolPageReset(WPARAM)
{
    m_values.ResetValues();
    // The ratio is set before ShowValues, which puts it in the spin control with signals held
    // back. No change handler runs for it, hence the separate write below.
    m_roundRatio = 1.0f;
    ShowValues();
    Publish();
    m_values.WriteAll();
    if (m_fields.roundRatio)
        WriteProfileString(m_values.Section().c_str(), kRoundRatioKey,
                           RoundRatioText(m_roundRatio).c_str());
    // Mode 2 is the first button, replace. As the record is shared, resetting one page changes the
    // mode for the others as well.
    g_selectionOptions.mode = 2;
    ShowMode();
    return 1;
}

// The last list is positional: feather, antialias, equal, tolerance, contiguous, round ratio. A
// null must match a key left out of the settings list.
RectDlg::RectDlg()
    : SelectionPage(IDD_RECT_PAGE,
                    SelectionTemplate(254, 23,
                                      {{IDC_SELECT_EQUAL, ControlKind::CheckBox,
                                        "Constraint Aspect Ratio", 160, 6, 90, 10}}),
                    PageSettings("rect", {Feather(), Equal()}),
                    {&O::rectFeather, nullptr, &O::rectEqual, nullptr, nullptr, nullptr})
{
}

EllipticDlg::EllipticDlg()
    : SelectionPage(
          IDD_ELLIPTIC_PAGE, SelectionTemplate(254, 25, {kAntialiasBox, kEqualBox}),
          PageSettings("elliptic", {Feather(), Antialias(), Equal()}),
          {&O::ellipseFeather, &O::ellipseAntialias, &O::ellipseEqual, nullptr, nullptr, nullptr})
{
}

// The ratio is not in the settings list, whose values are whole numbers; the base handles it
// because the last member pointer is set.
RRectDlg::RRectDlg()
    : SelectionPage(IDD_RRECT_PAGE,
                    SelectionTemplate(
                        344, 25,
                        {kAntialiasBox,
                         kEqualBox,
                         {-1, ControlKind::Static, "Round ratio:", 254, 6, 42, 8},
                         {IDC_SELECT_RATIO, ControlKind::TextEdit, nullptr, 298, 4, 40, 12},
                         {IDC_SELECT_RATIO_SPIN, ControlKind::SpinButton, nullptr, 0, 4, 10, 12}}),
                    PageSettings("RRect", {Feather(), Antialias(), Equal()}),
                    {&O::roundRectFeather, &O::roundRectAntialias, &O::roundRectEqual, nullptr,
                     nullptr, &O::roundRectRatio})
{
}

// The tolerance uses the Percent kind for its slider button although it runs to 255; the base
// picks that limit by the control's id.
FuzzDlg::FuzzDlg()
    : SelectionPage(
          IDD_FUZZ_PAGE,
          SelectionTemplate(
              300, 25,
              {{-1, ControlKind::Static, "Tolerance:", 160, 6, 34, 8},
               {IDC_SELECT_TOLERANCE, ControlKind::Edit, nullptr, 196, 4, 39, 12},
               {IDC_SELECT_ANTIALIAS, ControlKind::CheckBox, "Anti-aliased", 240, 1, 56, 10},
               {IDC_SELECT_CONTIGUOUS, ControlKind::CheckBox, "Contiguous", 240, 13, 56, 10}}),
          PageSettings("fuzz",
                       {Feather(),
                        {"tolerance", 15, 15, SettingControl::Percent, {IDC_SELECT_TOLERANCE}},
                        Antialias(),
                        {"contiguous", 1, 1, SettingControl::Check, {IDC_SELECT_CONTIGUOUS}}}),
          {&O::fuzzyFeather, &O::fuzzyAntialias, nullptr, &O::fuzzyTolerance, &O::fuzzyContiguous,
           nullptr})
{
}

PolyDlg::PolyDlg()
    : SelectionPage(IDD_POLY_PAGE,
                    SelectionTemplate(220, 23,
                                      {{IDC_SELECT_ANTIALIAS, ControlKind::CheckBox, "Anti-aliased",
                                        160, 6, 56, 10}}),
                    PageSettings("poly", {Feather(), Antialias()}),
                    {&O::lassoFeather, &O::lassoAntialias, nullptr, nullptr, nullptr, nullptr}),
      m_tipTextId(IDS_FREEHAND_LASSO_TIP)
{
}

// The base does not load an icon for this page at start, so the button gets its picture when this
// runs.
void PolyDlg::UpdateToolIcon()
{
    SetToolIcon(LoadToolIcon(IDD_POLY_PAGE));
}

UINT PolyDlg::OnToolTipText(int controlId) const
{
    return controlId == IDC_TOOL_ICON_BUTTON ? m_tipTextId : 0;
}

// The message carries the string id of the lasso's text in wParam. It is answered here with 1 and
// does not go on to the base.
LRESULT PolyDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LASSO_PAGE_KIND) {
        UpdateToolIcon();
        SetLassoKind(static_cast<UINT>(wParam));
        return 1;
    }
    return SelectionPage::WindowProc(message, wParam, lParam);
}
