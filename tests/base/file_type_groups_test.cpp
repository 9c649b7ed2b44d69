/*
 * Checks the way from file type records to the sorted pattern table used for detection. Each group
 * is a block with a 16-bit count followed by its records, and BuildFileTypePatterns splits their
 * pattern lists into upper-cased entries that carry the record's code. Groups come from the
 * built-in strings, from a side file on disk or from a test through SetGroup. The blocks hang off
 * global handles, so the fixture frees them after each case.
 */
#include "base/files/FileTypeGroups.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Copies the table out while the lock is held, so that callers can compare it without touching the
// block. No table gives an empty list, the same as a table with no entries.
std::vector<std::pair<std::string, WORD>> PatternTable()
{
    std::vector<std::pair<std::string, WORD>> out;
    GlobalLockGuard lock(g_hFileTypePatterns);
    if (!lock)
        return out;
    WORD count;
    std::memcpy(&count, lock.get(), 2);
    const auto* e = reinterpret_cast<const FileTypePattern*>(lock.get() + 2);
    for (WORD i = 0; i < count; ++i)
        out.emplace_back(e[i].pattern, e[i].code);
    return out;
}

// The records are copied before the guard goes out of scope, because r points into the locked
// block. A freed group gives an empty list.
std::vector<FileTypeRecord> GroupRecords(int group)
{
    std::vector<FileTypeRecord> out;
    GlobalLockGuard lock(g_hFileTypeGroups[group]);
    if (!lock)
        return out;
    WORD count;
    std::memcpy(&count, lock.get(), 2);
    const auto* r = reinterpret_cast<const FileTypeRecord*>(lock.get() + 2);
    out.assign(r, r + count);
    return out;
}

FileTypeRecord Record(const char* name, const char* patterns, WORD code)
{
    // Zeroing first gives the bytes behind both strings a fixed value, which matters because
    // records are copied and written as raw bytes.
    FileTypeRecord r{};
    std::strcpy(r.name, name);
    std::strcpy(r.patterns, patterns);
    r.code = code;
    return r;
}

// Replaces a whole group. With 322 bytes to a record, four records take 2 + 4 * 322 = 1290 bytes.
void SetGroup(int group, const std::vector<FileTypeRecord>& records)
{
    FreeFileTypeGroup(static_cast<WORD>(group));
    AllocFileTypeGroup(static_cast<WORD>(group),
                       static_cast<int>(2 + records.size() * sizeof(FileTypeRecord)));
    GlobalLockGuard lock(g_hFileTypeGroups[group]);
    WORD count = static_cast<WORD>(records.size());
    std::memcpy(lock.get(), &count, 2);
    std::memcpy(lock.get() + 2, records.data(), records.size() * sizeof(FileTypeRecord));
}

// Low byte first, as the side file stores its words: 204 becomes the bytes CC 00.
std::string Word(WORD w)
{
    return std::string{static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
}

class FileTypeGroupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The case name in the path keeps the folders of different cases apart.
        m_dir =
            fs::temp_directory_path() /
            ("velmora-ftg-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        FreeFileTypePatterns();
        for (WORD g = 0; g < kFileTypeGroupCount; ++g)
            FreeFileTypeGroup(g);
        fs::remove_all(m_dir);
    }
    std::string WriteSideFile(const std::string& bytes)
    {
        std::string path = (m_dir / "image300.ini.fbn").string();
        // The temporary stream is destroyed at the end of this statement, which writes out and
        // closes the file before a test reads it.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    fs::path m_dir;
};

} // namespace

