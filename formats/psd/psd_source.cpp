/*
 * Maps a regular file into memory and walks bytes with a bounds-checked cursor. The number and
 * string readers all draw on Take, directly or through Read, and Take advances only when enough
 * bytes remain. Take and At return pointers into the mapping, so the PsdFileBytes must outlive the
 * cursors and pointers that use it.
 */
#include "formats/psd/psd_source.h"

#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

PsdFileBytes::PsdFileBytes(const char* path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        m_size = std::uint64_t(status.st_size);
        m_opened = true;
        if (m_size > 0) {
            // mmap refuses a length of zero, so an empty file counts as opened with null data.
            void* mapped = mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped == MAP_FAILED)
                m_opened = false;
            else
                m_data = static_cast<const BYTE*>(mapped);
        }
    }
    // The mapping stays valid after its descriptor is closed.
    close(fd);
}

PsdFileBytes::~PsdFileBytes()
{
    if (m_data)
        munmap(const_cast<BYTE*>(m_data), m_size);
}

bool PsdCursor::Seek(std::uint64_t position)
{
    // The end itself is a valid position. Keeping m_pos within m_size stops Remaining() from
    // wrapping.
    if (position > m_size)
        return false;
    m_pos = position;
    return true;
}

const BYTE* PsdCursor::Take(std::uint64_t count)
{
    if (count > Remaining())
        return nullptr;
    const BYTE* at = m_data + m_pos;
    m_pos += count;
    return at;
}

const BYTE* PsdCursor::At(std::uint64_t position, std::uint64_t count) const
{
    // Subtracting avoids the overflow that position + count could have.
    if (position > m_size || count > m_size - position)
        return nullptr;
    return m_data + position;
}

bool PsdCursor::Read(void* out, std::uint64_t count)
{
    const BYTE* at = Take(count);
    if (!at)
        return false;
    if (count)
        std::memcpy(out, at, count);
    return true;
}

bool PsdCursor::U8(BYTE& value)
{
    return Read(&value, 1);
}

bool PsdCursor::U16(std::uint16_t& value)
{
    const BYTE* p = Take(2);
    if (!p)
        return false;
    value = std::uint16_t(p[0] << 8 | p[1]);
    return true;
}

bool PsdCursor::I16(std::int16_t& value)
{
    std::uint16_t raw = 0;
    if (!U16(raw))
        return false;
    value = std::int16_t(raw);
    return true;
}

bool PsdCursor::U32(std::uint32_t& value)
{
    const BYTE* p = Take(4);
    if (!p)
        return false;
    value = std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
    return true;
}

bool PsdCursor::I32(std::int32_t& value)
{
    std::uint32_t raw = 0;
    if (!U32(raw))
        return false;
    value = std::int32_t(raw);
    return true;
}

bool PsdCursor::PascalString(std::string& out, std::uint64_t* consumed)
{
    BYTE length = 0;
    if (!U8(length))
        return false;
    const BYTE* bytes = Take(length);
    if (!bytes)
        return false;
    // Cut at the first zero, yet all `length` bytes are consumed: length 5 holding "ab", a zero
    // and "cd" gives "ab" and a `consumed` of 6.
    out.assign(reinterpret_cast<const char*>(bytes),
               strnlen(reinterpret_cast<const char*>(bytes), length));
    if (consumed)
        *consumed = 1u + length;
    return true;
}
