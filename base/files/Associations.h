#pragma once
// The program as the desktop's default editor of image files. The desktop knows the program
// by its desktop entry and its shared-mime-info package in the user's data folder; the
// choice of default program per MIME type goes through "xdg-mime default". Nothing here
// touches the desktop while VELMORA_NO_DESKTOP_INTEGRATION is set.
//
// Extension lists name each extension with its dot, each followed by '|' (".bmp|.gif|");
// text after the last '|' is ignored.

#include <string>

// False while VELMORA_NO_DESKTOP_INTEGRATION is set.
bool DesktopIntegrationEnabled();

// The MIME type that stands for extension `ext` (".jpg"; any case); empty for an extension
// the program does not open.
std::string MimeTypeForExtension(const std::string& ext);

// 1 when the program is the default application of `ext`'s MIME type, else 0.
int IsAssociated(const std::string& ext);
// 1 when the program's desktop entry is installed and it opens its own work files.
int IsProgramTypeRegistered();

// The program's desktop entry, which the associations name: in the user's applications
// folder, shown in the desktop's menus or kept out of them.
std::string ProgramEntryPath();
// The entry exists and is not kept out of the menus.
bool IsProgramEntryShown();
// Writes the entry afresh for the running program.
void WriteProgramEntry(bool shownInMenu);
// The user's defaults name the program for one of the types it opens.
bool AssociationsUseProgramEntry();

// First-run registration: installs the program's entry and package, takes every extension of
// the default list that no program opens yet, and always the work file. 1 when none of the
// default extensions had a program before, else 0 (also when integration is off).
int RegisterDefaultAssociations();
// Installs the program's entry and package afresh and makes the program the default of each
// listed extension.
void RegisterAssociations(const std::string& extensions);
// Takes the program out of the user's defaults for each listed extension it is the default
// of; extensions of other programs stay as they are.
void UnregisterAssociations(const std::string& extensions);
