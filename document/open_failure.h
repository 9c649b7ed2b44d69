#pragma once
// The messages of an image file that did not open, or opened only in part: they name the
// file and say why, from the notes of the load and the file's own bytes.

#include <string>

#include "image/load_notes.h"

// "Cannot open PATH: REASON." for a file of type `expectedType` (a file-type code, 0 when
// unknown) that the load dispatch could not read.
std::string CannotOpenMessage(const std::string& path, int expectedType, const LoadNotes& notes);
// The warning for a file that ended before its image did.
std::string IncompleteFileMessage(const std::string& path);
