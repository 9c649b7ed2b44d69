/*
 * Keeps the values in a vector parallel to the setting descriptions, so one index serves both. A
 * key is turned into that index by a linear search, and reads and writes of the store go through
 * it.
 */
#include "tooloptions/PageSettings.h"

#include <algorithm>
#include <cassert>

#include "base/settings/profile.h"

// m_settings is filled before m_values, so size() here counts the moved-in settings. Values are 0
// until Load.
PageSettings::PageSettings(std::string section, std::vector<PageSetting> settings)
    : m_section(std::move(section)), m_settings(std::move(settings)), m_values(m_settings.size(), 0)
{
}

void PageSettings::Load()
{
    for (size_t i = 0; i < m_settings.size(); ++i)
        m_values[i] = GetProfileInt(m_section.c_str(), m_settings[i].key, m_settings[i].defaultValue);
}

size_t PageSettings::IndexOf(std::string_view key) const
{
    const auto it = std::find_if(m_settings.begin(), m_settings.end(),
                                 [key](const PageSetting& s) { return key == s.key; });
    assert(it != m_settings.end() && "a page names only its own keys");
    return static_cast<size_t>(it - m_settings.begin());
}

// Assigning through the reference changes memory only; Write must follow to store it.
int& PageSettings::Value(std::string_view key)
{
    return m_values[IndexOf(key)];
}

int PageSettings::Value(std::string_view key) const
{
    return m_values[IndexOf(key)];
}

void PageSettings::Write(std::string_view key) const
{
    const size_t index = IndexOf(key);
    WriteProfileInt(m_section.c_str(), m_settings[index].key, m_values[index]);
}

void PageSettings::ResetValues()
{
    for (size_t i = 0; i < m_settings.size(); ++i)
        m_values[i] = m_settings[i].resetValue;
}

void PageSettings::WriteAll() const
{
    for (const PageSetting& setting : m_settings)
        Write(setting.key);
}

const PageSetting* PageSettings::FindByControl(int controlId) const
{
    // Any button of a radio group finds the group's one setting.
    for (const PageSetting& setting : m_settings)
        if (std::ranges::find(setting.controlIds, controlId) != setting.controlIds.end())
            return &setting;
    return nullptr;
}
