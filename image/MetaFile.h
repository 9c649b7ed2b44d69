#pragma once
// A metafile picture: its placeable header (bounding box and units per inch) and its record
// bytes, placed into a rectangle by one of eleven modes, archived, and read from Windows
// metafile files. This system has no metafile on its clipboard and no metafile player, so
// taking one from the clipboard fails and playing one only fits the rectangle: the paste
// paths take the failure roads they already have.

#include <cstdint>
#include <vector>

#include "platform/archive_object.h"
#include "platform/win_types.h"

class CFileEx;
typedef struct _cairo cairo_t;

#pragma pack(push, 1)
// The header of a placeable metafile file, as it lies in the file.
struct PlaceableMetaHeader {
    DWORD key;
    WORD handle;
    std::int16_t left;
    std::int16_t top;
    std::int16_t right;
    std::int16_t bottom;
    WORD unitsPerInch;
    DWORD reserved;
    WORD checksum;
};
#pragma pack(pop)
static_assert(sizeof(PlaceableMetaHeader) == 22);

inline constexpr DWORD kPlaceableMetaKey = 0x9AC6CDD7;
// The metafile header that follows: type, header words, version, size in words, ...
inline constexpr std::size_t kMetaHeaderSize = 18;

// Placement modes of CMetaFile::FitRect.
inline constexpr int kMetaFitStretch = 10;
inline constexpr int kMetaFitKeepAspect = 11;

class CMetaFile : public CObject {
    DECLARE_SERIAL(CMetaFile)

public:
    CMetaFile();
    CMetaFile(const CMetaFile& other);
    CMetaFile& operator=(const CMetaFile&) = delete;

    // Header, then the record size (0 when empty) and the records.
    void Serialize(CArchive& ar) override;

    // There is no metafile clipboard format here: always FALSE.
    BOOL LoadFromClipboard();
    // The picture's size: in tenths of a millimetre with units per inch, else the stored
    // extents when right and bottom are both set, else 0 x 0.
    SIZE GetSize() const;
    // Fits `rect` to the picture by `mode` and returns where it would be drawn. Nothing is
    // drawn: there is no metafile player.
    RECT Play(cairo_t* cr, const RECT& rect, int mode) const;
    // Places a picture of `size` in `rect` by `mode`: 1-9 anchor it at a corner, edge middle
    // or the centre (then clipped to the rectangle), 10 stretches it over the rectangle, 11
    // fits it inside keeping its aspect ratio, centred.
    static void FitRect(RECT& rect, SIZE size, int mode);

    // Reads a Windows metafile, with or without placeable header, from the file's start: 1
    // when records were taken, else 0.
    int ReadWmf(CFileEx& file);
    // ReadWmf on the file at `path`; a file that cannot be opened is reported to the user.
    int LoadWmfFile(const char* path);
    // Forgets the records and zeroes the header.
    void Clear();
    BOOL IsEmpty() const { return m_records.empty(); }

    PlaceableMetaHeader m_header{};
    std::vector<BYTE> m_records; // the metafile's records; empty when there is none
};

// Whether the file starts with an optional placeable header and a metafile header of type 1
// (in memory) or 2 (on disk).
BOOL wmf_is_valid(CFileEx& file);
