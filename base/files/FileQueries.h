#pragma once
// Small questions about paths: does it exist, is it a folder, how large is it, what is in
// it. They answer 0 on every failure and never show a message.

#include <cstdint>
#include <string>

inline constexpr int PATH_KIND_NONE = 0;
inline constexpr int PATH_KIND_FILE = 1;
inline constexpr int PATH_KIND_FOLDER = 2;

// What the first match of `path` (wildcards allowed in its last component) is.
int GetPathKind(const std::string& path);
// The same; for a file also stores its size in `size` (which may be null).
int GetPathKindAndSize(const std::string& path, std::uint64_t* size);
// The full size of the first match, 0 when nothing matches.
std::uint64_t GetFileSizeByName(const std::string& path);

// 1 when `path` names a file (not a folder) that can be opened for reading.
int FileExists(const std::string& path);
// 1 when `path` names anything: a file or a folder.
int PathExists(const std::string& path);
// 1 when `path` is a folder.
int IsFolder(const std::string& path);
// 1 when `folder` exists: a probe folder can be made in it (and is removed again), or the
// attempt fails only because the folder cannot be written or already holds the probe name.
int FolderExistsByProbe(const std::string& folder);
// 1 when the file is empty; 0 when it has bytes or cannot be opened.
int IsFileEmpty(const std::string& path);
// 1 when the first 512 bytes look binary (NUL or bytes of 128 and above outnumber the
// rest at some point), or when the file cannot be read or is empty; 0 for plain text.
int IsBinaryFile(const std::string& path);
// Upper-cases `name` in place; 1 when it holds ".EXE", ".PIF", ".BAT" or ".COM".
int IsExecutableName(std::string& name);
