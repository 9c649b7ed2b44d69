#pragma once
// Small reads and writes of single registry values, for the desktop integration code and
// its callers. They work on the program's settings store under its root keys; none shows a
// message. A null or empty value name is the key's unnamed value.

#include <string>

#include "platform/registry.h"

// Empties `out`, then reads a REG_SZ value that fits into `size` bytes (terminator
// included). 1 when it was read and is not empty, else 0.
int RegReadText(HKEY root, const char* subkey, const char* valueName, char* out,
                std::size_t size);
// Creates or opens the key and writes `text` as REG_SZ. 0 on success; non-zero when the key
// cannot be created or the value cannot be written.
LONG RegWriteText(HKEY root, const std::string& subkey, const std::string& valueName,
                  const std::string& text);
// Deletes the value. 0 when it is gone or was never there (also for a null root or an
// empty subkey or name); non-zero when the store refuses the deletion.
LONG RegDeleteNamedValue(HKEY root, const std::string& subkey, const std::string& valueName);
// A REG_SZ or REG_EXPAND_SZ value; the first %variable% of an expandable text is replaced
// when it is %ProgramFiles% and the program files folder is known. Empty on any failure.
std::string RegReadExpandedText(HKEY root, const std::string& subkey,
                                const std::string& valueName);
// 1 when the key opens and holds the value.
int RegValueExists(HKEY root, const std::string& subkey, const std::string& valueName);
// A REG_BINARY value, or one stored without a type, as a new[] array of *size bytes; null
// on any failure.
BYTE* RegReadBinary(HKEY root, const std::string& subkey, const std::string& valueName,
                    DWORD* size);
// A REG_DWORD value; 1 on any failure. `size` (optional) receives 4 when it was read.
DWORD RegReadDword(HKEY root, const std::string& subkey, const std::string& valueName,
                   DWORD* size);

// The program files folder named by the store (HKEY_LOCAL_MACHINE, the Windows
// "CurrentVersion" key, value "ProgramFilesDir"); read only. 1 when it names one.
int GetProgramFilesDir(std::string& out);
