// The metafile picture: placement, archive record and the Windows metafile file reader.

#include "image/MetaFile.h"

#include <cstdint>
#include <cstring>

#include "base/files/FileEx.h"
#include "platform/archive.h"
#include "platform/message_box.h"
#include "res/document_strings.h"

IMPLEMENT_SERIAL(CMetaFile, CObject, 1)

CMetaFile::CMetaFile() = default;

CMetaFile::CMetaFile(const CMetaFile& other)
    : CObject(other), m_header(other.m_header), m_records(other.m_records)
{
}

// The record is the raw header, a 32-bit byte count, then the records. The header is stored as it
// lies in memory, so changing its layout changes the archive format.
void CMetaFile::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.Write(&m_header, sizeof m_header);
        ar << static_cast<std::uint32_t>(m_records.size());
        ar.Write(m_records.data(), m_records.size());
        return;
    }
    Clear();
    ar.Read(&m_header, sizeof m_header);
    std::uint32_t size = 0;
    ar >> size;
    if (!ar.IsOk() || size == 0)
        return;
    // Checked before the resize, so a corrupt count cannot cause a huge allocation.
    if (size > ar.BytesLeft()) {
        ar.Fail(ArchiveError::Corrupt);
        return;
    }
    m_records.resize(size);
    if (ar.Read(m_records.data(), size) != size)
        m_records.clear();
}

BOOL CMetaFile::LoadFromClipboard()
{
    return FALSE;
}

namespace {

// Whether the header gives a size: units per inch, or both far extents.
bool HasSize(const PlaceableMetaHeader& header)
{
    return header.unitsPerInch != 0 || (header.right != 0 && header.bottom != 0);
}

} // namespace

// With units per inch the result is in tenths of a millimetre, 254 to the inch: a width of 2880 at
// 1440 units gives 2880 * 254 / 1440 = 508. Without them the raw extents are returned, and an
// empty header gives 0 x 0.
SIZE CMetaFile::GetSize() const
{
    const int width = m_header.right - m_header.left;
    const int height = m_header.bottom - m_header.top;
    if (const int units = m_header.unitsPerInch)
        return {width * 254 / units, height * 254 / units};
    if (HasSize(m_header))
        return {width, height};
    return {0, 0};
}

// Returns the rectangle the picture takes inside rect; a picture without a size takes all of it.
RECT CMetaFile::Play(cairo_t*, const RECT& rect, int mode) const
{
    RECT fitted = rect;
    if (HasSize(m_header))
        FitRect(fitted, GetSize(), mode);
    return fitted;
}

// Stretch leaves rect alone, keep-aspect centres the largest rectangle of the picture's
// proportions, and modes 1 to 9 place the picture at its own size on a three by three grid.
void CMetaFile::FitRect(RECT& rect, SIZE size, int mode)
{
    const RECT outer = rect;
    const int w = size.cx;
    const int h = size.cy;
    if (mode == kMetaFitStretch)
        return;
    if (mode == kMetaFitKeepAspect) {
        // A picture without extent has no aspect ratio to keep.
        if (w <= 0 || h <= 0)
            return;
        const std::int64_t width = rect.right - rect.left;
        const std::int64_t height = rect.bottom - rect.top;
        // Compares the two aspect ratios by cross-multiplying in 64 bits, which avoids division
        // and overflow. A 100 x 100 picture in a 200 x 100 rect at the origin gives 10000 < 20000,
        // so the height limits: newWidth is 100 and the picture spans 50 to 150.
        if (height * w < width * h) {
            const int newWidth = static_cast<int>(height * w / h);
            rect.left = (rect.left + rect.right - newWidth) / 2;
            rect.right = rect.left + newWidth;
        } else {
            const int newHeight = static_cast<int>(width * h / w);
            rect.top = (rect.top + rect.bottom - newHeight) / 2;
            rect.bottom = rect.top + newHeight;
        }
        return;
    }
    // Mode 6, for example, gives row 1 and column 2: middle right.
    if (mode >= 1 && mode <= 9) {
        const int row = (mode - 1) / 3;    // 0 top, 1 middle, 2 bottom
        const int column = (mode - 1) % 3; // 0 left, 1 centre, 2 right
        if (row == 1)
            rect.top = (rect.top + rect.bottom - h) / 2;
        else if (row == 2)
            rect.top = rect.bottom - h;
        rect.bottom = rect.top + h;
        if (column == 1)
            rect.left = (rect.left + rect.right - w) / 2;
        else if (column == 2)
            rect.left = rect.right - w;
        rect.right = rect.left + w;
    }
    // A picture larger than rect is cut to it: 300 wide, centred in 0 to 200, spans -50 to 250 and
    // ends as 0 to 200.
    if (rect.left < outer.left)
        rect.left = outer.left;
    if (rect.right > outer.right)
        rect.right = outer.right;
    if (rect.top < outer.top)
        rect.top = outer.top;
    if (rect.bottom > outer.bottom)
        rect.bottom = outer.bottom;
}

