#pragma once
// The built-in patterns, resources of type 300 named "Pattern1" to "Pattern63": each is a
// complete uncompressed BMP file (a 14-byte file header, then a 40-byte or 108-byte info
// header). All are 24 bits per pixel except numbers 35 and 37, which have 8 bits and a
// 256-entry palette. The pictures are drawn here from seamless noise, rings, tiles and dots.

#include <cstddef>

inline constexpr int kPatternResourceCount = 63;
inline constexpr unsigned kPatternResourceType = 300;

struct PatternResource {
    const unsigned char* bytes;
    std::size_t size;
};

// The resource of that name and type; null bytes and size 0 when there is none. The bytes
// are drawn on first use and live for the rest of the run.
PatternResource FindPatternResource(const char* name, unsigned type = kPatternResourceType);
