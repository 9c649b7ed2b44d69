/*
 * Holds one brush and fills it from a binary resource. LoadFromResource finds the bytes and passes
 * them to LoadFromMemory, which decodes seven words, has header_fits check them against the size,
 * and only then reads the name and mask through offsets taken from the header. The brush owns its
 * mask, and SetMask and the destructor free it.
 */
#include "tools/brush_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "res/brush_resources.h"

namespace {

constexpr std::uint32_t kMagic = 0x47494D50;
constexpr std::size_t kHeaderWords = 7;
constexpr std::uint32_t kVersion1Header = 20;
constexpr std::uint32_t kVersion2Header = 28;
constexpr int kVersion1Spacing = 25;
// Far beyond any brush, yet small enough that a damaged size never asks for a huge mask.
constexpr std::uint32_t kMaxBrushSide = 4096;
// A spacing past this many percent would leave one dab per stroke anyway.
constexpr std::uint32_t kMaxSpacing = 10000;

// The most significant byte comes first, whatever the machine's own order: bytes 0, 0, 1, 4 give
// 260. The caller checks that the word lies inside the data.
std::uint32_t word_at(const BYTE* data, std::size_t index)
{
    const BYTE* p = data + index * 4;
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

struct BrushHeader {
    std::uint32_t headerSize, version, width, height, bytes, magic, spacing;
};

// Whether the header describes a brush this reader takes and the resource holds all of it:
// the name between the fixed header and the header size, then width x height mask bytes.
bool header_fits(const BrushHeader& h, std::size_t size)
{
    if (h.version != 1 && !(h.version == 2 && h.magic == kMagic))
        return false;
    const std::uint32_t fixed = h.version == 1 ? kVersion1Header : kVersion2Header;
    if (h.headerSize < fixed || h.width < 1 || h.height < 1 || h.width > kMaxBrushSide ||
        h.height > kMaxBrushSide)
        return false;
    // Summed in 64 bits, because a damaged header size near the 32-bit limit would otherwise wrap
    // round and pass.
    const std::uint64_t end = std::uint64_t{h.headerSize} + std::uint64_t{h.width} * h.height;
    return end <= size;
}

} // namespace

CGBrush::CGBrush() = default;

CGBrush::CGBrush(TempBuffer* mask, int spacing)
    : m_nSpacing(spacing), m_xAxis{mask ? mask->width / 2.0 : 0.0, 0.0},
      m_yAxis{0.0, mask ? mask->height / 2.0 : 0.0}, m_pMask(mask)
{
}

CGBrush::~CGBrush()
{
    mask_buffer_free(m_pMask);
}

void CGBrush::SetMask(TempBuffer* mask)
{
    // Without this test, setting the same mask again would free the buffer the brush goes on
    // using.
    if (mask == m_pMask)
        return;
    mask_buffer_free(m_pMask);
    m_pMask = mask;
}

void CGBrush::SetName(const char* name)
{
    if (name && m_name != name)
        m_name = name;
}

void CGBrush::SetAxes(const Vector2& xAxis, const Vector2& yAxis)
{
    m_xAxis = xAxis;
    m_yAxis = yAxis;
}

BOOL CGBrush::LoadFromResource(const char* name)
{
    const BrushResource resource = FindBrushResource(name);
    return resource.bytes ? LoadFromMemory(resource.bytes, resource.size) : FALSE;
}

BOOL CGBrush::LoadFromMemory(const BYTE* data, std::size_t size)
{
    // Seven words are needed even for version 1, whose fixed header has only five. Its last two
    // words are then name or mask bytes, and neither is used as magic or spacing.
    if (!data || size < kHeaderWords * 4)
        return FALSE;
    const BrushHeader h{word_at(data, 0), word_at(data, 1), word_at(data, 2), word_at(data, 3),
                        word_at(data, 4), word_at(data, 5), word_at(data, 6)};
    if (!header_fits(h, size))
        return FALSE;

    const std::uint32_t fixed = h.version == 1 ? kVersion1Header : kVersion2Header;
    const char* nameBytes = reinterpret_cast<const char*>(data + fixed);
    const std::size_t nameLength = h.headerSize - fixed;
    // header_fits has made sure that the subtraction cannot wrap. The name ends at its first zero
    // byte, or at the header's end when it has none.
    if (nameLength == 0)
        m_name = "Unnamed";
    else
        m_name.assign(nameBytes, strnlen(nameBytes, nameLength));

    TempBuffer* mask = mask_buffer_new(static_cast<int>(h.width), static_cast<int>(h.height));
    if (!mask)
        return FALSE;
    std::memcpy(mask->data, data + h.headerSize, std::size_t{h.width} * h.height);
    SetMask(mask);
    m_nSpacing =
        h.version == 1 ? kVersion1Spacing : static_cast<int>(std::min(h.spacing, kMaxSpacing));
    m_xAxis = {h.width / 2.0, 0.0};
    m_yAxis = {0.0, h.height / 2.0};
    return TRUE;
}
