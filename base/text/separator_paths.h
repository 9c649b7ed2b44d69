#pragma once
// Paths whose separator the caller names ("\" or "/"), and the first place two texts differ.

#include <string>

#include "platform/win_types.h"

// In place: every "\" becomes "/" with toForward set, else every "/" becomes "\".
void ConvertSlashes(std::string& path, BOOL toForward);
std::string ConvertedSlashes(const std::string& path, BOOL toForward);
// The path with the separator at its end; an empty path stays empty.
std::string WithTrailingSeparator(std::string path, char separator);
// The directory and the name with exactly one separator between them. The directory alone
// when the name is empty or the separator alone; the name alone when the directory is empty.
std::string JoinPath(const std::string& directory, const std::string& name, char separator);
// The index of the first position where the texts differ; when one is the beginning of the
// other (or both are equal), the last index of the shorter: -1 for an empty one.
int FirstDifference(const std::string& a, const std::string& b);
