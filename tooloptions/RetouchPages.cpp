/*
 * Builds the clone, heal and mode-dependent retouch pages on the shared settings page. For the
 * latter, TakeMode points the settings at the section of one mode and loads them. It runs once
 * from LoadSettings with the stored mode, and again through SetMode whenever a mode message
 * arrives.
 */
#include "tooloptions/RetouchPages.h"

#include "base/settings/profile.h"
#include "controls/dialog_items.h"
#include "tooloptions/tool_icons.h"
#include "view/ToolOptionsSite.h"

namespace {

constexpr int IDC_ALIGN_CHECK = 8755;
constexpr int IDC_PRESSURE_LABEL = 1684;
constexpr int IDC_PRESSURE_EDIT = 1586;
constexpr int IDC_RATE_CHECK = 1543;
constexpr int IDC_EXPOSURE_LABEL = 1441;
constexpr int IDC_EXPOSURE_EDIT = 1590;
constexpr int IDC_HIGHLIGHTS_RADIO = 1593;
constexpr int IDC_MIDTONES_RADIO = 1594;
constexpr int IDC_SHADOWS_RADIO = 1698;

constexpr bool kWithMode = true;
constexpr bool kTransfersOnOk = true;

PageTemplate AlignPageTemplate()
{
    return PaintingPageTemplate(298, kWithMode,
                                {{IDC_ALIGN_CHECK, ControlKind::CheckBox, "Align", 251, 6, 33, 10}});
}

// Both tools use the key "align", and only the section name keeps their values apart.
PageSettings AlignSettings(const char* section)
{
    return PageSettings(section, {{"align", 0, 0, SettingControl::Check, {IDC_ALIGN_CHECK}}});
}

}  // namespace

CCloneDlg::CCloneDlg()
    : SettingsToolPage(IDD_CLONE_PAGE, AlignPageTemplate(), IDC_ALIGN_CHECK, AlignSettings("clone"),
                       !kTransfersOnOk)
{
}

CHealDlg::CHealDlg()
    : SettingsToolPage(IDD_HEAL_PAGE, AlignPageTemplate(), IDC_ALIGN_CHECK, AlignSettings("heal"),
                       !kTransfersOnOk)
{
}

// The base starts with the bare prefix as its section; LoadSettings replaces it with a numbered
// one. m_prefix keeps the pointer, not a copy, so the string must outlive the page; string
// literals do.
RetouchModePage::RetouchModePage(UINT pageId, const char* prefix, PageTemplate pageTemplate,
                                 int firstControl, std::vector<PageSetting> settings)
    : SettingsToolPage(pageId, std::move(pageTemplate), firstControl,
                       PageSettings(prefix, std::move(settings)), !kTransfersOnOk),
      m_prefix(prefix)
{
}

// The section must change before Load, which reads from the current one: prefix "bss" and mode 2
// give "bss2". Load overwrites the values in memory, so a change to the old mode has to be written
// before this call.
void RetouchModePage::TakeMode(int mode)
{
    m_mode = mode;
    Settings().SetSection(m_prefix + std::to_string(mode));
    Settings().Load();
}

// The mode is kept in the unnumbered section, since it must be known before a numbered one can be
// chosen; 0 when none is stored.
void RetouchModePage::LoadSettings()
{
    TakeMode(GetProfileInt(m_prefix, "type", 0));
}

void RetouchModePage::SetMode(int mode)
{
    TakeMode(mode);
    ShowSettings();
}

LRESULT RetouchModePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_RETOUCH_PAGE_MODE) {
        SetMode(static_cast<int>(wParam));
        UpdateToolIcon();
        return 1;
    }
    return SettingsToolPage::WindowProc(message, wParam, lParam);
}

// Only the page id is passed, not m_mode, so the choice of icon rests with LoadToolIcon.
void RetouchModePage::UpdateToolIcon()
{
    SetToolIcon(LoadToolIcon(TemplateId()));
}

BssDlg::BssDlg()
    : RetouchModePage(
          IDD_BSS_PAGE, "bss",
          PaintingPageTemplate(303, !kWithMode,
                               {{IDC_PRESSURE_LABEL, ControlKind::Static, "Pressure:", 160, 6, 30, 8},
                                {IDC_PRESSURE_EDIT, ControlKind::Edit, nullptr, 196, 4, 39, 12},
                                {IDC_RATE_CHECK, ControlKind::CheckBox, "Rate", 240, 6, 30, 10}}),
          IDC_PRESSURE_LABEL,
          {{"rate value", 50, 50, SettingControl::Percent, {IDC_PRESSURE_EDIT}}})
{
}

void BssDlg::OnControlsAttached()
{
    // The template's "Rate" box has no part on this page.
    if (QWidget* rate = GetDlgItem(this, IDC_RATE_CHECK))
        rate->hide();
    RetouchModePage::OnControlsAttached();
}

// The ids in the "mode" setting are in index order: highlights 0, midtones 1, shadows 2. The radio
// buttons stand next to each other in the template so that they form one group. This "mode" is the
// tonal range and is not the page's Mode().
DbDlg::DbDlg()
    : RetouchModePage(
          IDD_DB_PAGE, "db",
          PaintingPageTemplate(388, !kWithMode,
                               {{IDC_EXPOSURE_LABEL, ControlKind::Static, "&Exposure:", 160, 6, 32, 8},
                                {IDC_EXPOSURE_EDIT, ControlKind::Edit, nullptr, 196, 4, 39, 12},
                                {IDC_HIGHLIGHTS_RADIO, ControlKind::RadioButton, "Highlights", 247, 6, 43, 10},
                                {IDC_MIDTONES_RADIO, ControlKind::RadioButton, "Midtones", 293, 6, 42, 10},
                                {IDC_SHADOWS_RADIO, ControlKind::RadioButton, "Shadows", 337, 6, 43, 10}}),
          IDC_EXPOSURE_LABEL,
          {{"mode", 0, 0, SettingControl::Radio,
            {IDC_HIGHLIGHTS_RADIO, IDC_MIDTONES_RADIO, IDC_SHADOWS_RADIO}},
           {"exposure", 50, 50, SettingControl::Percent, {IDC_EXPOSURE_EDIT}}})
{
}

// Two sections are written here. With Mode() 1, "mode" and "exposure" go to "db1", while "type"
// goes to plain "db" with the value 1, so a reset keeps the page's current mode.
void DbDlg::WriteResetValues() const
{
    Settings().Write("mode");
    WriteProfileInt(Prefix(), "type", Mode());
    Settings().Write("exposure");
}