TEST(FileTypeString, SplitsNameAndPatterns)
{
    // The name ends at the last '|' before the closing one, so "a|b|c|" gives "a|b" and "c". With
    // a single '|' the text serves as both name and patterns.
    struct Row {
        const char* text;
        const char* name;
        const char* patterns;
    } rows[] = {
        {"JPEG|*.jpg;*.jpeg;*.jpe|", "JPEG", "*.jpg;*.jpeg;*.jpe"},
        {"a|b|c|", "a|b", "c"},
        {"Only|", "Only", "Only"},
        {"", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The split changes the buffer in place, so each row works on its own copy.
        std::string buffer = row.text;
        const char* patterns = SplitFileTypeString(buffer.data());
        EXPECT_STREQ(buffer.c_str(), row.name);
        EXPECT_STREQ(patterns, row.patterns);
    }
}

TEST_F(FileTypeGroupsTest, StringTableBuildGivesCodesAndOverrides)
{
    BuildFileTypeGroupsFromStrings();
    BuildFileTypePatterns(0);
    auto table = PatternTable();
    // Collects every code stored for a pattern, so an unwanted duplicate fails the comparison as
    // well as a wrong code.
    auto codesOf = [&](const std::string& pattern) {
        std::vector<WORD> codes;
        for (auto& [p, c] : table)
            if (p == pattern)
                codes.push_back(c);
        return codes;
    };
    EXPECT_EQ(codesOf("*.JPG"), std::vector<WORD>{203});
    EXPECT_EQ(codesOf("*.JPEG"), std::vector<WORD>{203});
    EXPECT_EQ(codesOf("*.JPE"), std::vector<WORD>{203});
    EXPECT_EQ(codesOf("*.ZJW"), std::vector<WORD>{200});
    // The empty pattern is an entry of its own; its code 211 is that of the nameless last image
    // record checked below.
    EXPECT_EQ(codesOf(""), std::vector<WORD>{211});
    EXPECT_EQ(codesOf("*.EML"), std::vector<WORD>{300});
    EXPECT_EQ(codesOf("*.XLS"), std::vector<WORD>{501});
    EXPECT_EQ(codesOf("*CXX"), std::vector<WORD>{554});
    // The pattern belongs to two types. Sorting the codes keeps the check independent of which of
    // the two entries comes first.
    auto txt = codesOf("*.TXT");
    std::sort(txt.begin(), txt.end());
    EXPECT_EQ(txt, (std::vector<WORD>{300, 550}));

    auto image = GroupRecords(3);
    ASSERT_EQ(image.size(), 12u);
    EXPECT_STREQ(image[0].name, "Velmora");
    EXPECT_STREQ(image[11].name, "");
    EXPECT_EQ(image[11].code, 211);
    EXPECT_EQ(GroupRecords(6).size(), 22u);
}

TEST_F(FileTypeGroupsTest, SortPutsPlainExtensionsFirstAndCatchAllLast)
{
    SetGroup(0, {Record("All", "*.*", 1), Record("Q", "*.tg?", 2), Record("T", "*.tgz;*.tga", 3),
                 Record("B", "*.b", 4)});
    // The other groups are emptied so that only group 0 feeds the table.
    for (int g = 1; g < kFileTypeGroupCount; ++g)
        FreeFileTypeGroup(static_cast<WORD>(g));
    BuildFileTypePatterns(0);
    // Four records give five entries, because T lists two patterns. The codes move with their
    // patterns: B is the last record but comes first in the table.
    std::vector<std::pair<std::string, WORD>> expected = {
        {"*.B", 4}, {"*.TGA", 3}, {"*.TGy", 2}, {"*.TGZ", 3}, {"*.*", 1}};
    // The key of "*.TG?" is "*.TGy", which sorts between TGA and TGZ.
    auto table = PatternTable();
    ASSERT_EQ(table.size(), expected.size());
    EXPECT_EQ(table[0], expected[0]);
    EXPECT_EQ(table[1], expected[1]);
    // Only the pattern is compared here, because the expected row holds the sort key while the
    // table keeps "*.TG?" itself.
    EXPECT_EQ(table[2].first, "*.TG?");
    EXPECT_EQ(table[3], expected[3]);
    EXPECT_EQ(table[4], expected[4]);
}

TEST_F(FileTypeGroupsTest, PatternListsSplitWithTheirQuirks)
{
    // A leading ';' stays part of the first pattern, giving ";*.A", while the doubled and the
    // trailing one add no entries. An empty list yields one empty pattern, and a record with code
    // 0 is left out.
    SetGroup(0,
             {Record("Lead", ";*.a;;*.b;", 1), Record("Empty", "", 2), Record("Off", "*.off", 0)});
    for (int g = 1; g < kFileTypeGroupCount; ++g)
        FreeFileTypeGroup(static_cast<WORD>(g));
    BuildFileTypePatterns(0);
    auto table = PatternTable();
    std::vector<std::string> patterns;
    for (auto& [p, c] : table)
        patterns.push_back(p);
    std::sort(patterns.begin(), patterns.end());
    EXPECT_EQ(patterns, (std::vector<std::string>{"", "*.B", ";*.A"}));
}

TEST_F(FileTypeGroupsTest, SideFileRoundTrip)
{
    BuildFileTypeGroupsFromStrings();
    std::string path = (m_dir / "side.fbn").string();
    ASSERT_EQ(WriteFileTypeSideFileTo(path), 0);
    // One format word, seven count words and 74 records of 322 bytes: 2 + 14 + 23828 = 23844.
    EXPECT_EQ(fs::file_size(path), 2 + 7 * 2 + (13 + 8 + 7 + 12 + 8 + 4 + 22) * 322u);
    auto before = GroupRecords(6);
    // The groups are freed so that the records compared below can come only from the file.
    for (WORD g = 0; g < kFileTypeGroupCount; ++g)
        FreeFileTypeGroup(g);
    ASSERT_TRUE(ReadFileTypeSideFile(path));
    auto after = GroupRecords(6);
    ASSERT_EQ(after.size(), before.size());
    // Comparing raw bytes also covers what lies behind the string terminators.
    EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * 322), 0);
    EXPECT_EQ(WriteFileTypeSideFileTo((m_dir / "missing" / "x.fbn").string()), -1);
}

