// The layer record of the work file and the extension data that carries what the record
// leaves out. Every count and length read is checked against the bytes left before anything
// is allocated; a bad record fails the archive.

#include <cstdint>

#include "document/Channel.h"
#include "document/PathRecord.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/MetaFile.h"
#include "platform/archive.h"

namespace {
// On-disk size of one path point as WriteTextPath stores it: a 32-bit kind and two doubles, 20
// bytes. ReadTextPath divides by it to bound the point count, so it has to change together with
// the point layout.
constexpr std::size_t kPathPointBytes = 4 + 8 + 8;
constexpr std::int32_t kExtensionVersion = 1;

// Extension flag bits.
constexpr std::uint32_t kExtLinked = 1;
constexpr std::uint32_t kExtPositionLocked = 2;
constexpr std::uint32_t kExtMaskEnabled = 4;
constexpr std::uint32_t kExtMaskEdited = 8;
constexpr std::uint32_t kExtMaskShown = 16;
// Not a layer property: it tells ReadExtension that a channel object follows the flag word.
constexpr std::uint32_t kExtHasMask = 32;

// A length word that must fit in the bytes left; -1 (and a failed archive) when it does not.
std::int64_t ReadLength(CArchive& ar)
{
    std::int32_t length = 0;
    ar >> length;
    if (!ar.IsOk())
        return -1;
    // The sign test comes first, so a negative length is never cast to a huge unsigned one. With
    // 10 bytes left, a length of 10 passes and 12 fails the archive.
    if (length < 0 || static_cast<std::size_t>(length) > ar.BytesLeft()) {
        ar.Fail(ArchiveError::Corrupt);
        return -1;
    }
    return length;
}

// Length-prefixed bytes without terminator.
void WriteCountedBytes(CArchive& ar, const std::string& text)
{
    ar << static_cast<std::int32_t>(text.size());
    ar.Write(text.data(), text.size());
}

// A bad length returns false with the text untouched. A length of zero is valid and gives an empty
// string.
bool ReadCountedBytes(CArchive& ar, std::string& text)
{
    const std::int64_t length = ReadLength(ar);
    if (length < 0)
        return false;
    text.assign(static_cast<std::size_t>(length), '\0');
    ar.Read(text.data(), text.size());
    return ar.IsOk();
}

std::int32_t Word(BOOL value)
{
    return static_cast<std::int32_t>(value);
}

// An image of the record, owned by the layer as a layer image; null for a null record.
CDibImage* ReadLayerImage(CArchive& ar, CSprite* layer)
{
    CDibImage* image = ar.ReadOwnedObjectOf<CDibImage>();
    if (image) {
        // The owner fields are set here from the layer being loaded. CSprite::SetFloatTarget later
        // relies on them to find the layer that holds an image.
        image->SetOwnerLayer(layer);
        image->SetOwnerKind(kOwnerLayerImage);
    }
    return image;
}

void WriteOptionalImage(CArchive& ar, const CDibImage* image)
{
    ar << static_cast<std::int32_t>(image ? 1 : 0);
    if (image)
        ar.WriteObject(image);
}

CDibImage* ReadOptionalImage(CArchive& ar, CSprite* layer)
{
    std::int32_t present = 0;
    ar >> present;
    // Null means either that no image was stored or that reading failed, so callers check the
    // archive state before they go on.
    return present && ar.IsOk() ? ReadLayerImage(ar, layer) : nullptr;
}

// The order of the words here is the format; ReadTextPath takes them back one for one. A missing
// point list is stored as count 0 and comes back as an empty list.
void WriteTextPath(CArchive& ar, const PathRecord& path, int pathValue)
{
    ar << static_cast<std::int32_t>(pathValue) << static_cast<std::int32_t>(path.type)
       << static_cast<std::int32_t>(path.closed) << static_cast<std::int32_t>(path.state)
       << static_cast<std::int32_t>(path.locked);
    ar << static_cast<std::int32_t>(path.points ? path.points->GetCount() : 0);
    if (path.points) {
        for (POSITION pos = path.points->GetHeadPosition(); pos;) {
            const PathPoint* point = path.points->GetNext(pos);
            ar << static_cast<std::int32_t>(point->kind) << point->x << point->y;
        }
    }
    if (!path.name) {
        ar << static_cast<std::int32_t>(0);
        return;
    }
    // The terminator is counted, so "abc" is stored with length 4 and an empty name with length 1.
    // Length 0 is thereby free to mean that there is no name at all.
    ar << static_cast<std::int32_t>(path.name->size() + 1);
    ar.Write(path.name->c_str(), path.name->size() + 1);
}

// The text path part; null (the archive failed) on a bad count or length.
PathRecord* ReadTextPath(CArchive& ar, int version, int& pathValue)
{
    auto* path = new PathRecord;
    std::int32_t value = 0, type = 0, closed = 0, state = 0, locked = 0;
    ar >> value >> type >> closed >> state >> locked;
    pathValue = value;
    path->type = type;
    path->closed = closed;
    path->state = state;
    path->locked = locked;
    path->points = new PathPointList;
    std::int32_t count = 0;
    ar >> count;
    // Dividing the bytes left, instead of multiplying the count, cannot overflow. With 50 bytes
    // left at most 2 points fit, so a count of 3 fails before any point is made.
    if (ar.IsOk() &&
        (count < 0 || static_cast<std::size_t>(count) > ar.BytesLeft() / kPathPointBytes))
        ar.Fail(ArchiveError::Corrupt);
    for (std::int32_t i = 0; i < count && ar.IsOk(); ++i) {
        std::int32_t kind = 0;
        double x = 0, y = 0;
        ar >> kind >> x >> y;
        path->points->AddTail(path_point_new(kind, x, y));
    }
    if (ar.IsOk() && version > 5) {
        std::string name;
        // The stored bytes include the terminator, so the name is cut at the first zero byte;
        // without one the whole text is kept. A lone terminator gives an empty name, while length
        // 0 leaves the name unset.
        if (ReadCountedBytes(ar, name) && !name.empty())
            path->name = name.substr(0, name.find('\0'));
    }
    // A path that was read in part is given up as a whole, so the layer never receives one with
    // missing points. The value handed out through pathValue has been set by then all the same.
    if (!ar.IsOk()) {
        path_free(path);
        return nullptr;
    }
    return path;
}
} // namespace

