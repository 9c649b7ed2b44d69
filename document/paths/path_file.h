#pragma once
// Path text files (".pth"): one "[PATH]" section per path, lines ending in a line feed,
// whole-pixel coordinates written; the reader takes any number of sections, white space
// between the items, and fractional coordinates.

#include <string>
#include <string_view>

class CImageDoc;
struct PathRecord;

// The section of one path.
std::string PathFileText(const PathRecord* path);
// Reads the sections of `text` into the document, each a new path "Path" (made unique)
// inserted before the one read last, starting at the active path (at the end without one),
// and made active. The first fault ends the reading with its message; paths read before it
// stay. `fileName` names the file in the messages.
void ReadPathText(std::string_view text, CImageDoc* doc, const std::string& fileName);
// Loads the file into the document, or (without `load`) writes the document's active path
// to it; a file that cannot be opened gives "Unable to open file %s".
void ReadPathFile(const std::string& fileName, bool load, CImageDoc* doc);
