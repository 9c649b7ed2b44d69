#pragma once
// The pages of the clone and heal tools (one "align" setting each) and of the two retouch
// tools with several modes, which keep one settings section per mode ("bss0".."bss2",
// "db0", "db1") and show the icon of the mode the view chose.

#include <string>

#include "tooloptions/SettingsToolPage.h"

class CCloneDlg : public SettingsToolPage {
public:
    CCloneDlg();
};

class CHealDlg : public SettingsToolPage {
public:
    CHealDlg();
};

// A page whose settings follow the tool's mode. The view remembers the mode in
// "<prefix>"/"type"; the page starts with that mode.
class RetouchModePage : public SettingsToolPage {
public:
    int Mode() const { return m_mode; }
    // Reads the mode's section and shows its values.
    void SetMode(int mode);
    // Puts the icon of the view's current mode on the icon button.
    void UpdateToolIcon();

protected:
    RetouchModePage(UINT pageId, const char* prefix, PageTemplate pageTemplate, int firstControl,
                    std::vector<PageSetting> settings);

    bool LoadsToolIconAtInit() const override { return false; }
    void LoadSettings() override;
    // WM_RETOUCH_PAGE_MODE: SetMode, then UpdateToolIcon.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    const char* Prefix() const { return m_prefix; }

private:
    void TakeMode(int mode);

    const char* m_prefix;
    int m_mode = -1;
};

// Blur, sharpen and smudge: "rate value" (50) per mode.
class BssDlg : public RetouchModePage {
public:
    BssDlg();

protected:
    void OnControlsAttached() override;
};

// Dodge and burn: "exposure" (50) and the tonal range "mode" (0) per mode.
class DbDlg : public RetouchModePage {
public:
    DbDlg();

protected:
    // "mode", then the page's mode as "db"/"type", then "exposure".
    void WriteResetValues() const override;
};
