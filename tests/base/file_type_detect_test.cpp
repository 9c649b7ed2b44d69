/*
 * Checks how a file name's extension becomes a type code through the global pattern table. That
 * table is a 16-bit count followed by its entries, and detection leaves its result in
 * g_pProgramState->currentFileType. Cases either build the table from the built-in strings or
 * install a short one with SetPatternTable. The fixture supplies the state block and frees the
 * shared tables afterwards.
 */
#include "base/files/FileTypeDetect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/state/program_state.h"
#include "base/files/FileTypeGroups.h"

namespace {

// Installs an extension table of the given entries, in the given order.
void SetPatternTable(const std::vector<FileTypePattern>& entries)
{
    FreeFileTypePatterns();
    // The block holds 2 bytes for the count and then the entries without a gap, which is why both
    // are copied as raw bytes at offsets 0 and 2.
    AllocFileTypePatterns(static_cast<int>(2 + entries.size() * sizeof(FileTypePattern)));
    GlobalLockGuard lock(g_hFileTypePatterns);
    WORD count = static_cast<WORD>(entries.size());
    std::memcpy(lock.get(), &count, 2);
    std::memcpy(lock.get() + 2, entries.data(), entries.size() * sizeof(FileTypePattern));
}

FileTypePattern Entry(const char* pattern, WORD code)
{
    // Value initialisation zeroes the bytes behind the pattern. The pattern must fit its field
    // together with the terminator.
    FileTypePattern e{};
    std::strcpy(e.pattern, pattern);
    e.code = code;
    return e;
}

WORD Detect(const char* path)
{
    // No case expects 999, so a detection that stored nothing would show up instead of passing on
    // an earlier result.
    g_pProgramState->currentFileType = 999;
    DetectFileTypeFromExtension(path);
    return g_pProgramState->currentFileType;
}

// A state block of the test's own, so that no settings are loaded.
class FileTypeDetectTest : public ::testing::Test {
protected:
    void SetUp() override { g_pProgramState = &m_state; }
    void TearDown() override
    {
        // The global pointer must not outlast m_state, which dies with the fixture. The tables are
        // global too and would carry over into the next case.
        g_pProgramState = nullptr;
        FreeFileTypePatterns();
        for (WORD g = 0; g < kFileTypeGroupCount; ++g)
            FreeFileTypeGroup(g);
    }
    ProgramState m_state;
};

} // namespace

TEST(FileTypePattern, MatchesAsTheTableWalkDoes)
{
    // The text is an upper-case extension with its dot. '*' may stand for nothing, as in "*.JPG"
    // against ".JPG", but '?' needs exactly one character, so "*.TG?" takes .TGA and refuses both
    // .TG and .TGAA.
    struct Row {
        const char* pattern;
        const char* text;
        bool matches;
    } rows[] = {
        {"*.JPG", ".JPG", true},   {"*.JPG", ".JPEG", false}, {"*.TIF", ".TIFF", false},
        {"*.TIFF", ".TIFF", true}, {"*.TG?", ".TGA", true},   {"*.TG?", ".TG", false},
        {"*.TG?", ".TGAA", false}, {"*.*", ".BAK", true},     {"*.*", ".", true},
        {"", ".X", false},         {"*CXX", ".CXX", true},    {"*.JPG", ".JPJPG", false},
        {"?", "", false},          {"*.J*", ".JPEG", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.pattern) + " vs " + row.text);
        EXPECT_EQ(MatchFileTypePattern(row.pattern, row.text), row.matches);
    }
}

TEST_F(FileTypeDetectTest, BuiltCatalogueDecidesTheImageCodes)
{
    BuildFileTypeGroupsFromStrings();
    BuildFileTypePatterns(0);
    // Only the last extension counts, so picture.jpg.bak gives 0, and the dot in /a.png/name
    // belongs to a folder. Both kinds of slash separate folders, and case does not matter.
    struct Row {
        const char* path;
        WORD code;
    } rows[] = {
        {"/a/picture.JpEg", FILETYPE_JPEG},
        {"C:\\a\\picture.JpEg", FILETYPE_JPEG},
        {"/a/picture.jpg.bak", 0},
        {"/a/noextension", 0},
        {"x.zjw", FILETYPE_ZJW},
        {"x.TIF", FILETYPE_TIFF},
        {"x.tiff", FILETYPE_TIFF},
        {"x.rle", FILETYPE_BMP},
        {"x.psd", FILETYPE_PSD},
        {"x.eml", FILETYPE_ASCII_TEXT},
        {"x.xls", FILETYPE_SHARED_OFFICE},
        {"x.mp3", FILETYPE_SHARED_MEDIA},
        {"/a.png/name", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(Detect(row.path), row.code);
    }
}

TEST_F(FileTypeDetectTest, FirstMatchingEntryWinsAndCatchAllServesAsFallback)
{
    // a.tga also fits "*.*" but gets 207 because that entry comes first. a.tg lacks the character
    // that '?' needs and falls through to 99. A name without a dot gives 0 even with the catch-all
    // present.
    SetPatternTable({Entry("*.TG?", 207), Entry("*.JPG", 203), Entry("*.*", 99)});
    EXPECT_EQ(Detect("a.tga"), 207);
    EXPECT_EQ(Detect("a.jpg"), 203);
    EXPECT_EQ(Detect("a.tg"), 99);
    EXPECT_EQ(Detect("a.doc"), 99);
    EXPECT_EQ(Detect("nodot"), 0);
}

TEST_F(FileTypeDetectTest, NoTableLeavesTheTypeUnknown)
{
    SetPatternTable({Entry("*.JPG", 203)});
    EXPECT_EQ(Detect("a.jpg"), 203);
    FreeFileTypePatterns();
    EXPECT_EQ(Detect("a.jpg"), 0);
    // The return value is 1 even without a table, so it does not tell whether the type was
    // recognised.
    EXPECT_EQ(SetCurrentFileTypeFromName("a.jpg"), 1);
}

TEST_F(FileTypeDetectTest, GraphicAndDocumentRanges)
{
    // The two answers overlap: 200 to 299 is graphic and document at once, 300 to 399 document
    // only, and codes such as 3, 25 and 400 are neither.
    struct Row {
        WORD code;
        int graphic;
        int document;
    } rows[] = {
        {0, 0, 0},   {1, 1, 0},   {3, 0, 0},   {5, 1, 0},   {20, 1, 0},  {25, 0, 0},
        {80, 1, 0},  {99, 1, 0},  {100, 1, 0}, {102, 0, 0}, {200, 1, 1}, {299, 1, 1},
        {300, 0, 1}, {399, 0, 1}, {400, 0, 0}, {550, 0, 1}, {599, 0, 1}, {600, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // The graphic test reads the code from the state block, while the document test takes it
        // as an argument.
        m_state.currentFileType = row.code;
        EXPECT_EQ(IsCurrentFileTypeGraphic(), row.graphic);
        EXPECT_EQ(IsDocumentFileType(row.code), row.document);
    }
}
