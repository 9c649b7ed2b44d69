/*
 * Carries out the registry calls on one shared RegistryStore, where a key is a list of names
 * starting at a root. An open handle holds just such a path, so each operation rebuilds the full
 * path from parent and subKey and looks it up afresh: KeyToRead demands an existing key,
 * KeyToWrite creates the one that subKey names. Typed reads pass through RegistryQueryValue into a
 * temporary CRegistryValue, and writes end in WriteData. The value walk keeps its position and
 * name buffer in g_walk between calls, from RegistryEnumFirstValue until RegistryEnumEnd or the
 * start of another walk.
 */
#include "platform/registry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/registry_store.h"

// Names a key without pinning it: if the key is deleted while the handle is open, reads through
// the handle fail until a key exists at that path again.
struct RegistryKeyHandle {
    RegistryPath path;
    // Set for the static roots below, which RegistryCloseKey must not pass to delete.
    bool predefined = false;
};

namespace {

RegistryKeyHandle g_classesRoot{{"HKEY_CLASSES_ROOT"}, true};
RegistryKeyHandle g_currentUser{{"HKEY_CURRENT_USER"}, true};
RegistryKeyHandle g_localMachine{{"HKEY_LOCAL_MACHINE"}, true};
RegistryKeyHandle g_users{{"HKEY_USERS"}, true};

RegistryStore& Store()
{
    return RegistryStore::Instance();
}

// parent's path followed by the names of subKey ("a\b\c"); empty names are skipped.
std::optional<RegistryPath> PathBelow(HKEY parent, const char* subKey)
{
    // A failed open gives null, so a caller may pass that result straight on: the operation then
    // fails here instead of dereferencing it.
    if (!parent)
        return std::nullopt;
    RegistryPath path = parent->path;
    std::string_view rest = subKey ? subKey : "";
    // Each round takes the text before the first backslash. "\a\\b" gives a cut at 0 (nothing
    // added), then "a", then another cut at 0 for the doubled backslash, then "b" as the
    // remainder.
    while (!rest.empty()) {
        std::size_t cut = rest.find('\\');
        if (cut != 0)
            path.emplace_back(rest.substr(0, cut));
        // The last name has no backslash after it, so cut is npos; cut + 1 would wrap to 0, remove
        // nothing and keep the loop running for ever.
        rest.remove_prefix(cut == std::string_view::npos ? rest.size() : cut + 1);
    }
    return path;
}

// The existing key that a read works on.
std::optional<RegistryPath> KeyToRead(HKEY parent, const char* subKey)
{
    std::optional<RegistryPath> path = PathBelow(parent, subKey);
    if (!path || !Store().KeyExists(*path))
        return std::nullopt;
    return path;
}

// The key that a write works on, created when a subkey is named.
std::optional<RegistryPath> KeyToWrite(HKEY parent, const char* subKey)
{
    std::optional<RegistryPath> path = PathBelow(parent, subKey);
    // With a null subKey nothing is created, so a write through a handle whose key is gone fails.
    // With a subKey the key is created before the value is stored, and it stays even if storing
    // the value then fails.
    bool ready = path && (subKey ? Store().CreateKey(*path) : Store().KeyExists(*path));
    return ready ? path : std::nullopt;
}

// The types that CRegistryValue reads and writes are allowed to carry. Both directions ask here; a
// stored value of another type can still be fetched through RegistryQueryRaw.
bool IsStorableType(DWORD type)
{
    return type == REG_DWORD || type == REG_BINARY || IsRegistryStringType(type);
}

bool WriteData(HKEY parent, const char* subKey, const char* name, DWORD type, const void* data,
               std::size_t size)
{
    std::optional<RegistryPath> path = KeyToWrite(parent, subKey);
    if (!path)
        return false;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    // A null name becomes the empty name, as in the lookups, so the unnamed value is found again
    // under the same key. The bytes are copied, so the caller's buffer need not outlive the call.
    return Store().SetValue(*path, name ? name : "", RegistryData{type, {bytes, bytes + size}});
}

// The handle is a heap object that belongs to the caller until RegistryCloseKey deletes it.
HKEY NewHandle(RegistryPath path)
{
    return new RegistryKeyHandle{std::move(path), false};
}

// The process-wide state of the value walk.
struct ValueWalk {
    // The number of values when the walk began; values added later do not lengthen it.
    unsigned count = 0;
    // Bytes allocated for nameBuffer, the terminating NUL included.
    std::size_t nameCapacity = 0;
    char* nameBuffer = nullptr;
    // Index of the value that the next RegistryEnumNextValue call reads.
    unsigned next = 0;
};
ValueWalk g_walk;

// The names are listed again on each step, and index is a position in that fresh list, not in the
// one the walk began with.
bool ReadWalkEntry(HKEY key, unsigned index, char** name, CRegistryValue& value)
{
    std::optional<RegistryPath> path = KeyToRead(key, nullptr);
    if (!path)
        return false;
    std::vector<std::string> names = Store().ValueNames(*path);
    // The store may have changed since the buffer was sized. With a longest name of 5 characters
    // the capacity is 6, so a new name of 6 characters stops the walk instead of overrunning the
    // buffer.
    if (index >= names.size() || names[index].size() >= g_walk.nameCapacity)
        return false;
    std::memcpy(g_walk.nameBuffer, names[index].c_str(), names[index].size() + 1);
    *name = g_walk.nameBuffer;
    return RegistryQueryValue(key, nullptr, g_walk.nameBuffer, value);
}

} // namespace

