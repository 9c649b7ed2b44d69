#pragma once
// UTF-16 names of PSD layers and channels, as UTF-8.

#include <cstddef>
#include <cstdint>

// Converts `count` units into `destination` (or only counts the bytes when it is null);
// `length` gets the byte count. 1, or 0 at the first invalid unit (a lone or unpaired
// surrogate).
int utf16_encode_utf8(char* destination, std::size_t* length, const std::uint16_t* units,
                      std::size_t count);

// A new zero-terminated UTF-8 string (delete[]) and its length; an invalid sequence gives a
// copy of "invalid UTF-16 string" and length 22, its terminating zero counted.
char* utf16_to_utf8(const std::uint16_t* units, std::size_t count, std::size_t* length);
