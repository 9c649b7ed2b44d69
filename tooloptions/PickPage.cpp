/*
 * Holds the sample radius in m_sample and writes it to the settings store as soon as the slider
 * changes. Text changes and the end of a slider drag both end in OnSampleChanged, while a reset
 * sets the member first and then brings the control and the store into line. A separate message
 * switches the page into and out of point picking.
 */
#include "tooloptions/PickPage.h"

#include "base/settings/profile.h"
#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "tooloptions/PageDataExchange.h"

namespace {

constexpr char kSection[] = "pick";
constexpr int kSampleMinimum = 1;
constexpr int kSampleMaximum = 15;
constexpr int kSampleDefault = 1;

PageTemplate PickTemplate()
{
    return {120,
            23,
            {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, nullptr, 2, 3, 16, 14},
             {IDC_PICK_SAMPLE_LABEL, ControlKind::Static, "&Sample radius:", 22, 6, 50, 8},
             {IDC_PICK_SAMPLE, ControlKind::Edit, nullptr, 74, 4, 39, 12}}};
}

} // namespace

// The radius is read here, before the controls are set up, because OnControlsAttached passes it to
// the slider. The page id must be known to FindToolPage, whose result is dereferenced at once.
PickDlg::PickDlg() : ToolOptionPage(*FindToolPage(IDD_PICK_PAGE)), m_template(PickTemplate())
{
    m_sample = GetProfileInt(kSection, "sample", kSampleDefault);
    // The menu would reset the picker that a dialog is borrowing.
    OnCommand(IDC_TOOL_ICON_BUTTON, [this] {
        if (m_pointPick != 1)
            OnToolIconButton();
    });
}

void PickDlg::DoDataExchange(PageDataExchange& exchange)
{
    exchange.Integer(IDC_PICK_SAMPLE, m_sample, kSampleMinimum, kSampleMaximum);
}

void PickDlg::OnControlsAttached()
{
    // The slider is filled before the signal is connected, so this first text change is not taken
    // for the user's.
    SetSlider(IDC_PICK_SAMPLE, kSampleMinimum, kSampleMaximum, m_sample);
    if (auto* slider = qobject_cast<wcSliderButton*>(GetDlgItem(this, IDC_PICK_SAMPLE)))
        connect(slider, &QLineEdit::textChanged, this, [this] { OnSampleChanged(); });
}

void PickDlg::OnSampleChanged()
{
    auto* slider = qobject_cast<wcSliderButton*>(GetDlgItem(this, IDC_PICK_SAMPLE));
    if (!TakesControlChanges() || !slider)
        return;
    m_sample = slider->GetPos();
    WriteProfileInt(kSection, "sample", m_sample);
}

// Both arguments are ignored; the position is read again from the slider itself.
LRESULT PickDlg::OnSliderDone(int, int)
{
    OnSampleChanged();
    return 0;
}

LRESULT PickDlg::OnToolPageReset(WPARAM)
{
    m_sample = kSampleDefault;
    UpdateData(FALSE);
    WriteProfileInt(kSection, "sample", m_sample);
    SetSlider(IDC_PICK_SAMPLE, kSampleMinimum, kSampleMaximum, m_sample);
    return 1;
}

LRESULT PickDlg::OnPointPick(WPARAM state)
{
    // Only state 1 hides the label and field; any other value shows them again.
    const bool picking = state == 1;
    for (int id : {IDC_PICK_SAMPLE_LABEL, IDC_PICK_SAMPLE})
        if (QWidget* control = GetDlgItem(this, id))
            control->setVisible(!picking);
    m_pointPick = static_cast<int>(state);
    return 0;
}

LRESULT PickDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COLOR_PICKED)
        return OnPointPick(wParam);
    return ToolOptionPage::WindowProc(message, wParam, lParam);
}
