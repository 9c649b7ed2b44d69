#pragma once
// Shortcut files: desktop entries that start a program (Type=Application) or open a file or
// folder (Type=Link). A shell item is named by its path. No function shows a message; each
// returns S_OK or a failure code.

#include <string>

#include "platform/hresult.h"

// Writes a shortcut at `linkPath` (mode 0755, so that desktops trust it): a program when
// `target` is an executable file, with its path quoted in Exec; anything else as a link to
// its file URL. Its Name is the link's file name without ".desktop", its Comment the
// description.
HRESULT CreateShortcutToFile(const std::string& linkPath, const std::string& target,
                             const std::string& description);
// The same for a shell item (its path).
HRESULT CreateShortcutToItemId(const std::string& linkPath, const std::string& item,
                               const std::string& description);
// The shortcut named after the product in `folder`, to the program `exePath`, described as
// "Shortcut to " + the product; its path goes to `linkOut`.
HRESULT CreateProgramShortcut(const std::string& folder, const std::string& exePath,
                              std::string& linkOut);
// A shortcut in `folder` named after the target's file name without extension (the whole
// target when that is empty).
HRESULT CreateShortcutForFile(const std::string& folder, const std::string& target,
                              std::string& linkOut);
// A shortcut in `folder` to the item, named after `name` without its ':' characters and
// described as "Shortcut to " + name.
HRESULT CreateShortcutForItem(const std::string& folder, const std::string& item,
                              std::string& linkOut, const std::string& name);
// Appends ".desktop" unless the file name already ends with it (in any case).
void EnsureLnkExtension(std::string& path);
