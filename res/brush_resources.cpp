/*
 * Draws the built-in brush masks by formula and packs each into the bytes of a brush resource. The
 * first valid lookup builds every row of kBrushes: make_resource writes the header and name, then
 * asks coverage() for each pixel and turns the answer into a mask byte. The results stay in a
 * constant map keyed by resource name, so later lookups only search it and the pointers handed out
 * stay valid.
 */
#include "res/brush_resources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Selects the formula in coverage(); a new shape needs a case there, or its mask comes out all
// zero.
enum class Shape { Disc, FuzzyDisc, Square, SoftSquare, Calligraphic, Confetti, Galaxy };

// One brush to draw. The spacing reaches the resource only in version 2, as the version 1 header
// has no field for it.
struct BrushDrawing {
    const char* resource;
    int version;
    int width;
    int height;
    int spacing;
    const char* name;
    Shape shape;
};

// The first column is the lookup key and must be unique, since a second row with the same key
// would be ignored. The display name may repeat, as the four calligraphic brushes show.
const BrushDrawing kBrushes[] = {
    {"1circle", 1, 1, 1, 25, "Circle (01)", Shape::Disc},
    {"3circle", 2, 3, 3, 20, "Circle (03)", Shape::Disc},
    {"3fcircle", 1, 3, 3, 25, "Circle Fuzzy (03)", Shape::FuzzyDisc},
    {"5circle", 2, 5, 5, 20, "Circle (05)", Shape::Disc},
    {"5fcircle", 1, 5, 5, 25, "Circle Fuzzy (05)", Shape::FuzzyDisc},
    {"7circle", 2, 7, 7, 20, "Circle (07)", Shape::Disc},
    {"7fcircle", 1, 7, 7, 25, "Circle Fuzzy (07)", Shape::FuzzyDisc},
    {"9circle", 2, 9, 9, 20, "Circle (09)", Shape::Disc},
    {"9fcircle", 1, 9, 9, 25, "Circle Fuzzy (09)", Shape::FuzzyDisc},
    {"11circle", 2, 11, 11, 20, "Circle (11)", Shape::Disc},
    {"11fcircle", 1, 11, 11, 25, "Circle Fuzzy (11)", Shape::FuzzyDisc},
    {"13circle", 2, 13, 13, 20, "Circle (13)", Shape::Disc},
    {"13fcircle", 1, 13, 13, 25, "Circle Fuzzy (13)", Shape::FuzzyDisc},
    {"15circle", 2, 15, 15, 20, "Circle (15)", Shape::Disc},
    {"15fcircle", 1, 15, 15, 25, "Circle Fuzzy (15)", Shape::FuzzyDisc},
    {"17circle", 2, 17, 17, 20, "Circle (17)", Shape::Disc},
    {"17fcircle", 1, 17, 17, 25, "Circle Fuzzy (17)", Shape::FuzzyDisc},
    {"19circle", 2, 19, 19, 20, "Circle (19)", Shape::Disc},
    {"19fcircle", 1, 19, 19, 25, "Circle Fuzzy (19)", Shape::FuzzyDisc},
    {"PIXEL", 2, 1, 1, 50, "pixel (1x1 square)", Shape::Square},
    {"5x5square", 2, 5, 5, 50, "square (5x5)", Shape::Square},
    {"5x5squareblur", 2, 5, 5, 150, "square (5x5) blur", Shape::SoftSquare},
    {"10x10square", 2, 10, 10, 40, "square (10x10)", Shape::Square},
    {"10x10squareblur", 2, 10, 10, 60, "square (10x10) blur", Shape::SoftSquare},
    {"20x20square", 2, 20, 20, 50, "square (20x20)", Shape::Square},
    {"20x20quareblur", 2, 20, 20, 50, "square (20x20) blur", Shape::SoftSquare},
    {"callig4", 2, 5, 5, 10, "Calligraphic Brush", Shape::Calligraphic},
    {"callig1", 2, 10, 10, 10, "Calligraphic Brush", Shape::Calligraphic},
    {"callig3", 2, 15, 15, 10, "Calligraphic Brush", Shape::Calligraphic},
    {"callig2", 2, 20, 20, 10, "Calligraphic Brush", Shape::Calligraphic},
    // Found by name only: the table of built-in brushes does not load these two.
    {"confetti", 2, 63, 63, 100, "Confetti", Shape::Confetti},
    {"galaxy_small", 2, 37, 36, 25, "Galaxy (small)", Shape::Galaxy},
};

