/*
 * Runs the gradient tool's option page: four settings are loaded from one profile section, shown
 * in the controls, and written back as soon as a control changes. The members stand between the
 * two sides, with ShowValues carrying them to the controls and the change handlers bringing them
 * back. OnInitDialog builds the gradient picker before the base class goes on with the page,
 * because the picker is placed from a label's position. Colour messages go to OnColorsChanged,
 * which compares the global colours with the last ones it took and has previews redrawn on a
 * difference.
 */
#include "tooloptions/BlendPage.h"

#include <QAbstractButton>
#include <QComboBox>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "controls/ButtonCombo.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "platform/string_table.h"
#include "res/picker_controls.h"
#include "tooloptions/PageDataExchange.h"
#include "tools/gradients.h"
#include "tools/picker_strips.h"

namespace {

constexpr char kSection[] = "blend";
// The order is the stored value: the list index of a name is what "gradient type" holds, so moving
// an entry changes the meaning of saved settings.
constexpr UINT kShapeNames[] = {32943, 32944, 32945, 32946, 32947, 32948};
constexpr int kOffsetMaximum = 100;
constexpr int kPickerGap = 5;
constexpr int kPickerWidth = 60;
// The picker reaches 5 above the label's top and 23 below it, 28 in all.
constexpr int kPickerAbove = 5;
constexpr int kPickerBelow = 23;
constexpr int kForegroundPreviews = 3;
constexpr int kBackgroundPreviews = 2;

PageTemplate BlendTemplate()
{
    // The picker has no entry here. OnInitDialog creates it in the gap after the "Type:" label,
    // which ends at 108 + 20 = 128, before the "Mode:" label at 176.
    return {506,
            25,
            {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, nullptr, 2, 3, 16, 14},
             {-1, ControlKind::Static, "Shape:", 22, 6, 24, 8},
             {IDC_BLEND_SHAPE, ControlKind::ComboBox, nullptr, 48, 4, 56, 80},
             {IDC_BLEND_TYPE_LABEL, ControlKind::Static, "Type:", 108, 6, 20, 8},
             {IDC_MODE_LABEL, ControlKind::Static, "Mode:", 176, 6, 22, 8},
             {IDC_MODE_COMBO, ControlKind::ComboBox, nullptr, 200, 4, 70, 12},
             {IDC_OPACITY_LABEL, ControlKind::Static, "&Opacity:", 274, 6, 30, 8},
             {IDC_OPACITY_EDIT, ControlKind::Edit, nullptr, 308, 4, 39, 12},
             {IDC_BLEND_OFFSET_LABEL, ControlKind::Static, "Gradient offset:", 351, 6, 52, 8},
             {IDC_BLEND_OFFSET, ControlKind::Edit, nullptr, 405, 4, 39, 12},
             {IDC_BLEND_REVERSE, ControlKind::CheckBox, "Reverse", 448, 1, 50, 10},
             {IDC_BLEND_SUPERSAMPLING, ControlKind::CheckBox, "Supersampling", 448, 13, 56, 10}}};
}

} // namespace

CBlendDlg::CBlendDlg() : ToolOptionPage(*FindToolPage(IDD_BLEND_PAGE)), m_template(BlendTemplate())
{
}

CBlendDlg::~CBlendDlg() = default;

BOOL CBlendDlg::OnInitDialog()
{
    // The colours are noted as the strip is made, so that OnColorsChanged reacts to later changes
    // only.
    m_foreground = g_foregroundColor;
    m_background = g_backgroundColor;
    // The picker stands beside its label before the shared options close up.
    HGLOBAL strip = CreateGradientStripBitmap();
    const QWidget* label = GetDlgItem(this, IDC_BLEND_TYPE_LABEL);
    if (strip && label) {
        m_picker = std::make_unique<CButtonCombo3>();
        // QRect::right() is the last column inside the label, hence the + 1. With a label ending
        // at column 139 the picker starts at 139 + 1 + 5 = 145.
        const QRect place(label->geometry().right() + 1 + kPickerGap, label->y() - kPickerAbove,
                          kPickerWidth, kPickerAbove + kPickerBelow);
        if (!m_picker->Create(place, kGradientPickerColumns, kGradientPickerRows, strip,
                              gradients_list->GetCount(), this, IDC_GRADIENT_PICKER,
                              gradients_get_name_list()))
            m_picker.reset();
    } else if (strip) {
        // Without a label there is no picker to hand the strip to, so it is freed here.
        GlobalFree(strip);
    }
    return ToolOptionPage::OnInitDialog();
}

void CBlendDlg::LoadSettings()
{
    // The fallbacks of 0 are the same values OnToolPageReset sets.
    m_reverse = GetProfileInt(kSection, "reverse", 0);
    m_shape = GetProfileInt(kSection, "gradient type", 0);
    m_offset = GetProfileInt(kSection, "offset", 0);
    m_supersampling = GetProfileInt(kSection, "supersampling", 0);
}

