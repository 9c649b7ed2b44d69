/*
 * Connects a page's controls to its PageSettings by control id, so that a derived page needs only
 * a template and a list of settings. Loaded values reach the controls through ShowSettings; a
 * click or slider change updates the stored value and writes that one key at once. The settings
 * list must hold still while the page lives, since the connected handlers refer to its entries.
 */
#include "tooloptions/SettingsToolPage.h"

#include <QAbstractButton>

#include "controls/SliderButton.h"
#include "controls/dialog_items.h"
#include "tooloptions/PageDataExchange.h"

namespace {

constexpr int kPercentMinimum = 0;
constexpr int kPercentMaximum = 100;

}  // namespace

PageTemplate PaintingPageTemplate(int width, bool withMode, std::vector<TemplateControl> own)
{
    PageTemplate page{width, 23, {{IDC_TOOL_ICON_BUTTON, ControlKind::IconButton, nullptr, 2, 3, 16, 14},
                                  {IDC_BRUSH_LABEL, ControlKind::Static, "Brush:", 22, 6, 30, 8}}};
    // The next free position. Without a mode list the opacity label stands at 56; with one it
    // moves by 98 to 154, and its field starts 34 further on.
    int x = 56;
    if (withMode) {
        page.controls.push_back({IDC_MODE_LABEL, ControlKind::Static, "Mode:", x, 6, 22, 8});
        page.controls.push_back({IDC_MODE_COMBO, ControlKind::ComboBox, nullptr, x + 24, 4, 70, 12});
        x += 98;
    }
    page.controls.push_back({IDC_OPACITY_LABEL, ControlKind::Static, "&Opacity:", x, 6, 30, 8});
    page.controls.push_back({IDC_OPACITY_EDIT, ControlKind::Edit, nullptr, x + 34, 4, 39, 12});
    page.controls.insert(page.controls.end(), own.begin(), own.end());
    return page;
}

SettingsToolPage::SettingsToolPage(UINT pageId, PageTemplate pageTemplate,
                                   int firstControlAfterPaintOptions, PageSettings settings,
                                   bool transfersOnOk)
    : ToolOptionPage(*FindToolPage(pageId)),
      m_template(std::move(pageTemplate)),
      m_firstControl(firstControlAfterPaintOptions),
      m_settings(std::move(settings)),
      m_transfersOnOk(transfersOnOk)
{
}

void SettingsToolPage::OnOK()
{
    if (m_transfersOnOk)
        UpdateData(TRUE);
}

void SettingsToolPage::DoDataExchange(PageDataExchange& exchange)
{
    for (const TemplateControl& control : m_template.controls) {
        const PageSetting* setting = m_settings.FindByControl(control.id);
        // A radio group has several ids under one setting. It is exchanged once, at its first
        // button, with the whole id list.
        if (!setting || setting->controlIds.front() != control.id)
            continue;
        int& value = m_settings.Value(setting->key);
        switch (setting->control) {
        case SettingControl::Check:
            exchange.Check(control.id, value);
            break;
        case SettingControl::Radio:
            exchange.Radio(setting->controlIds, value);
            break;
        case SettingControl::Percent:
            exchange.Integer(control.id, value, kPercentMinimum, kPercentMaximum);
            break;
        }
    }
}

void SettingsToolPage::OnControlsAttached()
{
    for (const PageSetting& setting : m_settings.Settings()) {
        for (int id : setting.controlIds) {
            QWidget* control = GetDlgItem(this, id);
            if (auto* slider = qobject_cast<wcSliderButton*>(control)) {
                // The entry is captured by reference, so it must come from m_settings and not from
                // a copy that ends with the loop.
                connect(slider, &QLineEdit::textChanged, this,
                        [this, &setting] { OnSliderChanged(setting); });
            } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                connect(button, &QAbstractButton::clicked, this,
                        [this, &setting] { OnButtonClicked(setting); });
            }
        }
    }
    ShowSettings();
}

LRESULT SettingsToolPage::OnToolPageActivated()
{
    m_settings.Load();
    ShowSettings();
    return 0;
}

// The transfer fills the controls; the slider buttons then also need their range and position,
// which SetSlider gives them.
void SettingsToolPage::ShowSettings()
{
    UpdateData(FALSE);
    for (const PageSetting& setting : m_settings.Settings())
        if (setting.control == SettingControl::Percent)
            SetSlider(setting.controlIds.front(), kPercentMinimum, kPercentMaximum,
                      m_settings.Value(setting.key));
}

void SettingsToolPage::OnButtonClicked(const PageSetting& setting)
{
    // A refused field stops the transfer; the clicked value is written as it then stands.
    UpdateData(TRUE);
    m_settings.Write(setting.key);
}

void SettingsToolPage::OnSliderChanged(const PageSetting& setting)
{
    if (!TakesControlChanges())
        return;
    auto* slider = qobject_cast<wcSliderButton*>(GetDlgItem(this, setting.controlIds.front()));
    // The position comes from the slider button, so typed text and a moved slider are stored
    // alike.
    m_settings.Value(setting.key) = slider->GetPos();
    m_settings.Write(setting.key);
}

LRESULT SettingsToolPage::OnToolPageReset(WPARAM fromResetAll)
{
    m_settings.ResetValues();
    ShowSettings();
    // Writes after the values are reset. The call is virtual, so a page can change what a reset
    // writes without repeating the steps before it.
    WriteResetValues();
    return 1;
}

LRESULT SettingsToolPage::OnSliderDone(int value, int controlId)
{
    // The pages have one slider button each: its handler runs whatever the id.
    for (const PageSetting& setting : m_settings.Settings())
        if (setting.control == SettingControl::Percent) {
            // Stops at the first Percent setting and reads the position from its control, so
            // neither argument is used. A page without such a setting does nothing and still
            // answers 1.
            OnSliderChanged(setting);
            break;
        }
    return 1;
}
