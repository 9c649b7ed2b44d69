#pragma once
// Whether the medium a path lies on can be read. Without drive letters, a path's drive is
// the file system holding its nearest existing folder; removable media and optical drives
// are the ones that may not be ready.

#include <string>

// The path itself when it is a folder, else its nearest existing parent folder ("/" at the
// end of the walk).
std::string NearestExistingFolder(const std::string& path);
// 1 when the path lies on a removable medium.
int IsRemovableDrive(const std::string& path);
// 1 when `path` is a full path ("/...") on a removable medium.
int IsRemovableDrivePath(const std::string& path);
// 1 when the path's medium is fixed, or when its folder can be read.
int IsDriveReady(const std::string& path);
// As IsDriveReady, but asks the user to retry (string 686) when a removable medium cannot
// be read; after a Cancel, later checks of the same medium give 0 without asking.
int CheckDriveReady(const std::string& path);
