/*
 * Keeps the tab settings in step with the profile through one table that gives each value its
 * name, default and member. The constructor, Load and Save all walk that table, so a new setting
 * needs a member and a row.
 */
#include "base/settings/mdi_tab_settings.h"

#include "base/settings/profile.h"
#include "platform/registry_store.h"

namespace {

// The pointer to member names a field without an object, so one constant table serves every
// MdiTabSettings.
struct TabSetting {
    const char* key;
    int defaultValue;
    int MdiTabSettings::*value;
};

constexpr TabSetting kTabSettings[] = {
    {"ShowMDITabs1", 2, &MdiTabSettings::showTabs},
    {"TabsOnTop", 1, &MdiTabSettings::tabsOnTop},
    {"ActiveTabCloseButton", 1, &MdiTabSettings::activeTabCloseButton},
    {"TabsStyle", 4, &MdiTabSettings::tabsStyle},
    {"TabsAutoColor", 0, &MdiTabSettings::tabsAutoColor},
    {"MDITabsIcons", 1, &MdiTabSettings::tabIcons},
    {"MDITabsDocMenu1", 1, &MdiTabSettings::tabDocumentMenu},
    {"DragMDITabs", 1, &MdiTabSettings::dragTabs},
    {"MDITabsContextMenu", 1, &MdiTabSettings::tabContextMenu},
    {"MDITabsBorderSize", 1, &MdiTabSettings::tabBorderSize},
    {"DisableMDIChildRedraw", 1, &MdiTabSettings::disableChildRedraw},
    {"FlatFrame", 1, &MdiTabSettings::flatFrame},
    {"CustomTooltips", 0, &MdiTabSettings::customTooltips},
};

constexpr int kConstructedBorderSize = 2;

} // namespace

// The members have no initialisers of their own; one without a row in the table would start with
// an indeterminate value.
MdiTabSettings::MdiTabSettings()
{
    for (const TabSetting& s : kTabSettings)
        this->*s.value = s.defaultValue;
    // Has to follow the loop, which has just set the border size to the table's 1.
    tabBorderSize = kConstructedBorderSize;
}

void MdiTabSettings::Load()
{
    for (const TabSetting& s : kTabSettings)
        this->*s.value = GetWorkspaceInt(s.key, s.defaultValue);
}

void MdiTabSettings::Save() const
{
    RegistryWriteBatch batch;
    for (const TabSetting& s : kTabSettings)
        WriteWorkspaceInt(s.key, this->*s.value);
}
