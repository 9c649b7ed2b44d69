#pragma once
// Shortcuts to files: desktop entries of the link kind and symbolic links. Opening one
// opens the file it points to.

#include <string>

// Whether opening `path` must resolve it first: its file name ends in ".desktop" (in any
// case), or it is a symbolic link. Folder names never make a shortcut.
bool IsShortcutName(const std::string& path);

// The file a shortcut points to, into `target` (emptied first): the end of a chain of
// symbolic links (relative links taken from their own folder), or the local file named by
// the URL of a link desktop entry. FALSE when `linkPath` is neither, cannot be
// read, or points nowhere; TRUE with a target that may not exist.
bool ResolveShortcut(const std::string& linkPath, std::string& target);
// The same; the desktop has no search for a moved target that could be offered instead.
bool ResolveShortcutInteractive(const std::string& linkPath, std::string& target);
