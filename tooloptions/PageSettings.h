#pragma once
// The settings of one tool option page: each value's key, default, reset value and the
// control it is shown in, kept in one settings section. Values are read once, written one
// at a time as they change, and a reset writes them all in the page's reset order.

#include <string>
#include <string_view>
#include <vector>

enum class SettingControl {
    Check,    // a check box: 0 or 1
    Radio,    // a radio group: the index of the checked button
    Percent,  // a slider button: 0..100
};

struct PageSetting {
    const char* key;
    int defaultValue;
    int resetValue;
    SettingControl control;
    std::vector<int> controlIds;  // one control; a radio group's buttons in index order
};

class PageSettings {
public:
    // `settings` in the order a reset writes them.
    PageSettings(std::string section, std::vector<PageSetting> settings);

    const std::string& Section() const { return m_section; }
    // Later reads and writes go to `section` (the pages whose tool has several modes).
    void SetSection(std::string section) { m_section = std::move(section); }

    // Every value from the store, with its default.
    void Load();
    int& Value(std::string_view key);
    int Value(std::string_view key) const;
    void Write(std::string_view key) const;
    // Every value back to its reset value; nothing is written.
    void ResetValues();
    // Writes every value, in reset order.
    void WriteAll() const;

    const std::vector<PageSetting>& Settings() const { return m_settings; }
    // The setting shown in control `controlId`; null when none is.
    const PageSetting* FindByControl(int controlId) const;

private:
    size_t IndexOf(std::string_view key) const;

    std::string m_section;
    std::vector<PageSetting> m_settings;
    std::vector<int> m_values;
};
