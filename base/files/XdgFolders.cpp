/*
 * Resolves the user's folders from environment variables, with HomeFolder as the base of the
 * defaults, and named directories from user-dirs.dirs in the XdgConfigHome folder. Empty or
 * relative variables count as unset. $HOME in that file is expanded here, without a shell.
 */
#include "base/files/XdgFolders.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "base/files/FileContents.h"

namespace {

std::string AbsoluteEnv(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string WithoutTrailingSlashes(std::string path)
{
    // The size test keeps the root folder as "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// One value of user-dirs.dirs: "$HOME/rel" or "/abs", in double quotes.
std::string ParseUserDirValue(std::string value)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return {};
    value = value.substr(1, value.size() - 2);
    std::string path;
    // With the home folder /home/u, "$HOME/Pictures" gives /home/u/Pictures. Position 5 must be
    // the end or a '/', so $HOMEX is refused.
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
        path = HomeFolder() + value.substr(5);
    else if (!value.empty() && value[0] == '/')
        path = value;
    else
        return {};
    path = WithoutTrailingSlashes(path);
    // Both sides have lost their trailing slashes, so "$HOME/" is recognised as the home folder as
    // well.
    return path == HomeFolder() ? std::string() : path;
}

} // namespace

std::string HomeFolder()
{
    std::string home = AbsoluteEnv("HOME");
    if (home.empty())
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    return WithoutTrailingSlashes(home);
}

std::string XdgDataHome()
{
    std::string dir = AbsoluteEnv("XDG_DATA_HOME");
    return dir.empty() ? HomeFolder() + "/.local/share" : WithoutTrailingSlashes(dir);
}

std::string XdgConfigHome()
{
    std::string dir = AbsoluteEnv("XDG_CONFIG_HOME");
    return dir.empty() ? HomeFolder() + "/.config" : WithoutTrailingSlashes(dir);
}

std::string XdgUserDir(const std::string& name)
{
    std::string text;
    if (!ReadFileContents(XdgConfigHome() + "/user-dirs.dirs", 64 * 1024, text))
        return {};
    const std::string key = "XDG_" + name + "_DIR=";
    std::string found;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack its line end; start then passes the text's size and the loop
        // stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // The key must begin the line, so commented or indented lines do not match. A later match
        // replaces an earlier one, even with an empty result when its value is refused.
        if (line.rfind(key, 0) == 0)
            found = ParseUserDirValue(line.substr(key.size()));
        start = end + 1;
    }
    return found;
}
