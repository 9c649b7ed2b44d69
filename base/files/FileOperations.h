#pragma once
// Deleting, renaming and creating files, listing a folder tree, and choosing an output name
// that is not taken yet. Paths take '/' or '\' as separators; the last component of a
// pattern may hold '*' and '?'.

#include <string>
#include <vector>

// Deletes every match of `path` at once (folders with their content), not into the trash.
// 0 on success; an errno value when nothing matches or a match cannot be deleted.
int DeleteFileNow(const std::string& path);
// Moves every match of `path` into the user's trash. 0 on success, else an errno value.
int DeleteFileToRecycleBin(const std::string& path);
// Makes the file writable, then deletes it. 0 on success, -1 on failure.
int DeleteFileForce(const std::string& path);
// Deletes the matches of `pattern`, into the trash when `allowUndo` is set. 1 when done, 0
// when the operation fails.
int DeleteFiles(const std::string& pattern, int allowUndo);
// Moves everything in `folder` into the trash. 1 when done, 0 on failure.
int EmptyFolder(const std::string& folder);
// 1 when neither `folder` nor any folder below it holds a file (also when it cannot be
// searched); 0 as soon as a file is met.
int IsFolderTreeWithoutFiles(const std::string& folder);
// Renames `from` to `to`; an existing `to` is never replaced. 0 when either name is empty or
// the rename fails, 1 when done.
int RenameFile(const std::string& from, const std::string& to);
// Creates the file, or truncates it to length 0. 0 on success, -1 when it cannot be made.
int CreateEmptyFile(const std::string& path);

// Appends the full path of every file that `pattern` matches to `out`; with `recursive`,
// also those in every matching subfolder, each listed before the search goes on, with the
// pattern's name part applied in every folder. Returns 1.
int ListFiles(const std::string& pattern, int recursive, std::vector<std::string>& out);

// An output name for converting `source`: its extension becomes ".jpg" (format 0) or
// ".png" (format 1); other formats keep the name (or add ".bmp" when it has no extension).
// With a non-empty naming `pattern` ("%f" the title and "%n" a number, each exactly once;
// otherwise "%f (%n)"), a name that is taken is replaced by the first free one numbered
// from 2. An empty pattern returns the name without looking at the disk.
std::string MakeUniqueOutputName(const std::string& source, const std::string& pattern, int format);