// The extern declarations in registry.h give these constants external linkage; without them a
// const pointer at namespace scope would be private to this source file.
HKEY const HKEY_CLASSES_ROOT = &g_classesRoot;
HKEY const HKEY_CURRENT_USER = &g_currentUser;
HKEY const HKEY_LOCAL_MACHINE = &g_localMachine;
HKEY const HKEY_USERS = &g_users;

HKEY RegistryOpenKey(HKEY parent, const char* subKey, REGSAM access)
{
    std::optional<RegistryPath> path = KeyToRead(parent, subKey);
    return path ? NewHandle(std::move(*path)) : nullptr;
}

HKEY RegistryCreateKey(HKEY parent, const char* subKey, REGSAM access)
{
    std::optional<RegistryPath> path = PathBelow(parent, subKey);
    // Unlike KeyToWrite, this asks the store to create the key even when subKey is null.
    if (!path || !Store().CreateKey(*path))
        return nullptr;
    return NewHandle(std::move(*path));
}

HKEY RegistryConnect(HKEY predefinedKey, const char* machine)
{
    return nullptr;
}

void RegistryCloseKey(HKEY key)
{
    // Null and the roots are ignored, so the result of a failed open may be closed too. Any other
    // handle must be closed exactly once and not used afterwards.
    if (key && !key->predefined)
        delete key;
}

bool RegistryQueryValue(HKEY parent, const char* subKey, const char* name, CRegistryValue& out)
{
    std::optional<RegistryPath> path = KeyToRead(parent, subKey);
    const RegistryData* data = path ? Store().FindValue(*path, name ? name : "") : nullptr;
    // A missing key, a missing value and a refused type look the same to the caller, and out is
    // left untouched in all three cases.
    if (!data || !IsStorableType(data->type))
        return false;
    return out.SetRaw(data->type, data->bytes.data(), static_cast<unsigned>(data->bytes.size()));
}

bool RegistryQueryRaw(HKEY parent, const char* subKey, const char* name, DWORD* type,
                      std::vector<BYTE>& bytes)
{
    std::optional<RegistryPath> path = KeyToRead(parent, subKey);
    const RegistryData* data = path ? Store().FindValue(*path, name ? name : "") : nullptr;
    // No type check here, unlike RegistryQueryValue. The outputs are written only on success.
    if (!data)
        return false;
    *type = data->type;
    bytes = data->bytes;
    return true;
}

bool RegistryReadDword(HKEY parent, const char* subKey, const char* name, DWORD* out)
{
    CRegistryValue value;
    return RegistryQueryValue(parent, subKey, name, value) && value.GetDword(out);
}

