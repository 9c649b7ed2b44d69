// The channel record of the work file and of selection files: display attributes, the
// bounds as they stand, the name with its terminating zero, and the mask image record.

#include <cstdint>
#include <vector>

#include "document/Channel.h"
#include "image/DibImage.h"
#include "platform/archive.h"

namespace {
constexpr std::uint32_t kNameBufferSize = 260; // the name and its terminating zero

void write_channel(CArchive& ar, const CChannel& channel, const int bounds[4])
{
    const BYTE* color = channel.GetColor();
    ar << static_cast<std::uint32_t>(channel.GetOpacity());
    for (int i = 0; i < 3; ++i)
        ar << static_cast<std::uint32_t>(color[i]);
    ar << static_cast<std::uint32_t>(channel.GetShowFlag() ? 1 : 0);
    for (int i = 0; i < 4; ++i)
        ar << static_cast<std::int32_t>(bounds[i]);
    const std::string& name = channel.GetName();
    ar << static_cast<std::uint32_t>(name.size() + 1);
    ar.Write(name.c_str(), name.size() + 1);
    ar.WriteObject(channel.GetImage());
}

// The name field: a length that fits the name buffer and the bytes present, else the archive
// fails before anything is read into the buffer.
std::string read_name(CArchive& ar)
{
    std::uint32_t length = 0;
    ar >> length;
    if (!ar.IsOk())
        return {};
    if (length > kNameBufferSize || length > ar.BytesLeft()) {
        ar.Fail(length > kNameBufferSize ? ArchiveError::Corrupt : ArchiveError::EndOfFile);
        return {};
    }
    std::vector<char> bytes(length + 1, '\0');
    ar.Read(bytes.data(), length);
    return bytes.data(); // up to the first zero, as the name buffer would hold it
}
} // namespace

void CChannel::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const int bounds[4] = {m_nBoundsX1, m_nBoundsY1, m_nBoundsX2, m_nBoundsY2};
        write_channel(ar, *this, bounds);
        return;
    }
    // The caches are rebuilt from the mask when first asked for.
    m_bBoundaryValid = FALSE;
    m_bBoundsValid = FALSE;
    std::uint32_t opacity = 0, show = 0, color[3] = {0, 0, 0};
    std::int32_t bounds[4] = {0, 0, 0, 0};
    ar >> opacity >> color[0] >> color[1] >> color[2] >> show;
    for (std::int32_t& bound : bounds)
        ar >> bound;
    const std::string name = read_name(ar);
    CDibImage* image = ar.IsOk() ? ar.ReadOwnedObjectOf<CDibImage>() : nullptr;
    if (!ar.IsOk())
        return;
    // Mask walks read one byte per pixel: any other depth is not a channel's mask.
    if (image && image->GetBitCount() != 8) {
        delete image;
        ar.Fail(ArchiveError::Corrupt);
        return;
    }
    m_nOpacity = static_cast<int>(opacity);
    for (int i = 0; i < 3; ++i)
        m_color[i] = static_cast<BYTE>(color[i]);
    m_bShowMasked = static_cast<BYTE>(show);
    m_nBoundsX1 = bounds[0];
    m_nBoundsY1 = bounds[1];
    m_nBoundsX2 = bounds[2];
    m_nBoundsY2 = bounds[3];
    SetName(name.c_str());
    FreeContents();
    m_pImage = image;
    // The mask read belongs to this channel, as a new one does: a piece floated off it finds
    // the channel's current mask through it.
    if (m_pImage)
        m_pImage->SetOwnerChannel(this);
}
