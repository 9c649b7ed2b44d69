// The program's desktop icon, its menu entry and its start with the session.

#include "base/files/ProgramShortcuts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/files/Associations.h"
#include "base/files/DesktopEntry.h"
#include "base/files/RunProgram.h"
#include "tests/temp_home.h"

namespace fs = std::filesystem;

namespace {

// Each test gets integration switched on and a runner that starts nothing, so creating and
// removing shortcuts works on real files below a home of its own.
class ProgramShortcuts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::unsetenv("VELMORA_NO_DESKTOP_INTEGRATION");
        // Commands count as done with status 0, so no desktop tool is started and none has to be
        // installed.
        SetProgramRunner([](const std::vector<std::string>&) { return 0; });
    }
    void TearDown() override
    {
        // The runner and the variable live in the process, not in the fixture, so both are put
        // back for the tests that follow.
        SetProgramRunner({});
        ::setenv("VELMORA_NO_DESKTOP_INTEGRATION", "1", 1);
    }

    TempHome home;
};

// A file that cannot be opened gives an empty text, so a missing entry shows up as a failed
// comparison of its values.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The program an entry starts, as the desktop reads its Exec line.
std::string StartedProgram(const std::string& entryPath)
{
    // The Exec value is split into words first, so a quoted path with spaces comes back whole as
    // argv[0]. An Exec without words gives an empty string.
    const std::vector<std::string> argv =
        DesktopExecArguments(DesktopEntryValue(ReadText(entryPath), "Exec"));
    return argv.empty() ? std::string() : argv[0];
}

} // namespace

TEST_F(ProgramShortcuts, EachPlaceStartsTheRunningProgramAndGoesAgain)
{
    // The desktop folder comes from the user's own setting, here Schreibtisch, and not from a
    // fixed name.
    home.SetUserDirs("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    // The link names the binary that is running, which is this test program, so the entries must
    // start that and not a fixed install path.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // The functions of the three places have the same shapes, so one loop takes each place through
    // absent, created, created again, removed and removed again.
    const struct {
        const char* name;
        void (*create)();
        int (*has)();
        void (*remove)();
        std::string path;
    } places[] = {
        {"desktop", CreateDesktopShortcut, HasDesktopShortcut, DeleteDesktopShortcut,
         home / "Schreibtisch/Velmora.desktop"},
        {"menu", CreateStartMenuShortcut, HasStartMenuShortcut, DeleteStartMenuShortcut,
         home / ".local/share/applications/velmora.desktop"},
        {"login", EnableAutostart, IsAutostartEnabled, DisableAutostart,
         home / ".config/autostart/velmora.desktop"},
    };
    // The paths are asked for before anything is created, so they cannot depend on the file being
    // there.
    EXPECT_EQ(DesktopShortcutPath(), places[0].path);
    EXPECT_EQ(AutostartEntryPath(), places[2].path);
    for (const auto& place : places) {
        SCOPED_TRACE(place.name);
        EXPECT_EQ(place.has(), 0);
        place.create();
        place.create(); // an existing one is written afresh
        // The checks below read the entry, so the round stops here if it was not created.
        ASSERT_EQ(place.has(), 1);
        EXPECT_EQ(StartedProgram(place.path), self);
        EXPECT_EQ(DesktopEntryValue(ReadText(place.path), "Type"), "Application");
        place.remove();
        EXPECT_EQ(place.has(), 0);
        EXPECT_FALSE(fs::exists(place.path));
        place.remove(); // nothing there: silent
    }
    // The loop has removed the icon, so it is made once more to look at its mode. The mask leaves
    // the owner's execute bit alone for the comparison.
    CreateDesktopShortcut();
    EXPECT_EQ(fs::status(places[0].path).permissions() & fs::perms::owner_exec,
              fs::perms::owner_exec);
    EXPECT_EQ(DesktopEntryValue(ReadText(places[0].path), "Comment"), "Shortcut to Velmora");
}

TEST_F(ProgramShortcuts, WhileAssociationsUseTheMenuEntryItIsOnlyHidden)
{
    // This default makes image/png depend on velmora.desktop, the same file that serves as the
    // menu entry, so removing it would break the association.
    home.Write(".config/mimeapps.list", "[Default Applications]\nimage/png=velmora.desktop;\n");
    ASSERT_TRUE(AssociationsUseProgramEntry());
    CreateStartMenuShortcut();
    DeleteStartMenuShortcut();
    // The entry counts as absent while it is hidden, although its file still exists.
    EXPECT_EQ(HasStartMenuShortcut(), 0);
    const std::string entry = ReadText(ProgramEntryPath());
    EXPECT_EQ(DesktopEntryValue(entry, "NoDisplay"), "true");
    // The semicolon ends a list item, so a longer type that merely begins with image/png does not
    // match.
    EXPECT_NE(DesktopEntryValue(entry, "MimeType").find("image/png;"), std::string::npos);

    RegisterAssociations(".gif|"); // registering again keeps it out of the menus
    EXPECT_EQ(HasStartMenuShortcut(), 0);
    EXPECT_TRUE(fs::exists(ProgramEntryPath()));
    CreateStartMenuShortcut();
    EXPECT_EQ(HasStartMenuShortcut(), 1);
    RegisterAssociations(".gif|"); // and in them once the user put it there
    EXPECT_EQ(HasStartMenuShortcut(), 1);
}

TEST_F(ProgramShortcuts, AnEmptyExecIsOffAndNothingChangesWithIntegrationOff)
{
    home.Write(".config/autostart/velmora.desktop", "");
    // Autostart needs a program to start: an empty file and an empty Exec are both off, and an
    // Exec line alone is enough to be on.
    EXPECT_EQ(IsAutostartEnabled(), 0);
    home.Write(".config/autostart/velmora.desktop", "[Desktop Entry]\nType=Application\nExec=\n");
    EXPECT_EQ(IsAutostartEnabled(), 0);
    home.Write(".config/autostart/velmora.desktop", "[Desktop Entry]\nExec=velmora\n");
    EXPECT_EQ(IsAutostartEnabled(), 1);
    home.Write("Desktop/Velmora.desktop", "");
    // For the icon the file's presence is enough, even when it is empty, unlike the autostart
    // entry above.
    EXPECT_EQ(HasDesktopShortcut(), 1);

    ::setenv("VELMORA_NO_DESKTOP_INTEGRATION", "1", 1);
    // With the variable set, neither delete removes its file and the create writes none. The
    // queries still answer from the files.
    DeleteDesktopShortcut();
    DisableAutostart();
    CreateStartMenuShortcut();
    EXPECT_EQ(HasDesktopShortcut(), 1);
    EXPECT_EQ(IsAutostartEnabled(), 1);
    EXPECT_EQ(HasStartMenuShortcut(), 0);
}
