/*
 * Asks xdg-mime for a file's type and then for that type's default program, and hands the file to
 * xdg-open only when both answers are there; a failed or empty answer ends in ShowOpenWithDialog's
 * 0. The item id functions work on plain path strings, and MakeDropFilesBlock packs one path into
 * a global memory block.
 */
#include "base/files/ShellOpen.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "base/files/Associations.h"
#include "base/files/RunProgram.h"

namespace {

constexpr std::size_t kDropFilesHeaderBytes = 20;
constexpr std::size_t kDropFilesMaxPath = 259;
constexpr std::size_t kDropFilesBlockBytes = kDropFilesHeaderBytes + kDropFilesMaxPath + 2;

// The first line of a helper's answer, without its line end.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find_first_of("\r\n"));
}

} // namespace

int ShellOpenFile(const std::string& path)
{
    if (path.empty() || !DesktopIntegrationEnabled())
        return 0;
    std::string answer;
    if (RunProgramForOutput({"xdg-mime", "query", "filetype", path}, answer) != 0)
        return ShowOpenWithDialog(path);
    // The type is copied out before the second query reuses answer.
    const std::string mimeType = FirstLine(answer);
    if (mimeType.empty() ||
        RunProgramForOutput({"xdg-mime", "query", "default", mimeType}, answer) != 0 ||
        FirstLine(answer).empty())
        return ShowOpenWithDialog(path);
    BeforeShellOpen(path);
    return StartProgram({"xdg-open", path}) == 0 ? 1 : 0;
}

int ShowOpenWithDialog(const std::string&)
{
    return 0;
}

void BeforeShellOpen(const std::string&)
{
}

std::string ParseShellName(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::exists(path, error))
        return {};
    return std::filesystem::absolute(path, error).lexically_normal().string();
}

int IsSameItemId(const std::string& a, const std::string& b)
{
    return a == b ? 1 : 0;
}

// Without a '/' the search gives npos and the whole id comes back; an id that starts with '/'
// gives an empty string.
std::string CopyFirstItemId(const std::string& item)
{
    return item.substr(0, item.find('/'));
}

HGLOBAL MakeDropFilesBlock(const std::string& path)
{
    // GHND zeroes the block, so its tail supplies the two closing NULs: a path of 259 bytes fills
    // offsets 20 to 278 and leaves 279 and 280.
    HGLOBAL block = GlobalAlloc(GHND, kDropFilesBlockBytes);
    if (!block)
        return nullptr;
    BYTE* bytes = static_cast<BYTE*>(GlobalLock(block));
    bytes[0] = kDropFilesHeaderBytes; // the file list's offset, little-endian; the drop
                                      // point and the flags stay 0 (8-bit names)
    std::memcpy(bytes + kDropFilesHeaderBytes, path.data(),
                std::min(path.size(), kDropFilesMaxPath));
    GlobalUnlock(block);
    return block;
}
