// The side file: the catalogue's seven groups as they lie in memory, each a WORD count
// followed by that many 322-byte records, behind a WORD format word.

#include <cstring>
#include <string>

#include "base/files/FileContents.h"
#include "base/files/FileTypeGroups.h"
#include "base/text/path_utils.h"
#include "platform/string_table.h"
#include "res/file_strings.h"

namespace {

constexpr WORD kSideFileFormat = 4;
constexpr std::size_t kRecordSize = sizeof(FileTypeRecord);
// The largest file the program can write: the format word and seven full groups.
constexpr std::size_t kMaxSideFileBytes =
    2 + kFileTypeGroupCount * (2 + kMaxFileTypeGroupRecords * kRecordSize);

WORD ReadWord(const std::string& bytes, std::size_t pos)
{
    return static_cast<WORD>(static_cast<BYTE>(bytes[pos]) |
                             (static_cast<BYTE>(bytes[pos + 1]) << 8));
}

void FreeAllGroups()
{
    for (WORD group = 0; group < kFileTypeGroupCount; ++group)
        FreeFileTypeGroup(group);
}

// Copies the records present in the file; records the file cut short stay zero. Texts are
// terminated inside their fields whatever the file holds.
void FillGroup(int group, WORD count, const std::string& bytes, std::size_t pos)
{
    AllocFileTypeGroup(static_cast<WORD>(group), static_cast<int>(count * kRecordSize + 2));
    GlobalLockGuard lock(g_hFileTypeGroups[group]);
    if (!lock)
        return;
    std::memcpy(lock.get(), &count, sizeof count);
    std::size_t available = pos < bytes.size() ? bytes.size() - pos : 0;
    std::memcpy(lock.get() + 2, bytes.data() + pos, std::min(available, count * kRecordSize));
    auto* records = reinterpret_cast<FileTypeRecord*>(lock.get() + 2);
    for (WORD i = 0; i < count; ++i) {
        records[i].name[sizeof records[i].name - 1] = '\0';
        records[i].patterns[sizeof records[i].patterns - 1] = '\0';
    }
}

} // namespace

bool ReadFileTypeSideFile(const std::string& path)
{
    FreeAllGroups();
    std::string bytes;
    if (path.empty() || !ReadFileContents(path, kMaxSideFileBytes, bytes))
        return false;
    std::size_t pos = 2; // the format word is not looked at
    for (int group = 0; group < kFileTypeGroupCount; ++group) {
        // A count cut short, or one the program could never have written, makes the whole
        // file unusable.
        if (pos + 2 > bytes.size()) {
            FreeAllGroups();
            return false;
        }
        WORD count = ReadWord(bytes, pos);
        pos += 2;
        if (count > kMaxFileTypeGroupRecords) {
            FreeAllGroups();
            return false;
        }
        if (count > 0)
            FillGroup(group, count, bytes, pos);
        pos += count * kRecordSize;
    }
    return true;
}

int WriteFileTypeSideFileTo(const std::string& path)
{
    std::string data;
    const WORD format = kSideFileFormat;
    data.append(reinterpret_cast<const char*>(&format), sizeof format);
    for (HGLOBAL block : g_hFileTypeGroups) {
        GlobalLockGuard lock(block);
        auto records = BlockEntries<const FileTypeRecord>(block, lock.get());
        const WORD count = static_cast<WORD>(records.size());
        data.append(reinterpret_cast<const char*>(&count), sizeof count);
        data.append(reinterpret_cast<const char*>(records.data()), records.size_bytes());
    }
    return WriteFileContents(path, data) ? 0 : -1;
}

int WriteFileTypeSideFile()
{
    return WriteFileTypeSideFileTo(GetFileTypeSideFilePath());
}

std::string GetFileTypeSideFilePath()
{
    std::string settingsName = LoadResString(IDS_SETTINGS_FILE_NAME);
    return GetModuleFolder() + std::string(FindNameAfterSeparator(settingsName)) + ".fbn";
}
