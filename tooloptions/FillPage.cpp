/*
 * Keeps the bucket fill's options in step between the controls, the page's members, the fill
 * tool's program-wide values and the "fill" settings section. The constructor has the program-wide
 * values loaded, LoadSettings copies them into the members, and each later change goes back
 * through Publish and is written under its own key. The fill type takes a shorter path: it lives
 * in m_fill and the settings, and FillType hands it out. The pattern picker is made in
 * OnInitDialog, and its choice is not copied into a member here.
 */
#include "tooloptions/FillPage.h"

#include <QAbstractButton>
#include <QComboBox>

#include "base/settings/profile.h"
#include "controls/ButtonCombo.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "platform/string_table.h"
#include "res/picker_controls.h"
#include "tooloptions/PageDataExchange.h"
#include "tools/bucket_tool.h"
#include "tools/patterns.h"
#include "tools/picker_strips.h"

namespace {

constexpr char kSection[] = "fill";
// An entry's position is the number kept in m_fill and under "fill", so a new order would change
// what stored settings mean.
constexpr UINT kFillTypeNames[] = {58065, 58064, 48077, 33029, 33022, 47930};
constexpr int kToleranceMaximum = 255;
constexpr int kPickerGap = 2;
constexpr int kPickerWidth = 40;
constexpr int kPickerHeight = 32;

// The picker has no entry here: OnInitDialog places it in the gap between the "Pattern:" label,
// which ends at 362 + 26 = 388, and the check boxes at 420.
PageTemplate FillTemplate()
{
    return {476,
            25,
            {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, nullptr, 2, 3, 16, 14},
             {-1, ControlKind::Static, "Type:", 22, 6, 20, 8},
             {IDC_FILL_TYPE, ControlKind::ComboBox, nullptr, 44, 4, 60, 80},
             {IDC_MODE_LABEL, ControlKind::Static, "Mode:", 108, 6, 22, 8},
             {IDC_MODE_COMBO, ControlKind::ComboBox, nullptr, 132, 4, 70, 12},
             {IDC_OPACITY_LABEL, ControlKind::Static, "&Opacity:", 206, 6, 30, 8},
             {IDC_OPACITY_EDIT, ControlKind::Edit, nullptr, 240, 4, 39, 12},
             {IDC_FILL_TOLERANCE_LABEL, ControlKind::Static, "Tolerance:", 283, 6, 34, 8},
             {IDC_FILL_TOLERANCE, ControlKind::Edit, nullptr, 319, 4, 39, 12},
             {IDC_FILL_PATTERN_LABEL, ControlKind::Static, "Pattern:", 362, 6, 26, 8},
             {IDC_FILL_ANTIALIAS, ControlKind::CheckBox, "Anti-aliased", 420, 1, 54, 10},
             {IDC_FILL_CONTIGUOUS, ControlKind::CheckBox, "Contiguous", 420, 13, 54, 10}}};
}

} // namespace

FillDlg::FillDlg() : ToolOptionPage(*FindToolPage(IDD_FILL_PAGE)), m_template(FillTemplate())
{
    bucket_fill_values_load();
    m_fill = GetProfileInt(kSection, "fill", 0);
}

// Defined here, where CButtonCombo2 is a complete type; the header only declares it, and
// unique_ptr needs the full class to delete the picker.
FillDlg::~FillDlg() = default;

BOOL FillDlg::OnInitDialog()
{
    // The picker stands beside its label before the shared options close up.
    HGLOBAL strip = CreatePatternStripBitmap();
    const QWidget* label = GetDlgItem(this, IDC_FILL_PATTERN_LABEL);
    if (strip && label) {
        m_picker = std::make_unique<CButtonCombo2>();
        // QRect's right() is the last pixel inside the label, hence the + 1: a label at 100 that
        // is 26 wide has right() 125, so the picker starts at 100 + 26 + 2 = 128.
        const QRect place(label->geometry().right() + 1 + kPickerGap, 0, kPickerWidth,
                          kPickerHeight);
        // When Create fails the picker is dropped, so m_picker is either usable or null, and its
        // users test for null.
        if (!m_picker->Create(place, kPatternPickerColumns, kPatternPickerRows, strip,
                              PATTERN_SLOT_COUNT, this, IDC_PATTERN_PICKER,
                              patterns_get_name_list(patterns_list)))
            m_picker.reset();
    } else if (strip) {
        // Without a label no picker takes the strip, so it is freed here.
        GlobalFree(strip);
    }
    return ToolOptionPage::OnInitDialog();
}

