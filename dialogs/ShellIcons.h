#pragma once
// The program's list of small shell icons, in place of the system image list: a file's icon
// (from the desktop's icon theme) is added once and named by its index from then on.

#include <string>

#include <QIcon>

// The index of the file's small icon; 0 (the plain file icon) when it cannot be had.
int GetSmallIconIndex(const std::string& path);
// The same for the icon of the file as an opened folder.
int GetSmallOpenIconIndex(const std::string& path);
// The icon at `index`; a null icon for an index the list does not hold.
QIcon SystemSmallIcon(int index);
