#pragma once
// The LZW coding of TIFF strips: 9- to 12-bit codes, most significant bit first, a clear
// code at the start and whenever the table fills, the end code last.

#include <vector>

#include "platform/win_types.h"

// Failures of the coder.
inline constexpr int kTifErrorMemory = 2001;
inline constexpr int kTifErrorTableMemory = 2002;
inline constexpr int kTifErrorSearch = 2500;

// Appends the coded bytes to `out`; 0, or one of the failure codes.
int tif_lzw_encode(const BYTE* data, std::size_t size, std::vector<BYTE>& out);
