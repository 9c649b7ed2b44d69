#pragma once
// The dialogs the view's path and selection file commands ask: the file dialog, the name
// dialog and the "Load Selection" operation. The view shows no dialogs of its own: the
// application installs these; a command whose dialog is missing stays disabled.

#include <string>

#include "platform/win_types.h"

struct FileNameRequest {
    BOOL save = FALSE;            // a save dialog that asks before overwriting
    std::string title;
    std::string folder;           // where the dialog opens
    std::string filter;           // "description|pattern|"
    std::string fileName;         // the name the dialog starts with
    std::string defaultExtension; // added to a typed name without one
};

struct PathFileDialogs {
    // The chosen file in `file`; FALSE when cancelled.
    BOOL (*askFileName)(const FileNameRequest& request, std::string& file) = nullptr;
    // The name dialog with the caption, preset to `name`.
    BOOL (*askName)(const std::string& caption, std::string& name) = nullptr;
    // The operation of a loaded selection: 0 replace, 1 add, 2 subtract, 3 intersect.
    BOOL (*askLoadSelectionOperation)(int& operation) = nullptr;
};

// The program's one set; change it in place.
PathFileDialogs& ThePathFileDialogs();
