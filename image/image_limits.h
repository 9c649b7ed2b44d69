#pragma once
// The largest image a file may declare. Readers check it before they allocate anything, so a
// small damaged or hostile file cannot make the program reserve gigabytes or spend minutes
// decoding pixels that are not there.

#include <cstdint>

// 2^28 pixels: 16384 × 16384, or a 24-megapixel photograph eleven times over.
inline constexpr std::uint64_t kDefaultImageAreaLimit = std::uint64_t(1) << 28;

// True when width × height is positive and within the limit; a larger image is noted for the
// message that tells why a file did not open (image/load_notes.h).
bool ImageAreaWithinLimit(std::int64_t width, std::int64_t height);
// The limit in pixels.
std::uint64_t ImageAreaLimit();

// Changes the limit for this process; the fuzz targets lower it so each run stays short.
void SetImageAreaLimit(std::uint64_t pixels);
