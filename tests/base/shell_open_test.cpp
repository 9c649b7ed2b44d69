// Opening a file with the desktop's program for it, item ids as paths, the file-drop block.

#include "base/files/ShellOpen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "base/files/RunProgram.h"
#include "tests/temp_home.h"

namespace {

// Two fake runners stand in for the desktop: one answers the questions about types and programs,
// the other records what would be started.
class ShellOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv("VELMORA_NO_DESKTOP_INTEGRATION");
        // Both lambdas write into this fixture, so TearDown must replace them before it goes away.
        SetProgramRunner([this](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return 0;
        });
        SetProgramOutputRunner([this](const std::vector<std::string>& argv, std::string& out) {
            asked.push_back(argv);
            // The third word tells the two questions apart: "filetype" asks for the file's type,
            // anything else gets the default program.
            if (argv[2] == "filetype")
                out = fileType;
            else
                out = defaultProgram;
            return 0;
        });
    }
    void TearDown() override
    {
        SetProgramRunner({});
        SetProgramOutputRunner({});
        ::setenv("VELMORA_NO_DESKTOP_INTEGRATION", "1", 1);
    }

    // The answers end in a newline, as a command line program prints them, so the code under test
    // has to strip it.
    std::string fileType = "image/png\n";
    std::string defaultProgram = "viewer.desktop\n";
    std::vector<std::vector<std::string>> asked;
    std::vector<std::vector<std::string>> started;
};

using Argv = std::vector<std::string>;

} // namespace

TEST_F(ShellOpen, TheDesktopsProgramOpensTheFileFromAnArgumentList)
{
    // The space and the semicolon would split this path in a shell. It must arrive as one
    // unchanged argument in both commands.
    const std::string path = "/tmp/a b; rm -rf x.png";
    EXPECT_EQ(ShellOpenFile(path), 1);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], (Argv{"xdg-mime", "query", "filetype", path}));
    // The type from the first answer goes into the second question without its newline.
    EXPECT_EQ(asked[1], (Argv{"xdg-mime", "query", "default", "image/png"}));
    EXPECT_EQ(started, (std::vector<Argv>{{"xdg-open", path}}));
}

TEST_F(ShellOpen, NoProgramOrNoPathOrIntegrationOffStartsNothing)
{
    // A lone newline means that no program is set for the type, so nothing may be opened.
    defaultProgram = "\n";
    EXPECT_EQ(ShellOpenFile("/tmp/x.abc"), 0);
    fileType = "";
    EXPECT_EQ(ShellOpenFile("/tmp/x.abc"), 0);
    EXPECT_EQ(ShellOpenFile(""), 0);
    // With these answers the file would open, so only the variable set next can be the reason for
    // the 0.
    fileType = "image/png";
    defaultProgram = "viewer.desktop";
    ::setenv("VELMORA_NO_DESKTOP_INTEGRATION", "1", 1);
    EXPECT_EQ(ShellOpenFile("/tmp/x.png"), 0);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(ShowOpenWithDialog("/tmp/x.png"), 0);
}

TEST(RunProgram, OutputComesBackAndADetachedStartReportsAMissingProgram)
{
    std::string out;
    // "a b" stays one argument, so printf repeats its format twice and prints "a b|c|".
    EXPECT_EQ(RunProgramForOutput({"printf", "%s|", "a b", "c"}, out), 0);
    EXPECT_EQ(out, "a b|c|");
    EXPECT_EQ(RunProgramForOutput({"velmora-no-such-program"}, out), -1);
    TempFolder tmp;
    EXPECT_EQ(StartProgram({"true"}), 0);
    // The start does not wait for the program's result, yet a program that cannot be found must
    // still be reported.
    EXPECT_EQ(StartProgram({"velmora-no-such-program"}), -1);
}

TEST(ShellItems, PathsAreTheItemIds)
{
    TempFolder tmp;
    tmp.MakeFolder("a/b");
    // The path is tidied, with "./" dropped and the closing slash kept, while a path that does not
    // exist gives an empty string.
    EXPECT_EQ(ParseShellName(tmp / "a/./b/"), tmp / "a/b/");
    EXPECT_EQ(ParseShellName(tmp / "missing"), "");
    EXPECT_EQ(ParseShellName(""), "");
    // Ids are compared as exact text, so a difference in case makes them different items.
    EXPECT_EQ(IsSameItemId("/a/b", "/a/b"), 1);
    EXPECT_EQ(IsSameItemId("/a/b", "/a/B"), 0);
    EXPECT_EQ(CopyFirstItemId("a/b/c"), "a");
    EXPECT_EQ(CopyFirstItemId("a"), "a");
    EXPECT_EQ(CopyFirstItemId(""), "");
}

TEST(ShellItems, MakeDropFilesBlock)
{
    // Paths longer than 259 characters are cut: 400 characters keep the first 259.
    const struct {
        std::string path;
        std::size_t kept;
    } cases[] = {{"/a/b.png", 8}, {"", 0}, {std::string(259, 'x'), 259}, {std::string(400, 'y'), 259}};
    for (const auto& c : cases) {
        HGLOBAL block = MakeDropFilesBlock(c.path);
        ASSERT_NE(block, nullptr);
        // The size is the same for every path: 20 bytes of header, 259 characters and 2 zeros make
        // 281.
        ASSERT_EQ(GlobalSize(block), 281u);
        const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
        // The first byte holds the offset of the path, which starts right after the 20 header
        // bytes.
        EXPECT_EQ(bytes[0], 20);
        for (int i = 1; i < 20; ++i)
            EXPECT_EQ(bytes[i], 0) << i;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 20)),
                  c.path.substr(0, c.kept));
        // One zero ends the path and a second ends the list. With 259 characters they are bytes
        // 279 and 280, the last two of the block.
        EXPECT_EQ(bytes[20 + c.kept], 0);
        EXPECT_EQ(bytes[21 + c.kept], 0);
        GlobalUnlock(block);
        GlobalFree(block);
    }
}
