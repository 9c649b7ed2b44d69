#pragma once
// Deciding a file's type code from its name, through the catalogue's extension table.

#include <string>

#include "platform/win_types.h"
#include "res/file_type_codes.h"

// Sets the program state's current file type from the text after the last dot of `path`
// (0 when no pattern of the extension table matches, or when there is no dot). Returns 1.
int DetectFileTypeFromExtension(const std::string& path);
// The same, for the opening paths. Returns 1.
int SetCurrentFileTypeFromName(const std::string& path);

// 1 when the current file type is a picture of any kind (images, icons, cursors, programs,
// clipboard files, metafiles, drawings, animations): 200-299, 80-99, or 1, 2, 5, 20-24,
// 100, 101.
int IsCurrentFileTypeGraphic();
// 1 for the document codes 200-399 and 550-599.
int IsDocumentFileType(WORD code);

// Whether the upper-cased extension `text` (".JPG") matches the table pattern `pattern`
// ("*.JPG"): '?' takes one character, '*' skips to the next pattern character, and a
// mismatch starts the pattern again one character further on.
bool MatchFileTypePattern(const char* pattern, const char* text);
