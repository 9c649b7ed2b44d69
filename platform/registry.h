#pragma once
// Registry access over the program's own store (platform/registry_store.h): open, create
// and close keys, read and write typed values, delete keys recursively and walk a key's
// values. Every read and write takes (parent, subKey, name, ...): with a null subKey the
// operation works on parent itself, otherwise on subKey below it (opened for a read, created
// for a write), closed again before returning. A null name is the key's unnamed value. No
// function shows a message; failure is a false or null result. Heap blocks handed out are
// malloc blocks that the caller frees.

#include <string>
#include <vector>

#include "platform/registry_value.h"
#include "platform/win_types.h"

struct RegistryKeyHandle;
using HKEY = RegistryKeyHandle*;
using REGSAM = DWORD;

// The root keys; they are always open and closing them does nothing.
extern HKEY const HKEY_CLASSES_ROOT;
extern HKEY const HKEY_CURRENT_USER;
extern HKEY const HKEY_LOCAL_MACHINE;
extern HKEY const HKEY_USERS;

// Access rights are accepted for the callers' sake; the store, private to the user, does
// not restrict them.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// The key below parent, or null when it does not exist. The caller closes it.
HKEY RegistryOpenKey(HKEY parent, const char* subKey, REGSAM access);
// As RegistryOpenKey, creating the key (and any missing keys above it) first.
HKEY RegistryCreateKey(HKEY parent, const char* subKey, REGSAM access);
// Another machine's registry cannot be reached: always null.
HKEY RegistryConnect(HKEY predefinedKey, const char* machine);
void RegistryCloseKey(HKEY key);

// Reads check the stored type first and fail when it does not match.
bool RegistryQueryValue(HKEY parent, const char* subKey, const char* name, CRegistryValue& out);
bool RegistryReadDword(HKEY parent, const char* subKey, const char* name, DWORD* out);
// Any stored value as it is, of whatever type (REG_NONE included): its type and its bytes.
bool RegistryQueryRaw(HKEY parent, const char* subKey, const char* name, DWORD* type,
                      std::vector<BYTE>& bytes);
// REG_BINARY of at most `capacity` bytes; the rest of `buffer` stays as it was.
bool RegistryReadBinary(HKEY parent, const char* subKey, const char* name, void* buffer,
                        unsigned capacity);
bool RegistryReadBinaryAlloc(HKEY parent, const char* subKey, const char* name, void** data,
                             unsigned* size);
// A string type of at most `capacity` bytes, copied as stored (no NUL is added).
bool RegistryReadString(HKEY parent, const char* subKey, const char* name, char* buffer,
                        unsigned capacity);
bool RegistryReadStringAlloc(HKEY parent, const char* subKey, const char* name, char** text,
                             unsigned* size);
// The stored characters up to the first NUL.
bool RegistryReadCString(HKEY parent, const char* subKey, const char* name, std::string& text);
bool RegistryReadMultiString(HKEY parent, const char* subKey, const char* name, char** array,
                             unsigned capacity);
bool RegistryReadMultiStringAlloc(HKEY parent, const char* subKey, const char* name, char*** array,
                                  int* count);
bool RegistryReadStringArray(HKEY parent, const char* subKey, const char* name,
                             std::vector<std::string>& array);

// REG_NONE and types other than DWORD, string and binary are refused without writing.
bool RegistryWriteValue(HKEY parent, const char* subKey, const char* name,
                        const CRegistryValue& value);
bool RegistryWriteDword(HKEY parent, const char* subKey, const char* name, DWORD value);
bool RegistryWriteBinary(HKEY parent, const char* subKey, const char* name, const void* data,
                         unsigned size);
bool RegistryWriteString(HKEY parent, const char* subKey, const char* name, const char* text);
bool RegistryWriteMultiString(HKEY parent, const char* subKey, const char* name, char** texts,
                              unsigned count);
bool RegistryWriteStringArray(HKEY parent, const char* subKey, const char* name,
                              const std::vector<std::string>& texts);

// With a name: deletes that value of subKey (or of parent). With a null name: deletes
// subKey with all its subkeys. Fails when both are null.
bool RegistryDelete(HKEY parent, const char* subKey, const char* name);
// Deletes every subkey of key, recursively; the key itself stays. Subkeys deleted before a
// failure stay deleted.
bool RegistryDeleteSubKeys(HKEY key);
// The numbers of subkeys and values; both 0 on failure.
bool RegistryQueryKeyInfo(HKEY parent, const char* subKey, unsigned* subKeys, unsigned* values);

// Walks key's values one by one. `name` points into one process-wide buffer that the next
// call overwrites; only one walk can be under way at a time. A walk stops (false) at the
// last value and at a value of a type that RegistryQueryValue refuses.
bool RegistryEnumFirstValue(HKEY key, char** name, CRegistryValue& value);
bool RegistryEnumNextValue(HKEY key, char** name, CRegistryValue& value);
void RegistryEnumEnd();
