#pragma once
// The texts the program installs into the user's data folder to take part in the desktop:
// its desktop entry and its shared-mime-info package.

#include <string>
#include <vector>

// The desktop file id of the program ("velmora.desktop").
std::string ProgramDesktopId();
// The running program's executable file.
std::string ProgramExecutablePath();
// The MIME type of the program's work file.
std::string WorkFileMimeType();

// `path` as one argument of a desktop entry's Exec key: in double quotes, with the
// characters the key reserves escaped, and '%' doubled.
std::string DesktopExecArgument(const std::string& path);

// The desktop entry of the program started as `executable`, able to open `mimeTypes`; left
// out of the desktop's menus (NoDisplay) unless `shownInMenu`.
std::string DesktopEntryText(const std::string& executable,
                             const std::vector<std::string>& mimeTypes, bool shownInMenu = true);

// The value of `key` in the [Desktop Entry] group of an entry's text, with the escapes of
// the string type undone; empty when the key is missing.
std::string DesktopEntryValue(const std::string& entryText, const std::string& key);
// An Exec value split into the program and its arguments as the desktop would start them:
// quoted arguments unquoted, "%%" as '%', field codes (%f, %U ...) left out.
std::vector<std::string> DesktopExecArguments(const std::string& execValue);

// The shared-mime-info package: the work file's own type, and the extensions given as
// (MIME type, glob) pairs that the system's database may not know.
std::string MimePackageText(const std::vector<std::pair<std::string, std::string>>& extraGlobs);
