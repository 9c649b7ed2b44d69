#pragma once
// The bytes of a PSD file, mapped read-only, and a big-endian cursor over them whose every
// read is checked against the end: a read past it fails and reads nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/win_types.h"

class PsdFileBytes {
public:
    explicit PsdFileBytes(const char* path);
    ~PsdFileBytes();
    PsdFileBytes(const PsdFileBytes&) = delete;
    PsdFileBytes& operator=(const PsdFileBytes&) = delete;

    bool Ok() const { return m_opened; }
    const BYTE* Data() const { return m_data; }
    std::uint64_t Size() const { return m_size; }

private:
    const BYTE* m_data = nullptr;
    std::uint64_t m_size = 0;
    bool m_opened = false;
};

class PsdCursor {
public:
    PsdCursor(const BYTE* data, std::uint64_t size) : m_data(data), m_size(size) {}

    std::uint64_t Position() const { return m_pos; }
    std::uint64_t Size() const { return m_size; }
    std::uint64_t Remaining() const { return m_size - m_pos; }
    // Moves to an offset within the bytes; false past the end.
    bool Seek(std::uint64_t position);
    bool Skip(std::uint64_t count) { return count <= Remaining() && Seek(m_pos + count); }

    bool Read(void* out, std::uint64_t count);
    // The next `count` bytes in place, or null when fewer remain; the cursor moves past them.
    const BYTE* Take(std::uint64_t count);
    // `count` bytes at `position` in place, or null when they run past the end; the cursor
    // stays.
    const BYTE* At(std::uint64_t position, std::uint64_t count) const;
    bool U8(BYTE& value);
    bool U16(std::uint16_t& value);
    bool I16(std::int16_t& value);
    bool U32(std::uint32_t& value);
    bool I32(std::int32_t& value);
    // A byte-counted string of its bytes up to the first zero; `consumed` gets the bytes it
    // took (length byte included).
    bool PascalString(std::string& out, std::uint64_t* consumed = nullptr);

private:
    const BYTE* m_data;
    std::uint64_t m_size;
    std::uint64_t m_pos = 0;
};