constexpr std::uint32_t kMagic = 0x47494D50; // "GIMP"
constexpr int kSupersamples = 4;

using Bytes = std::vector<unsigned char>;

// The clamp is needed because the disc formula runs outside 0..1. In the 5x5 disc the centre gives
// 3.0, stored as 255, and a corner gives 3 - 2.83 = 0.17, stored as 44.
unsigned char to_byte(double coverage)
{
    return static_cast<unsigned char>(std::lround(std::clamp(coverage, 0.0, 1.0) * 255.0));
}

// The share of the pixel's 4 x 4 sample points that `inside` accepts, in pixel units around
// the mask's centre.
template <typename Inside> double sampled_coverage(int x, int y, double centre, Inside inside)
{
    int hits = 0;
    for (int j = 0; j < kSupersamples; ++j)
        for (int i = 0; i < kSupersamples; ++i) {
            // The samples lie at 1/8, 3/8, 5/8 and 7/8 of the pixel along each axis, so the result
            // is a multiple of 1/16.
            const double u = x + (i + 0.5) / kSupersamples - centre;
            const double v = y + (j + 0.5) / kSupersamples - centre;
            hits += inside(u, v) ? 1 : 0;
        }
    return static_cast<double>(hits) / (kSupersamples * kSupersamples);
}

// Distance from the pixel's centre to the mask's centre.
double centre_distance(int x, int y, int size)
{
    const double c = size / 2.0;
    return std::hypot(x + 0.5 - c, y + 0.5 - c);
}

// Opacity along one axis, rising from both ends over a quarter of the size. With size 20 the ramp
// is 5 pixels and the values run 0.1, 0.3, 0.5, 0.7, 0.9, then 1. With size 5 only the outermost
// pixel is softened, to 0.4.
double soft_square_edge(int i, int size)
{
    const double ramp = std::max(1.0, size / 4.0);
    return std::min(1.0, (std::min(i, size - 1 - i) + 0.5) / ramp);
}

// Confetti: flakes of paper strewn over the mask, each a small tilted rectangle of its own
// shade, placed by a fixed sequence so that the mask is the same on every run.
struct Flake {
    double x, y;        // centre, pixels
    double half, thin;  // half length and half width, pixels
    double angle;       // radians
    double shade;       // 0..1
};

std::vector<Flake> confetti_flakes(int width, int height)
{
    std::vector<Flake> flakes;
    std::uint32_t state = 20240611;
    const auto next = [&state] {
        // The 32-bit state wraps by design, and its upper 24 bits give a fraction from 0 up to but
        // not including 1. Each flake takes six numbers in a fixed order, so adding, dropping or
        // reordering a call changes the whole pattern.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1u << 24);
    };
    for (int i = 0; i < 28; ++i) {
        Flake f;
        // Centres keep 3 pixels from the borders, which needs a mask more than 6 pixels wide and
        // high.
        f.x = 3 + next() * (width - 6);
        f.y = 3 + next() * (height - 6);
        f.half = 1.5 + next() * 2.0;
        f.thin = 0.8 + next() * 0.8;
        f.angle = next() * 3.14159265358979;
        f.shade = 0.45 + next() * 0.55;
        flakes.push_back(f);
    }
    return flakes;
}

double confetti_coverage(int x, int y, int width, int height)
{
    // Rebuilt for every pixel, yet the same each time because the sequence restarts from the same
    // seed.
    const std::vector<Flake> flakes = confetti_flakes(width, height);
    double best = 0;
    for (const Flake& f : flakes) {
        const double c = std::cos(f.angle), s = std::sin(f.angle);
        // A centre of 0 makes u and v plain mask coordinates, like the flake positions. The offset
        // from the flake is then turned by its angle, so the test is against an upright rectangle.
        const double hits = sampled_coverage(x, y, 0.0, [&](double u, double v) {
            const double du = u - f.x, dv = v - f.y;
            return std::fabs(du * c + dv * s) <= f.half && std::fabs(-du * s + dv * c) <= f.thin;
        });
        // Where flakes overlap the stronger one wins; their shades are not added.
        best = std::max(best, hits * f.shade);
    }
    return best;
}

