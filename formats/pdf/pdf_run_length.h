#pragma once
// Run-length coding as PDF's RunLengthDecode filter reads it.

#include <cstddef>
#include <cstdint>
#include <vector>

// Literal runs and repeat runs of at most 127 bytes, ended by the end-of-data byte 128.
std::vector<uint8_t> pdf_run_length_encode(const uint8_t* data, std::size_t size);
