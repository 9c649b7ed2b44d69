#pragma once
// The user's trash as the freedesktop trash convention keeps it, in the user's data folder:
// the file moves to Trash/files, and Trash/info records where it came from and when.

#include <string>

// Moves the file or folder `path` into the trash under a name not yet taken there. 0 on
// success, else an errno value (the file stays where it was; a file on another file system
// than the trash is not moved: EXDEV).
int MoveToTrash(const std::string& path);

// The text of a .trashinfo record for `absolutePath` deleted at `when` ("YYYY-MM-DDThh:mm:ss",
// local time): the path percent-encoded except for its '/' and unreserved characters.
std::string TrashInfoText(const std::string& absolutePath, const std::string& when);