// Galaxy: a bright core fading out into two spiral arms that wind twice round it, with a
// faint haze between them.
double galaxy_coverage(int x, int y, int width, int height)
{
    const double u = x + 0.5 - width / 2.0, v = y + 0.5 - height / 2.0;
    const double reach = std::min(width, height) / 2.0;
    // Scaled by the shorter side, so 1 is the largest circle that fits and the corners beyond it
    // stay empty.
    const double r = std::hypot(u, v) / reach;
    if (r >= 1.0)
        return 0.0;
    const double core = std::exp(-r * r / 0.02);
    // Distance in angle from the nearer arm, whose angle grows with the radius.
    const double angle = std::atan2(v, u) - 4.0 * 3.14159265358979 * r;
    // The squared cosine repeats every half turn, which yields two opposite arms from one angle.
    // The power below narrows them.
    const double arm = std::pow(std::cos(angle), 2.0);
    const double arms = std::pow(arm, 6.0) * (1.0 - r) * 0.9;
    const double haze = 0.12 * (1.0 - r);
    return std::min(1.0, core + arms + haze);
}

// Strength of one pixel before to_byte() clamps it. Only confetti and galaxy use the height; the
// other shapes measure both axes by the width and so need square masks.
double coverage(Shape shape, int x, int y, int width, int height)
{
    const int size = width;
    const double radius = size / 2.0;
    switch (shape) {
    case Shape::Disc:
        // The edge pixels get the part of their width that lies inside the circle.
        return radius + 0.5 - centre_distance(x, y, size);
    case Shape::FuzzyDisc: {
        // Falls smoothly to zero half a pixel outside the radius. In the 3x3 brush the centre is
        // 1, a side pixel (t = 0.5) 0.5625 and a corner 0.25.
        const double t = centre_distance(x, y, size) / (radius + 0.5);
        return t >= 1.0 ? 0.0 : (1.0 - t * t) * (1.0 - t * t);
    }
    case Shape::Square:
        return 1.0;
    case Shape::SoftSquare:
        return soft_square_edge(x, size) * soft_square_edge(y, size);
    case Shape::Calligraphic: {
        // A narrow ellipse along the rising diagonal.
        const double a = radius, b = std::max(0.75, size / 8.0);
        return sampled_coverage(x, y, radius, [a, b](double u, double v) {
            // y grows downwards, so u - v increases towards the upper right.
            const double along = (u - v) / std::sqrt(2.0), across = (u + v) / std::sqrt(2.0);
            return (along * along) / (a * a) + (across * across) / (b * b) <= 1.0;
        });
    }
    case Shape::Confetti:
        return confetti_coverage(x, y, width, height);
    case Shape::Galaxy:
        return galaxy_coverage(x, y, width, height);
    }
    return 0.0;
}

void put_word(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(value >> shift));
}

Bytes make_resource(const BrushDrawing& brush)
{
    const std::uint32_t nameBytes = static_cast<std::uint32_t>(std::strlen(brush.name) + 1);
    // Five or seven words of four bytes, the size word itself included. The size word thus gives
    // the offset of the mask: "Circle (01)" takes 12 bytes with its NUL, so its mask starts at 20
    // + 12 = 32.
    const std::uint32_t fixed = brush.version == 1 ? 20 : 28;
    Bytes out;
    put_word(out, fixed + nameBytes);
    put_word(out, brush.version);
    put_word(out, brush.width);
    put_word(out, brush.height);
    put_word(out, 1);
    if (brush.version == 2) {
        put_word(out, kMagic);
        put_word(out, brush.spacing);
    }
    out.insert(out.end(), brush.name, brush.name + nameBytes);
    for (int y = 0; y < brush.height; ++y)
        for (int x = 0; x < brush.width; ++x)
            out.push_back(to_byte(coverage(brush.shape, x, y, brush.width, brush.height)));
    return out;
}

const std::map<std::string, Bytes>& resources()
{
    static const std::map<std::string, Bytes> built = [] {
        std::map<std::string, Bytes> all;
        for (const BrushDrawing& brush : kBrushes)
            all.emplace(brush.resource, make_resource(brush));
        return all;
    }();
    return built;
}

} // namespace

BrushResource FindBrushResource(const char* name, unsigned type)
{
    // The null test must come first, because the search makes a std::string from the name. That
    // search is case-sensitive.
    if (!name || type != kBrushResourceType)
        return {nullptr, 0};
    const auto& all = resources();
    const auto found = all.find(name);
    if (found == all.end())
        return {nullptr, 0};
    return {found->second.data(), found->second.size()};
}
