/*
 * Checks the functions that join, cut and inspect path text, mostly through tables with one row
 * per rule. They work on the characters alone and accept '\\' as well as '/', so the paths in the
 * rows need not exist; the module folder test is the one that asks the file system. The last tests
 * cover splitting text at blanks and loading texts by id. No test depends on state left by
 * another.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "base/text/blanks.h"
#include "base/text/path_parts.h"
#include "base/text/path_utils.h"
#include "base/text/resource_strings.h"

// Rows name the form they check: the drive-letter examples keep their own separators, the
// Linux rows show the same rule on '/' paths. Whatever the input, a separator these functions
// add is '/'.
struct PathCase {
    const char* in;
    const char* arg;
    const char* expected;
};

TEST(PathUtils, CombinePathAddsOneSeparator)
{
    // A separator at the end of the base is kept and the one leading the name is dropped. With
    // "//x" one slash goes, "/x" remains, and the joining slash makes "/home/a//x".
    const PathCase cases[] = {
        {"C:\\", "\\x.jpg", "C:\\x.jpg"},        {"C:\\a", "x", "C:\\a/x"},
        {"/home/a/", "/x.jpg", "/home/a/x.jpg"}, {"/home/a", "x", "/home/a/x"},
        {"/home/a", "//x", "/home/a//x"}, // only one leading separator is dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(CombinePath(c.in, c.arg), c.expected);
    }
}

TEST(PathUtils, AppendAndInsertComponents)
{
    // An empty path gets no separator, since "/x" would turn a relative name into one below the
    // root.
    const PathCase appends[] = {
        {"", "x", "x"},
        {"C:\\a/", "x", "C:\\a/x"},
        {"C:\\a\\", "\\x", "C:\\a\\x"},
        {"/a", "x", "/a/x"},
    };
    for (const auto& c : appends) {
        SCOPED_TRACE(c.in);
        std::string path = c.in;
        AppendPathComponent(path, c.arg);
        EXPECT_EQ(path, c.expected);
    }
    // The subfolder goes in front of the last part, and the text before it is left as it is:
    // "C:\\a\\" + "b" + "/" + "*.jpg".
    const PathCase inserts[] = {
        {"/a/*.jpg", "b", "/a/b/*.jpg"},
        {"C:\\a\\*.jpg", "b", "C:\\a\\b/*.jpg"},
        {"*.jpg", "b", "b/*.jpg"},
    };
    for (const auto& c : inserts) {
        SCOPED_TRACE(c.in);
        std::string pattern = c.in;
        InsertSubfolder(pattern, c.arg);
        EXPECT_EQ(pattern, c.expected);
    }
}

TEST(PathUtils, StripFileNameCutsAtTheLastSeparator)
{
    // The result is 1 when something was cut and 0 when the text is unchanged. "/b.jpg" keeps its
    // slash because an empty path would no longer mean the root, whereas "C:\\b.jpg" is cut to
    // "C:". "/" has nothing more to lose and gives 0.
    const struct {
        const char* in;
        int result;
        const char* expected;
    } cases[] = {
        {"C:\\a\\b.jpg", 1, "C:\\a"},
        {"C:\\b.jpg", 1, "C:"},
        {"C:\\a\\", 1, "C:\\a"},
        {"/a/b.jpg", 1, "/a"},
        {"/a/", 1, "/a"},
        {"/b.jpg", 1, "/"}, // the root stays a root
        {"name.jpg", 0, "name.jpg"},
        {"/", 0, "/"},
        {"", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string path = c.in;
        EXPECT_EQ(StripFileName(path), c.result);
        EXPECT_EQ(path, c.expected);
    }
}

TEST(PathUtils, TakingPathsApart)
{
    // The functions differ in two ways. SplitPath leaves the last separator on the folder and
    // GetFolderPart drops it. SplitPath and FindNameAfterSeparator also cut after a drive colon,
    // so "C:name" gives "name", while FindFileNamePart returns it whole. A dot inside a folder
    // name does not start an extension.
    const struct {
        const char* path;
        const char* folder; // SplitPath
        const char* name;
        const char* fileNamePart; // FindFileNamePart
        const char* extension;    // FindExtensionPart
        const char* folderPart;   // GetFolderPart
    } cases[] = {
        {"C:name", "C:", "name", "C:name", "", ""},
        {"C:\\a\\b.jpg", "C:\\a\\", "b.jpg", "b.jpg", "jpg", "C:\\a"},
        {"/a.b/name", "/a.b/", "name", "name", "", "/a.b"},
        {"/a/b.tar.gz", "/a/", "b.tar.gz", "b.tar.gz", "gz", "/a"},
        {"name", "", "name", "name", "", ""},
        {"1:name", "", "1:name", "1:name", "", ""}, // not a drive letter
        {"", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Filled beforehand to show that SplitPath overwrites both strings even when a part is
        // empty.
        std::string folder = "old", name = "old";
        SplitPath(c.path, &folder, &name);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(FindNameAfterSeparator(c.path), c.name);
        EXPECT_EQ(FindFileNamePart(c.path), c.fileNamePart);
        EXPECT_EQ(FindExtensionPart(c.path), c.extension);
        EXPECT_EQ(GetFolderPart(c.path), c.folderPart);
    }
}

TEST(PathUtils, SlashesAndTrailingSeparators)
{
    std::string path = "C:\\a\\b/c";
    ConvertSlashes(path);
    EXPECT_EQ(path, "C:/a/b/c");
    // One separator goes per call, so of two at the end the first remains.
    EXPECT_EQ(RemoveTrailingSlash("/a//"), "/a/");
    EXPECT_EQ(RemoveTrailingSlash("C:\\a\\"), "C:\\a");
    EXPECT_EQ(RemoveTrailingSlash(""), "");
}

TEST(PathParts, IndexFamily)
{
    // The extension index points at the dot, or at the end of the path when there is no extension.
    // "C:\\a.b\\name" gives 11, its length, because its dot belongs to a folder. ".profile" counts
    // as extension from index 0, so both its title and the path without extension are empty.
    const struct {
        const char* path;
        int extensionIndex;
        int fileNameIndex;
        const char* extension;
        const char* title;
        const char* withoutExtension;
    } cases[] = {
        {"a\\b.jpg", 3, 2, "jpg", "b", "a\\b"},
        {"/a/b.jpg", 4, 3, "jpg", "b", "/a/b"},
        {"C:\\a.b\\name", 11, 7, "", "name", "C:\\a.b\\name"},
        {"/a.b/name", 9, 5, "", "name", "/a.b/name"},
        {".profile", 0, 0, "profile", "", ""},
        {"C:x.png", 3, 2, "png", "x", "C:x"},
        {"", 0, 0, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FindExtensionIndex(c.path), c.extensionIndex);
        EXPECT_EQ(FindFileNameIndex(c.path), c.fileNameIndex);
        EXPECT_EQ(GetFileExtension(c.path), c.extension);
        EXPECT_EQ(GetFileTitlePart(c.path), c.title);
        // Built from the expected index, so the name text and FindFileNameIndex must agree.
        EXPECT_EQ(GetFileNamePart(c.path), std::string(c.path).substr(c.fileNameIndex));
        EXPECT_EQ(RemoveFileExtension(c.path), c.withoutExtension);
    }
}

TEST(PathParts, GetFolderOfPathKeepsRoots)
{
    // A bare name lies in ".", but an empty path stays empty. Root separators remain even when
    // none is asked for, since "C:" and "C:\\" are different places. For the same reason "C:x"
    // gives "C:" in both forms: a separator would move it to the root of the drive.
    const struct {
        const char* path;
        const char* folder;
        const char* withSeparator;
    } cases[] = {
        {"name.jpg", ".", "./"},   {"C:\\a\\b.jpg", "C:\\a", "C:\\a\\"},
        {"/a/b.jpg", "/a", "/a/"}, {"C:\\x", "C:\\", "C:\\"},
        {"\\x", "\\", "\\"},       {"/x", "/", "/"},
        {"C:x", "C:", "C:"},       {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetFolderOfPath(c.path, false), c.folder);
        EXPECT_EQ(GetFolderOfPath(c.path, true), c.withSeparator);
    }
}

TEST(PathUtils, IsValidPathName)
{
    // A valid path is absolute, starting with a separator or with a drive and a separator, so
    // "a/b" fails. Doubled separators pass at the very front, as in "//server/share", but not
    // later. A colon is accepted after a drive letter and nowhere else, and a root alone is
    // refused.
    const struct {
        const char* path;
        int valid;
    } cases[] = {
        {"C:\\a", 1},
        {"C:", 0},
        {"\\\\server\\share", 1},
        {"\\\\server\\\\share", 0},
        {"C:\\a:b", 0},
        {"a\\b", 0},
        // On Linux '/' is a separator, so the drive example with a slash is a valid path;
        // the forbidden characters keep failing.
        {"C:\\a/b", 1},
        {"C:\\a|b", 0},
        {"/home/a", 1},
        {"/a", 1},
        {"/", 0},
        {"//server/share", 1},
        {"/home//a", 0},
        {"/a:b", 0},
        {"/a*", 0},
        {"a/b", 0},
        {":\\ab", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsValidPathName(c.path), c.valid);
    }
}

TEST(PathUtils, ModuleFolderHoldsTheRunningProgram)
{
    std::string folder = GetModuleFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(Blanks, SkipAndSplit)
{
    const char* text = " \t\r\nword next";
    // With 1 the pointer moves past blanks, with 0 past everything up to the next blank.
    // Alternating the two steps from word to word; at the end of the text the result points at its
    // terminator, not at null.
    EXPECT_STREQ(SkipBlanks(text, 1), "word next");
    EXPECT_STREQ(SkipBlanks(SkipBlanks(text, 1), 0), " next");
    EXPECT_STREQ(SkipBlanks("word", 0), "");
    EXPECT_STREQ(SkipBlanks("  ", 1), "");

    // Quotes do not hold words together: "d e" is split at its blank and the marks stay on the
    // pieces.
    EXPECT_EQ(SplitArguments("  a\tbc\r\n \"d e\" "),
              (std::vector<std::string>{"a", "bc", "\"d", "e\""}));
    // The split stops at 64 tokens. Of 0 to 69 the words 0 to 63 are kept and the last six are
    // dropped.
    std::string many;
    for (int i = 0; i < 70; ++i)
        many += std::to_string(i) + ' ';
    std::vector<std::string> tokens = SplitArguments(many);
    ASSERT_EQ(tokens.size(), 64u);
    EXPECT_EQ(tokens.back(), "63");
}

TEST(ResourceStrings, OwnedTextsAndTheShortForm)
{
    // Two texts in one expression stay distinct: each call returns its own string.
    EXPECT_EQ(LoadResCString(111) + "/" + LoadResCString(112), "Default/Courier New");
    EXPECT_EQ(LoadResCString(3), "");
    EXPECT_EQ(LoadResStringSmall(112), "Courier New");
    // Looks for a text the short form must cut, as its limit is 259 bytes. Id 0 doubles as "none
    // found".
    UINT longId = 0;
    for (UINT id = 1; id < 70000 && !longId; ++id)
        if (LoadResString(id).size() > 259)
            longId = id;
    if (!longId)
        GTEST_SKIP() << "no text is longer than the short form";
    std::string shortText = LoadResStringSmall(longId);
    EXPECT_LE(shortText.size(), 259u);
    // The cut may fall up to three bytes early, 259 - 3 = 256, which leaves room to keep a UTF-8
    // character of four bytes whole.
    EXPECT_GE(shortText.size(), 256u);
    // Searching backwards from position 0 can match only there, so this tests for a prefix.
    EXPECT_EQ(LoadResString(longId).rfind(shortText, 0), 0u);
}
