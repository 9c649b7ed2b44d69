/*
 * Writes and reads the lists inside a work file: paths, metadata blocks and guides, each as a
 * count followed by its items. Every reader must take the fields in the order and width its writer
 * used. Errors are kept in the archive: a failed check calls Fail, loops stop once IsOk is false,
 * and the caller learns of it from the archive, as the readers return nothing. Counts and lengths
 * are compared with the bytes left before memory is set aside for them. Plain and record metadata
 * blocks are stored as two lists, and the record reader joins them again.
 */
#include "document/WorkFileRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "document/GuideRecord.h"
#include "document/ImageDoc.h"
#include "document/PathRecord.h"
#include "formats/MetadataBlock.h"
#include "platform/archive.h"

namespace {
// The smallest stored form of each item, for the count checks.
constexpr std::size_t kMinPathBytes = 4 * 4 + 4;
// Kind, x and y: 20 bytes for each point.
constexpr std::size_t kPathPointBytes = 4 + 8 + 8;
// Name length, the name's closing zero, flags and size: 13 bytes.
constexpr std::size_t kMinPlainBlockBytes = 4 + 1 + 4 + 4;
// Index, a name of at least its length and closing zero, flags, the record name's length (0 when
// there is none) and the byte count: 21 bytes.
constexpr std::size_t kMinRecordBlockBytes = 4 + (4 + 1) + 4 + 4 + 4;
constexpr std::size_t kGuideBytes = 4 + 4;

// Paths of files that stored no names get the name the path files give theirs.
constexpr const char* kUnnamedPath = "Path";

// Frees a path that was only partly read when ReadPaths leaves early.
struct PathDeleter {
    void operator()(PathRecord* path) const { path_free(path); }
};
using PathPtr = std::unique_ptr<PathRecord, PathDeleter>;

// `size` bytes, checked against the bytes left before anything is allocated.
BOOL ReadBytes(CArchive& ar, std::uint32_t size, std::vector<BYTE>& bytes)
{
    if (!ar.IsOk())
        return FALSE;
    if (size > ar.BytesLeft()) {
        ar.Fail(ArchiveError::EndOfFile);
        return FALSE;
    }
    bytes.assign(size, 0);
    ar.Read(bytes.data(), bytes.size());
    return ar.IsOk();
}

// A name that every block must have; a missing one fails the archive.
std::string ReadBlockName(CArchive& ar)
{
    std::string name;
    if (!ReadZeroTerminated(ar, name) && ar.IsOk())
        ar.Fail(ArchiveError::Corrupt);
    return name;
}

// Decides how block->data is read: as a MetadataRecord for this kind, as plain bytes otherwise.
BOOL IsRecordBlock(const MetadataBlock* block)
{
    return block->kind == METADATA_KIND_RECORD;
}
} // namespace

// Returns -1 on failure, so a loop up to the count does not run at all. With 100 bytes left and 20
// per item, a count of 5 passes and 6 fails. Dividing the bytes left, rather than multiplying the
// count, cannot overflow.
std::int64_t ReadWorkFileCount(CArchive& ar, std::size_t minBytesEach)
{
    std::uint32_t count = 0;
    ar >> count;
    if (!ar.IsOk())
        return -1;
    if (count > ar.BytesLeft() / minBytesEach) {
        ar.Fail(ArchiveError::Corrupt);
        return -1;
    }
    return count;
}

// The stored length includes the closing zero: "Path" is written as 5 and then 5 bytes. An empty
// text has length 1, which leaves 0 free to mean that there is no text. Anything after an embedded
// zero is dropped.
void WriteZeroTerminated(CArchive& ar, const std::string& text)
{
    const std::size_t length = std::strlen(text.c_str());
    ar << static_cast<std::uint32_t>(length + 1);
    ar.Write(text.c_str(), length + 1);
}

// FALSE has two meanings: length 0, where the archive is still good and there is simply no text,
// and a failed read. Callers tell them apart with IsOk.
BOOL ReadZeroTerminated(CArchive& ar, std::string& text)
{
    text.clear();
    std::uint32_t length = 0;
    ar >> length;
    std::vector<BYTE> bytes;
    if (length == 0 || !ReadBytes(ar, length, bytes))
        return FALSE;
    // The text ends at the first zero, or at the last byte when none is stored.
    const auto end = std::find(bytes.begin(), bytes.end(), BYTE(0));
    text.assign(bytes.begin(), end);
    return TRUE;
}

