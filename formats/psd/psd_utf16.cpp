/*
 * Turns UTF-16 units into UTF-8 text in two passes through the same encoder. The first runs with a
 * null destination and only counts bytes; the second fills a buffer of that size plus a
 * terminating zero, so both must produce the same byte count. A broken surrogate pair gives a
 * fixed message instead of text.
 */
#include "formats/psd/psd_utf16.h"

#include <cstring>

namespace {

constexpr char kInvalid[] = "invalid UTF-16 string";

void put(char* destination, std::size_t& at, unsigned byte)
{
    if (destination)
        destination[at] = char(byte);
    // Advances for a null destination too; the counting pass depends on it.
    ++at;
}

void encode(char* destination, std::size_t& at, std::uint32_t code)
{
    if (code < 0x80) {
        put(destination, at, code);
    } else if (code < 0x800) {
        put(destination, at, 0xC0 | code >> 6);
        put(destination, at, 0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(destination, at, 0xE0 | code >> 12);
        put(destination, at, 0x80 | (code >> 6 & 0x3F));
        put(destination, at, 0x80 | (code & 0x3F));
    } else {
        put(destination, at, 0xF0 | code >> 18);
        put(destination, at, 0x80 | (code >> 12 & 0x3F));
        put(destination, at, 0x80 | (code >> 6 & 0x3F));
        put(destination, at, 0x80 | (code & 0x3F));
    }
}

} // namespace

int utf16_encode_utf8(char* destination, std::size_t* length, const std::uint16_t* units,
                      std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint32_t code = units[i];
        if (code >= 0xDC00 && code <= 0xDFFF)
            return 0;
        if (code >= 0xD800 && code <= 0xDBFF) {
            // The bound is tested first, so a high surrogate in the last place never reads past
            // the array.
            if (i + 1 >= count || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF)
                return 0;
            // D83D DE00 gives 0x10000 + (0x3D << 10 | 0x200) = 0x1F600, which encode() writes as
            // F0 9F 98 80.
            code = 0x10000 + ((code - 0xD800) << 10 | (units[i + 1] - 0xDC00u));
            ++i;
        }
        encode(destination, at, code);
    }
    if (length)
        *length = at;
    return 1;
}

char* utf16_to_utf8(const std::uint16_t* units, std::size_t count, std::size_t* length)
{
    std::size_t bytes = 0;
    if (!utf16_encode_utf8(nullptr, &bytes, units, count)) {
        char* copy = new char[sizeof kInvalid];
        std::memcpy(copy, kInvalid, sizeof kInvalid);
        if (length)
            *length = sizeof kInvalid;
        return copy;
    }
    char* text = new char[bytes + 1];
    // The same units passed the counting run, so this one cannot fail.
    utf16_encode_utf8(text, nullptr, units, count);
    text[bytes] = '\0';
    if (length)
        *length = bytes;
    return text;
}
