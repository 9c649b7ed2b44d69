#pragma once
// The read-me file beside the program.

#include <string>

// The program path cut after its last '\', '/' or ':' and "readme.txt" appended; just
// "readme.txt" for a path without one.
std::string ReadmePathFor(const std::string& programPath);
// Writes the read-me path of the running program into `buffer` (260 bytes) and returns it;
// a path that would not fit leaves the buffer empty.
char* GetReadmePath(char* buffer);
