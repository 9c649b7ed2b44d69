#pragma once
// Index-based splitting of a path into folder, title and extension. The separators are '/',
// '\' and a leading drive letter's colon (see app/text/path_utils.h).

#include <string>
#include <string_view>

// Scanning back from the end, the index of the first dot met before any separator (a dot at
// index 0 included); the path's length when there is none; 0 for an empty path.
int FindExtensionIndex(std::string_view path);
// The index just after the last separator; 0 when there is none.
int FindFileNameIndex(std::string_view path);

// The extension without its dot ("jpg" for "a/b.jpg"); empty when there is none.
std::string GetFileExtension(std::string_view path);
// The file name without folder and extension.
std::string GetFileTitlePart(std::string_view path);
// The file name with its extension.
std::string GetFileNamePart(std::string_view path);
// The folder of the path: "." (or "./" with keepSeparator) for a bare name; a root keeps its
// separator ("C:\x" gives "C:\", "/x" gives "/", "C:x" gives "C:"); otherwise the folder
// without its trailing separator, or with it when keepSeparator is set.
std::string GetFolderOfPath(std::string_view path, bool keepSeparator);
// The path without the extension and its dot.
std::string RemoveFileExtension(std::string_view path);
