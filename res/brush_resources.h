#pragma once
// The built-in brushes, resources of type 300 found by name: each is a brush resource (a
// big-endian header with size, version, width, height, bytes per pixel and, in version 2, a
// magic word and the spacing; the name with its NUL; then the 8-bit mask rows, top first).
// The masks are drawn here: discs, fuzzy discs, squares, soft squares and calligraphic
// strokes.

#include <cstddef>

inline constexpr unsigned kBrushResourceType = 300;

struct BrushResource {
    const unsigned char* bytes;
    std::size_t size;
};

// The resource of that name and type; null bytes and size 0 when there is none. The bytes
// live for the rest of the run.
BrushResource FindBrushResource(const char* name, unsigned type = kBrushResourceType);
