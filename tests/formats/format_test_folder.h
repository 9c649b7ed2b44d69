/*
 * Gives a test its own directory under the system's temporary one, with helpers to build paths
 * there and to read or write whole files as bytes.
 */
#pragma once
// A temporary folder per test for the file format tests, removed with it.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/win_types.h"

class FormatTestFolder {
public:
    // The process id keeps parallel test processes apart; live folders of one name in one process
    // share a directory.
    explicit FormatTestFolder(const std::string& name)
        : m_dir(std::filesystem::temp_directory_path()
                / ("velmora-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_dir);
    }
    ~FormatTestFolder() { std::filesystem::remove_all(m_dir); }

    std::string Path(const std::string& file) const { return (m_dir / file).string(); }

    static std::vector<BYTE> Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Write(const std::string& path, const std::vector<BYTE>& bytes)
    {
        // The temporary stream closes when this statement ends, so a reader opened next finds the
        // bytes.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    std::filesystem::path m_dir;
};
