/*
 * Checks where the program keeps its files under the XDG folder rules and when it creates them.
 * TempHome stands in for the user's home, and SetUserDirs writes the file that names the
 * documents, pictures and desktop folders. Asking for a working folder such as the curves folder
 * also creates it, while asking for the user data folder or the originals folder only gives a
 * path. The last tests cover the creation of nested folders and the private temporary folder.
 */
#include "base/files/DataFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "base/files/XdgFolders.h"
#include "temp_home.h"

namespace fs = std::filesystem;

TEST(XdgFolders, UserDirsFollowTheConfigFile)
{
    TempHome home;
    EXPECT_EQ(XdgUserDir("DOCUMENTS"), "");
    // Covers $HOME being replaced and a trailing slash being dropped. The home folder itself and a
    // relative path both count as not set.
    home.SetUserDirs("# written by the session\n"
                     "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
                     "XDG_PICTURES_DIR=\"/srv/pics/\"\n"
                     "XDG_DESKTOP_DIR=\"$HOME/\"\n"
                     "XDG_MUSIC_DIR=\"relative/music\"\n");
    EXPECT_EQ(XdgUserDir("DOCUMENTS"), home / "Docs");
    EXPECT_EQ(XdgUserDir("PICTURES"), "/srv/pics");
    EXPECT_EQ(XdgUserDir("DESKTOP"), ""); // the home folder itself: no folder of its own
    EXPECT_EQ(XdgUserDir("MUSIC"), "");
    EXPECT_EQ(XdgDataHome(), home / ".local/share");
    ::setenv("XDG_DATA_HOME", "not/absolute", 1);
    // A relative XDG_DATA_HOME is ignored and the standard place under the home is used.
    EXPECT_EQ(XdgDataHome(), home / ".local/share");
}

TEST(DataFolders, CreatedUnderTheDocumentsFolder)
{
    TempHome home;
    home.SetUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(GetUserDataFolder(), home / "Docs/Velmora");
    EXPECT_FALSE(fs::exists(home / "Docs")); // asking for the user data folder makes nothing

    std::string curves = GetCurvesFolder();
    EXPECT_EQ(curves, home / "Docs/Velmora/Curves Files");
    EXPECT_TRUE(fs::is_directory(curves));
    // Asking again with the folder already there gives the same path.
    EXPECT_EQ(GetCurvesFolder(), curves);

    struct Row {
        std::string (*getter)();
        const char* name;
    } rows[] = {
        {GetAutoSaveFolder, "Auto Save"},
        {GetPatternsFolder, "Patterns"},
        {GetBrushesFolder, "Brushes"},
        {GetColorTablesFolder, "Color Tables"},
        {GetListsFolder, "Lists"},
        {GetPathSelectionFolder, "Path and Selection"},
        {GetLevelsFolder, "Levels Files"},
        {GetImageMapFolder, "ImageMap"},
        {GetOptimizeScriptsFolder, "Optimize Scripts"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The getter has to run first, since it creates the folder that the next line looks for.
        EXPECT_EQ(row.getter(), home / (std::string("Docs/Velmora/") + row.name));
        EXPECT_TRUE(fs::is_directory(home / (std::string("Docs/Velmora/") + row.name)));
    }
}

TEST(DataFolders, WithoutDocumentsFolderTheDataHomeTakesItsPlace)
{
    TempHome home;
    // No user folders are configured here, so the data home is the base.
    EXPECT_EQ(GetAutoSaveFolder(), home / ".local/share/Velmora/Auto Save");
    EXPECT_TRUE(fs::is_directory(home / ".local/share/Velmora/Auto Save"));
}

TEST(DataFolders, OriginalsIsThePicturesFolderWhenThereIsOne)
{
    TempHome home;
    home.SetUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_PICTURES_DIR=\"$HOME/Pics\"\n");
    EXPECT_EQ(GetOriginalsFolder(), home / "Pics");
    EXPECT_FALSE(fs::exists(home / "Docs/Velmora/Original"));
    home.SetUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    // The pictures entry vanished between the two calls, so this also shows that the configuration
    // is read afresh.
    EXPECT_EQ(GetOriginalsFolder(), home / "Docs/Velmora/Original");
    EXPECT_FALSE(fs::exists(home / "Docs/Velmora")) << "asking where to look makes no folder";
}

TEST(DataFolders, SpecialFolders)
{
    TempHome home;
    std::string out;
    // Documents fails with 0 when nothing is configured, whereas the desktop falls back to a fixed
    // name under the home.
    EXPECT_EQ(GetSpecialFolderPath(SpecialFolder::Documents, out), 0);
    EXPECT_EQ(GetDesktopFolder(out), 1);
    EXPECT_EQ(out, home / "Desktop");
    EXPECT_EQ(GetStartMenuFolder(out), 1);
    EXPECT_EQ(out, home / ".local/share/applications");
    home.SetUserDirs("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(GetDesktopFolder(out), 1);
    EXPECT_EQ(out, home / "Schreibtisch");
}

TEST(CreateFolderPath, CreatesEveryMissingFolder)
{
    TempFolder tmp;
    // The result is 1 when the folder exists afterwards, whether or not it had to be made, and 0
    // for an empty path. Backslashes separate folders just as slashes do.
    struct Row {
        const char* name;
        std::string path;
        int result;
        const char* mustExist;
    } rows[] = {
        {"nested", tmp / "a/b/c", 1, "a/b/c"},
        {"trailing_separator", tmp / "t/u/", 1, "t/u"},
        {"backslashes", tmp.path().string() + "\\w\\x", 1, "w/x"},
        {"single_dot_component", tmp / "d/./e", 1, "d/e"},
        {"existing", tmp.path().string(), 1, ""},
        {"empty", "", 0, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CreateFolderPath(row.path), row.result);
        // An empty `mustExist` marks a row that only checks the result.
        if (*row.mustExist) {
            EXPECT_TRUE(fs::is_directory(tmp.path() / row.mustExist));
        }
    }
}

TEST(CreateFolderPath, FailsWhereAFileOrAServerNameStandsInTheWay)
{
    TempFolder tmp;
    tmp.Write("file");
    // The path exists, but as a plain file, which is not accepted as a folder.
    EXPECT_EQ(CreateFolderPath(tmp / "file"), 0);
    EXPECT_EQ(CreateFolderPath(tmp / "file/below"), 0);
    // The server name of a network path is never created.
    EXPECT_EQ(CreateFolderPath("//velmora-no-such-server"), 1);
    EXPECT_FALSE(fs::exists("/velmora-no-such-server"));
}

TEST(TempFolder, PrivateUniqueAndRenewedAfterRemoval)
{
    std::string first = GetTempFolder();
    ASSERT_FALSE(first.empty());
    // The folder is made once and then reused until RemoveTempFolder is called.
    EXPECT_EQ(GetTempFolder(), first);
    struct stat st;
    ASSERT_EQ(::stat(first.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // The mask drops the file type bits; what remains gives access to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(fs::path(first).filename().string().rfind("zjtemp-", 0), 0u);
    // The bare name would be the same for every run and user, so something must follow the prefix.
    EXPECT_NE(fs::path(first).filename(), "zjtemp");

    // A file inside makes the removal deal with a folder that isn't empty.
    std::ofstream(fs::path(first) / "scratch.tmp") << "x";
    RemoveTempFolder();
    EXPECT_FALSE(fs::exists(first));
    std::string second = GetTempFolder();
    EXPECT_TRUE(fs::is_directory(second));
    RemoveTempFolder();
}
