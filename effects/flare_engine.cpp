/*
 * Paints a lens flare by adding light to each pixel according to its distance from a set of
 * shapes. flare_render works out the radii around the centre and has flare_init_reflections turn
 * the constant table into pixel positions and sizes. It then reads the selected rectangle row by
 * row, passes each pixel through the five centre shapes and the reflections, and writes the row
 * back. Each shape only computes an amount from 0 to 1; flare_fix_pixel alone changes the bytes.
 * Because every call lightens what the previous ones left, overlapping lights approach white
 * without overflowing.
 */
#include "effects/flare_engine.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

#include "image/DibImage.h"
#include "pixel/pixel_region.h"

namespace {
// Sizes are fractions of the scale passed to flare_init_reflections, and colours are levels from 0
// to 255.
struct ReflectionRow {
    int type;
    float size;
    float position; // 0 the middle of the image, 1 the centre's mirror image
    int red, green, blue;
};

// A size of 0.027 gives a radius of 27 pixels on an image 1000 wide. Negative positions lie on the
// flare centre's own side of the middle: -1 would be the centre itself, and -1.301 lies beyond it.
constexpr ReflectionRow kReflections[kFlareReflectionCount] = {
    {1, 0.027f, 0.6699f, 0, 14, 113},   {1, 0.01f, 0.2692f, 90, 181, 142},
    {1, 0.005f, -0.0112f, 56, 140, 106}, {2, 0.031f, 0.649f, 9, 29, 19},
    {2, 0.015f, 0.4696f, 24, 14, 0},    {2, 0.037f, 0.4087f, 24, 14, 0},
    {2, 0.022f, -0.2003f, 42, 19, 0},   {2, 0.025f, -0.4103f, 0, 9, 17},
    {2, 0.058f, -0.4503f, 0, 4, 10},    {2, 0.017f, -0.5112f, 5, 5, 14},
    {2, 0.2f, -1.496f, 9, 4, 0},        {2, 0.5f, -1.496f, 9, 4, 0},
    {3, 0.075f, 0.4487f, 34, 19, 0},    {3, 0.1f, 1.0f, 14, 26, 0},
    {3, 0.039f, -1.301f, 10, 25, 13},   {4, 0.19f, 1.309f, 9, 0, 17},
    {4, 0.195f, 1.309f, 9, 16, 5},      {4, 0.2f, 1.309f, 17, 4, 0},
    {4, 0.038f, -1.301f, 17, 4, 0},
};
// An index into the table above, pointing at the row with position 1.0. Reordering the rows means
// changing this number too.
constexpr int kExactMirror = 13; // placed in integers, exactly on the mirror point

// The shapes around the centre.
struct FlareShapes {
    float core, glow, inner, outer, halo;
};

inline float level(int value)
{
    return float(value) / 255.0f;
}

// Amount of a disc whose light falls off with the square of the distance.
inline float squared_falloff(float d, float s)
{
    // Beyond the radius the square would grow again, so the light must be cut off here. The test
    // also keeps a zero radius away from the division. Halfway out, at d = 5 and s = 10, the
    // amount is 0.5 squared, or 0.25.
    if (d >= s)
        return 0.0f;
    const float p = (s - d) / s;
    return p * p;
}

void flare_core(float d, BYTE* pixel, const FlareShapes& shapes)
{
    const float p = squared_falloff(d, shapes.core);
    if (p > 0.0f)
        flare_fix_pixel(pixel, p, level(239), level(239), level(239));
}

void flare_glow(float d, BYTE* pixel, const FlareShapes& shapes)
{
    const float p = squared_falloff(d, shapes.glow);
    if (p > 0.0f)
        flare_fix_pixel(pixel, p, level(245), level(245), level(245));
}

void flare_inner(float d, BYTE* pixel, const FlareShapes& shapes)
{
    const float p = squared_falloff(d, shapes.inner);
    if (p > 0.0f)
        flare_fix_pixel(pixel, p, level(255), level(38), level(43));
}

// Falls off linearly, unlike the three lights above, so at half the radius it still has half its
// strength.
void flare_outer(float d, BYTE* pixel, const FlareShapes& shapes)
{
    const float s = shapes.outer;
    if (d < s)
        flare_fix_pixel(pixel, (s - d) / s, level(69), level(59), level(64));
}

void flare_halo(float d, BYTE* pixel, const FlareShapes& shapes)
{
    const float s = shapes.halo;
    // A ring, brightest at radius s and fading to nothing 7% of s to either side. On an image 1000
    // wide s is about 84, so the light reaches roughly 6 pixels inwards and outwards.
    const float q = std::fabs(d - s) / (0.07f * s);
    if (q < 1.0f)
        flare_fix_pixel(pixel, 1.0f - q, level(80), level(15), level(4));
}

void flare_reflection_1(BYTE* pixel, const FlareReflection& r, float e)
{
    const float p = squared_falloff(e, r.size);
    if (p > 0.0f)
        flare_fix_pixel(pixel, p, r.red, r.green, r.blue);
}

void flare_reflection_2(BYTE* pixel, const FlareReflection& r, float e)
{
    // The outer 15% of the radius is a soft rim and everything inside it has full strength. With
    // size 100, e = 90 gives 10 / 15 = 0.67, while e = 50 gives 3.3, which is held at 1.
    float p = (r.size - e) / (0.15f * r.size);
    if (p <= 0.0f)
        return;
    if (p > 1.0f)
        p = 1.0f;
    flare_fix_pixel(pixel, p, r.red, r.green, r.blue);
}

void flare_reflection_3(BYTE* pixel, const FlareReflection& r, float e)
{
    float p = (r.size - e) / (0.12f * r.size);
    if (p <= 0.0f)
        return;
    // Inside the rim this works out as e / size, so the disc darkens towards its middle. With size
    // 100, e = 50 gives p = 4.17 and an amount of 0.5, and e = 0 gives 0. Just inside the rim the
    // amount is about 0.88.
    if (p > 1.0f)
        p = 1.0f - 0.12f * p;
    flare_fix_pixel(pixel, p, r.red, r.green, r.blue);
}

void flare_reflection_4(BYTE* pixel, const FlareReflection& r, float e)
{
    const float q = std::fabs(e - r.size) / (0.04f * r.size);
    if (q < 1.0f)
        flare_fix_pixel(pixel, 1.0f - q, r.red, r.green, r.blue);
}

// Converting a double outside int range is undefined, so the value is clamped first. Both limits
// are exact as doubles.
int within_int(double value)
{
    return int(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

float distance(int x1, int y1, int x2, int y2)
{
    // The difference is taken in 64 bits because reflection positions may sit at the int limits,
    // where an int subtraction would overflow.
    const float dx = float(std::int64_t(x1) - x2), dy = float(std::int64_t(y1) - y2);
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

// The amount times the colour must lie between 0 and 1, or the cast to a byte would wrap. A red of
// 100 with p = 0.5 and full colour becomes 100 + 155 * 0.5 = 177.5, stored as 177, because the
// cast drops the fraction.
void flare_fix_pixel(unsigned char* pixel, float p, float red, float green, float blue)
{
    pixel[2] = BYTE(pixel[2] + (255 - pixel[2]) * p * red);
    pixel[1] = BYTE(pixel[1] + (255 - pixel[1]) * p * green);
    pixel[0] = BYTE(pixel[0] + (255 - pixel[0]) * p * blue);
}

void flare_init_reflections(FlareReflection* reflections, int x, int y, int width, int height,
                            int scale)
{
    const int cx = width / 2, cy = height / 2;
    for (int i = 0; i < kFlareReflectionCount; ++i) {
        const ReflectionRow& row = kReflections[i];
        FlareReflection& r = reflections[i];
        r.type = row.type;
        r.size = float(scale) * row.size;
        r.red = level(row.red);
        r.green = level(row.green);
        r.blue = level(row.blue);
        // Taken in 64 bits and held within int range, so that a centre far off the image
        // cannot wrap round.
        if (i == kExactMirror) {
            r.x = within_int(2 * std::int64_t(cx) - x);
            r.y = within_int(2 * std::int64_t(cy) - y);
        } else {
            // With cx = 500 and a flare centre at x = 300, position -1.496 gives 500 - 299.2,
            // stored as 200. Position 1 would give the mirror point 700, which the branch above
            // computes without float rounding.
            r.x = within_int(float(cx) + float(std::int64_t(cx) - x) * row.position);
            r.y = within_int(float(cy) + float(std::int64_t(cy) - y) * row.position);
        }
    }
}

void flare_render(CDibImage* image, CImageDoc* doc, int x, int y)
{
    // flare_fix_pixel writes three colour bytes, so other pixel sizes must not get past this
    // point.
    if (!image || image->GetBytesPerPixel() != 3)
        return;
    int left = 0, top = 0, right = 0, bottom = 0;
    image->GetSelectionBounds(doc, &left, &top, &right, &bottom);
    const int w = right - left;
    // An empty rectangle leaves before its width is used to size the row buffer.
    if (w <= 0 || bottom <= top)
        return;
    // The radii follow the whole image's width and not the selection's, so a smaller selection
    // shows a part of the same flare and not a smaller one.
    const float width = float(image->GetWidth());
    const FlareShapes shapes{width * 0.0375f, width * 0.078125f, width * 0.1796875f,
                             width * 0.3359375f, width * 0.084375f};
    FlareReflection reflections[kFlareReflectionCount];
    flare_init_reflections(reflections, x, y, image->GetWidth(), image->GetHeight(),
                           image->GetWidth());

    PixelRegion region;
    pixel_region_attach_image(&region, image, left, top, w, bottom - top, true);
    const int bpp = pixel_region_pixel_bytes(&region);
    std::vector<BYTE> row(std::size_t(w) * bpp);
    for (int r = top; r < bottom; ++r) {
        pixel_region_read_row(&region, left, r, w, row.data(), 1);
        BYTE* pixel = row.data();
        for (int c = left; c < right; ++c, pixel += bpp) {
            // Both points are in image coordinates, so the flare centre may lie outside the
            // selection or the image and still light the pixels within reach.
            const float d = distance(c, r, x, y);
            flare_core(d, pixel, shapes);
            flare_glow(d, pixel, shapes);
            flare_inner(d, pixel, shapes);
            flare_outer(d, pixel, shapes);
            flare_halo(d, pixel, shapes);
            for (const FlareReflection& reflection : reflections) {
                const float e = distance(c, r, reflection.x, reflection.y);
                switch (reflection.type) {
                case 1:
                    flare_reflection_1(pixel, reflection, e);
                    break;
                case 2:
                    flare_reflection_2(pixel, reflection, e);
                    break;
                case 3:
                    flare_reflection_3(pixel, reflection, e);
                    break;
                default:
                    flare_reflection_4(pixel, reflection, e);
                    break;
                }
            }
        }
        // The row goes back only after all shapes have been added, since each of them builds on
        // the bytes left by the one before.
        pixel_region_write_row(&region, left, r, w, row.data());
    }
    image->InvalidateRect(left, top, w, bottom - top);
}
