/*
 * Wraps the raw registry calls into typed reads, writes and deletes of single values. The text and
 * binary readers share one pattern: RegistryQueryRaw fetches type and bytes, the type is checked,
 * and the bytes become text or a copy. Failure is reported differently from function to function
 * (0, 1, null or an empty string), so a caller must go by the rule of the one it uses. Expanding a
 * text also reads a second value, through GetProgramFilesDir.
 */
#include "base/files/RegistryValues.h"

#include <strings.h>

#include <cstring>
#include <vector>

namespace {

constexpr LONG kRegistryFailure = 1;

const char* NameOrDefault(const std::string& name)
{
    return name.empty() ? nullptr : name.c_str();
}

const char* KeyOrSelf(const std::string& subkey)
{
    return subkey.empty() ? nullptr : subkey.c_str();
}

// The text of a string value up to its first NUL.
std::string TextOf(const std::vector<BYTE>& bytes)
{
    // strnlen stops at the end of the data, so a value stored without a terminator is not read
    // past its bytes.
    const char* text = reinterpret_cast<const char*>(bytes.data());
    return std::string(text, ::strnlen(text, bytes.size()));
}

// Replaces the first %variable% of `text` when it is one the program can name.
std::string ExpandFirstVariable(const std::string& text)
{
    const std::size_t open = text.find('%');
    // Without a first '%', close takes over npos, so the one test below covers both no '%' and a
    // single one.
    const std::size_t close = open == std::string::npos ? open : text.find('%', open + 1);
    if (close == std::string::npos)
        return text;
    const std::string name = text.substr(open + 1, close - open - 1);
    std::string folder;
    if (::strcasecmp(name.c_str(), "ProgramFiles") != 0 || !GetProgramFilesDir(folder))
        return text; // %SystemRoot% and the rest have no meaning here
    std::string out = text;
    // Both '%' signs go along with the name: in "%ProgramFiles%\App" open is 0 and close is 13, so
    // 14 characters give way to the folder.
    out.replace(open, close - open + 1, folder);
    return out;
}

} // namespace

int RegReadText(HKEY root, const char* subkey, const char* valueName, char* out,
                std::size_t size)
{
    if (!out || size == 0)
        return 0;
    out[0] = '\0';
    DWORD type = 0;
    std::vector<BYTE> bytes;
    if (!RegistryQueryRaw(root, subkey, valueName, &type, bytes) || type != REG_SZ)
        return 0;
    const std::string text = TextOf(bytes);
    // Text that does not fit is refused, not cut, and `out` stays empty: "abc" needs a size of at
    // least 4.
    if (text.size() + 1 > size)
        return 0;
    std::memcpy(out, text.c_str(), text.size() + 1);
    // A stored empty text gives 0, just as a failure does.
    return text.empty() ? 0 : 1;
}

LONG RegWriteText(HKEY root, const std::string& subkey, const std::string& valueName,
                  const std::string& text)
{
    // The text goes over as a C string, so anything after a NUL inside it is not written.
    return RegistryWriteString(root, KeyOrSelf(subkey), NameOrDefault(valueName), text.c_str())
               ? 0
               : kRegistryFailure;
}

LONG RegDeleteNamedValue(HKEY root, const std::string& subkey, const std::string& valueName)
{
    // Asking for the value first lets a missing one count as deleted, where RegistryDelete might
    // report a failure.
    if (!root || subkey.empty() || valueName.empty() ||
        !RegValueExists(root, subkey, valueName))
        return 0;
    return RegistryDelete(root, subkey.c_str(), valueName.c_str()) ? 0 : kRegistryFailure;
}

std::string RegReadExpandedText(HKEY root, const std::string& subkey,
                                const std::string& valueName)
{
    DWORD type = 0;
    std::vector<BYTE> bytes;
    if (!RegistryQueryRaw(root, KeyOrSelf(subkey), NameOrDefault(valueName), &type, bytes))
        return {};
    if (type == REG_SZ)
        return TextOf(bytes);
    if (type == REG_EXPAND_SZ)
        return ExpandFirstVariable(TextOf(bytes));
    return {};
}

int RegValueExists(HKEY root, const std::string& subkey, const std::string& valueName)
{
    DWORD type = 0;
    std::vector<BYTE> bytes;
    return RegistryQueryRaw(root, KeyOrSelf(subkey), NameOrDefault(valueName), &type, bytes)
               ? 1
               : 0;
}

BYTE* RegReadBinary(HKEY root, const std::string& subkey, const std::string& valueName,
                    DWORD* size)
{
    DWORD type = 0;
    std::vector<BYTE> bytes;
    if (!size ||
        !RegistryQueryRaw(root, KeyOrSelf(subkey), NameOrDefault(valueName), &type, bytes) ||
        (type != REG_BINARY && type != REG_NONE))
        return nullptr;
    // At least one byte is allocated, so an empty value gives a non-null array with *size 0 and
    // null means failure alone. The caller owns the array and frees it with delete[].
    BYTE* copy = new BYTE[bytes.size() ? bytes.size() : 1];
    std::memcpy(copy, bytes.data(), bytes.size());
    *size = static_cast<DWORD>(bytes.size());
    return copy;
}

DWORD RegReadDword(HKEY root, const std::string& subkey, const std::string& valueName,
                   DWORD* size)
{
    DWORD value = 0;
    // A stored 1 looks the same as a failure. Since *size is written only on success, a caller
    // that sets it to 0 beforehand can tell them apart.
    if (!RegistryReadDword(root, KeyOrSelf(subkey), NameOrDefault(valueName), &value))
        return 1;
    if (size)
        *size = sizeof value;
    return value;
}

int GetProgramFilesDir(std::string& out)
{
    out.clear();
    DWORD type = 0;
    std::vector<BYTE> bytes;
    if (!RegistryQueryRaw(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                          "ProgramFilesDir", &type, bytes) ||
        type != REG_SZ)
        return 0;
    out = TextOf(bytes);
    return out.empty() ? 0 : 1;
}
