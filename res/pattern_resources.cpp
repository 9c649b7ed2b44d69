/*
 * Draws pattern bitmaps in code and hands them out as complete BMP files in memory, looked up by
 * names such as "Pattern12". A request is checked, its number picks a row of the drawing table,
 * and the file is built on first use and then kept. For each pixel, a style formula over the unit
 * square gives a blend factor from 0 to 1, which turns into a colour between the row's two or, in
 * 8-bit patterns, into a palette index. Nothing is random: the pattern number seeds the noise, so
 * a pattern comes out the same each time.
 */
#include "res/pattern_resources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace {

enum class Style { Sky, Noise, Tiles, Wood, Metal, Dots, Rings, Marble, Stripes, Checks };

// Channels run from 0 to 255, held as doubles so that blending rounds only once, in mix().
struct Rgb {
    double r, g, b;
};

// One pattern: its size, how it is drawn, from which two colours, and the scale of its
// features (noise cells across the width, tiles, dots or rings per side).
struct PatternDrawing {
    int width;
    int height;
    Style style;
    // The two ends of the blend: shade 0 gives dark, shade 1 gives light. Nothing requires dark to
    // be the darker one, as mix() works in either direction.
    Rgb dark;
    Rgb light;
    int scale;
};

// Splits 0xRRGGBB: 0x3A6FC0 becomes 58, 111, 192.
constexpr Rgb rgb(unsigned hex)
{
    return {double((hex >> 16) & 0xFF), double((hex >> 8) & 0xFF), double(hex & 0xFF)};
}