TEST_F(FileTypeGroupsTest, SideFileWithNoRecordsKeepsTheOldTable)
{
    SetGroup(0, {Record("Old", "*.old", 7)});
    BuildFileTypePatterns(0);
    // The format word comes first, then one count per group, here all zero.
    std::string bytes = Word(4);
    for (int g = 0; g < kFileTypeGroupCount; ++g)
        bytes += Word(0);
    // A file without records is still accepted, and its empty groups end up with null handles
    // instead of blocks with a zero count.
    ASSERT_TRUE(ReadFileTypeSideFile(WriteSideFile(bytes)));
    for (int g = 0; g < kFileTypeGroupCount; ++g)
        EXPECT_EQ(g_hFileTypeGroups[g], nullptr);
    // With no groups to read, the rebuild leaves the earlier table in place, so *.OLD is still
    // there.
    BuildFileTypePatterns(0);
    EXPECT_EQ(PatternTable(), (std::vector<std::pair<std::string, WORD>>{{"*.OLD", 7}}));
}

TEST_F(FileTypeGroupsTest, SideFileEndingInsideRecordsZeroFillsThem)
{
    FileTypeRecord r = Record("Named", "*.nam", 42);
    std::string bytes = Word(4);
    // Six empty groups come first, which makes the two records below belong to group 6.
    for (int g = 0; g < 6; ++g)
        bytes += Word(0);
    bytes += Word(2);
    bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    bytes.append(100, 'x'); // the second record is cut short: no terminator in its name
    ASSERT_TRUE(ReadFileTypeSideFile(WriteSideFile(bytes)));
    auto records = GroupRecords(6);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_STREQ(records[0].name, "Named");
    EXPECT_EQ(records[0].code, 42);
    // Of the 100 bytes, the first 60 fill the name field, whose last byte becomes the terminator,
    // leaving 59 characters. The other 40 land in the patterns, and the code, which the file never
    // reaches, stays 0.
    EXPECT_EQ(std::strlen(records[1].name), 59u);
    EXPECT_STREQ(records[1].patterns, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx");
    EXPECT_EQ(records[1].code, 0);
}

TEST_F(FileTypeGroupsTest, MalformedSideFilesAreRefused)
{
    // 204 * 322 is 65688, more than the 65535 of a 16-bit count, while 203 records with their
    // count word take 65368.
    std::string tooMany = Word(4) + Word(204);
    tooMany.append(204 * 322, '\0');
    struct Row {
        const char* name;
        std::string bytes;
    } rows[] = {
        // Empty: not even the format word.
        {"empty", ""},
        // Ends before the third group's count word.
        {"count_cut_short", Word(4) + Word(0) + Word(0) + std::string(1, '\0')},
        // 204 records are more than a group's 16-bit byte count can hold.
        {"group_over_203_records", tooMany},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A group is loaded before each attempt, so the null handles show that a refused file also
        // clears what was there.
        SetGroup(2, {Record("Stale", "*.st", 9)});
        EXPECT_FALSE(ReadFileTypeSideFile(WriteSideFile(row.bytes)));
        for (int g = 0; g < kFileTypeGroupCount; ++g)
            EXPECT_EQ(g_hFileTypeGroups[g], nullptr);
    }
    EXPECT_FALSE(ReadFileTypeSideFile((m_dir / "absent.fbn").string()));
}

TEST(FileTypeName, ComesFromTheStringTable)
{
    // A code without a name gives "Unknown", even 501, which patterns such as *.XLS use. Code 211
    // does have a name, which is empty, so the two results must be kept apart.
    EXPECT_EQ(GetFileTypeName(0), "Unknown");
    EXPECT_EQ(GetFileTypeName(500), "Unknown");
    EXPECT_EQ(GetFileTypeName(501), "Unknown");
    EXPECT_EQ(GetFileTypeName(300), "ASCII Text");
    EXPECT_EQ(GetFileTypeName(203), "JPEG");
    EXPECT_EQ(GetFileTypeName(571), "TEX");
    EXPECT_EQ(GetFileTypeName(572), "Unknown");
    EXPECT_EQ(GetFileTypeName(211), "");
}

TEST(FileTypeSideFilePath, LiesBesideTheExecutable)
{
    std::string path = GetFileTypeSideFilePath();
    EXPECT_EQ(fs::path(path).filename(), "image300.ini.fbn");
    // On Linux /proc/self/exe is a link to the running program; canonical resolves it, so the side
    // file's folder must be the program's real one.
    EXPECT_EQ(fs::path(path).parent_path(), fs::canonical("/proc/self/exe").parent_path());
}
