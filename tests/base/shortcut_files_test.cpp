// Shortcut files as desktop entries: programs start from their quoted path, other targets
// open through their file URL.

#include "base/files/ShortcutFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/files/DesktopEntry.h"
#include "base/files/RunProgram.h"
#include "tests/temp_home.h"

namespace fs = std::filesystem;

namespace {

// The text comes back byte for byte, and an unreadable file gives an empty string.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(ShortcutFiles, EnsureLnkExtension)
{
    // Only the end of the path decides, in any case: a folder named a.desktop does not count, nor
    // does a name "desktop" without the dot. An empty path becomes just ".desktop".
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/a/x.desktop", "/a/x.desktop"},   {"/a/X.DESKTOP", "/a/X.DESKTOP"},
        {"/a/desktop", "/a/desktop.desktop"}, {"/a.desktop/x", "/a.desktop/x.desktop"},
        {".desktop", ".desktop"},           {"", ".desktop"},
        {"C:\\a\\lnk", "C:\\a\\lnk.desktop"},
    };
    for (const auto& c : cases) {
        std::string path = c.path;
        // The path is changed in place, so each row works on a copy.
        EnsureLnkExtension(path);
        EXPECT_EQ(path, c.expected) << c.path;
    }
}

TEST(ShortcutFiles, AProgramWithASpaceInItsPathStartsFromItsShortcut)
{
    TempFolder tmp;
    const std::string marker = tmp / "started";
    // The name holds a space, a dollar sign and quotes, which all need care in an Exec line. The
    // script writes its arguments to the marker, which proves that it ran and what it was given.
    const std::string program =
        tmp.Write("My Apps/run $me \"now\".sh", "#!/bin/sh\necho \"$@\" > '" + marker + "'\n");
    // The file needs the execute permission before it can be started as a program.
    fs::permissions(program, fs::perms::owner_all);

    std::string link;
    // The folder is not created on demand, so the same call succeeds only after the next line has
    // made it.
    ASSERT_EQ(CreateProgramShortcut(tmp / "Desk top", program, link), E_FAIL)
        << "a missing folder is a failure";
    fs::create_directories(tmp / "Desk top");
    ASSERT_EQ(CreateProgramShortcut(tmp / "Desk top", program, link), S_OK);
    EXPECT_EQ(link, tmp / "Desk top/Velmora.desktop");
    const std::string entry = ReadText(link);
    EXPECT_EQ(DesktopEntryValue(entry, "Type"), "Application");
    EXPECT_EQ(DesktopEntryValue(entry, "Name"), "Velmora");
    EXPECT_EQ(DesktopEntryValue(entry, "Comment"), "Shortcut to Velmora");
    const std::vector<std::string> argv = DesktopExecArguments(DesktopEntryValue(entry, "Exec"));
    // Reading the Exec line back must give exactly the path that was written, as one argument.
    ASSERT_EQ(argv, std::vector<std::string>{program});
    std::vector<std::string> withFile = argv;
    withFile.push_back("a b");
    ASSERT_EQ(RunProgram(withFile), 0);
    // The marker is read at once, so RunProgram must not return before the script has ended.
    EXPECT_EQ(ReadText(marker), "a b\n");
}

TEST(ShortcutFiles, OtherTargetsAreLinksNamedAfterTheTargetOrTheItem)
{
    TempFolder tmp;
    // The percent sign and the space are both special in a URL but allowed in a file name.
    const std::string picture = tmp.Write("Pics/100% sky.jpg");
    std::string link;
    ASSERT_EQ(CreateShortcutForFile(tmp.path().string(), picture, link), S_OK);
    EXPECT_EQ(link, tmp / "100% sky.desktop");
    std::string entry = ReadText(link);
    EXPECT_EQ(DesktopEntryValue(entry, "Type"), "Link");
    // In the URL "%" becomes "%25" and the space "%20", while the shortcut's file name and comment
    // keep the plain characters.
    EXPECT_EQ(DesktopEntryValue(entry, "URL"), "file://" + (tmp / "Pics/100%25%20sky.jpg"));
    EXPECT_EQ(DesktopEntryValue(entry, "Comment"), "Shortcut to 100% sky");

    // The root has no file name to use, so the shortcut takes the item's name.
    ASSERT_EQ(CreateShortcutForItem(tmp.path().string(), "/", link, "C: Drive"), S_OK);
    // The colon is left out of the file name and the Name value, but the comment keeps the item's
    // name as given.
    EXPECT_EQ(link, tmp / "C Drive.desktop");
    entry = ReadText(link);
    EXPECT_EQ(DesktopEntryValue(entry, "URL"), "file:///");
    EXPECT_EQ(DesktopEntryValue(entry, "Comment"), "Shortcut to C: Drive");
    EXPECT_EQ(DesktopEntryValue(entry, "Name"), "C Drive");

    // An empty target is refused as a bad argument, which callers can tell from the E_FAIL of a
    // missing folder.
    EXPECT_EQ(CreateShortcutToFile(tmp / "x.desktop", "", "d"), E_INVALIDARG);
}

TEST(DesktopExecArguments, QuotingAndFieldCodes)
{
    // Field codes such as %f and %U are dropped because no file is passed, and "%%" stands for one
    // percent sign. Inside quotes a backslash keeps the next quote or dollar sign as plain text.
    // An empty line gives no arguments, but a pair of quotes gives one empty argument.
    const struct {
        const char* exec;
        std::vector<std::string> argv;
    } cases[] = {
        {"\"/opt/my app/v\" %f", {"/opt/my app/v"}},
        {"v --x %U", {"v", "--x"}},
        {"\"/a/\\\"q\\\"/\\$x\" \"100%%\"", {"/a/\"q\"/$x", "100%"}},
        {"v 50%%", {"v", "50%"}},
        {"", {}},
        {"\"\"", {""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopExecArguments(c.exec), c.argv) << c.exec;
}
