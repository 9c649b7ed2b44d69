#pragma once
// The application's settings profile: one registry key per section below
// HKEY_CURRENT_USER\Software\<company>\<profile name>, by default
// Software\Corvanti\Velmora\5.0. Reads of a missing section, key or a value of another type
// give the caller's default; nothing is reported.

#include <string>
#include <vector>

#include "platform/win_types.h"

// The company key and the profile name below it; start-up sets both (the defaults are the
// program's own, so the profile works before start-up too, in tests and tools).
void SetRegistryKey(const char* company);
void SetProfileName(const char* profileName);
// "%s\%s" of the application title (string 57344) and "5.0".
std::string ProgramProfileName();
// The profile's key below HKEY_CURRENT_USER: "Software\<company>\<profile name>".
std::string ProfileKeyPath();

// The section "Default": string-table entry 111.
std::string DefaultSection();

// A REG_DWORD value, as a signed integer (colours fit, negative heights come back).
int GetProfileInt(const char* section, const char* key, int defaultValue);
BOOL WriteProfileInt(const char* section, const char* key, int value);
// A string value up to its first NUL.
std::string GetProfileString(const char* section, const char* key, const char* defaultValue = "");
// A null value deletes the key; a null key deletes the whole section.
BOOL WriteProfileString(const char* section, const char* key, const char* value);
// A REG_BINARY value; false (data untouched) when there is none.
bool GetProfileBinary(const char* section, const char* key, std::vector<BYTE>& data);
BOOL WriteProfileBinary(const char* section, const char* key, const void* data, UINT size);

// Real numbers are kept as text as "%-#6.2f" writes it (1.0 is "1.00  ") and read back as
// atof reads it, both with '.' as the decimal point whatever the user's locale. A missing
// or empty text gives the default; text that holds no number gives 0.0.
double GetProfileReal(const char* section, const char* key, double defaultValue);
BOOL WriteProfileReal(const char* section, const char* key, double value);
std::string FormatProfileReal(double value);

// The window framework's own integers (document tabs, visual look), kept in the profile's
// section "Workspace".
int GetWorkspaceInt(const char* key, int defaultValue);
BOOL WriteWorkspaceInt(const char* key, int value);
