#pragma once
// The record the document's file-change watcher keeps per watched file.

#include <cstdint>
#include <string>

// The last-write time (nanoseconds since the epoch) and the full size of the file at
// `path`, read through a descriptor opened for reading. False, leaving both alone, when the
// file cannot be opened (deleted, moved away, not readable) or is a folder.
bool ReadFileWriteTimeAndSize(const std::string& path, std::int64_t& lastWriteTime,
                              std::uint64_t& size);

class CFilePath {
public:
    // Records the name and its folder, then the file's last-write time and size when it can
    // be opened (both stay 0 when it cannot).
    explicit CFilePath(const std::string& fileName);

    std::string m_fileName;
    std::string m_folder; // with its trailing separator
    std::int64_t m_lastWriteTime = 0;
    std::uint64_t m_size = 0;
};