void FillDlg::LoadSettings()
{
    // Depends on the constructor's bucket_fill_values_load call, which must have filled these
    // program-wide values first.
    m_antialias = g_bFillAntialias;
    m_tolerance = g_nFillTolerance;
    m_contiguous = g_bFillContiguous;
}

void FillDlg::DoDataExchange(PageDataExchange& exchange)
{
    exchange.Integer(IDC_FILL_TOLERANCE, m_tolerance, 0, kToleranceMaximum);
    exchange.Check(IDC_FILL_ANTIALIAS, m_antialias);
    exchange.Check(IDC_FILL_CONTIGUOUS, m_contiguous);
}

void FillDlg::OnControlsAttached()
{
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_FILL_TYPE))) {
        for (UINT name : kFillTypeNames)
            list->addItem(QString::fromStdString(LoadResString(name)));
        connect(list, &QComboBox::activated, this, [this] { OnTypeChanged(); });
    }
    if (auto* slider = qobject_cast<wcSliderButton*>(GetDlgItem(this, IDC_FILL_TOLERANCE)))
        connect(slider, &QLineEdit::textChanged, this, [this] { OnToleranceChanged(); });
    if (auto* check = qobject_cast<QAbstractButton*>(GetDlgItem(this, IDC_FILL_ANTIALIAS)))
        connect(check, &QAbstractButton::clicked, this, [this] { OnCheckChanged("antialias"); });
    if (auto* check = qobject_cast<QAbstractButton*>(GetDlgItem(this, IDC_FILL_CONTIGUOUS)))
        connect(check, &QAbstractButton::clicked, this, [this] { OnCheckChanged("contiguous"); });
    ShowValues();
}

void FillDlg::ShowValues()
{
    // Sends the members to the controls; the tolerance slider also needs its range, and the type
    // list isn't part of DoDataExchange, so both are set separately.
    UpdateData(FALSE);
    SetSlider(IDC_FILL_TOLERANCE, 0, kToleranceMaximum, m_tolerance);
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_FILL_TYPE)))
        list->setCurrentIndex(m_fill);
}

// Leaves out m_fill, which has no program-wide value here.
void FillDlg::Publish() const
{
    g_bFillAntialias = m_antialias;
    g_nFillTolerance = m_tolerance;
    g_bFillContiguous = m_contiguous;
}

void FillDlg::OnToleranceChanged()
{
    // The slider's textChanged signal also fires for changes made by code, which must not be
    // stored as the user's choice.
    if (!TakesControlChanges())
        return;
    if (auto* slider = qobject_cast<wcSliderButton*>(GetDlgItem(this, IDC_FILL_TOLERANCE)))
        m_tolerance = slider->GetPos();
    Publish();
    WriteProfileInt(kSection, "fuzz", m_tolerance);
}

void FillDlg::OnCheckChanged(const char* key)
{
    // No check for changes made by code is needed here, as Qt sends clicked for a click and not
    // for setChecked.
    UpdateData(TRUE);
    Publish();
    // Compares the text, since comparing two char pointers would compare addresses; any key but
    // "antialias" stores the Contiguous value.
    WriteProfileInt(kSection, key, std::string(key) == "antialias" ? m_antialias : m_contiguous);
}

void FillDlg::OnTypeChanged()
{
    if (!TakesControlChanges())
        return;
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_FILL_TYPE)))
        m_fill = std::max(list->currentIndex(), 0);
    WriteProfileInt(kSection, "fill", m_fill);
}

LRESULT FillDlg::OnSliderDone(int, int)
{
    OnToleranceChanged();
    return 1;
}

LRESULT FillDlg::OnToolPageReset(WPARAM)
{
    // The chosen pattern stays; Contiguous goes off.
    m_tolerance = 15;
    m_antialias = 1;
    m_fill = 0;
    m_contiguous = 0;
    Publish();
    // The picker is null when the strip, its label or Create failed.
    if (m_picker)
        m_picker->ResetSelection();
    WriteProfileInt(kSection, "antialias", m_antialias);
    WriteProfileInt(kSection, "fuzz", m_tolerance);
    WriteProfileInt(kSection, "contiguous", m_contiguous);
    WriteProfileInt(kSection, "fill", m_fill);
    // Runs after the members are set, because it copies them into the controls.
    ShowValues();
    return 1;
}

LRESULT FillDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Answered without storing anything: the pattern is asked of the picker itself through
    // PatternPicker.
    case WM_PICKER_CHANGED:
        return 1;
    case WM_PALETTE_REBUILD:
        return m_picker ? SendMessage(m_picker.get(), WM_PALETTE_REBUILD, wParam, lParam) : 0;
    default:
        return ToolOptionPage::WindowProc(message, wParam, lParam);
    }
}