// In resource order: "Pattern1" is the first row.
const PatternDrawing kPatterns[kPatternResourceCount] = {
    {59, 62, Style::Sky, rgb(0x3A6FC0), rgb(0xF4F8FF), 4},       // Sky
    {120, 120, Style::Marble, rgb(0x8FC4DE), rgb(0xF2FBFF), 3},  // Ice
    {108, 108, Style::Metal, rgb(0x5E7A96), rgb(0xC9D8E6), 6},   // Rain
    {50, 50, Style::Noise, rgb(0x2F5E1E), rgb(0x8DBF4A), 5},     // Leaves
    {45, 45, Style::Marble, rgb(0x1F7FA8), rgb(0x9EE3F5), 3},    // Pool
    {97, 96, Style::Tiles, rgb(0xB5523A), rgb(0x3C2A22), 2},     // Tile 1
    {96, 96, Style::Tiles, rgb(0xD9CBA3), rgb(0x6E6452), 3},     // Tile 2
    {102, 104, Style::Tiles, rgb(0x4F7F9C), rgb(0xE8E8E0), 4},   // Tile 3
    {103, 101, Style::Tiles, rgb(0x7A8B52), rgb(0x2B2B22), 2},   // Tile 4
    {98, 98, Style::Tiles, rgb(0xC08A3E), rgb(0xF0E6D0), 3},     // Tile 5
    {98, 97, Style::Tiles, rgb(0x8E3B46), rgb(0xD8C8B8), 4},     // Tile 6
    {98, 98, Style::Checks, rgb(0x404850), rgb(0xD0D4D8), 2},    // Tile 7
    {98, 98, Style::Tiles, rgb(0x35608A), rgb(0xB0C4D8), 2},     // Tile 8
    {99, 99, Style::Checks, rgb(0x6A4A2A), rgb(0xE0C8A0), 3},    // Tile 9
    {95, 95, Style::Tiles, rgb(0x9A9A9A), rgb(0x505050), 5},     // Tile 10
    {98, 97, Style::Tiles, rgb(0x5C8A6A), rgb(0xE4EEE4), 3},     // Tile 11
    {98, 97, Style::Checks, rgb(0x8A2E2E), rgb(0xF2E2D2), 4},    // Tile 12
    {64, 64, Style::Noise, rgb(0xD8D2C2), rgb(0xF8F6EE), 16},    // Paper
    {128, 128, Style::Noise, rgb(0x9CB4D4), rgb(0xDDE8F6), 32},  // Paper -Blue
    {132, 99, Style::Wood, rgb(0x7A4A22), rgb(0xC8925A), 6},     // Wood 1
    {132, 98, Style::Wood, rgb(0x5A3218), rgb(0xA8703C), 9},     // Wood 2
    {34, 57, Style::Wood, rgb(0x6B3A1A), rgb(0x9C6438), 3},      // Wood - Brown Oak
    {32, 55, Style::Wood, rgb(0xC8B48C), rgb(0xEEE4CC), 2},      // Wood - Holly
    {35, 58, Style::Wood, rgb(0x8A4A2A), rgb(0xC07850), 4},      // Wood - Yeu
    {225, 225, Style::Metal, rgb(0x6E7378), rgb(0xD4D8DC), 12},  // Metal 1
    {240, 160, Style::Metal, rgb(0x7A6A50), rgb(0xD8C8A8), 10},  // Metal 2
    {64, 62, Style::Noise, rgb(0x7A2A6A), rgb(0xE8A8D8), 8},     // Random 1
    {50, 50, Style::Noise, rgb(0x2A5A7A), rgb(0xA8D8E8), 5},     // Random 2
    {64, 64, Style::Noise, rgb(0x6A6A2A), rgb(0xE8E8A8), 4},     // Random 3
    {50, 50, Style::Noise, rgb(0x2A2A2A), rgb(0xE8E8E8), 10},    // Random 4
    {45, 45, Style::Noise, rgb(0x5A5248), rgb(0xA89C8C), 5},     // Stone 1
    {64, 64, Style::Noise, rgb(0x48505A), rgb(0x9AA4AE), 8},     // Stone 2
    {156, 156, Style::Noise, rgb(0x6A5A48), rgb(0xC4B49C), 6},   // Stone 3
    {64, 64, Style::Noise, rgb(0x3A3A3A), rgb(0x8A8A8A), 4},     // Stone 4
    {128, 128, Style::Noise, rgb(0x50483E), rgb(0xB8AC98), 8},   // Stone 5 (8 bits)
    {127, 80, Style::Noise, rgb(0x5A6048), rgb(0xAAB092), 6},    // Stone 6
    {100, 100, Style::Noise, rgb(0x404448), rgb(0xB0B4B8), 5},   // Stone 7 (8 bits)
    {225, 225, Style::Dots, rgb(0x2050C0), rgb(0xF0F4FF), 9},    // Blue Dots
    {251, 201, Style::Marble, rgb(0xD8A820), rgb(0xFFF4C0), 5},  // Yellow Pattern
    {225, 225, Style::Marble, rgb(0x1A5A8A), rgb(0x7AC0E8), 4},  // Water
    {64, 64, Style::Noise, rgb(0x5A3418), rgb(0x8E5A30), 16},    // Leather
    {204, 204, Style::Rings, rgb(0x3A3A6A), rgb(0xD8D8F0), 6},   // Circles
    {80, 40, Style::Stripes, rgb(0x1A3A8A), rgb(0x8AAAE8), 4},   // Blue Pattern
    {94, 208, Style::Checks, rgb(0xB08A18), rgb(0xF0D870), 4},   // Pineapple
    {144, 144, Style::Noise, rgb(0x5A4A30), rgb(0x9A8A64), 12},  // Ground
    {178, 177, Style::Checks, rgb(0x303030), rgb(0xE0E0E0), 6},  // Square
    {112, 137, Style::Metal, rgb(0xA03050), rgb(0xF0A0C0), 8},   // Silk 1
    {132, 109, Style::Metal, rgb(0x3050A0), rgb(0xA0C0F0), 8},   // Silk 2
    {225, 225, Style::Rings, rgb(0xC03060), rgb(0xFFE0F0), 3},   // Flower
    {100, 100, Style::Noise, rgb(0x3E3022), rgb(0x7A6448), 5},   // Mud
    {128, 128, Style::Marble, rgb(0xC07A8A), rgb(0xF8E0E6), 4},  // Pink Marble
    {337, 215, Style::Marble, rgb(0x8A8A8A), rgb(0xF8F8F4), 5},  // White Marble
    {176, 141, Style::Noise, rgb(0x303030), rgb(0xB0A8A0), 22},  // Granite 1
    {175, 141, Style::Noise, rgb(0x5A3030), rgb(0xC8A0A0), 22},  // Granite 2
    {178, 140, Style::Noise, rgb(0x404850), rgb(0xC0C8D0), 22},  // Granite 3
    {64, 64, Style::Dots, rgb(0x3A2010), rgb(0x6A4428), 4},      // Coffee Beans
    {96, 96, Style::Checks, rgb(0x8A7048), rgb(0xC8AC80), 12},   // Burlap
    {251, 201, Style::Dots, rgb(0x101010), rgb(0xF8F8F8), 8},    // Black Dots
    {20, 20, Style::Stripes, rgb(0x101010), rgb(0xF8D020), 2},   // Warning
    {128, 128, Style::Noise, rgb(0xE0D8C8), rgb(0xFCFAF4), 32},  // Paper
    {101, 106, Style::Checks, rgb(0xC8BEA8), rgb(0xEAE2D0), 25}, // Canvas
    {31, 57, Style::Checks, rgb(0x384878), rgb(0x98A8D8), 1},    // Cube 1
    {64, 64, Style::Checks, rgb(0x784838), rgb(0xD8A898), 2},    // Cube 2
};