// Storing and loading share one field order, and a change to one half needs the same change in the
// other. Loading assigns the image and path pointers without freeing what they held, so it expects
// a newly built layer. Errors are reported through the archive state alone.
void CSprite::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The low 16 bits hold the kind, the high 16 bits the record version: kind 2 in version 6
        // gives 0x00060002.
        ar << static_cast<std::uint32_t>((m_nKind & 0xFFFF) | (LAYER_RECORD_VERSION << 16));
        // The reader takes the kind data by kind alone, so the writer does too: an image layer
        // without image and an object layer write a null object, which reads back as none.
        if (m_nKind == LAYER_KIND_IMAGE || m_nKind == LAYER_KIND_OBJECT) {
            ar.WriteObject(m_nKind == LAYER_KIND_IMAGE ? m_pImage : nullptr);
        } else if (m_nKind == LAYER_KIND_TEXT) {
            ar << static_cast<std::int32_t>(m_ptTextOrigin.x)
               << static_cast<std::int32_t>(m_ptTextOrigin.y);
            // The font goes out as raw memory, which makes the size and layout of the structure
            // part of the file format.
            ar.Write(&m_lfFont, sizeof(m_lfFont));
            WriteCountedBytes(ar, m_strText);
        }
        int x, y;
        GetPosition(&x, &y);
        ar << static_cast<std::int32_t>(x) << static_cast<std::int32_t>(y);
        // These 23 words match the reader's extraction chain by position. The zeros at indexes 0,
        // 1 and 3 are placeholders that the reader drops into a scratch variable, and the spare
        // fields are not in numerical order, so none of them may be moved or left out.
        const std::int32_t properties[23] = {0,
                                             0,
                                             m_nOrderKey,
                                             0,
                                             Word(m_bLockTransparency),
                                             m_nOpacity,
                                             m_nTextAlign,
                                             m_nTextAngle,
                                             static_cast<std::int32_t>(m_crTextColor),
                                             Word(m_bTextOutline),
                                             m_nTextExtraA,
                                             m_nTextExtraB,
                                             m_nSpare2,
                                             m_nSpare3,
                                             m_nSpare6,
                                             m_nSpare4,
                                             m_nSpare5,
                                             m_nSpare7,
                                             Word(m_bAntialias),
                                             m_nBlendMode,
                                             m_ptTextAnchor.x,
                                             m_ptTextAnchor.y,
                                             m_nSpare1};
        for (std::int32_t value : properties)
            ar << value;
        WriteOptionalImage(ar, m_pTextImage);
        WriteOptionalImage(ar, m_pExtraImage);
        WriteCountedBytes(ar, m_strName);
        // The path value travels inside the path part, so a layer without a path does not store
        // it.
        ar << static_cast<std::int32_t>(m_pTextPath ? 1 : 0);
        if (m_pTextPath)
            WriteTextPath(ar, *m_pTextPath, m_nTextPathValue);
        return;
    }

    std::uint32_t header = 0;
    ar >> header;
    m_nKind = static_cast<int>(header & 0xFFFF);
    const int version = static_cast<int>(header >> 16);
    if (m_nKind == LAYER_KIND_IMAGE) {
        m_pImage = ReadLayerImage(ar, this);
    } else if (m_nKind == LAYER_KIND_TEXT) {
        std::int32_t originX = 0, originY = 0;
        ar >> originX >> originY;
        m_ptTextOrigin = {originX, originY};
        ar.Read(&m_lfFont, sizeof(m_lfFont));
        // The result can be ignored here: a failure stays in the archive and is caught by the
        // check after the property words.
        ReadCountedBytes(ar, m_strText);
    } else if (m_nKind == LAYER_KIND_OBJECT) {
        // Old object layers carry a metafile that nothing can use.
        ar.SkipObject(RUNTIME_CLASS(CMetaFile));
    }
    std::int32_t x = 0, y = 0, ignored = 0;
    std::int32_t anchorX = 0, anchorY = 0, color = 0;
    // Colour and anchor pass through 32-bit locals and are converted afterwards; the other fields
    // are filled directly.
    ar >> x >> y >> ignored >> ignored >> m_nOrderKey >> ignored >> m_bLockTransparency >>
        m_nOpacity >> m_nTextAlign >> m_nTextAngle >> color >> m_bTextOutline >> m_nTextExtraA >>
        m_nTextExtraB >> m_nSpare2 >> m_nSpare3 >> m_nSpare6 >> m_nSpare4 >> m_nSpare5 >>
        m_nSpare7 >> m_bAntialias >> m_nBlendMode >> anchorX >> anchorY >> m_nSpare1;
    m_crTextColor = static_cast<COLORREF>(color);
    m_ptTextAnchor = {anchorX, anchorY};
    if (!ar.IsOk())
        return;
    m_pTextImage = ReadOptionalImage(ar, this);
    if (ar.IsOk())
        m_pExtraImage = ReadOptionalImage(ar, this);
    // Later versions append to the record: the name is read from version 4 on, the path from
    // version 5 and the path's name from version 6. Reading a part that an older record lacks
    // would consume the bytes of whatever follows it.
    if (ar.IsOk() && version > 3)
        ReadCountedBytes(ar, m_strName);
    if (ar.IsOk() && version > 4) {
        std::int32_t hasPath = 0;
        ar >> hasPath;
        if (hasPath && ar.IsOk())
            m_pTextPath = ReadTextPath(ar, version, m_nTextPathValue);
    }
    // The position was read near the start but is applied last, when the images are in place.
    SetImageOffset(x, y);
}

