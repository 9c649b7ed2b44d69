#pragma once
// The user's folders as the freedesktop base-directory and user-directory conventions name
// them. Every call reads the environment afresh, so a changed HOME or XDG_* variable takes
// effect at once.

#include <string>

// $HOME, or the home folder of the user's account entry; never ends with '/'.
std::string HomeFolder();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string XdgDataHome();
// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::string XdgConfigHome();
// A user directory such as "DOCUMENTS" or "PICTURES" from user-dirs.dirs in the config
// folder; empty when the file does not set it or sets it to the home folder itself.
std::string XdgUserDir(const std::string& name);
