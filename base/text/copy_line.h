#pragma once
// Copies one line of text into a fixed buffer.

// Copies characters of `source` until `maxCount` are copied, the text ends or a line feed
// comes; zero-terminates `dest` (which holds maxCount + 1 bytes). Returns the count copied.
int copy_line(char* dest, int maxCount, const char* source);