bool RegistryReadBinary(HKEY parent, const char* subKey, const char* name, void* buffer,
                        unsigned capacity)
{
    CRegistryValue value;
    return RegistryQueryValue(parent, subKey, name, value) && value.GetBinary(buffer, capacity);
}

bool RegistryReadBinaryAlloc(HKEY parent, const char* subKey, const char* name, void** data,
                             unsigned* size)
{
    CRegistryValue value;
    return RegistryQueryValue(parent, subKey, name, value) && value.GetBinaryAlloc(data, size);
}

bool RegistryReadString(HKEY parent, const char* subKey, const char* name, char* buffer,
                        unsigned capacity)
{
    CRegistryValue value;
    // The size counts a stored terminator: "abc" written by RegistryWriteString takes 4 bytes, so
    // a capacity of 3 fails and 4 succeeds. On failure the buffer is not touched.
    if (!RegistryQueryValue(parent, subKey, name, value) || !IsRegistryStringType(value.Type()) ||
        value.Size() > capacity)
        return false;
    std::memcpy(buffer, value.Data(), value.Size());
    return true;
}

// The copy gets one NUL beyond the stored bytes, so that data stored without its
// terminator still reads as a string.
bool RegistryReadStringAlloc(HKEY parent, const char* subKey, const char* name, char** text,
                             unsigned* size)
{
    CRegistryValue value;
    return RegistryQueryValue(parent, subKey, name, value) && value.GetStringAlloc(text, size);
}

bool RegistryReadCString(HKEY parent, const char* subKey, const char* name, std::string& text)
{
    CRegistryValue value;
    return RegistryQueryValue(parent, subKey, name, value) && value.GetCString(text);
}

bool RegistryReadMultiString(HKEY parent, const char* subKey, const char* name, char** array,
                             unsigned capacity)
{
    CRegistryValue value;
    return RegistryQueryValue(parent, subKey, name, value) && value.GetMultiString(array, capacity);
}

bool RegistryReadMultiStringAlloc(HKEY parent, const char* subKey, const char* name, char*** array,
                                  int* count)
{
    CRegistryValue value;
    return RegistryQueryValue(parent, subKey, name, value) &&
           value.GetMultiStringAlloc(array, count);
}

bool RegistryReadStringArray(HKEY parent, const char* subKey, const char* name,
                             std::vector<std::string>& array)
{
    CRegistryValue value;
    return RegistryQueryValue(parent, subKey, name, value) && value.GetStringArray(array);
}

bool RegistryWriteValue(HKEY parent, const char* subKey, const char* name,
                        const CRegistryValue& value)
{
    if (!IsStorableType(value.Type()))
        return false;
    return WriteData(parent, subKey, name, value.Type(), value.Data(), value.Size());
}

bool RegistryWriteDword(HKEY parent, const char* subKey, const char* name, DWORD value)
{
    // Lowest byte first, whatever the processor's byte order: 0x12345678 is stored as 78 56 34 12.
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    return WriteData(parent, subKey, name, REG_DWORD, bytes, sizeof bytes);
}

bool RegistryWriteBinary(HKEY parent, const char* subKey, const char* name, const void* data,
                         unsigned size)
{
    return WriteData(parent, subKey, name, REG_BINARY, data, size);
}

bool RegistryWriteString(HKEY parent, const char* subKey, const char* name, const char* text)
{
    // The terminator is stored with the text, so an empty string takes one byte. text must not be
    // null, since strlen reads it.
    return WriteData(parent, subKey, name, REG_SZ, text, std::strlen(text) + 1);
}

bool RegistryWriteMultiString(HKEY parent, const char* subKey, const char* name, char** texts,
                              unsigned count)
{
    CRegistryValue value;
    // The list is built before the store is touched, so a list that cannot be built neither
    // creates the key nor changes the value.
    return value.SetMultiString(texts, count) && RegistryWriteValue(parent, subKey, name, value);
}

bool RegistryWriteStringArray(HKEY parent, const char* subKey, const char* name,
                              const std::vector<std::string>& texts)
{
    CRegistryValue value;
    return value.SetStringArray(texts) && RegistryWriteValue(parent, subKey, name, value);
}

