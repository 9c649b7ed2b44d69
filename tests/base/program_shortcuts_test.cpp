// The program's autostart entry and its icons on the desktop and among the applications.

#include "base/files/ProgramShortcuts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/temp_home.h"

namespace fs = std::filesystem;

namespace {

class ProgramShortcuts : public ::testing::Test {
protected:
    void SetUp() override { ::unsetenv("VELMORA_NO_DESKTOP_INTEGRATION"); }
    void TearDown() override { ::setenv("VELMORA_NO_DESKTOP_INTEGRATION", "1", 1); }

    TempHome home;
};

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST_F(ProgramShortcuts, EachPlaceIsMadeForTheRunningProgramAndRemovedAgain)
{
    home.SetUserDirs("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    const struct {
        ProgramShortcut which;
        std::string path;
    } places[] = {
        {ProgramShortcut::SessionStart, home / ".config/autostart/Velmora.desktop"},
        {ProgramShortcut::Desktop, home / "Schreibtisch/Velmora.desktop"},
        {ProgramShortcut::StartMenu, home / ".local/share/applications/Velmora.desktop"},
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.path);
        EXPECT_EQ(ProgramShortcutPath(place.which), place.path);
        EXPECT_FALSE(HasProgramShortcut(place.which));
        SetProgramShortcut(place.which, true);
        ASSERT_TRUE(HasProgramShortcut(place.which));
        const std::string entry = ReadText(place.path);
        EXPECT_NE(entry.find("[Desktop Entry]\nType=Application\nName=Velmora\n"), std::string::npos);
        EXPECT_NE(entry.find("Exec=\"" + fs::read_symlink("/proc/self/exe").string() + "\""),
                  std::string::npos);
        SetProgramShortcut(place.which, false);
        EXPECT_FALSE(fs::exists(place.path));
        SetProgramShortcut(place.which, false); // nothing there: silent
    }
}

TEST_F(ProgramShortcuts, AnEmptyAutostartEntryCountsAsNoneAndNothingChangesWithIntegrationOff)
{
    home.Write(".config/autostart/Velmora.desktop", "");
    EXPECT_FALSE(HasProgramShortcut(ProgramShortcut::SessionStart));
    home.Write("Desktop/Velmora.desktop", "");
    EXPECT_TRUE(HasProgramShortcut(ProgramShortcut::Desktop));

    ::setenv("VELMORA_NO_DESKTOP_INTEGRATION", "1", 1);
    SetProgramShortcut(ProgramShortcut::Desktop, false);
    SetProgramShortcut(ProgramShortcut::StartMenu, true);
    EXPECT_TRUE(HasProgramShortcut(ProgramShortcut::Desktop));
    EXPECT_FALSE(HasProgramShortcut(ProgramShortcut::StartMenu));
}
