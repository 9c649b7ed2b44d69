#pragma once
// Whole-file reads and replacing writes for the small files the shell keeps (side file,
// desktop entries, MIME lists).

#include <cstddef>
#include <string>
#include <string_view>

// Reads at most `maxBytes` bytes of `path` into `out`; false when it cannot be opened or
// read.
bool ReadFileContents(const std::string& path, std::size_t maxBytes, std::string& out);

// Writes `data` to a temporary file in the target's folder and renames it over `path`, so a
// failed write leaves the old file intact. The new file gets `mode` (before the umask).
// False when any step fails; no temporary file is left behind.
bool WriteFileContents(const std::string& path, std::string_view data, unsigned mode = 0666);
