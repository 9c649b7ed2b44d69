/*
 * Checks how the program becomes the desktop's default for file types and gives them up again. The
 * lower layer is plain text work: editing a mimeapps.list, building the desktop entry and mapping
 * extensions to MIME types. On top of it, registration installs files under the data home and runs
 * outside tools, while the queries read the lists back. A runner set with SetProgramRunner records
 * the tool calls, and a temporary home holds the files. Both the runner and the environment switch
 * apply to the whole process, so each test has to leave them as it found them.
 */
#include "base/files/Associations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "base/files/DesktopEntry.h"
#include "base/files/MimeAppsList.h"
#include "base/files/RunProgram.h"
#include "temp_home.h"

namespace fs = std::filesystem;

namespace {

// A file that can't be opened gives an empty text, so the caller's comparison fails instead of an
// exception being thrown.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A temporary home with desktop integration on, where "xdg-mime default" is played by a
// recorder that writes the user's list as the real tool would.
class AssociationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv("VELMORA_NO_DESKTOP_INTEGRATION");
        // The runner holds `this`, so TearDown must take it out before the fixture goes.
        SetProgramRunner([this](const std::vector<std::string>& argv) {
            calls.push_back(argv);
            // The arguments are the tool, "default", the desktop entry and then the types, so more
            // than three means that there is at least one type.
            if (argv.size() > 3 && argv[0] == "xdg-mime" && argv[1] == "default") {
                fs::create_directories(home.path() / ".config");
                // Opening the stream creates the file, which file_size below needs, as it throws
                // for a missing one. Append mode keeps earlier entries, and the heading goes only
                // into an empty file.
                std::ofstream list(home.path() / ".config/mimeapps.list", std::ios::app);
                if (fs::file_size(home.path() / ".config/mimeapps.list") == 0)
                    list << "[Default Applications]\n";
                for (std::size_t i = 3; i < argv.size(); ++i)
                    list << argv[i] << "=" << argv[2] << ";\n";
            }
            return 0;
        });
    }
    void TearDown() override
    {
        SetProgramRunner({});
        ::setenv("VELMORA_NO_DESKTOP_INTEGRATION", "1", 1);
    }
    void SetUserList(const std::string& text) const { home.Write(".config/mimeapps.list", text); }

    TempHome home;
    std::vector<std::vector<std::string>> calls;
};

} // namespace

TEST(MimeAppsList, FindsAndRemovesDefaults)
{
    // The sample mixes forms the parser must accept: a comment, blanks around "=", several
    // programs on a line and a missing final semicolon.
    const std::string list = "# mine\n"
                             "[Added Associations]\n"
                             "image/png=velmora.desktop;other.desktop;\n"
                             "[Default Applications]\n"
                             "image/png = velmora.desktop;\n"
                             "image/gif=other.desktop;velmora.desktop;\n"
                             "image/jpeg=velmora.desktop\n";
    // Only the [Default Applications] section counts here, and the first program on the line is
    // the default.
    EXPECT_EQ(DefaultApplicationInList(list, "image/png"), "velmora.desktop");
    EXPECT_EQ(DefaultApplicationInList(list, "image/gif"), "other.desktop");
    EXPECT_EQ(DefaultApplicationInList(list, "image/tiff"), "");
    // The program is taken out of both sections, but only for the types named. A line left without
    // a program disappears, as image/png does under the defaults, while image/jpeg was not asked
    // for and stays untouched.
    EXPECT_EQ(RemoveApplicationFromList(list, "velmora.desktop", {"image/png", "image/gif"}),
              "# mine\n"
              "[Added Associations]\n"
              "image/png=other.desktop;\n"
              "[Default Applications]\n"
              "image/gif=other.desktop;\n"
              "image/jpeg=velmora.desktop\n");
}

TEST(DesktopEntry, ExecArgumentIsQuotedForTheDesktop)
{
    EXPECT_EQ(DesktopExecArgument("/opt/My Apps/velmora"), "\"/opt/My Apps/velmora\"");
    // Within the quotes a double quote, dollar sign, backtick and backslash each get a backslash.
    // The percent sign is doubled, since a single one would start a field code such as %f.
    EXPECT_EQ(DesktopExecArgument("/a\"b$c`d\\e%f"), "\"/a\\\"b\\$c\\`d\\\\e%%f\"");
    // The path's single backslash becomes two by quoting and four in the entry's text.
    std::string entry = DesktopEntryText("/a\\b", {"image/png", "image/gif"});
    // The quoting backslash is escaped once more as the entry's string value.
    EXPECT_NE(entry.find("\nExec=\"/a\\\\\\\\b\" %f\n"), std::string::npos);
    EXPECT_NE(entry.find("\nMimeType=image/png;image/gif;\n"), std::string::npos);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\nType=Application\nName=Velmora\n", 0), 0u);
}

TEST(Associations, ExtensionsMapToMimeTypes)
{
    // Case does not matter, but the leading dot does: "jpg" without it is unknown and gives an
    // empty type.
    EXPECT_EQ(MimeTypeForExtension(".JPG"), "image/jpeg");
    EXPECT_EQ(MimeTypeForExtension(".zjw"), WorkFileMimeType());
    EXPECT_EQ(MimeTypeForExtension(".3fr"), "image/x-dcraw");
    EXPECT_EQ(MimeTypeForExtension(".doc"), "");
    EXPECT_EQ(MimeTypeForExtension("jpg"), "");
}