void CSprite::WriteExtension(CArchive& ar) const
{
    std::uint32_t flags = 0;
    flags |= m_bLinked ? kExtLinked : 0;
    flags |= m_bPositionLocked ? kExtPositionLocked : 0;
    flags |= m_bMaskEnabled ? kExtMaskEnabled : 0;
    flags |= m_bMaskEdited ? kExtMaskEdited : 0;
    flags |= m_bMaskShown ? kExtMaskShown : 0;
    flags |= m_pMask ? kExtHasMask : 0;
    ar << kExtensionVersion << flags;
    if (m_pMask)
        ar.WriteObject(m_pMask);
}

// Run this after Serialize and once the layer knows its document, because the mask takes over the
// layer's position and document. The layer's own fields change only after everything has been
// read, so a failed read leaves its old mask and flags as they were.
void CSprite::ReadExtension(CArchive& ar)
{
    std::int32_t version = 0;
    std::uint32_t flags = 0;
    ar >> version >> flags;
    if (ar.IsOk() && version != kExtensionVersion)
        ar.Fail(ArchiveError::Corrupt);
    CChannel* mask = nullptr;
    if (ar.IsOk() && (flags & kExtHasMask)) {
        mask = ar.ReadOwnedObjectOf<CChannel>();
        // The flag promised a mask, so a null object contradicts it and counts as corruption.
        if (!mask) {
            ar.Fail(ArchiveError::Corrupt);
            return;
        }
        mask->SetDocument(m_pDoc);
        // The mask lies where the layer does and belongs to it.
        if (CDibImage* image = mask->GetImage()) {
            int x, y;
            GetPosition(&x, &y);
            image->SetOffset(x, y);
            image->SetOwnerKind(kOwnerLayerMask);
            image->SetOwnerLayer(this);
        }
    }
    if (!ar.IsOk())
        return;
    // Without the mask flag the new mask is null, so an earlier mask is removed here as well.
    delete m_pMask;
    m_pMask = mask;
    // The comparison reduces a bit such as 16 to plain 1 for the BOOL fields.
    m_bLinked = (flags & kExtLinked) != 0;
    m_bPositionLocked = (flags & kExtPositionLocked) != 0;
    m_bMaskEnabled = (flags & kExtMaskEnabled) != 0;
    m_bMaskEdited = (flags & kExtMaskEdited) != 0;
    m_bMaskShown = (flags & kExtMaskShown) != 0;
}
