#pragma once
// Small shell helpers that the rest of the program keeps for completeness.

#include <cstddef>
#include <string>

#include "platform/win_types.h"

// Sets the screen's gamma ramp to a 1.8 curve; 0 when the ramp cannot be had, which is
// always the case here: screens expose no gamma ramp to programs.
int SetDisplayGamma();
// Swaps the two alignment codes in the low two bits: 1 gives 2, 2 gives 1, else 0.
int SwapAlignmentCode(unsigned code);
// Copies `n` bytes from `*cursor` to `dest` and moves the cursor on, when they lie before the
// remembered end of readable memory; a non-null `end` replaces the remembered end first.
// 1 and `*got` = n on success, 0 when the bytes pass the end (or no end is known).
int ReadFromMemoryCursor(const char** cursor, void* dest, std::size_t n, std::size_t* got,
                         const char* end);
// A list walker's callback that deletes each item; returns 0 to go on.
template <class T>
int FreeItemCallback(T* item, void* /*unused*/)
{
    delete item;
    return 0;
}
// 1 when `text` contains "preamble"; otherwise the application's title into `out` and -1.
int TitleTextCallback(const char* text, std::string* out);
