#pragma once
// For readers that take a path: the fuzz input written to a file of this process's own, in
// the temporary folder, removed again when the object goes.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

class FuzzInputFile {
public:
    FuzzInputFile(const uint8_t* data, size_t size, const char* suffix)
        : m_path(std::filesystem::temp_directory_path() /
                 ("velmora-fuzz-" + std::to_string(getpid()) + suffix))
    {
        std::ofstream(m_path, std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                       static_cast<std::streamsize>(size));
    }
    ~FuzzInputFile()
    {
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    FuzzInputFile(const FuzzInputFile&) = delete;
    FuzzInputFile& operator=(const FuzzInputFile&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string String() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};
