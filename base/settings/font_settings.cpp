#include "base/settings/font_settings.h"

#include "platform/registry_key.h"

namespace {

constexpr const char* kFontKey = "type";

} // namespace

bool ReadFontSetting(const char* valueName, LOGFONT& font)
{
    CRegistryKey key;
    return key.Open(HKEY_CURRENT_USER, kFontKey, KEY_READ) &&
           key.ReadBinary(valueName, &font, sizeof font);
}

bool WriteFontSetting(const char* valueName, const LOGFONT& font)
{
    CRegistryKey key;
    return key.Create(HKEY_CURRENT_USER, kFontKey, KEY_WRITE) &&
           key.WriteBinary(valueName, &font, sizeof font);
}
