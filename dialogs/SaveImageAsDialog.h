#pragma once
// The Save Image As dialog of a document: the program's file dialog with the save filter
// list, asking before it overwrites a file.

#include <optional>
#include <string>

#include "platform/window_messages.h"

struct SaveImageAsAnswer {
    std::string path;
    int filterIndex = 1; // the chosen entry of the save filter list, counted from 1
};

// Asks where to save the document now at `documentPath` (its name is proposed, with the
// extension of the filter entry `filterIndex`), starting in `folder` when it is not empty.
// Nothing when the user cancels.
std::optional<SaveImageAsAnswer> AskSaveImageAs(const std::string& documentPath, int filterIndex,
                                                const std::string& folder, HWND parent);
