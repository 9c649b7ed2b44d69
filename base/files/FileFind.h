#pragma once
// Finding the files and folders that a path names, where the last component may hold the
// wildcards '*' and '?' ("*.*" takes every name). This stands in for the system's
// find-first/find-next search.

#include <cstdint>
#include <string>
#include <vector>

struct FoundFile {
    std::string name; // the name alone, without its folder
    bool isFolder = false;
    std::uint64_t size = 0;
};

// The matches of `pattern` in the order the file system lists them, without "." and "..".
// A pattern without wildcards gives the one thing it names, if it exists. '/' and '\' both
// separate; names compare with their case.
std::vector<FoundFile> FindFiles(const std::string& pattern);

// `path` as the file system takes it: every '\' turned into '/', but for a path that names
// something as it stands, whose '\' belongs to a name.
std::string NativePath(std::string path);
