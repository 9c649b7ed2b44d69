#pragma once
// Putting file names together and taking them apart, without touching the file system.
// Both '/' and '\' count as separators; the separator these functions write is '/'. A
// colon counts as a separator only as a leading drive letter's ("C:name"). Separator bytes
// never occur inside a UTF-8 sequence, so scanning bytes is safe for any name.

#include <string>
#include <string_view>

inline bool IsPathSeparator(char c)
{
    return c == '/' || c == '\\';
}

// True for the colon at index 1 of "X:...", where X is a letter.
bool IsDriveColon(std::string_view path, std::size_t index);

// folder, a separator, name. No separator is added when the folder ends with one; one
// leading separator of the name is dropped. The folder must not be empty.
std::string CombinePath(const std::string& folder, std::string_view name);
// Appends name in place, with a separator first when the path is not empty and does not end
// with one; one leading separator of the name is dropped.
void AppendPathComponent(std::string& path, std::string_view name);
// Puts subfolder between the folder and the name of a pattern: "/a/*.jpg" with "b" gives
// "/a/b/*.jpg".
void InsertSubfolder(std::string& pattern, std::string_view subfolder);

// Cuts the path at its last separator, leaving the folder without its trailing separator
// ("/a/b.jpg" gives "/a", "C:\b.jpg" gives "C:"); the root separator of "/b.jpg" stays.
// Returns 0 and leaves the path alone when it is empty or has nothing to cut, else 1.
int StripFileName(std::string& path);
// The text before the last separator; empty when there is none.
std::string GetFolderPart(std::string_view path);
// The text after the last separator, or the whole path.
std::string_view FindFileNamePart(std::string_view path);
// The text after the last separator or drive colon, or the whole path.
std::string_view FindNameAfterSeparator(std::string_view path);
// Splits at the last separator or drive colon: folder (with that separator) and name. With
// none, the name is the whole path and the folder is empty. Either output may be null.
void SplitPath(std::string_view path, std::string* folder, std::string* name);
// The text after the last dot of the last component; empty (at the end) when it has none.
std::string_view FindExtensionPart(std::string_view path);
// Replaces every backslash with '/', in place.
void ConvertSlashes(std::string& path);
// Removes one trailing separator.
std::string RemoveTrailingSlash(std::string path);

// 1 when the text has the form of a full path name: "/name", a drive path "C:\name" or a
// server path "\\server\share" (either separator), no doubled separators after the start,
// no colon but a drive's, none of * ? " < > |. The folder chooser checks typed text with it.
int IsValidPathName(std::string_view path);

// The folder of the running executable with its trailing '/'.
std::string GetModuleFolder();
