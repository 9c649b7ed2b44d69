#pragma once
// Recognising a file by its first bytes, whatever its name says.

#include <cstddef>
#include <span>
#include <string>

#include "res/file_type_codes.h"

// The bytes every file of a type starts with.
struct FileSignature {
    FileTypeCode type;
    const char* name; // the type as users know it
    const char* bytes;
    std::size_t length;
};

// The signatures of the types whose files start with fixed bytes; the others have none.
std::span<const FileSignature> FileSignatures();
// Whether `head`, a file's first bytes, starts with the signature.
bool StartsWithSignature(const std::string& head, const FileSignature& signature);
// The file's first bytes, as many as the longest signature; empty when it cannot be read.
std::string ReadFileHead(const char* path);

// 1 and the code for a GIF (202) or JPEG (203) file; 0 otherwise, `code` untouched.
int SniffFileType(const char* path, FileTypeCode* code);
