#pragma once
// Big-endian reads over a span of a file's bytes with one sticky error flag: a read past the
// span's end or a move outside it sets the flag, reads nothing (values read as 0) and every
// later read fails too, so a walk can read a record field by field and test the flag once.
// Positions are offsets in the whole file, also in a slice.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win_types.h"

namespace psd_old {

class PsdInput {
public:
    // The whole file.
    PsdInput(const BYTE* data, std::uint64_t size) : m_data(data), m_end(size) {}

    bool Failed() const { return m_failed; }
    // The file's first byte: Data() + Position() is the next byte to read.
    const BYTE* Data() const { return m_data; }
    void Fail() { m_failed = true; }
    std::uint64_t Position() const { return m_pos; }
    std::uint64_t End() const { return m_end; }
    std::uint64_t Remaining() const { return m_end - m_pos; }
    // The bytes from `position` on, `length` of them, as an input of their own that starts
    // there; a failed input when they do not lie inside this one.
    PsdInput Slice(std::uint64_t position, std::uint64_t length) const;

    BYTE Byte();
    int U16();
    std::int16_t I16();
    std::int32_t I32();
    // The next `count` bytes in place (null and the flag when fewer remain).
    const BYTE* Take(std::uint64_t count);
    // Relative move; the flag when it would leave the span.
    void Skip(std::int64_t count);
    // To a file offset inside the span.
    void Seek(std::uint64_t position);
    // A length byte and that many bytes; none for length 0.
    std::optional<std::string> CountedString();

private:
    const BYTE* m_data; // the file's first byte
    std::uint64_t m_begin = 0;
    std::uint64_t m_end;
    std::uint64_t m_pos = 0;
    bool m_failed = false;
};

} // namespace psd_old
