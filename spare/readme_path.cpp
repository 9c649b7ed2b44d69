/*
 * Derives the read-me path from the running program's own path and copies it into the caller's
 * buffer when it fits whole.
 */
#include "spare/readme_path.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// Counts the terminating null, so the longest path that fits has 259 characters.
constexpr size_t kMaxPath = 260;

}  // namespace

std::string ReadmePathFor(const std::string& programPath)
{
    const size_t cut = programPath.find_last_of("\\/:");
    const std::string folder = cut == std::string::npos ? std::string() : programPath.substr(0, cut + 1);
    return folder + "readme.txt";
}

char* GetReadmePath(char* buffer)
{
    const std::string program = QCoreApplication::applicationFilePath().toStdString();
    const std::string path = ReadmePathFor(program);
    // The whole path or nothing: a cut path would name another file.
    if (path.size() >= kMaxPath)
        buffer[0] = '\0';
    else
        std::memcpy(buffer, path.c_str(), path.size() + 1);
    return buffer;
}
