/*
 * Checks how shortcuts are told from ordinary files and how they are followed to their target.
 * Each test builds its own temporary folder of real files, symbolic links and .desktop entries,
 * then asks about their paths. Resolving reports success by its return value and hands the target
 * back through a string.
 */
#include "app/open/shortcuts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_home.h"

namespace {

namespace fs = std::filesystem;

TEST(Shortcuts, OnlyTheFileNameOrALinkMakesAShortcut)
{
    TempFolder folder;
    const std::string plain = folder.Write("photo.jpg");
    // The extension sits in a folder name here, which must not count.
    const std::string inLnkFolder = folder.Write("My.LNK files/photo.jpg");
    const std::string entry = folder.Write("Photo.Desktop", "[Desktop Entry]\nType=Link\nURL=" + plain + "\n");
    fs::create_symlink(plain, folder / "link.jpg");

    EXPECT_FALSE(IsShortcutName(plain));
    EXPECT_FALSE(IsShortcutName(inLnkFolder));
    // This path is never created, so the name check has to cope with a missing file.
    EXPECT_FALSE(IsShortcutName(folder / "desktop.d/photo.jpg"));
    EXPECT_TRUE(IsShortcutName(entry));
    // The name looks like a plain picture; only the symbolic link on disk makes it a shortcut.
    EXPECT_TRUE(IsShortcutName(folder / "link.jpg"));
}

TEST(Shortcuts, ResolveLinksAndLinkEntries)
{
    TempFolder folder;
    const std::string target = folder.Write("sub/photo.jpg");
    std::string resolved;

    // A chain of links, the second relative to its own folder.
    fs::create_symlink("sub/photo.jpg", folder / "relative.jpg");
    // absolute.jpg leads to relative.jpg and on to sub/photo.jpg, which is looked up from the
    // link's folder, not the working directory.
    fs::create_symlink(folder / "relative.jpg", folder / "absolute.jpg");
    ASSERT_TRUE(ResolveShortcut(folder / "absolute.jpg", resolved));
    EXPECT_EQ(resolved, target);

    // A dangling link resolves to a target that does not exist.
    fs::create_symlink(folder / "gone.jpg", folder / "dangling.jpg");
    // Success does not promise that the target exists, so callers must check that themselves.
    ASSERT_TRUE(ResolveShortcut(folder / "dangling.jpg", resolved));
    EXPECT_FALSE(fs::exists(resolved));

    // A loop resolves to nothing.
    fs::create_symlink(folder / "loop-b", folder / "loop-a");
    fs::create_symlink(folder / "loop-a", folder / "loop-b");
    EXPECT_FALSE(ResolveShortcut(folder / "loop-a", resolved));
    // `resolved` still held the dangling target, so being empty shows that the failed call cleared
    // it.
    EXPECT_TRUE(resolved.empty());

    // Link entries: a file URL (escaped) or a plain path; other kinds resolve to nothing.
    const std::string spaced = folder.Write("a b.jpg");
    // The escape %20 has to become a blank to reach "a b.jpg", and the comment and Name lines must
    // be skipped.
    const std::string url = folder.Write("url.desktop", "# comment\n[Desktop Entry]\nName=x\nType=Link\nURL=file://" +
                                                            (folder.path() / "a%20b.jpg").string() + "\n");
    ASSERT_TRUE(ResolveShortcut(url, resolved));
    EXPECT_EQ(resolved, spaced);
    const std::string path = folder.Write("path.desktop", "[Desktop Entry]\nType=Link\nURL=" + target + "\n");
    ASSERT_TRUE(ResolveShortcut(path, resolved));
    EXPECT_EQ(resolved, target);
    const std::string app = folder.Write("app.desktop", "[Desktop Entry]\nType=Application\nExec=x\n");
    EXPECT_FALSE(ResolveShortcut(app, resolved));
    const std::string web = folder.Write("web.desktop", "[Desktop Entry]\nType=Link\nURL=https://example.org/a.jpg\n");
    EXPECT_FALSE(ResolveShortcut(web, resolved));
    // Type and URL count only inside the [Desktop Entry] group.
    const std::string other = folder.Write("other.desktop", "[Other Group]\nType=Link\nURL=" + target + "\n");
    EXPECT_FALSE(ResolveShortcut(other, resolved));
    EXPECT_FALSE(ResolveShortcut(folder / "missing.desktop", resolved));
    // An ordinary existing file is not its own target: resolving it fails.
    EXPECT_FALSE(ResolveShortcut(target, resolved));
}

} // namespace
