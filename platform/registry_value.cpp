/*
 * Holds one typed value and converts it to and from C buffers, strings and string lists. A
 * REG_DWORD sits in m_dword; data of the other types sits in m_block, a malloc'd copy of m_size
 * bytes. The setters end in SetDword or TakeBlock, which release the old value first, so one value
 * is held at a time. The getters check the type before they touch the caller's output. Memory
 * handed out by the allocating getters comes from malloc or calloc and is the caller's to free.
 */
#include "platform/registry_value.h"

#include <cstdlib>
#include <cstring>

namespace {

// Copies the closing NUL as well, and gives null when memory runs out.
char* HeapCopy(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

bool IsRegistryStringType(DWORD type)
{
    // REG_MULTI_SZ counts as a string, so GetString and GetStringAlloc hand out a whole list with
    // its inner NULs.
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_LINK || type == REG_MULTI_SZ;
}

// Leaves an empty REG_NONE value. Clearing the pointer lets a second call do no harm, as free
// ignores null.
void CRegistryValue::Free()
{
    std::free(m_block);
    m_block = nullptr;
    m_type = REG_NONE;
    m_dword = 0;
    m_size = 0;
}

// The bytes arrive by value, so they were copied before Free runs and may have come from this
// object's own block. If malloc fails the object is left empty, not with its old value.
bool CRegistryValue::TakeBlock(DWORD type, std::vector<BYTE> bytes)
{
    Free();
    // malloc(0) may return null, which would look like a failure, so an empty value gets one byte.
    void* block = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!block)
        return false;
    if (!bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    m_block = block;
    m_type = type;
    m_size = static_cast<DWORD>(bytes.size());
    return true;
}

bool CRegistryValue::SetRaw(DWORD type, const void* data, unsigned size)
{
    if (type == REG_DWORD) {
        // Refused before anything is released, so the old value survives a wrong size.
        if (size != sizeof(DWORD))
            return false;
        DWORD value;
        // memcpy because the caller's data need not be aligned for a DWORD.
        std::memcpy(&value, data, sizeof value);
        return SetDword(value);
    }
    const BYTE* bytes = static_cast<const BYTE*>(data);
    return TakeBlock(type, std::vector<BYTE>(bytes, bytes + size));
}

bool CRegistryValue::SetDword(DWORD value)
{
    Free();
    m_type = REG_DWORD;
    m_dword = value;
    m_size = sizeof(DWORD);
    return true;
}

bool CRegistryValue::SetBinary(const void* data, unsigned size)
{
    return SetRaw(REG_BINARY, data, size);
}

bool CRegistryValue::SetString(const char* text)
{
    // The NUL is stored and counted: "hi" has size 3. The text must not be null.
    return SetRaw(REG_SZ, text, static_cast<unsigned>(std::strlen(text) + 1));
}

bool CRegistryValue::SetStringArray(const std::vector<std::string>& texts)
{
    std::vector<BYTE> bytes;
    for (const std::string& text : texts) {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    // This NUL ends the list: "a" and "bc" become 61 00 62 63 00 00. An empty list gets a second
    // one below, so the data still ends in two NULs.
    bytes.push_back(0);
    if (texts.empty())
        bytes.push_back(0);
    return TakeBlock(REG_MULTI_SZ, std::move(bytes));
}

bool CRegistryValue::SetMultiString(char** texts, unsigned count)
{
    // The array must hold `count` valid C strings; each is copied.
    return SetStringArray(std::vector<std::string>(texts, texts + count));
}

bool CRegistryValue::GetDword(DWORD* out) const
{
    if (m_type != REG_DWORD)
        return false;
    *out = m_dword;
    return true;
}

bool CRegistryValue::GetBinary(void* buffer, unsigned capacity) const
{
    // A buffer that is too small gets nothing, not a cut-off copy.
    if (m_type != REG_BINARY || m_size > capacity)
        return false;
    if (m_size)
        std::memcpy(buffer, m_block, m_size);
    return true;
}

bool CRegistryValue::GetBinaryAlloc(void** data, unsigned* size) const
{
    if (m_type != REG_BINARY)
        return false;
    // At least one byte is asked for, so a null result means failure even for an empty value.
    void* copy = std::malloc(m_size ? m_size : 1);
    if (!copy)
        return false;
    if (m_size)
        std::memcpy(copy, m_block, m_size);
    *data = copy;
    *size = m_size;
    return true;
}

bool CRegistryValue::GetString(char* buffer, unsigned capacity) const
{
    // Room is needed for one NUL beyond the stored bytes: "hi" has size 3 and needs a capacity of
    // 4. The sum is made in size_t so that the largest size cannot wrap to 0.
    if (!IsRegistryStringType(m_type) || std::size_t(m_size) + 1 > capacity)
        return false;
    if (m_size)
        std::memcpy(buffer, m_block, m_size);
    // Data stored through SetRaw may lack its NUL, so one is added in every case.
    buffer[m_size] = '\0';
    return true;
}

bool CRegistryValue::GetStringAlloc(char** text, unsigned* size) const
{
    if (!IsRegistryStringType(m_type))
        return false;
    char* copy = static_cast<char*>(std::malloc(std::size_t(m_size) + 1));
    if (!copy)
        return false;
    if (m_size)
        std::memcpy(copy, m_block, m_size);
    copy[m_size] = '\0';
    *text = copy;
    // The size may be left out. It counts a stored NUL but not the added one, so "hi" gives 3.
    if (size)
        *size = m_size;
    return true;
}

bool CRegistryValue::GetCString(std::string& text) const
{
    if (!IsRegistryStringType(m_type))
        return false;
    const char* data = static_cast<const char*>(m_block);
    // Ends at the first NUL or at the end of the data. For a REG_MULTI_SZ that is the first string
    // of the list.
    text.assign(data, strnlen(data, m_size));
    return true;
}

// Strings up to the first empty one. The walk also stops at the end of the data, so data
// that lacks its closing NULs cannot lead it past the block.
std::vector<std::string> CRegistryValue::SplitMultiString() const
{
    std::vector<std::string> strings;
    const char* p = static_cast<const char*>(m_block);
    std::size_t left = m_size;
    // `left` is tested before *p is read. For 61 00 62 63 00 00 it goes 6, 4, 1, and the walk then
    // stops at the closing NUL.
    while (left > 0 && *p) {
        std::size_t length = strnlen(p, left);
        strings.emplace_back(p, length);
        // Steps over the string's NUL if there is one; a last string without it uses up exactly
        // what is left.
        std::size_t step = length < left ? length + 1 : length;
        p += step;
        left -= step;
    }
    return strings;
}

bool CRegistryValue::GetMultiString(char** array, unsigned capacity) const
{
    if (m_type != REG_MULTI_SZ)
        return false;
    std::vector<std::string> strings = SplitMultiString();
    // Capacity counts pointers, not bytes. Entries past the last string are not touched, and each
    // one filled is a separate block to free.
    if (strings.size() > capacity)
        return false;
    for (std::size_t i = 0; i < strings.size(); ++i)
        array[i] = HeapCopy(strings[i]);
    return true;
}

bool CRegistryValue::GetMultiStringAlloc(char*** array, int* count) const
{
    if (m_type != REG_MULTI_SZ)
        return false;
    std::vector<std::string> strings = SplitMultiString();
    // An empty list still gets one entry, so the returned array is not null. The caller frees each
    // string and then the array.
    char** block =
        static_cast<char**>(std::calloc(strings.empty() ? 1 : strings.size(), sizeof(char*)));
    if (!block)
        return false;
    for (std::size_t i = 0; i < strings.size(); ++i)
        block[i] = HeapCopy(strings[i]);
    *array = block;
    *count = static_cast<int>(strings.size());
    return true;
}

bool CRegistryValue::GetStringArray(std::vector<std::string>& array) const
{
    if (m_type != REG_MULTI_SZ)
        return false;
    // Assigned after the type check, so on a mismatch the caller's list keeps its contents.
    array = SplitMultiString();
    return true;
}
