#pragma once
// Where things lie in a Photo CD image pack. The pack is laid out in 2048-byte sectors:
// the image-pack information sector starts with "PCD_IPI", and its byte 0x602 (0xE02 of the
// file) holds the picture's orientation in its low two bits. Each uncompressed resolution
// is a run of row pairs: two luma rows of `width` bytes, then one row of each chroma
// component at half width, covering both luma rows (4:2:0).

#include <cstddef>
#include <cstdint>

namespace photocd {

inline constexpr std::size_t kSectorSize = 0x800;
inline constexpr std::size_t kSignatureOffset = kSectorSize;
inline constexpr char kSignature[] = "PCD_IPI";
inline constexpr std::size_t kSignatureSize = sizeof(kSignature) - 1;
inline constexpr std::size_t kOrientationOffset = 0xE02;
// The header bytes the reader looks at: everything before the first picture.
inline constexpr std::size_t kHeaderSize = kOrientationOffset + 1;

// Quarter turns counter-clockwise that bring the stored (landscape) picture upright.
inline constexpr int kOrientationMask = 0x03;

struct PlaneSpan {
    std::size_t offset; // of the first luma row
    int width;          // stored width (landscape)
    int height;
    std::size_t Size() const { return std::size_t(width) * height * 3 / 2; }
};

// The three uncompressed resolutions, indexed by resolution index - 1.
inline constexpr PlaneSpan kUncompressedPlanes[] = {
    {4 * kSectorSize, 192, 128},  // Base/16
    {23 * kSectorSize, 384, 256}, // Base/4
    {96 * kSectorSize, 768, 512}, // Base
};

} // namespace photocd
