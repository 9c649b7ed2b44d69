#pragma once
// The mimeapps.list files of the freedesktop MIME-applications convention: which desktop
// entry opens which MIME type by default.

#include <string>
#include <vector>

// The user's own list, where "xdg-mime default" writes.
std::string UserMimeAppsListPath();

// The default application (a desktop file id) for `mimeType`: the first entry of the first
// list that names one, searching the user's config folder, the config folders of
// XDG_CONFIG_DIRS, the user's data folder and the data folders of XDG_DATA_DIRS. Empty when
// none does.
std::string DefaultApplicationFor(const std::string& mimeType);

// The first entry for `mimeType` in the [Default Applications] group of the list text.
std::string DefaultApplicationInList(const std::string& listText, const std::string& mimeType);

// The list text with `desktopId` taken out of the entries for `mimeTypes` in the
// [Default Applications] and [Added Associations] groups; an entry left empty goes. Every
// other line stays as it was.
std::string RemoveApplicationFromList(const std::string& listText, const std::string& desktopId,
                                      const std::vector<std::string>& mimeTypes);
