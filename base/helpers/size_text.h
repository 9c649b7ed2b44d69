#pragma once
// Sizes as the dialogs and the status read-outs show them. The unit texts come from the
// string table; there is no blank between number and unit except after "bytes".

#include <string>

// Bytes as kilobytes, or as megabytes from 1 GB on: "0KB"; "1KB" up to 1024; kilobytes
// rounded up below 1 MB ("5KB", "1,000KB"), rounded down up to 1 GB ("1,024KB"); then
// megabytes rounded down ("1,536MB"). Only one separator is written, before the last three
// digits, so four-digit thousands stay unseparated ("1048,575KB").
std::string FormatKilobytes(unsigned bytes);
// The 64-bit byte count high:low: "512 bytes" below 1000, then two decimals of KB (below a
// million), MB (up to 999999999) or GB ("0.98KB", "4.00GB"); the decimal point is the
// program-wide decimal separator.
std::string FormatByteSize64(unsigned low, unsigned high);
