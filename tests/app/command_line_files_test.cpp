#include "app/open/command_line_files.h"

#include <gtest/gtest.h>

#include "app/shell/ZentroApp.h"

namespace {

using Names = std::vector<HandedOverName>;

struct HandOverCase {
    const char* text;
    Names names;
};

TEST(CommandLineFileNames, TheHandOverExamples)
{
    const HandOverCase cases[] = {
        // Two names in quotes: both.
        {"\"/opt/velmora\" \"/p/a.jpg\" \"/p/b c.png\"", {{"/p/a.jpg", true}, {"/p/b c.png", true}}},
        {"velmora \"/p/a.jpg\" \"/p/b.png\"", {{"/p/a.jpg", true}, {"/p/b.png", true}}},
        // The same names unquoted: the rest is one name (which exists nowhere).
        {"velmora /p/a.jpg /p/b.png", {{"/p/a.jpg /p/b.png", false}}},
        // First unquoted, second quoted: only the quoted one.
        {"velmora /p/a.jpg \"/p/b.png\"", {{"/p/b.png", true}}},
        // A switch before an unquoted name makes one name of both; quoted, the file counts.
        {"velmora /StartupTrayIcon /p/a.jpg", {{"/StartupTrayIcon /p/a.jpg", false}}},
        {"velmora /StartupTrayIcon \"/p/a.jpg\"", {{"/p/a.jpg", true}}},
        // No arguments, no end of the program path, an unclosed quote.
        {"velmora", {}},
        {"\"/opt/velmora", {}},
        {"\"/opt/velmora\"", {}},
        {"velmora \"/p/a.jpg", {}},
        {"velmora \"/p/a.jpg\" \"/p/b", {{"/p/a.jpg", true}}},
        // A quote of a name's own stands twice; one alone ends the name.
        {"velmora \"/p/say \"\"cheese\"\"/a.bmp\" \"b.bmp\"",
         {{"/p/say \"cheese\"/a.bmp", true}, {"b.bmp", true}}},
        {"\"/opt/\"\"v\"\" m\" \"\"\"\"", {{"\"", true}}},
        {"velmora \"/p/a\"\"", {}},
        {"", {}},
    };
    for (const HandOverCase& c : cases)
        EXPECT_EQ(CommandLineFileNames(c.text), c.names) << c.text;
}

TEST(CommandLineFileNames, ProgramArgumentsKeepEachNameApart)
{
    // Each argument the program gets is one name: joined and parsed again, they come back.
    const std::string line = JoinCommandLine({"/opt/velmora", "/p/a.jpg", "/StartupTrayIcon", "/p/b c.png"});
    EXPECT_EQ(CommandLineFileNames(line), (Names{{"/p/a.jpg", true}, {"/p/b c.png", true}}));
    // Whatever the names hold.
    const std::string odd[] = {"/p/say \"cheese\"/a.bmp", "/p/\"", "/p/back\\slash\\\"x\".bmp",
                               "/p/two  blanks\t.bmp", "/p/\"\" \"\"\""};
    const std::string oddLine =
        JoinCommandLine({"/opt/my \"velmora\"", odd[0], odd[1], "/StartupTrayIcon", odd[2], odd[3], odd[4]});
    Names oddNames;
    for (const std::string& name : odd)
        oddNames.push_back({name, true});
    EXPECT_EQ(CommandLineFileNames(oddLine), oddNames) << oddLine;
    // A full path is a file name, not a switch, so a start with one hands it over.
    EXPECT_EQ(ParseCommandLine({"velmora", "/StartupTrayIcon", "/p/a.jpg"}).fileName, "/p/a.jpg");
    EXPECT_EQ(ParseCommandLine({"velmora", "/tmp"}).fileName, "/tmp");
}

} // namespace
