#pragma once
// The plain records inside the work file's document record: paths, metadata blocks and
// guides. Readers check every count and length against the bytes left before allocating; a
// bad record fails the archive and the caller discards what was read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

class CArchive;
class CImageDoc;
struct GuideRecord;
struct MetadataBlock;
struct PathRecord;

// A count word that may not promise more items of `minBytesEach` than the bytes left; -1 (and
// a failed archive) when it does.
std::int64_t ReadWorkFileCount(CArchive& ar, std::size_t minBytesEach);

// Text stored as a length word that counts the terminating zero, then the bytes with the
// zero. A length of 0 means no text.
void WriteZeroTerminated(CArchive& ar, const std::string& text);
// The text up to its first zero; FALSE for a length of 0 or a failed read.
BOOL ReadZeroTerminated(CArchive& ar, std::string& text);

// The document's paths: four values, the points, and from version 6 the name. Paths of
// older files are named "Path". Each path read gets the document's next path id.
void WritePaths(CArchive& ar, const std::vector<PathRecord*>& paths);
void ReadPaths(CArchive& ar, int version, CImageDoc& doc);

// Plain-byte metadata blocks (kind 0): name, flags, size, bytes. Record blocks (kind 1) are
// skipped here; they travel in the extension block with their place in the list.
void WritePlainMetadataBlocks(CArchive& ar, const std::vector<MetadataBlock*>& blocks);
void ReadPlainMetadataBlocks(CArchive& ar, std::vector<MetadataBlock*>& blocks);
// Record blocks with their index in the list: the block's name and flags, the record's name,
// byte count and bytes. Reading inserts each at its index.
void WriteRecordMetadataBlocks(CArchive& ar, const std::vector<MetadataBlock*>& blocks);
void ReadRecordMetadataBlocks(CArchive& ar, std::vector<MetadataBlock*>& blocks);

// Guides: orientation (0 horizontal, 1 vertical) and position. A document without a guide
// list writes none; reading creates the list when the count is not 0.
void WriteGuides(CArchive& ar, const std::vector<GuideRecord*>* guides);
void ReadGuides(CArchive& ar, CImageDoc& doc);
