#pragma once
// The file-type catalogue: seven groups of named types with their file-name patterns and
// codes, built once at start-up from the side file or the string table, and the flat table
// of upper-cased patterns that file-type detection walks.

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

#include "platform/global_memory.h"
#include "platform/win_types.h"
#include "res/file_type_codes.h"

#pragma pack(push, 1)
// One catalogue entry; the same 322 bytes in memory and in the side file.
struct FileTypeRecord {
    char name[60];
    char patterns[260]; // ';'-separated, as written in the string table
    WORD code;          // 0: the entry gives no patterns to the extension table
};
// One entry of the extension table.
struct FileTypePattern {
    char pattern[260]; // upper case, e.g. "*.JPG"
    WORD code;
};
#pragma pack(pop)
static_assert(sizeof(FileTypeRecord) == 322);
static_assert(sizeof(FileTypePattern) == 262);

inline constexpr int kFileTypeGroupCount = 7;
// A group's record bytes are counted in 16 bits.
inline constexpr int kMaxFileTypeGroupRecords = 0xFFFF / sizeof(FileTypeRecord);

// Each group block: a WORD record count followed by the records. A null handle is an empty
// group.
extern HGLOBAL g_hFileTypeGroups[kFileTypeGroupCount];
// The extension table block: a WORD entry count followed by the entries, in lookup order.
extern HGLOBAL g_hFileTypePatterns;

// The entries of a catalogue block locked at `locked`: as many as its WORD count says, but
// never more than the block holds.
template <class Entry> std::span<Entry> BlockEntries(HGLOBAL block, BYTE* locked)
{
    std::size_t size = GlobalSize(block);
    if (!locked || size < 2)
        return {};
    WORD count;
    std::memcpy(&count, locked, sizeof count);
    return {reinterpret_cast<Entry*>(locked + 2),
            std::min<std::size_t>(count, (size - 2) / sizeof(Entry))};
}

// Builds the seven groups from the side file, or from the string table when the side file is
// missing or unusable, then builds the extension table.
void BuildFileTypeGroups();
// Fills the groups from the side file at `path`; false (groups freed) when the file is
// missing, unreadable or malformed.
bool ReadFileTypeSideFile(const std::string& path);
// Fills the groups from the string table.
void BuildFileTypeGroupsFromStrings();

// Rebuilds the extension table from the groups and sorts it. `bytes` is the caller's size
// estimate (262 per record); 0 computes it. With no records at all the old table stays.
void BuildFileTypePatterns(int bytes);
// Sorts the extension table: plain extensions first, wildcard patterns after them,
// catch-all patterns last.
void SortFileTypePatterns();

// The type name of `code` from the string table; "Unknown" for a code outside every group.
std::string GetFileTypeName(WORD code);

// Writes the groups to the side file; -1 when it cannot be written, else 0.
int WriteFileTypeSideFile();
int WriteFileTypeSideFileTo(const std::string& path);
// The side file: the settings file's name with ".fbn", in the executable's folder.
std::string GetFileTypeSideFilePath();

// Splits a record text "name|patterns|" in place: the buffer keeps the name; returns the
// pattern part (the empty tail of the buffer when there is none).
char* SplitFileTypeString(char* text);

// Group and table blocks. Alloc makes a zeroed block; Grow enlarges it keeping its bytes
// (or allocates one); Free releases it and clears the handle. A failed allocation shows the
// low-memory message and leaves the handle null.
void AllocFileTypeGroup(WORD group, int bytes);
void GrowFileTypeGroup(WORD group, int bytes);
void FreeFileTypeGroup(WORD group);
void AllocFileTypePatterns(int bytes);
void GrowFileTypePatterns(int bytes);
void FreeFileTypePatterns();