namespace {

// The placeable header when the file starts with one (its records then start after it);
// false when the file is shorter than a key or the header.
bool ReadOptionalPlaceableHeader(CFileEx& file, PlaceableMetaHeader& header, bool& placeable)
{
    // A file without the placeable key leaves this zeroed header, which HasSize reports as having
    // no size.
    header = {};
    DWORD key = 0;
    if (file.Seek(0, CFileEx::begin) != 0 || file.Read(&key, sizeof key) != sizeof key)
        return false;
    placeable = key == kPlaceableMetaKey;
    if (!placeable)
        return true;
    // The key is the header's own first field, so reading starts again from 0.
    return file.Seek(0, CFileEx::begin) == 0 && file.Read(&header, sizeof header) == sizeof header;
}

// The metafile header at `start`: its type and size in bytes; false when it is cut short.
bool ReadMetaHeader(CFileEx& file, std::int64_t start, WORD& type, std::uint64_t& size)
{
    BYTE bytes[kMetaHeaderSize];
    if (file.Seek(start, CFileEx::begin) != start || file.Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    std::memcpy(&type, bytes, sizeof type);
    std::uint32_t words = 0;
    // The size field at offset 6 counts 16-bit words; it is copied out because it is not aligned
    // for a 32-bit read. Doubling it in 64 bits cannot overflow.
    std::memcpy(&words, bytes + 6, sizeof words);
    size = std::uint64_t(words) * 2;
    return true;
}

bool IsMetaType(WORD type)
{
    // 1 marks a metafile in memory, 2 one on disk.
    return type == 1 || type == 2;
}

} // namespace

int CMetaFile::ReadWmf(CFileEx& file)
{
    PlaceableMetaHeader header{};
    bool placeable = false;
    if (!ReadOptionalPlaceableHeader(file, header, placeable))
        return 0;
    m_header = header;
    const std::int64_t start = placeable ? std::int64_t(sizeof header) : 0;
    WORD type = 0;
    std::uint64_t size = 0;
    if (!ReadMetaHeader(file, start, type, size) || !IsMetaType(type))
        return 0;
    // The size must hold its own header and lie inside the file.
    if (size < kMetaHeaderSize || size > file.GetLength() - std::uint64_t(start))
        return 0;
    // The size is already bounded by the file's length. Reading into a local buffer keeps
    // m_records unchanged unless the whole read succeeds.
    std::vector<BYTE> records(size);
    if (file.Seek(start, CFileEx::begin) != start ||
        file.Read(records.data(), static_cast<UINT>(size)) != size)
        return 0;
    m_records = std::move(records);
    return 1;
}

// Only a missing path or a failed open shows a message; content that ReadWmf refuses just returns
// 0.
int CMetaFile::LoadWmfFile(const char* path)
{
    CFileEx file;
    if (!path || !file.Open(path, CFileEx::modeRead)) {
        AfxMessageBox(IDS_FAILED_TO_OPEN_DOC, MB_OK | MB_ICONERROR);
        return 0;
    }
    return ReadWmf(file);
}

void CMetaFile::Clear()
{
    m_records.clear();
    m_header = {};
}

// Tests the headers and type but not the stored size, so ReadWmf may still refuse a file accepted
// here. The file position is moved.
BOOL wmf_is_valid(CFileEx& file)
{
    PlaceableMetaHeader header{};
    bool placeable = false;
    WORD type = 0;
    std::uint64_t size = 0;
    return ReadOptionalPlaceableHeader(file, header, placeable) &&
           ReadMetaHeader(file, placeable ? std::int64_t(sizeof header) : 0, type, size) &&
           IsMetaType(type);
}
