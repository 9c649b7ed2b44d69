#include "base/settings/font_settings.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/state/program_state.h"
#include "base/state/screen_metrics.h"
#include "platform/mul_div.h"
#include "platform/registry.h"
#include "platform/registry_key.h"
#include "platform/registry_value.h"

namespace {

constexpr const char* kFontKey = "type";

} // namespace

bool ReadFontSetting(const char* valueName, LOGFONT& font)
{
    CRegistryValue value;
    // A value of another size is no LOGFONT of ours: part of one would leave the rest of the
    // font stale.
    if (!RegistryQueryValue(HKEY_CURRENT_USER, kFontKey, valueName, value) ||
        value.Type() != REG_BINARY || value.Size() != sizeof font)
        return false;
    LOGFONT read;
    std::memcpy(&read, value.Data(), sizeof read);
    // A face without its ending zero would be read past the record.
    if (!std::memchr(read.lfFaceName, 0, sizeof read.lfFaceName))
        return false;
    font = read;
    return true;
}

LOGFONT StoredFontOrTextFont(const char* valueName)
{
    LOGFONT font{};
    if (!ReadFontSetting(valueName, font) && g_pProgramState)
        font = g_pProgramState->textLogFont;
    return font;
}

bool WriteFontSetting(const char* valueName, const LOGFONT& font)
{
    CRegistryKey key;
    return key.Create(HKEY_CURRENT_USER, kFontKey, KEY_WRITE) &&
           key.WriteBinary(valueName, &font, sizeof font);
}

int TextToolDpi()
{
    // The resolution the default height was made with, once the state block exists.
    if (g_pProgramState && g_pProgramState->screenDpiY > 0)
        return g_pProgramState->screenDpiY;
    return GetScreenMetrics().dpiY;
}

int TextFontPoints(LONG height)
{
    // The widest stored height still gives a size, not an overflow.
    const long long pixels = height < 0 ? -static_cast<long long>(height) : height;
    return MulDiv(static_cast<int>(std::min<long long>(pixels, INT_MAX)), 72, TextToolDpi());
}

LONG TextFontHeight(int points)
{
    return -MulDiv(points, TextToolDpi(), 72);
}
