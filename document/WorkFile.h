#pragma once
// The work file (.zjw, file type 200) on disk and in memory: the document's own record
// (CImageDoc::Serialize) in an archive. Opening empties the document first and runs with undo
// off; a file that cannot be read leaves the document empty, never half filled.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CImageDoc;

// The largest work file that is read; larger files fail to open before anything is read.
inline constexpr std::size_t kMaxWorkFileBytes = std::size_t(4) << 30;

// The document as the bytes of a work file; empty when it could not be written.
std::vector<BYTE> WriteWorkFileBytes(CImageDoc& doc);

// Empties the document and reads the work-file bytes into it. FALSE when they are not a
// readable work file: "Invalid Velmora file format" is reported and the document is empty.
BOOL ReadWorkFileBytes(CImageDoc& doc, const BYTE* data, std::size_t size);

// Writes the document as a work file at `path`. The new file replaces the old one only once
// it is complete, so a failed save leaves the old file whole. FALSE on failure, with nothing
// reported: the caller reports "Failed to save document.".
BOOL SaveWorkFile(CImageDoc& doc, const std::string& path);

// Empties the document and reads the work file at `path` into it. FALSE when the file cannot
// be read ("Failed to open document." is reported) or is not a readable work file (reported
// by the record reader); the document is then empty. The caller sets the path name, the
// activation list and the modified flag.
BOOL LoadWorkFile(CImageDoc& doc, const std::string& path);
