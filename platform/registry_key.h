/*
 * Wraps one key handle in an object that closes it on destruction, so callers need not pass the
 * parent key to each call. Open, Create, Connect or Attach set the handle; the other operations
 * hand it to the flat registry functions, which do the work and report failure by their return
 * value. The methods come mostly in pairs, one for the held key itself and one with a leading
 * subKey. With no key held, the operations get a null parent and fail. The object stores nothing
 * but the handle, so values are read from the store on each call.
 */
#pragma once
// One open registry key. Each operation forwards to the flat function of platform/registry.h
// with the held key as parent, either on the key itself or on a subKey below it.

#include "platform/registry.h"

// The operations are const because they change the store and not the handle held here.
class CRegistryKey {
public:
    CRegistryKey() = default;
    // An attached key is closed here as well, so whoever attaches a handle gives it up. Attaching
    // a root key is harmless, since RegistryCloseKey ignores the roots.
    ~CRegistryKey() { Close(); }
    // Two objects holding the same handle would both close it, and the second close would delete
    // freed memory.
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // These store the new key and return it (null on failure); a key held before is not
    // closed.
    HKEY Open(HKEY parent, const char* subKey, REGSAM access = KEY_READ)
    {
        // m_key is overwritten even when the open fails, so Key() is null afterwards. Call Close
        // before reusing an object that still owns a key.
        return m_key = RegistryOpenKey(parent, subKey, access);
    }
    // Differs from Open in that a missing key, with any missing keys above it, is made rather than
    // reported as a failure.
    HKEY Create(HKEY parent, const char* subKey, REGSAM access = KEY_ALL_ACCESS)
    {
        return m_key = RegistryCreateKey(parent, subKey, access);
    }
    // RegistryConnect returns null in every case, so after this call the object holds no key.
    HKEY Connect(HKEY predefinedKey, const char* machine)
    {
        return m_key = RegistryConnect(predefinedKey, machine);
    }
    // Holds `key` without opening or closing anything.
    void Attach(HKEY key) { m_key = key; }
    void Close()
    {
        RegistryCloseKey(m_key);
        // Clearing the handle makes a second Close, or the destructor after an explicit Close, do
        // nothing.
        m_key = nullptr;
    }
    // The object still owns the handle returned: the caller must not close it, nor use it after
    // Close or the object's destruction.
    HKEY Key() const { return m_key; }

    // A null name reads the key's unnamed value, here and in the other reads.
    bool QueryValue(const char* name, CRegistryValue& out) const
    {
        return RegistryQueryValue(m_key, nullptr, name, out);
    }
    // The subKey is looked up for this one read and leaves the held key unchanged; a missing
    // subKey makes the read fail and is not created.
    bool QueryValue(const char* subKey, const char* name, CRegistryValue& out) const
    {
        return RegistryQueryValue(m_key, subKey, name, out);
    }
    bool ReadDword(const char* name, DWORD* out) const
    {
        return RegistryReadDword(m_key, nullptr, name, out);
    }
    bool ReadDword(const char* subKey, const char* name, DWORD* out) const
    {
        return RegistryReadDword(m_key, subKey, name, out);
    }
    // A stored value larger than capacity makes the read fail; it is not cut short.
    bool ReadBinary(const char* name, void* buffer, unsigned capacity) const
    {
        return RegistryReadBinary(m_key, nullptr, name, buffer, capacity);
    }
    bool ReadBinary(const char* subKey, const char* name, void* buffer, unsigned capacity) const
    {
        return RegistryReadBinary(m_key, subKey, name, buffer, capacity);
    }
    // On success the caller owns the block and releases it with free, not delete.
    bool ReadBinaryAlloc(const char* name, void** data, unsigned* size) const
    {
        return RegistryReadBinaryAlloc(m_key, nullptr, name, data, size);
    }
    bool ReadBinaryAlloc(const char* subKey, const char* name, void** data, unsigned* size) const
    {
        return RegistryReadBinaryAlloc(m_key, subKey, name, data, size);
    }
    // capacity has to include room for a stored terminator, and data stored without one arrives
    // without one.
    bool ReadString(const char* name, char* buffer, unsigned capacity) const
    {
        return RegistryReadString(m_key, nullptr, name, buffer, capacity);
    }
    bool ReadString(const char* subKey, const char* name, char* buffer, unsigned capacity) const
    {
        return RegistryReadString(m_key, subKey, name, buffer, capacity);
    }
    // The block has a NUL added after the stored bytes, which makes it the safer choice over
    // ReadString for text of unknown length. The caller frees it.
    bool ReadStringAlloc(const char* name, char** text, unsigned* size) const
    {
        return RegistryReadStringAlloc(m_key, nullptr, name, text, size);
    }
    bool ReadStringAlloc(const char* subKey, const char* name, char** text, unsigned* size) const
    {
        return RegistryReadStringAlloc(m_key, subKey, name, text, size);
    }
    bool ReadCString(const char* name, std::string& text) const
    {
        return RegistryReadCString(m_key, nullptr, name, text);
    }
    bool ReadCString(const char* subKey, const char* name, std::string& text) const
    {
        return RegistryReadCString(m_key, subKey, name, text);
    }
    bool ReadMultiString(const char* name, char** array, unsigned capacity) const
    {
        return RegistryReadMultiString(m_key, nullptr, name, array, capacity);
    }
    bool ReadMultiString(const char* subKey, const char* name, char** array,
                         unsigned capacity) const
    {
        return RegistryReadMultiString(m_key, subKey, name, array, capacity);
    }
    bool ReadMultiStringAlloc(const char* name, char*** array, int* count) const
    {
        return RegistryReadMultiStringAlloc(m_key, nullptr, name, array, count);
    }
    bool ReadMultiStringAlloc(const char* subKey, const char* name, char*** array, int* count) const
    {
        return RegistryReadMultiStringAlloc(m_key, subKey, name, array, count);
    }
    bool ReadStringArray(const char* name, std::vector<std::string>& array) const
    {
        return RegistryReadStringArray(m_key, nullptr, name, array);
    }
    bool ReadStringArray(const char* subKey, const char* name,
                         std::vector<std::string>& array) const
    {
        return RegistryReadStringArray(m_key, subKey, name, array);
    }

