#pragma once
// Naming rules for paths: names unique within a document's path list, the "#n" number
// suffix, and file names that name nothing existing yet.

#include <optional>
#include <string>

class CImageDoc;

// "<base>#n" with the first free n when the name is taken in the document's path list;
// nothing when the name is free or there is no document.
std::optional<std::string> path_unique_name(const CImageDoc* doc, const std::string& name);
// The name without a trailing "#n" (n >= 1, written without leading zeros); other names
// stay as they are.
std::string path_strip_number_suffix(const std::string& name);
// The file name itself when nothing exists under it, else "<base>#n.<extension>" with the
// first n under which nothing exists.
std::string path_make_unique_file_name(const std::string& fileName);