void CBlendDlg::DoDataExchange(PageDataExchange& exchange)
{
    exchange.Integer(IDC_BLEND_OFFSET, m_offset, 0, kOffsetMaximum);
    exchange.Check(IDC_BLEND_REVERSE, m_reverse);
    exchange.Check(IDC_BLEND_SUPERSAMPLING, m_supersampling);
}

void CBlendDlg::OnControlsAttached()
{
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_BLEND_SHAPE))) {
        for (UINT name : kShapeNames)
            list->addItem(QString::fromStdString(LoadResString(name)));
        // activated comes from the user's choice only, so setCurrentIndex in ShowValues does not
        // write the setting again.
        connect(list, &QComboBox::activated, this, [this] { OnShapeChanged(); });
    }
    // textChanged also fires when code sets the text, which is why the handler asks
    // TakesControlChanges first.
    if (auto* slider = qobject_cast<wcSliderButton*>(GetDlgItem(this, IDC_BLEND_OFFSET)))
        connect(slider, &QLineEdit::textChanged, this, [this] { OnOffsetChanged(); });
    // The member goes along by reference; OnCheckChanged relies on that.
    if (auto* check = qobject_cast<QAbstractButton*>(GetDlgItem(this, IDC_BLEND_REVERSE)))
        connect(check, &QAbstractButton::clicked, this,
                [this] { OnCheckChanged("reverse", m_reverse); });
    if (auto* check = qobject_cast<QAbstractButton*>(GetDlgItem(this, IDC_BLEND_SUPERSAMPLING)))
        connect(check, &QAbstractButton::clicked, this,
                [this] { OnCheckChanged("supersampling", m_supersampling); });
    ShowValues();
}

void CBlendDlg::ShowValues()
{
    UpdateData(FALSE);
    SetSlider(IDC_BLEND_OFFSET, 0, kOffsetMaximum, m_offset);
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_BLEND_SHAPE)))
        list->setCurrentIndex(m_shape);
}

void CBlendDlg::OnOffsetChanged()
{
    if (!TakesControlChanges())
        return;
    if (auto* slider = qobject_cast<wcSliderButton*>(GetDlgItem(this, IDC_BLEND_OFFSET)))
        m_offset = slider->GetPos();
    WriteProfileInt(kSection, "offset", m_offset);
}

void CBlendDlg::OnCheckChanged(const char* key, const int& value)
{
    // The transfer has to come first: value refers to the member, so after it the new state is
    // read. With m_reverse at 0, a click makes it 1 here and 1 is written; a copy would still hold
    // 0.
    UpdateData(TRUE);
    WriteProfileInt(kSection, key, value);
}

void CBlendDlg::OnShapeChanged()
{
    // A list without a selection reports -1, which is stored as shape 0.
    if (auto* list = qobject_cast<QComboBox*>(GetDlgItem(this, IDC_BLEND_SHAPE)))
        m_shape = std::max(list->currentIndex(), 0);
    WriteProfileInt(kSection, "gradient type", m_shape);
}

LRESULT CBlendDlg::OnSliderDone(int, int)
{
    OnOffsetChanged();
    return 1;
}

LRESULT CBlendDlg::OnToolPageReset(WPARAM)
{
    // The chosen gradient stays.
    m_reverse = m_shape = m_offset = m_supersampling = 0;
    WriteProfileInt(kSection, "reverse", m_reverse);
    WriteProfileInt(kSection, "gradient type", m_shape);
    WriteProfileInt(kSection, "offset", m_offset);
    WriteProfileInt(kSection, "supersampling", m_supersampling);
    // The writes above use the members directly, so the controls only need to follow at the end.
    ShowValues();
    return 1;
}

LRESULT CBlendDlg::OnColorsChanged()
{
    int count = 0;
    // When both colours differ, the foreground is taken and m_background keeps its old value, so
    // the next colour message still finds that difference and redraws for it.
    if (g_foregroundColor != m_foreground) {
        m_foreground = g_foregroundColor;
        count = kForegroundPreviews;
    } else if (g_backgroundColor != m_background) {
        m_background = g_backgroundColor;
        count = kBackgroundPreviews;
    }
    // The colours are noted even without a picker; only the redrawing is left out. The previews
    // are drawn into the picker's own strip, so it must be told afterwards that its picture
    // changed.
    if (count && m_picker) {
        RefreshGradientPreviews(m_picker->GetStripBitmap(), count);
        m_picker->StripChanged();
    }
    return 1;
}

LRESULT CBlendDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_FOREGROUND_CHANGED:
    case WM_BACKGROUND_CHANGED:
        return OnColorsChanged();
    // Answered here without any action, so the base class does not see the message and this page
    // stores nothing for it.
    case WM_PICKER_CHANGED:
        return 1;
    default:
        return ToolOptionPage::WindowProc(message, wParam, lParam);
    }
}