    // Writing to the held key itself needs the key to exist still: if it was deleted in the
    // meantime, the write fails and does not bring it back.
    bool WriteValue(const char* name, const CRegistryValue& value) const
    {
        return RegistryWriteValue(m_key, nullptr, name, value);
    }
    // Creates subKey when it is missing, as the other writes with a subKey do, so a misspelt name
    // makes a new key instead of failing.
    bool WriteValue(const char* subKey, const char* name, const CRegistryValue& value) const
    {
        return RegistryWriteValue(m_key, subKey, name, value);
    }
    bool WriteDword(const char* name, DWORD value) const
    {
        return RegistryWriteDword(m_key, nullptr, name, value);
    }
    bool WriteDword(const char* subKey, const char* name, DWORD value) const
    {
        return RegistryWriteDword(m_key, subKey, name, value);
    }
    bool WriteBinary(const char* name, const void* data, unsigned size) const
    {
        return RegistryWriteBinary(m_key, nullptr, name, data, size);
    }
    bool WriteBinary(const char* subKey, const char* name, const void* data, unsigned size) const
    {
        return RegistryWriteBinary(m_key, subKey, name, data, size);
    }
    // Both overloads take only strings, so the argument count decides the meaning: two are name
    // and text, three are subKey, name and text.
    bool WriteString(const char* name, const char* text) const
    {
        return RegistryWriteString(m_key, nullptr, name, text);
    }
    bool WriteString(const char* subKey, const char* name, const char* text) const
    {
        return RegistryWriteString(m_key, subKey, name, text);
    }
    // If the list cannot be turned into a value, nothing is written and an existing value stays as
    // it was.
    bool WriteMultiString(const char* name, char** texts, unsigned count) const
    {
        return RegistryWriteMultiString(m_key, nullptr, name, texts, count);
    }
    bool WriteMultiString(const char* subKey, const char* name, char** texts, unsigned count) const
    {
        return RegistryWriteMultiString(m_key, subKey, name, texts, count);
    }
    bool WriteStringArray(const char* name, const std::vector<std::string>& texts) const
    {
        return RegistryWriteStringArray(m_key, nullptr, name, texts);
    }
    bool WriteStringArray(const char* subKey, const char* name,
                          const std::vector<std::string>& texts) const
    {
        return RegistryWriteStringArray(m_key, subKey, name, texts);
    }

    // With a name: deletes that value; with a null name: deletes subKey and all below it.
    bool Delete(const char* name) const { return RegistryDelete(m_key, nullptr, name); }
    // The held key itself stays open; it is the parent of what is deleted.
    bool Delete(const char* subKey, const char* name) const
    {
        return RegistryDelete(m_key, subKey, name);
    }
    // The held key and its own values remain; only the keys below it go.
    bool DeleteSubKeys() const { return RegistryDeleteSubKeys(m_key); }
    // Both pointers must be valid, because the counts are set to 0 before the key is looked up.
    bool QueryInfo(unsigned* subKeys, unsigned* values) const
    {
        return RegistryQueryKeyInfo(m_key, nullptr, subKeys, values);
    }
    bool QueryInfo(const char* subKey, unsigned* subKeys, unsigned* values) const
    {
        return RegistryQueryKeyInfo(m_key, subKey, subKeys, values);
    }

    // The walk's state belongs to the process and not to this object, so beginning a walk on a
    // second CRegistryKey ends the one under way on the first.
    bool EnumFirstValue(char** name, CRegistryValue& value) const
    {
        return RegistryEnumFirstValue(m_key, name, value);
    }
    // Call this on the object that began the walk while it holds the same key, because the walk's
    // state keeps a position but no key. The text behind name is overwritten by the next step, so
    // copy it to keep it.
    bool EnumNextValue(char** name, CRegistryValue& value) const
    {
        return RegistryEnumNextValue(m_key, name, value);
    }
    // Static because it needs no key. Close does not call it, so the name buffer outlives the
    // object until this runs or another walk begins.
    static void EnumEnd() { RegistryEnumEnd(); }

private:
    // Null when no key is held.
    HKEY m_key = nullptr;
};
