/*
 * Reads and writes typed settings in registry keys below one per-user path, whose company and
 * profile name sit in a single shared record. Each access builds its path anew from that record,
 * so SetRegistryKey and SetProfileName redirect later calls and move nothing already stored. Reals
 * travel through the string functions as text with two decimals, and the workspace integers
 * through the integer functions with a fixed section.
 */
#include "base/settings/profile.h"

#include <cctype>
#include <charconv>

#include "platform/registry.h"
#include "platform/string_table.h"

namespace {

constexpr UINT IDS_APP_TITLE = 57344;
constexpr UINT IDS_DEFAULT_SECTION = 111;
constexpr const char* kWorkspaceSection = "Workspace";

struct ProfileLocation {
    std::string company = "Corvanti";
    std::string profileName = ProgramProfileName();
};

ProfileLocation& Location()
{
    // Built on first use because the default profile name comes from the string table; a global
    // object would ask for that string before main runs.
    static ProfileLocation location;
    return location;
}

// What atof reads from the text, but always with '.' as the decimal point: the window
// toolkit switches the process to the user's locale, where atof may expect a comma and would
// misread every stored real.
double ParseProfileReal(const std::string& text)
{
    const char* p = text.c_str();
    // from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first.
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (*p == '+')
        ++p;
    double value = 0.0;
    // Parsing stops at the first character that does not belong to the number, so the padding in
    // "1.00  " does no harm. A number out of range gives 0.0, like text without one.
    if (std::from_chars(p, text.c_str() + text.size(), value).ec != std::errc())
        return 0.0;
    return value;
}

// The section is appended as it stands and must not be null; a backslash in it would lead to a
// deeper key.
std::string SectionKey(const char* section)
{
    return ProfileKeyPath() + '\\' + section;
}

} // namespace

void SetRegistryKey(const char* company)
{
    Location().company = company;
}

void SetProfileName(const char* profileName)
{
    Location().profileName = profileName;
}

std::string ProgramProfileName()
{
    // The backslash makes this two key levels: the title, and "5.0" below it.
    return LoadResString(IDS_APP_TITLE) + '\\' + "5.0";
}

std::string ProfileKeyPath()
{
    return "Software\\" + Location().company + '\\' + Location().profileName;
}

std::string DefaultSection()
{
    return LoadResString(IDS_DEFAULT_SECTION);
}

int GetProfileInt(const char* section, const char* key, int defaultValue)
{
    DWORD value = 0;
    if (!RegistryReadDword(HKEY_CURRENT_USER, SectionKey(section).c_str(), key, &value))
        return defaultValue;
    return static_cast<int>(value);
}

BOOL WriteProfileInt(const char* section, const char* key, int value)
{
    return RegistryWriteDword(HKEY_CURRENT_USER, SectionKey(section).c_str(), key,
                              static_cast<DWORD>(value));
}

std::string GetProfileString(const char* section, const char* key, const char* defaultValue)
{
    CRegistryValue value;
    std::string text;
    // A value of another type counts as missing, so a number stored under this name yields the
    // default.
    if (RegistryQueryValue(HKEY_CURRENT_USER, SectionKey(section).c_str(), key, value) &&
        (value.Type() == REG_SZ || value.Type() == REG_EXPAND_SZ) && value.GetCString(text))
        return text;
    return defaultValue;
}

BOOL WriteProfileString(const char* section, const char* key, const char* value)
{
    // The key is tested first, so a null key removes the section whatever the value is.
    if (!key)
        return RegistryDelete(HKEY_CURRENT_USER, SectionKey(section).c_str(), nullptr);
    if (!value)
        return RegistryDelete(HKEY_CURRENT_USER, SectionKey(section).c_str(), key);
    return RegistryWriteString(HKEY_CURRENT_USER, SectionKey(section).c_str(), key, value);
}

bool GetProfileBinary(const char* section, const char* key, std::vector<BYTE>& data)
{
    CRegistryValue value;
    if (!RegistryQueryValue(HKEY_CURRENT_USER, SectionKey(section).c_str(), key, value) ||
        value.Type() != REG_BINARY)
        return false;
    const BYTE* bytes = static_cast<const BYTE*>(value.Data());
    data.assign(bytes, bytes + value.Size());
    return true;
}

BOOL WriteProfileBinary(const char* section, const char* key, const void* data, UINT size)
{
    return RegistryWriteBinary(HKEY_CURRENT_USER, SectionKey(section).c_str(), key, data, size);
}

double GetProfileReal(const char* section, const char* key, double defaultValue)
{
    // Read with an empty default, so a missing value, one of another type and an empty text all
    // end in the caller's default.
    std::string text = GetProfileString(section, key);
    return text.empty() ? defaultValue : ParseProfileReal(text);
}

BOOL WriteProfileReal(const char* section, const char* key, double value)
{
    return WriteProfileString(section, key, FormatProfileReal(value).c_str());
}

std::string FormatProfileReal(double value)
{
    char text[400]; // room for the largest double in fixed notation
    // to_chars ignores the locale and so writes '.'. The longest result, a sign, 309 digits, the
    // point and two decimals, takes 313 characters, which is why the error code is not looked at.
    auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr;
    std::string result(text, end);
    // Pads on the right to six characters: "10.00" gets one blank, "100.00" none.
    if (result.size() < 6)
        result.append(6 - result.size(), ' ');
    return result;
}

int GetWorkspaceInt(const char* key, int defaultValue)
{
    return GetProfileInt(kWorkspaceSection, key, defaultValue);
}

BOOL WriteWorkspaceInt(const char* key, int value)
{
    return WriteProfileInt(kWorkspaceSection, key, value);
}