void WritePaths(CArchive& ar, const std::vector<PathRecord*>& paths)
{
    ar << static_cast<std::uint32_t>(paths.size());
    for (const PathRecord* path : paths) {
        ar << static_cast<std::int32_t>(path->type) << static_cast<std::int32_t>(path->closed)
           << static_cast<std::int32_t>(path->state) << static_cast<std::int32_t>(path->locked);
        ar << static_cast<std::uint32_t>(path->points ? path->points->GetCount() : 0);
        if (path->points) {
            for (POSITION pos = path->points->GetHeadPosition(); pos;) {
                const PathPoint* point = path->points->GetNext(pos);
                ar << static_cast<std::int32_t>(point->kind) << point->x << point->y;
            }
        }
        if (path->name)
            WriteZeroTerminated(ar, *path->name);
        else
            ar << static_cast<std::uint32_t>(0);
    }
}

void ReadPaths(CArchive& ar, int version, CImageDoc& doc)
{
    const std::int64_t count = ReadWorkFileCount(ar, kMinPathBytes);
    for (std::int64_t i = 0; i < count && ar.IsOk(); ++i) {
        // Owned here until the path is complete; only then does the document's list receive it.
        PathPtr path(new PathRecord);
        std::int32_t type = 0, closed = 0, state = 0, locked = 0;
        ar >> type >> closed >> state >> locked;
        path->type = type;
        path->closed = closed;
        path->state = state;
        path->locked = locked;
        // A failed count gives -1, which creates no list and skips the loop.
        const std::int64_t points = ReadWorkFileCount(ar, kPathPointBytes);
        if (points > 0)
            path->points = new PathPointList;
        for (std::int64_t p = 0; p < points && ar.IsOk(); ++p) {
            std::int32_t kind = 0;
            double x = 0, y = 0;
            ar >> kind >> x >> y;
            // Path tools turn coordinates into pixels.
            if (!std::isfinite(x) || !std::isfinite(y))
                ar.Fail(ArchiveError::Corrupt);
            path->points->AddTail(path_point_new(kind, x, y));
        }
        // Older versions have no name field at all, so nothing may be read for it. From version 6
        // on, a length of 0 leaves the name unset, matching what WritePaths stores for a path
        // without one.
        if (version >= 6) {
            std::string name;
            if (ReadZeroTerminated(ar, name))
                path->name = name;
        } else {
            path->name = kUnnamedPath;
        }
        // The unfinished path is freed on return, while those read before it stay in the document.
        if (!ar.IsOk())
            return;
        // Ids are not part of the file; each path gets a fresh one from the document.
        path->id = doc.NextPathId();
        doc.GetPathList().push_back(path.release());
    }
}

void WritePlainMetadataBlocks(CArchive& ar, const std::vector<MetadataBlock*>& blocks)
{
    // The count uses the same test as the loop below. If the two differed, the reader would lose
    // its place in everything that follows.
    ar << static_cast<std::uint32_t>(
        std::count_if(blocks.begin(), blocks.end(), [](auto* b) { return !IsRecordBlock(b); }));
    for (const MetadataBlock* block : blocks) {
        if (IsRecordBlock(block))
            continue;
        WriteZeroTerminated(ar, block->name);
        ar << static_cast<std::uint32_t>(block->flags) << static_cast<std::uint32_t>(block->size);
        ar.Write(block->data, block->size);
    }
}

void ReadPlainMetadataBlocks(CArchive& ar, std::vector<MetadataBlock*>& blocks)
{
    const std::int64_t count = ReadWorkFileCount(ar, kMinPlainBlockBytes);
    for (std::int64_t i = 0; i < count && ar.IsOk(); ++i) {
        const std::string name = ReadBlockName(ar);
        std::uint32_t flags = 0, size = 0;
        ar >> flags >> size;
        std::vector<BYTE> data;
        // This also catches a missing name or unread sizes, because ReadBytes refuses an archive
        // that has already failed.
        if (!ReadBytes(ar, size, data))
            return;
        blocks.push_back(
            metadata_block_new(name.c_str(), flags, size, data.data(), METADATA_KIND_BYTES));
    }
}