bool RegistryDelete(HKEY parent, const char* subKey, const char* name)
{
    // Null selects deletion of a key, so the unnamed value has to be deleted with an empty name.
    if (name) {
        std::optional<RegistryPath> path = KeyToRead(parent, subKey);
        return path && Store().DeleteValue(*path, name);
    }
    if (!subKey)
        return false;
    HKEY key = RegistryOpenKey(parent, subKey, KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY);
    if (!key)
        return false;
    Store().BeginBatch(); // one file write for the whole tree
    RegistryDeleteSubKeys(key);
    // Copied first, because closing the handle frees the path it holds.
    RegistryPath path = key->path;
    RegistryCloseKey(key);
    bool deleted = Store().DeleteKey(path);
    // EndBatch comes first in the condition so that the batch is closed even when the key could
    // not be deleted.
    return Store().EndBatch() && deleted;
}

bool RegistryDeleteSubKeys(HKEY key)
{
    std::optional<RegistryPath> path = KeyToRead(key, nullptr);
    if (!path)
        return false;
    std::vector<std::string> names = Store().SubKeyNames(*path);
    // The loop runs over its own copy of the names, so deleting keys does not disturb it. Each
    // subkey is emptied before it is deleted: with subkeys A (holding B) and C listed in that
    // order, C goes first, then B, then A.
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        HKEY sub = RegistryOpenKey(key, it->c_str(), KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY);
        if (!sub)
            return false;
        bool emptied = RegistryDeleteSubKeys(sub);
        RegistryPath subPath = sub->path;
        RegistryCloseKey(sub);
        if (!emptied || !Store().DeleteKey(subPath))
            return false;
    }
    return true;
}

bool RegistryQueryKeyInfo(HKEY parent, const char* subKey, unsigned* subKeys, unsigned* values)
{
    *subKeys = 0;
    *values = 0;
    std::optional<RegistryPath> path = KeyToRead(parent, subKey);
    if (!path)
        return false;
    *subKeys = static_cast<unsigned>(Store().SubKeyNames(*path).size());
    *values = static_cast<unsigned>(Store().ValueNames(*path).size());
    return true;
}

bool RegistryEnumFirstValue(HKEY key, char** name, CRegistryValue& value)
{
    std::optional<RegistryPath> path = KeyToRead(key, nullptr);
    if (!path)
        return false;
    std::vector<std::string> names = Store().ValueNames(*path);
    if (names.empty())
        return false;
    std::size_t longest = 0;
    for (const std::string& n : names)
        longest = std::max(longest, n.size());
    // Ends an earlier walk and frees its buffer. A missing key or one without values has already
    // returned above, leaving that earlier walk as it was.
    RegistryEnumEnd();
    // One buffer sized for the longest name serves the whole walk: for the names "a" and "path" it
    // takes 5 bytes.
    g_walk.nameBuffer = static_cast<char*>(std::malloc(longest + 1));
    if (!g_walk.nameBuffer)
        return false;
    g_walk.nameCapacity = longest + 1;
    g_walk.count = static_cast<unsigned>(names.size());
    // Entry 0 is read just below, so the following call starts at 1.
    g_walk.next = 1;
    return ReadWalkEntry(key, 0, name, value);
}

bool RegistryEnumNextValue(HKEY key, char** name, CRegistryValue& value)
{
    // Covers both a walk that was never begun or has ended (no buffer) and one that has passed its
    // last value.
    if (!g_walk.nameBuffer || g_walk.next >= g_walk.count)
        return false;
    // g_walk does not record the key, so the caller must pass the one the walk began with. The
    // position moves on whether or not the read succeeds.
    return ReadWalkEntry(key, g_walk.next++, name, value);
}

void RegistryEnumEnd()
{
    // Names handed out by the walk become invalid here. The reset leaves a null buffer, so calling
    // this again, or with no walk begun, does nothing.
    std::free(g_walk.nameBuffer);
    g_walk = ValueWalk{};
}
