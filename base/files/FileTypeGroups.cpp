/*
 * Fills the catalogue's groups and manages the memory blocks behind them and behind the extension
 * table. The side file is tried first; if it fails, runs of consecutive strings are loaded, split
 * into name and patterns, and numbered with consecutive codes unless the name has an override. The
 * extension table is derived from the groups and therefore comes last. Looking up a name by code
 * goes back to the string table, even when the groups came from the side file.
 */
#include "base/files/FileTypeGroups.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/message_box.h"
#include "platform/string_table.h"
#include "res/file_strings.h"

HGLOBAL g_hFileTypeGroups[kFileTypeGroupCount] = {};
HGLOBAL g_hFileTypePatterns = nullptr;

namespace {

// Pairs a run of consecutive string ids with an equally long run of codes: in the image group,
// firstString + 2 belongs to code 202.
struct GroupSource {
    UINT firstString;
    WORD count;
    WORD firstCode;
};

// The position here is the group index, shared with the handle array and the side file. The code
// ranges do not overlap, so a code belongs to at most one group.
constexpr GroupSource kGroupSources[kFileTypeGroupCount] = {
    {IDS_FILETYPES_GENERAL, 13, 1},     {IDS_FILETYPES_DOCUMENT, 8, 300},
    {IDS_FILETYPES_DRAWING, 7, 20},     {IDS_FILETYPES_IMAGE, 12, 200},
    {IDS_FILETYPES_MULTIMEDIA, 8, 100}, {IDS_FILETYPES_SPREADSHEET, 4, 400},
    {IDS_FILETYPES_LANGUAGE, 22, 550},
};

// Overrides are matched by the name's text, not by string id, so a record with the same name under
// another id takes the code too.
struct CodeOverride {
    UINT nameString;
    WORD code;
};

// Types that take a shared code in whichever group they stand.
constexpr CodeOverride kCodeOverrides[] = {
    {IDS_FILETYPE_EXCEL, FILETYPE_SHARED_OFFICE},
    {IDS_FILETYPE_WORDPERFECT, FILETYPE_SHARED_OFFICE},
    {IDS_FILETYPE_WORDPERFECT_GRAPHICS, FILETYPE_SHARED_OFFICE},
    {IDS_FILETYPE_POWERPOINT, FILETYPE_SHARED_OFFICE},
    {IDS_FILETYPE_OUTLOOK, FILETYPE_SHARED_OFFICE},
    {IDS_FILETYPE_VIVO, FILETYPE_SHARED_OFFICE},
    {IDS_FILETYPE_ACROBAT, FILETYPE_SHARED_OFFICE},
    {IDS_FILETYPE_CORELDRAW, FILETYPE_SHARED_OFFICE},
    {IDS_FILETYPE_AUTOCAD, FILETYPE_SHARED_OFFICE},
    {IDS_FILETYPE_QUICKTIME, FILETYPE_SHARED_OFFICE},
    {IDS_FILETYPE_MPEG, FILETYPE_SHARED_MEDIA},
    {IDS_FILETYPE_STREAMING, FILETYPE_SHARED_MEDIA},
    {IDS_FILETYPE_OUTLOOK_EXPRESS, FILETYPE_ASCII_TEXT},
};

// A record string as the catalogue loads it: at most 322 characters.
std::string LoadRecordString(UINT id)
{
    std::string text = LoadResString(id);
    if (text.size() > 322)
        text.resize(322);
    return text;
}

// The split writes its terminators into this by-value copy; rebuilding from the C string drops
// everything behind the name.
std::string TypeNameOf(std::string text)
{
    SplitFileTypeString(text.data());
    return std::string(text.c_str());
}

// Cuts text that does not fit: a 60-byte field keeps 59 characters and the terminator. The
// capacity must be at least 1, or the subtraction wraps round.
void CopyText(char* dst, std::size_t capacity, const char* src)
{
    std::size_t n = std::min(std::strlen(src), capacity - 1);
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

HGLOBAL AllocZeroedOrWarn(int bytes)
{
    HGLOBAL block = bytes > 0 ? GlobalAlloc(GHND, static_cast<std::size_t>(bytes)) : nullptr;
    if (!block)
        AfxMessageBox(IDS_LOW_MEMORY);
    return block;
}

// `bytes` is the amount to add, not the new total; a negative amount adds nothing.
void GrowBlock(HGLOBAL& handle, int bytes)
{
    if (!handle) {
        handle = AllocZeroedOrWarn(bytes);
        return;
    }
    HGLOBAL grown = GlobalReAlloc(handle, GlobalSize(handle) + std::max(bytes, 0), GHND);
    if (!grown) {
        AfxMessageBox(IDS_LOW_MEMORY);
        // A failed reallocation leaves the old block allocated, so it is released here before the
        // handle becomes null. Its contents are lost.
        GlobalFree(handle);
    }
    handle = grown;
}

void FreeBlock(HGLOBAL& handle)
{
    if (handle)
        GlobalFree(handle);
    handle = nullptr;
}

// `overrideNames` must run parallel to kCodeOverrides, because the index of a matching name picks
// the code.
void BuildGroupFromStrings(int group, const std::vector<std::string>& overrideNames)
{
    const GroupSource& src = kGroupSources[group];
    // Allocation overwrites the handle without releasing the old block, so the group is freed
    // first.
    FreeFileTypeGroup(static_cast<WORD>(group));
    // The 2 extra bytes hold the count: 12 image records take 12 * 322 + 2 = 3866 bytes.
    AllocFileTypeGroup(static_cast<WORD>(group), src.count * sizeof(FileTypeRecord) + 2);
    GlobalLockGuard lock(g_hFileTypeGroups[group]);
    if (!lock)
        return;
    std::memcpy(lock.get(), &src.count, sizeof(WORD));
    auto* records = reinterpret_cast<FileTypeRecord*>(lock.get() + 2);
    for (WORD i = 0; i < src.count; ++i) {
        std::string text = LoadRecordString(src.firstString + i);
        // `patterns` points into the buffer of `text`, so the string must stay unchanged until
        // both parts are copied.
        char* patterns = SplitFileTypeString(text.data());
        FileTypeRecord& rec = records[i];
        CopyText(rec.name, sizeof rec.name, text.c_str());
        CopyText(rec.patterns, sizeof rec.patterns, patterns);
        rec.code = static_cast<WORD>(src.firstCode + i);
        // The string keeps its full length after the split, so c_str() is needed to compare the
        // name alone. The first matching override wins.
        for (std::size_t k = 0; k < overrideNames.size(); ++k)
            if (overrideNames[k] == text.c_str()) {
                rec.code = kCodeOverrides[k].code;
                break;
            }
    }
}

} // namespace

void BuildFileTypeGroupsFromStrings()
{
    std::vector<std::string> overrideNames;
    for (const CodeOverride& o : kCodeOverrides)
        overrideNames.push_back(TypeNameOf(LoadRecordString(o.nameString)));
    for (int group = 0; group < kFileTypeGroupCount; ++group)
        BuildGroupFromStrings(group, overrideNames);
}

void BuildFileTypeGroups()
{
    if (!ReadFileTypeSideFile(GetFileTypeSideFilePath()))
        BuildFileTypeGroupsFromStrings();
    BuildFileTypePatterns(0);
}

std::string GetFileTypeName(WORD code)
{
    // Code 202, for example, falls in the image range 200 to 211 and loads that group's string at
    // offset 2.
    for (const GroupSource& src : kGroupSources)
        if (code >= src.firstCode && code < src.firstCode + src.count)
            return TypeNameOf(LoadRecordString(src.firstString + (code - src.firstCode)));
    return LoadResString(IDS_UNKNOWN_FILE_TYPE);
}

// Works from the right: "A|B|*.X|" loses its last bar, then the one before "*.X", which leaves the
// name "A|B" and returns "*.X".
char* SplitFileTypeString(char* text)
{
    char* last = std::strrchr(text, '|');
    if (!last)
        return text;
    *last = '\0';
    char* before = std::strrchr(text, '|');
    if (!before)
        return text;
    *before = '\0';
    return before + 1;
}

void AllocFileTypeGroup(WORD group, int bytes)
{
    if (group < kFileTypeGroupCount)
        g_hFileTypeGroups[group] = AllocZeroedOrWarn(bytes);
}

void GrowFileTypeGroup(WORD group, int bytes)
{
    if (group < kFileTypeGroupCount)
        GrowBlock(g_hFileTypeGroups[group], bytes);
}

void FreeFileTypeGroup(WORD group)
{
    if (group < kFileTypeGroupCount)
        FreeBlock(g_hFileTypeGroups[group]);
}

// Replaces the handle without freeing an existing table; BuildFileTypePatterns frees it
// beforehand.
void AllocFileTypePatterns(int bytes)
{
    g_hFileTypePatterns = AllocZeroedOrWarn(bytes);
}

void GrowFileTypePatterns(int bytes)
{
    GrowBlock(g_hFileTypePatterns, bytes);
}

void FreeFileTypePatterns()
{
    FreeBlock(g_hFileTypePatterns);
}
