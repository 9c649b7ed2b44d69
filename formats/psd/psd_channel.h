#pragma once
// Channel pixel data of PSD layers and of the merged image: raw or PackBits rows at 1, 8 or
// 16 bits, kept as one byte per pixel.

#include <cstdint>
#include <vector>

#include "formats/psd/psd_source.h"

// Expands one PackBits row into `destinationLength` bytes; what the source leaves unfilled
// is zero. -128 is a run of 129.
void psd_decode_packbits(const BYTE* source, std::size_t sourceLength, BYTE* destination,
                         std::size_t destinationLength);

// Bytes of one stored row.
std::uint64_t psd_row_bytes(int columns, int depth);

// Reads one channel of rows x columns pixels into `out` (resized to rows x columns): raw
// rows from the cursor, or PackBits rows whose byte counts are given. False for a channel of
// no size or too many rows, a short PackBits row or raw data that holds not even one row;
// raw rows missing at the end stay zero.
bool psd_read_channel_pixels(PsdCursor& in, int rows, int columns, int depth, int compression,
                             const std::uint16_t* rowByteCounts, std::vector<BYTE>& out);

// The rows x 2-byte byte counts of PackBits data.
bool psd_read_row_byte_counts(PsdCursor& in, std::uint64_t rows, std::vector<std::uint16_t>& out);

// Channel compression codes.
inline constexpr int kPsdRaw = 0;
inline constexpr int kPsdPackBits = 1;
inline constexpr int kPsdZip = 2;
inline constexpr int kPsdZipPredicted = 3;

// Reads one zip-compressed channel of `length` bytes at the cursor into `out` (rows x columns,
// one byte per pixel); `predicted`: each row holds differences from the sample before (16-bit
// differences at depth 16). Data that inflates to fewer bytes than the rows leaves the rest
// zero; false for a channel of no size, or data that does not inflate.
bool psd_read_zip_channel(PsdCursor& in, std::uint64_t length, int rows, int columns, int depth,
                          bool predicted, std::vector<BYTE>& out);
