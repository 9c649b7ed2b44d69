/*
 * Moves a bounds-checked cursor through big-endian bytes in memory. The value readers go through
 * Take() and relative moves through Seek(), so those two hold the cursor's tests, and once the
 * flag is set neither moves it again. Slices share the bytes without owning them, so the buffer
 * must outlive them.
 */
#include "formats/psd_old/psd_old_input.h"

namespace psd_old {

PsdInput PsdInput::Slice(std::uint64_t position, std::uint64_t length) const
{
    PsdInput slice(m_data, m_end);
    // position > m_end is ruled out before the subtraction, which would otherwise wrap.
    if (m_failed || position < m_begin || position > m_end || length > m_end - position) {
        slice.m_failed = true;
        return slice;
    }
    slice.m_begin = slice.m_pos = position;
    slice.m_end = position + length;
    return slice;
}

const BYTE* PsdInput::Take(std::uint64_t count)
{
    if (m_failed || count > Remaining()) {
        m_failed = true;
        return nullptr;
    }
    const BYTE* at = m_data + m_pos;
    m_pos += count;
    return at;
}

BYTE PsdInput::Byte()
{
    const BYTE* p = Take(1);
    return p ? p[0] : 0;
}

int PsdInput::U16()
{
    const BYTE* p = Take(2);
    return p ? p[0] << 8 | p[1] : 0;
}

std::int16_t PsdInput::I16()
{
    return std::int16_t(U16());
}

std::int32_t PsdInput::I32()
{
    const BYTE* p = Take(4);
    if (!p)
        return 0;
    // Shifting as uint32 keeps a first byte of 0x80 or more from overflowing a signed int.
    return std::int32_t(std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 |
                        std::uint32_t(p[2]) << 8 | p[3]);
}

void PsdInput::Skip(std::int64_t count)
{
    const std::uint64_t magnitude = count < 0 ? 0 - std::uint64_t(count) : std::uint64_t(count);
    // A move too far is sent to m_end + 1, which Seek() refuses, so the sum or difference never
    // wraps.
    if (count < 0)
        Seek(magnitude > m_pos ? m_end + 1 : m_pos - magnitude);
    else
        Seek(magnitude > Remaining() ? m_end + 1 : m_pos + magnitude);
}

void PsdInput::Seek(std::uint64_t position)
{
    if (position < m_begin || position > m_end)
        m_failed = true;
    else if (!m_failed)
        m_pos = position;
}

std::optional<std::string> PsdInput::CountedString()
{
    const BYTE length = Byte();
    // An empty string and a failed read both give nullopt; Failed() tells them apart.
    if (length == 0)
        return std::nullopt;
    const BYTE* bytes = Take(length);
    if (!bytes)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

} // namespace psd_old
