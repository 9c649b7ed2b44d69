#pragma once
// Opening a file with the program the desktop names for it, and the shell's item ids, which
// here are paths. Nothing is started while VELMORA_NO_DESKTOP_INTEGRATION is set.

#include <string>

#include "platform/global_memory.h"

// Asks the desktop for the default program of the file's MIME type ("xdg-mime query") and,
// when there is one, opens the file with "xdg-open". 1 when that was started; 0 for an
// empty path, a file no program opens, or when integration is off.
int ShellOpenFile(const std::string& path);
// The desktop has no "open with" chooser to call: 0, nothing shown.
int ShowOpenWithDialog(const std::string& path);
// A hook just before ShellOpenFile starts the program; it does nothing.
void BeforeShellOpen(const std::string& path);

// The item id of a path: the full, normalised path of something that exists; empty when
// nothing is there.
std::string ParseShellName(const std::string& path);
// 1 when both ids name the same item (paths compare case-sensitively).
int IsSameItemId(const std::string& a, const std::string& b);
// The first component of a relative item id ("a" of "a/b"); empty for an empty id.
std::string CopyFirstItemId(const std::string& item);

// The file-drop block of the clipboard for one path: a zeroed 281-byte global block with a
// 20-byte DROPFILES header (file list at offset 20, 8-bit names), the path cut to 259
// characters, and two NULs. Null when the block cannot be had.
HGLOBAL MakeDropFilesBlock(const std::string& path);
