#pragma once
// Recognising a file by its first bytes, whatever its name says.

#include "res/file_type_codes.h"

// 1 and the code for a GIF (202) or JPEG (203) file; 0 otherwise, `code` untouched.
int SniffFileType(const char* path, FileTypeCode* code);