// A plain TEST, because the fixture would switch integration on. It depends on
// VELMORA_NO_DESKTOP_INTEGRATION being set already, which is how the fixture's TearDown leaves it.
TEST(Associations, NothingHappensWithIntegrationOff)
{
    TempHome home;
    std::vector<std::vector<std::string>> calls;
    SetProgramRunner([&](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return 0;
    });
    RegisterAssociations(".png|");
    UnregisterAssociations(".png|");
    // The result is 0 with integration on as well, so the empty call list and the absent files are
    // the real proof.
    EXPECT_EQ(RegisterDefaultAssociations(), 0);
    // The runner refers to the local `calls`, so it must be gone before the test returns.
    SetProgramRunner({});
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(fs::exists(home.path() / ".local/share/applications"));
    EXPECT_FALSE(fs::exists(home.path() / ".config/mimeapps.list"));
}

TEST_F(AssociationsTest, RegisterInstallsTheEntryAndTakesTheTypes)
{
    // Each extension counts only with its closing bar. Of the rest, .doc has no MIME type and is
    // skipped, and .bmp and .dib share image/bmp, which is passed on once.
    RegisterAssociations(".png|.JPG|.doc|.bmp|.dib|.gif"); // .gif has no closing '|'
    fs::path data = home.path() / ".local/share";
    EXPECT_TRUE(fs::exists(data / "applications/velmora.desktop"));
    std::string package = ReadText(data / "mime/packages/velmora.xml");
    EXPECT_NE(package.find("<mime-type type=\"application/x-velmora\">"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.zjw\"/>"), std::string::npos);
    EXPECT_NE(package.find("<glob pattern=\"*.3fr\"/>"), std::string::npos);
    // The order matters too: the MIME database learns the new types before they are assigned to
    // the program.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0],
              (std::vector<std::string>{"update-mime-database", (data / "mime").string()}));
    EXPECT_EQ(calls[1], (std::vector<std::string>{"xdg-mime", "default", "velmora.desktop",
                                                  "image/png", "image/jpeg", "image/bmp"}));
    EXPECT_EQ(IsAssociated(".png"), 1);
    // Never listed, but .jpeg has the same type as .JPG, and association goes by type.
    EXPECT_EQ(IsAssociated(".jpeg"), 1);
    EXPECT_EQ(IsAssociated(".gif"), 0);
    EXPECT_EQ(IsProgramTypeRegistered(), 0); // the work file is not taken by this list
}

TEST_F(AssociationsTest, UnregisterTakesOnlyWhatIsOurs)
{
    SetUserList("[Default Applications]\nimage/png=velmora.desktop;\nimage/gif=other.desktop;\n");
    home.Write(".local/share/applications/mimeapps.list",
               "[Default Applications]\nimage/png=viewer.desktop;\n");
    // Both lists name a program for PNG, and the user's own list in .config goes first.
    EXPECT_EQ(IsAssociated(".png"), 1);
    EXPECT_EQ(IsAssociated(".gif"), 0);
    UnregisterAssociations(".png|.gif|");
    EXPECT_EQ(ReadText(home.path() / ".config/mimeapps.list"),
              "[Default Applications]\nimage/gif=other.desktop;\n");
    EXPECT_EQ(IsAssociated(".png"), 0); // the next list in line names another program
    // Giving types up edits the user's list directly and runs no tool.
    EXPECT_TRUE(calls.empty());
}

TEST_F(AssociationsTest, FirstRunLeavesTakenTypesAlone)
{
    // This file inside the temporary home plays the system-wide list, where another program
    // already holds JPEG.
    home.Write("usr/share/applications/mimeapps.list",
               "[Default Applications]\nimage/jpeg=viewer.desktop;\n");
    EXPECT_EQ(IsProgramTypeRegistered(), 0);
    EXPECT_EQ(RegisterDefaultAssociations(), 0);
    ASSERT_EQ(calls.size(), 2u);
    const std::vector<std::string>& argv = calls[1];
    EXPECT_EQ(std::count(argv.begin(), argv.end(), "image/jpeg"), 0);
    EXPECT_EQ(std::count(argv.begin(), argv.end(), "image/bmp"), 1);
    // The program's own work file type is always asked for, after the image types that were free.
    EXPECT_EQ(argv.back(), WorkFileMimeType());
    EXPECT_EQ(IsAssociated(".jpg"), 0);
    EXPECT_EQ(IsAssociated(".tif"), 1);
    EXPECT_EQ(IsProgramTypeRegistered(), 1);

    calls.clear();
    // The image types now have a default, including those taken by the first run, so only the work
    // file type is claimed again.
    EXPECT_EQ(RegisterDefaultAssociations(), 0); // now every default type has a program
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], (std::vector<std::string>{"xdg-mime", "default", "velmora.desktop",
                                                  WorkFileMimeType()}));
}

TEST(DesktopEntry, MimePackageIsAcceptedByTheMimeDatabase)
{
    if (::access("/usr/bin/update-mime-database", X_OK) != 0)
        GTEST_SKIP() << "no update-mime-database";
    TempFolder tmp;
    tmp.Write("mime/packages/velmora.xml",
              MimePackageText({{"image/x-dcraw", "*.3fr"}, {"image/x-dcraw", "*.erf"}}));
    // Runs the real tool, which works only while no test runner is installed.
    ASSERT_EQ(RunProgram({"update-mime-database", tmp / "mime"}), 0);
    std::string globs = ReadText(tmp.path() / "mime/globs2");
    // A line in globs2 has the form weight:type:pattern. Starting the search at the first colon
    // checks the whole type name and leaves the weight open.
    EXPECT_NE(globs.find(":application/x-velmora:*.zjw"), std::string::npos);
    EXPECT_NE(globs.find(":image/x-dcraw:*.3fr"), std::string::npos);
    EXPECT_NE(globs.find(":image/x-dcraw:*.erf"), std::string::npos);
}
