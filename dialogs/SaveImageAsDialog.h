#pragma once
// The Save Image As dialog of a document: the program's file dialog with the save filter
// list, asking before it overwrites a file.

#include <optional>
#include <string>

#include "document/ImageDocSave.h"

// Asks where to save `doc` (its path is proposed, with the extension of the filter entry
// `filterIndex`, counted from 1), starting in `folder` when it is not empty, over the main
// window. Nothing when the user cancels. The document's Save As chooser.
std::optional<SaveAsChoice> AskSaveImageAs(CImageDoc& doc, int filterIndex,
                                           const std::string& folder);
