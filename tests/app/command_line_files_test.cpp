#include "app/open/command_line_files.h"

#include <gtest/gtest.h>

#include "app/shell/ZentroApp.h"

namespace {

using Names = std::vector<std::string>;

struct HandOverCase {
    const char* text;
    Names names;
};

TEST(CommandLineFileNames, TheHandOverExamples)
{
    const HandOverCase cases[] = {
        // Two names in quotes: both.
        {"\"/opt/velmora\" \"/p/a.jpg\" \"/p/b c.png\"", {"/p/a.jpg", "/p/b c.png"}},
        {"velmora \"/p/a.jpg\" \"/p/b.png\"", {"/p/a.jpg", "/p/b.png"}},
        // The same names unquoted: the rest is one name (which exists nowhere).
        {"velmora /p/a.jpg /p/b.png", {"/p/a.jpg /p/b.png"}},
        // First unquoted, second quoted: only the quoted one.
        {"velmora /p/a.jpg \"/p/b.png\"", {"/p/b.png"}},
        // A switch before an unquoted name makes one name of both; quoted, the file counts.
        {"velmora /StartupTrayIcon /p/a.jpg", {"/StartupTrayIcon /p/a.jpg"}},
        {"velmora /StartupTrayIcon \"/p/a.jpg\"", {"/p/a.jpg"}},
        // No arguments, no end of the program path, an unclosed quote.
        {"velmora", {}},
        {"\"/opt/velmora", {}},
        {"\"/opt/velmora\"", {}},
        {"velmora \"/p/a.jpg", {}},
        {"velmora \"/p/a.jpg\" \"/p/b", {"/p/a.jpg"}},
        {"", {}},
    };
    for (const HandOverCase& c : cases)
        EXPECT_EQ(CommandLineFileNames(c.text), c.names) << c.text;
}

TEST(CommandLineFileNames, ProgramArgumentsKeepEachNameApart)
{
    // Each argument the program gets is one name: joined and parsed again, they come back.
    const std::string line = JoinCommandLine({"/opt/velmora", "/p/a.jpg", "/StartupTrayIcon", "/p/b c.png"});
    EXPECT_EQ(CommandLineFileNames(line), (Names{"/p/a.jpg", "/p/b c.png"}));
    // A full path is a file name, not a switch, so a start with one hands it over.
    EXPECT_EQ(ParseCommandLine({"velmora", "/StartupTrayIcon", "/p/a.jpg"}).fileName, "/p/a.jpg");
    EXPECT_EQ(ParseCommandLine({"velmora", "/tmp"}).fileName, "/tmp");
}

} // namespace
