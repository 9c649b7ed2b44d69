#pragma once
// A regular file read from its start in pieces, for readers that take a large file straight
// into the memory its contents end up in.

#include <cstddef>
#include <string>

class FileReader {
public:
    explicit FileReader(const std::string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // False when the file is missing, unreadable or not a regular file.
    bool IsOpen() const { return m_fd >= 0; }
    // The size the file had when it was opened.
    std::size_t Size() const { return m_size; }
    // Reads the next `size` bytes into `data`; how many arrived, fewer only at the end of the
    // file or on a read error.
    std::size_t Read(void* data, std::size_t size);

private:
    int m_fd = -1;
    std::size_t m_size = 0;
};
