// The extension table: every pattern of every catalogue record, upper-cased, with the
// record's code, sorted into the order in which detection tries them.

#include <cstring>
#include <string>
#include <vector>

#include "base/files/FileTypeGroups.h"

namespace {

constexpr std::size_t kMaxPatternEntries = 0xFFFF; // the table counts entries in a WORD

template <class Fn> void ForEachRecord(Fn fn)
{
    for (HGLOBAL block : g_hFileTypeGroups) {
        GlobalLockGuard lock(block);
        for (const FileTypeRecord& record : BlockEntries<const FileTypeRecord>(block, lock.get()))
            fn(record);
    }
}

int EstimatePatternBytes()
{
    int bytes = 0;
    for (HGLOBAL block : g_hFileTypeGroups) {
        GlobalLockGuard lock(block);
        bytes += static_cast<int>(BlockEntries<const FileTypeRecord>(block, lock.get()).size() *
                                  sizeof(FileTypePattern));
    }
    return bytes;
}

void AddEntry(std::vector<FileTypePattern>& entries, const std::string& pattern, WORD code)
{
    if (entries.size() >= kMaxPatternEntries)
        return;
    FileTypePattern e{};
    std::memcpy(e.pattern, pattern.data(), std::min(pattern.size(), sizeof e.pattern - 1));
    e.code = code;
    entries.push_back(e);
}

// The first entry keeps everything up to the end of the first non-empty segment (a leading
// ';' included; an empty list gives one empty entry); each later non-empty segment is one
// more entry.
void AddRecordPatterns(std::vector<FileTypePattern>& entries, const FileTypeRecord& record)
{
    std::string list(record.patterns, strnlen(record.patterns, sizeof record.patterns));
    for (char& c : list)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    std::size_t firstStart = list.find_first_not_of(';');
    if (firstStart == std::string::npos) {
        AddEntry(entries, list, record.code);
        return;
    }
    std::size_t end = std::min(list.find(';', firstStart), list.size());
    AddEntry(entries, list.substr(0, end), record.code);
    while (end < list.size()) {
        std::size_t start = list.find_first_not_of(';', end);
        if (start == std::string::npos)
            break;
        end = std::min(list.find(';', start), list.size());
        AddEntry(entries, list.substr(start, end - start), record.code);
    }
}

// Where a character stands in the locale's word order: symbols, then digits, then
// letters without regard to case, then everything else.
int CharRank(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return 0x300 + (c - 'A') * 2 + 1;
    if (c >= 'a' && c <= 'z')
        return 0x300 + (c - 'a') * 2;
    if (c >= '0' && c <= '9')
        return 0x200 + c;
    if (c < 0x80)
        return 0x100 + c;
    return 0x400 + c;
}

// The locale-aware comparison: letters compare alphabetically first; between texts that
// differ only in case, the lower-case one comes first.
int CompareLocaleText(const char* a, const char* b)
{
    auto primary = [](unsigned char c) { return CharRank(c) & ~1; };
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
    for (std::size_t i = 0;; ++i) {
        if (!x[i] || !y[i]) {
            if (x[i] || y[i])
                return x[i] ? 1 : -1;
            break;
        }
        if (primary(x[i]) != primary(y[i]))
            return primary(x[i]) < primary(y[i]) ? -1 : 1;
    }
    for (std::size_t i = 0; x[i]; ++i)
        if (CharRank(x[i]) != CharRank(y[i]))
            return CharRank(x[i]) < CharRank(y[i]) ? -1 : 1;
    return 0;
}

bool IsCatchAll(const char* pattern)
{
    return std::strstr(pattern, "*.*") != nullptr;
}

// Wildcards sort behind the letters: the first '?' becomes 'y', or else the '*' of the first
// ".*" becomes 'z'.
std::string SortKey(const char* pattern)
{
    std::string key(pattern);
    std::size_t pos = key.find('?');
    if (pos != std::string::npos) {
        key[pos] = 'y';
    } else if ((pos = key.find(".*")) != std::string::npos) {
        key[pos + 1] = 'z';
    }
    return key;
}

} // namespace

void BuildFileTypePatterns(int bytes)
{
    if (bytes == 0)
        bytes = EstimatePatternBytes();
    if (bytes != 0) {
        std::vector<FileTypePattern> entries;
        ForEachRecord([&](const FileTypeRecord& record) {
            if (record.code != 0)
                AddRecordPatterns(entries, record);
        });
        FreeFileTypePatterns();
        AllocFileTypePatterns(static_cast<int>(2 + entries.size() * sizeof(FileTypePattern)));
        GlobalLockGuard lock(g_hFileTypePatterns);
        if (lock) {
            WORD count = static_cast<WORD>(entries.size());
            std::memcpy(lock.get(), &count, sizeof count);
            if (!entries.empty())
                std::memcpy(lock.get() + 2, entries.data(),
                            entries.size() * sizeof(FileTypePattern));
        }
    }
    SortFileTypePatterns();
}

void SortFileTypePatterns()
{
    GlobalLockGuard lock(g_hFileTypePatterns);
    std::span<FileTypePattern> entries =
        BlockEntries<FileTypePattern>(g_hFileTypePatterns, lock.get());
    std::size_t n = entries.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        std::size_t candidate = i;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (IsCatchAll(entries[j].pattern))
                continue;
            if (IsCatchAll(entries[candidate].pattern) ||
                CompareLocaleText(SortKey(entries[j].pattern).c_str(),
                                  SortKey(entries[candidate].pattern).c_str()) < 0)
                candidate = j;
        }
        std::swap(entries[i], entries[candidate]);
    }
}