constexpr int kFileHeaderBytes = 14;
constexpr int kInfoHeaderBytes = 40;
constexpr int kV4HeaderBytes = 108;
constexpr double kPi = 3.14159265358979323846;

using Bytes = std::vector<unsigned char>;

// Numbers count from 1, like the resource names. They must stay in step with the table rows marked
// 8 bits, so inserting or moving a row above them means changing them here.
bool is_indexed(int number)
{
    return number == 35 || number == 37;
}

// Patterns 1 to 35 carry the short header, the rest the version 4 one.
int info_header_bytes(int number)
{
    return number <= 35 ? kInfoHeaderBytes : kV4HeaderBytes;
}

// Hashes a lattice point to a repeatable value in 0..1, both ends included. The arithmetic is
// unsigned because it is meant to wrap around; signed overflow would be undefined.
double lattice(int x, int y, int seed)
{
    std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u +
                      std::uint32_t(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// Smooth noise in 0..1 over the unit square, `cells` lattice cells a side, wrapping at the
// edges so that the tiles meet without a seam.
double value_noise(double u, double v, int cells, int seed)
{
    // The whole part picks the lattice cell, the fraction the place inside it.
    const double x = u * cells, y = v * cells;
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    // Smoothstep weights: 0.25 becomes 0.15625. Their slope is zero at both ends of a cell, so
    // neighbouring cells join without a visible crease.
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        // Adding cells before the second % keeps negative indices in range. With 4 cells, index 4
        // reads point 0 and index -1 reads point 3. A cells value of 0 would divide by zero.
        return lattice(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Three octaves of value noise, 0..1.
double fractal_noise(double u, double v, int cells, int seed)
{
    // Each octave doubles the cell count and halves the weight; dividing by 4 + 2 + 1 brings the
    // sum back to 0..1. The doubled counts stay whole, so each octave still wraps.
    return (value_noise(u, v, cells, seed) * 4 + value_noise(u, v, cells * 2, seed + 1) * 2 +
            value_noise(u, v, cells * 4, seed + 2)) /
           7.0;
}

// How far towards the light colour the pixel at (u, v) of the unit square lies, 0..1.
double shade(const PatternDrawing& p, double u, double v, int seed)
{
    // At least 1, since the noise takes remainders by counts derived from n.
    const int n = std::max(1, p.scale);
    switch (p.style) {
    case Style::Sky:
        // The sum runs from -0.2 to 1.0, so the clamp matters at the dark end. v grows down the
        // picture, which makes the bottom lighter on average.
        return std::clamp(v * 0.5 + fractal_noise(u, v, n, seed) * 0.7 - 0.2, 0.0, 1.0);
    case Style::Noise:
        return fractal_noise(u, v, n, seed);
    case Style::Tiles: {
        const double tu = u * n - std::floor(u * n), tv = v * n - std::floor(v * n);
        // Distance to the nearest side, as a fraction of the tile. With 32-pixel tiles, 0.04 is
        // 1.28 pixels, so the joint covers the last pixel of one tile and the first two of the
        // next.
        const double edge = std::min(std::min(tu, 1 - tu), std::min(tv, 1 - tv));
        return edge < 0.04 ? 0.0 : 0.7 + 0.3 * value_noise(u, v, n * 4, seed);
    }
    case Style::Wood: {
        // The phase gains n whole turns from top to bottom, giving about n horizontal bands, which
        // the noise bends. The sine of u completes one turn across the width, so the bands line up
        // again at the left and right edges.
        const double ring =
            v * n + 0.6 * fractal_noise(u, v, 3, seed) + 0.15 * std::sin(2 * kPi * u);
        return 0.5 + 0.5 * std::sin(2 * kPi * ring);
    }
    case Style::Metal:
        // Scaling u by 0.15 stretches the first noise sideways into streaks: at scale 12, 48 cells
        // run down the picture but only 7.2 across. The second, coarse noise varies their
        // strength, and the result stays within 0.35..1.
        return 0.35 + 0.65 * value_noise(u * 0.15, v, n * 4, seed) * value_noise(u, v, 2, seed + 3);
    case Style::Dots: {
        // Offset from the centre of the dot's cell, -0.5 to 0.5. In a 225-pixel pattern at scale
        // 9, a cell is 25 pixels and the dark dot's radius 7.5.
        const double du = u * n - std::floor(u * n) - 0.5, dv = v * n - std::floor(v * n) - 0.5;
        return std::hypot(du, dv) < 0.3 ? 0.0 : 1.0;
    }
    case Style::Rings: {
        // d is 0 at the corners and about 1.41 in the centre. Both sines have equal values at 0
        // and 1, so opposite edges match. The lightest lines lie where n * d is whole.
        const double d = std::hypot(std::sin(kPi * u), std::sin(kPi * v));
        return 0.5 + 0.5 * std::cos(2 * kPi * n * d);
    }
    case Style::Marble: {
        const double t = 2 * kPi * (u + v) + 5.0 * fractal_noise(u, v, n, seed);
        // The power of 0.4 lifts the middle tones, 0.5 to about 0.76, so mostly light stone
        // remains with narrow dark veins. Its base never drops below 0.
        return std::pow(0.5 + 0.5 * std::sin(t * 2), 0.4);
    }
    case Style::Stripes:
        // Diagonal bands, 2 * n across the width; the even count lets the colours keep alternating
        // across the edge. At 20 pixels and scale 2, each band is 5 pixels wide.
        return (int(std::floor((u + v) * n * 2)) & 1) ? 1.0 : 0.0;
    case Style::Checks:
        // Squares whose column and row add up to an odd number are flat and light; the others are
        // dark with a little noise.
        if ((int(std::floor(u * n)) + int(std::floor(v * n))) & 1)
            return 0.8;
        return 0.2 + 0.2 * value_noise(u, v, n * 2 + 2, seed);
    }
    return 0.0;
}

// Appends the low `bytes` bytes, lowest first, as BMP fields need: 2835 (0x0B13) in 4 bytes gives
// 13 0B 00 00.
void put_le(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// The clamp keeps the rounded value within a byte before the cast.
unsigned char mix(double a, double b, double t)
{
    return static_cast<unsigned char>(std::lround(std::clamp(a + (b - a) * t, 0.0, 255.0)));
}

// The number must lie in 1..kPatternResourceCount; it is not checked here, but FindPatternResource
// does so before calling.
Bytes make_bmp(int number)
{
    const PatternDrawing& p = kPatterns[number - 1];
    const bool indexed = is_indexed(number);
    const int bits = indexed ? 8 : 24;
    // BMP rows are padded to a multiple of 4 bytes: 59 pixels at 24 bits take 177 bytes, stored as
    // 180.
    const int rowBytes = ((p.width * bits / 8) + 3) & ~3;
    const int colours = indexed ? 256 : 0;
    const int infoBytes = info_header_bytes(number);
    // Where the pixels start: 14 + 40 = 54 for Pattern1, 14 + 40 + 1024 = 1078 for Pattern35,
    // whose 256 palette entries take 4 bytes each.
    const std::uint32_t offset = kFileHeaderBytes + infoBytes + colours * 4;
    const std::uint32_t pixelBytes = std::uint32_t(rowBytes) * p.height;

    Bytes out;
    out.reserve(offset + pixelBytes);
    out.push_back('B');
    out.push_back('M');
    put_le(out, offset + pixelBytes, 4);
    put_le(out, 0, 4);
    put_le(out, offset, 4);
    put_le(out, infoBytes, 4);
    put_le(out, p.width, 4);
    put_le(out, p.height, 4); // rows from the bottom
    put_le(out, 1, 2);
    put_le(out, bits, 2);
    put_le(out, 0, 4); // uncompressed
    put_le(out, pixelBytes, 4);
    put_le(out, 2835, 4); // 72 dots per inch
    put_le(out, 2835, 4);
    put_le(out, colours, 4);
    put_le(out, 0, 4);
    // The fields above fill exactly 54 bytes, so this adds nothing to a short header and 68 bytes
    // to a version 4 one. It has to come before the palette, which follows the whole header.
    out.resize(kFileHeaderBytes + infoBytes, 0); // the version 4 fields stay zero

    // The palette is an even ramp from dark to light, so an 8-bit pixel needs only its shade
    // scaled to 0..255. Entries are stored blue, green, red, zero.
    for (int i = 0; i < colours; ++i) {
        const double t = i / 255.0;
        out.push_back(mix(p.dark.b, p.light.b, t));
        out.push_back(mix(p.dark.g, p.light.g, t));
        out.push_back(mix(p.dark.r, p.light.r, t));
        out.push_back(0);
    }
    // The height is written as positive, which means the bottom row comes first in the file;
    // counting down keeps v = 0 at the top of the picture.
    for (int row = p.height - 1; row >= 0; --row) {
        const std::size_t start = out.size();
        for (int x = 0; x < p.width; ++x) {
            // Using the number as the seed gives rows of the same style and scale different noise.
            const double t = shade(p, double(x) / p.width, double(row) / p.height, number);
            if (indexed) {
                out.push_back(mix(0, 255, t));
            } else {
                out.push_back(mix(p.dark.b, p.light.b, t));
                out.push_back(mix(p.dark.g, p.light.g, t));
                out.push_back(mix(p.dark.r, p.light.r, t));
            }
        }
        out.resize(start + rowBytes, 0);
    }
    return out;
}

} // namespace

// Returns a view of the cached file, which the caller must not free, or a null pointer and size 0
// when the type or name does not match.
PatternResource FindPatternResource(const char* name, unsigned type)
{
    int number = 0;
    char tail = 0;
    // The extra %c detects trailing text: "Pattern12" converts one item and passes, "Pattern12x"
    // converts two and fails, and "Pattern" alone converts none.
    if (!name || type != kPatternResourceType ||
        std::sscanf(name, "Pattern%d%c", &number, &tail) != 1 || number < 1 ||
        number > kPatternResourceCount)
        return {nullptr, 0};
    // Entries are never erased or changed, and a map does not move its elements when others are
    // added, so pointers already returned stay valid while the program runs.
    static std::map<int, Bytes> drawn;
    auto found = drawn.find(number);
    if (found == drawn.end())
        found = drawn.emplace(number, make_bmp(number)).first;
    return {found->second.data(), found->second.size()};
}
