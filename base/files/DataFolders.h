#pragma once
// The folders the program keeps the user's own files in, the user's special folders, and
// the program's private temporary folder.

#include <string>

// The user data folder: the user's documents folder joined with the product name; when the
// user has no documents folder, the product folder in the user's data home. No trailing
// '/'. Creates nothing.
std::string GetUserDataFolder();

// The named folders below the user data folder. Each is created (with every missing folder
// above it) on every call; a folder that cannot be created is returned all the same, so the
// caller's own file operation reports the failure.
std::string GetAutoSaveFolder();
std::string GetPatternsFolder();
std::string GetBrushesFolder();
std::string GetColorTablesFolder();
std::string GetListsFolder();
std::string GetCurvesFolder();
std::string GetPathSelectionFolder();
std::string GetLevelsFolder();
std::string GetImageMapFolder();
std::string GetOptimizeScriptsFolder();
// The user's pictures folder when there is one; otherwise the "Original" folder below the
// user data folder. Nothing is created.
std::string GetOriginalsFolder();

// The program's temporary folder for this run: a folder of its own in the system temporary
// folder, made with a unique name and readable only by the user (mode 0700). Created on the
// first call (and again if it has vanished); empty when it cannot be created.
std::string GetTempFolder();
// Deletes the temporary folder of this run with everything in it; the next GetTempFolder
// makes a new one.
void RemoveTempFolder();

// Creates every missing folder along `path`; '/' and '\' both separate. 1 on success, 0 for
// an empty path or when a folder cannot be created (also when a file stands in the way).
// A "." component and the server name of a "//server/share" path are passed over.
int CreateFolderPath(const std::string& path);

// The user's special folders.
enum class SpecialFolder { Documents, Pictures, Desktop, StartMenu };
// The folder's path into `out`; 1, or 0 when the user has no such folder.
int GetSpecialFolderPath(SpecialFolder folder, std::string& out);
// The folder where the program's menu entries go (the user's applications folder).
int GetStartMenuFolder(std::string& out);
int GetDesktopFolder(std::string& out);