// Stores each record block with its position in the full list, plain blocks included, so that the
// mixed order can be rebuilt.
void WriteRecordMetadataBlocks(CArchive& ar, const std::vector<MetadataBlock*>& blocks)
{
    ar << static_cast<std::uint32_t>(std::count_if(blocks.begin(), blocks.end(), IsRecordBlock));
    for (std::size_t index = 0; index < blocks.size(); ++index) {
        const MetadataBlock* block = blocks[index];
        if (!IsRecordBlock(block))
            continue;
        const auto* record = static_cast<const MetadataRecord*>(block->data);
        // A missing record, missing bytes or a length that is not positive are all stored as 0
        // bytes.
        const std::uint32_t length = record && record->bytes && record->length > 0
                                         ? static_cast<std::uint32_t>(record->length)
                                         : 0;
        ar << static_cast<std::uint32_t>(index);
        WriteZeroTerminated(ar, block->name);
        ar << static_cast<std::uint32_t>(block->flags);
        if (record && record->name)
            WriteZeroTerminated(ar, record->name);
        else
            ar << static_cast<std::uint32_t>(0);
        ar << length;
        ar.Write(length ? record->bytes : nullptr, length);
    }
}

// Must run after the plain blocks are in the list, as the records are placed among them. The list
// is left as it was if reading fails.
void ReadRecordMetadataBlocks(CArchive& ar, std::vector<MetadataBlock*>& blocks)
{
    const std::int64_t count = ReadWorkFileCount(ar, kMinRecordBlockBytes);
    // The blocks are held by owning pointers, so leaving early frees the ones already read.
    std::vector<std::pair<std::uint32_t, MetadataBlockPtr>> records;
    for (std::int64_t i = 0; i < count && ar.IsOk(); ++i) {
        std::uint32_t index = 0, flags = 0, length = 0;
        ar >> index;
        const std::string name = ReadBlockName(ar);
        ar >> flags;
        std::string recordName;
        // Keeps a record without a name (null) apart from one whose name is empty.
        const BOOL hasRecordName = ReadZeroTerminated(ar, recordName);
        ar >> length;
        std::vector<BYTE> bytes;
        // The record keeps its byte count as an int.
        if (ar.IsOk() && length > static_cast<std::uint32_t>(INT32_MAX))
            ar.Fail(ArchiveError::Corrupt);
        if (!ReadBytes(ar, length, bytes))
            return;
        // The block takes over both buffers of the record.
        MetadataRecord record{hasRecordName ? metadata_strdup(recordName.c_str()) : nullptr,
                              static_cast<int>(length),
                              metadata_bytes_dup(bytes.data(), static_cast<int>(length))};
        records.emplace_back(index, metadata_block_new(name.c_str(), flags, sizeof record, &record,
                                                       METADATA_KIND_RECORD));
    }
    if (!ar.IsOk())
        return;
    // Each record goes to its index among the blocks, in one pass however many there are.
    std::stable_sort(records.begin(), records.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<MetadataBlock*> merged;
    merged.reserve(blocks.size() + records.size());
    auto next = records.begin();
    for (MetadataBlock* plain : blocks) {
        // The index is compared with the length of the merged list so far. For plain blocks A and
        // B and a record R with index 1: A goes in at 0, then 1 <= 1 puts R next, then B follows,
        // giving A, R, B.
        for (; next != records.end() && next->first <= merged.size(); ++next)
            merged.push_back(next->second.release());
        merged.push_back(plain);
    }
    // Records whose index lies at or past the end are appended in index order, so gaps in the
    // numbering lose nothing.
    for (; next != records.end(); ++next)
        merged.push_back(next->second.release());
    blocks.swap(merged);
}

void WriteGuides(CArchive& ar, const std::vector<GuideRecord*>* guides)
{
    // A missing list is written like an empty one.
    ar << static_cast<std::uint32_t>(guides ? guides->size() : 0);
    if (!guides)
        return;
    for (const GuideRecord* guide : *guides)
        ar << static_cast<std::int32_t>(guide->orientation)
           << static_cast<std::int32_t>(guide->position);
}

void ReadGuides(CArchive& ar, CImageDoc& doc)
{
    const std::int64_t count = ReadWorkFileCount(ar, kGuideBytes);
    // Leaves before EnsureGuideList, so a file without guides, or with a bad count, does not
    // create a list.
    if (count <= 0)
        return;
    std::vector<GuideRecord*>& guides = doc.EnsureGuideList();
    for (std::int64_t i = 0; i < count && ar.IsOk(); ++i) {
        std::int32_t orientation = 0, position = 0;
        ar >> orientation >> position;
        // Views draw and snap to horizontal and vertical guides only.
        if (ar.IsOk() && orientation != 0 && orientation != 1)
            ar.Fail(ArchiveError::Corrupt);
        if (ar.IsOk())
            guides.push_back(new GuideRecord{0, position, orientation});
    }
}
