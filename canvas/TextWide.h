#pragma once
// Text turned into 16-bit characters for code that draws or stores wide text. The program's
// text is UTF-8 (Windows-1252 where it is not valid UTF-8); the Japanese form reads the
// bytes as Shift JIS (code page 932).

#include <string>

#include "platform/win_types.h"

using WCHAR = char16_t;

// Zeroes the `capacity` characters of `buffer`, then converts the first `count` bytes of
// the text (all of it for 0; a character cut by `count` is left out) into at most
// `capacity` characters. Returns how many it wrote.
int AnsiToWide(const std::string& text, int count, WCHAR* buffer, int capacity);
int AnsiToWideJapanese(const std::string& text, int count, WCHAR* buffer, int capacity);
