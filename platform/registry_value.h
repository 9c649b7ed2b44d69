#pragma once
// One typed registry value held in memory, for callers that learn a value's type only when
// they read it. Blocks and arrays handed out by the Get...Alloc members are C run-time heap
// blocks (malloc); the caller frees each string and the array itself with free().

#include <string>
#include <vector>

#include "platform/win_types.h"

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_LINK = 6;
constexpr DWORD REG_MULTI_SZ = 7;
constexpr DWORD REG_QWORD = 11;

// REG_SZ, REG_EXPAND_SZ, REG_LINK and REG_MULTI_SZ. Expandable strings are never expanded.
bool IsRegistryStringType(DWORD type);

class CRegistryValue {
public:
    CRegistryValue() = default;
    ~CRegistryValue() { Free(); }
    CRegistryValue(const CRegistryValue&) = delete;
    CRegistryValue& operator=(const CRegistryValue&) = delete;

    DWORD Type() const { return m_type; }
    // Size of the data in bytes; string data includes its terminator.
    DWORD Size() const { return m_size; }
    // The DWORD itself for REG_DWORD, else the owned block (null when empty).
    const void* Data() const { return m_type == REG_DWORD ? &m_dword : m_block; }

    // Frees string or binary data; the value becomes REG_NONE.
    void Free();

    bool GetDword(DWORD* out) const;
    // Copies REG_BINARY data when it fits in `capacity` bytes; the rest of `buffer` stays.
    bool GetBinary(void* buffer, unsigned capacity) const;
    bool GetBinaryAlloc(void** data, unsigned* size) const;
    // Copies string data and one NUL after it; fails unless size + 1 <= capacity.
    bool GetString(char* buffer, unsigned capacity) const;
    // A heap copy of size + 1 bytes with a NUL after the data; `size` (optional) receives
    // the stored size.
    bool GetStringAlloc(char** text, unsigned* size) const;
    // The data up to its first NUL.
    bool GetCString(std::string& text) const;
    // REG_MULTI_SZ only: each string as a heap copy into `array`, failing when there are
    // more than `capacity`. A copy that cannot be allocated leaves a null entry.
    bool GetMultiString(char** array, unsigned capacity) const;
    // As GetMultiString into a heap array of `count` pointers.
    bool GetMultiStringAlloc(char*** array, int* count) const;
    bool GetStringArray(std::vector<std::string>& array) const;

    // The Set members replace the old data. When memory cannot be had the value is left
    // empty (REG_NONE) and they return false.
    bool SetDword(DWORD value);
    bool SetBinary(const void* data, unsigned size);
    // REG_SZ of length + 1 bytes.
    bool SetString(const char* text);
    // REG_MULTI_SZ: every text with its NUL, then one more NUL (two NULs for no texts).
    bool SetMultiString(char** texts, unsigned count);
    bool SetStringArray(const std::vector<std::string>& texts);
    // Any type with a copy of `size` bytes; REG_DWORD needs exactly 4 bytes.
    bool SetRaw(DWORD type, const void* data, unsigned size);

private:
    bool TakeBlock(DWORD type, std::vector<BYTE> bytes);
    std::vector<std::string> SplitMultiString() const;

    DWORD m_type = REG_NONE;
    DWORD m_dword = 0;
    void* m_block = nullptr;
    DWORD m_size = 0;
};

// The members as flat functions, value first.
inline void RegistryValueFree(CRegistryValue& v)
{
    v.Free();
}
inline void RegistryValueClear(CRegistryValue& v)
{
    v.Free();
}
inline bool RegistryValueGetDword(const CRegistryValue& v, DWORD* out)
{
    return v.GetDword(out);
}
inline bool RegistryValueGetBinary(const CRegistryValue& v, void* buffer, unsigned capacity)
{
    return v.GetBinary(buffer, capacity);
}
inline bool RegistryValueGetBinaryAlloc(const CRegistryValue& v, void** data, unsigned* size)
{
    return v.GetBinaryAlloc(data, size);
}
inline bool RegistryValueGetString(const CRegistryValue& v, char* buffer, unsigned capacity)
{
    return v.GetString(buffer, capacity);
}
inline bool RegistryValueGetStringAlloc(const CRegistryValue& v, char** text, unsigned* size)
{
    return v.GetStringAlloc(text, size);
}
inline bool RegistryValueGetCString(const CRegistryValue& v, std::string& text)
{
    return v.GetCString(text);
}
inline bool RegistryValueGetMultiString(const CRegistryValue& v, char** array, unsigned capacity)
{
    return v.GetMultiString(array, capacity);
}
inline bool RegistryValueGetMultiStringAlloc(const CRegistryValue& v, char*** array, int* count)
{
    return v.GetMultiStringAlloc(array, count);
}
inline bool RegistryValueGetStringArray(const CRegistryValue& v, std::vector<std::string>& a)
{
    return v.GetStringArray(a);
}
inline bool RegistryValueSetDword(CRegistryValue& v, DWORD value)
{
    return v.SetDword(value);
}
inline bool RegistryValueSetBinary(CRegistryValue& v, const void* data, unsigned size)
{
    return v.SetBinary(data, size);
}
inline bool RegistryValueSetString(CRegistryValue& v, const char* text)
{
    return v.SetString(text);
}
inline bool RegistryValueSetMultiString(CRegistryValue& v, char** texts, unsigned count)
{
    return v.SetMultiString(texts, count);
}
inline bool RegistryValueSetStringArray(CRegistryValue& v, const std::vector<std::string>& texts)
{
    return v.SetStringArray(texts);
}
