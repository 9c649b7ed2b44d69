/*
 * Draws the lit image into the engine's preview and handles the mark with which the user drags the
 * light. lighting_preview_rect fits the image into the dialog area, and the resulting rectangle is
 * passed to the drawing, handle and dragging functions, which must all get the same one. Settings
 * and image size come from the lighting engine, so an init with preview precedes the drawing. A
 * drag changes only the engine's settings; the preview shows it after the next
 * lighting_compute_preview.
 */
#include "effects/lighting_preview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "effects/lighting_engine.h"
#include "image/DibImage.h"
#include "pixel/color.h"
#include "pixel/pixel_region.h"
#include "pixel/vectors.h"

namespace {
constexpr BYTE kBorderGrey = 200;
constexpr int kHandleRadius = 4;

Vector3 ToVector(const LightingVector& v)
{
    return {v.x, v.y, v.z};
}

// The viewpoint seen from below the plane, as the handle is drawn and dragged.
Vector3 MirroredViewpoint()
{
    const LightingVector& vp = lighting_settings().viewpoint;
    return {vp.x, vp.y, -vp.z};
}

// A colour that is not opaque, over the checker square of the area pixel (x, y).
ColorRGBA OverChecker(ColorRGBA colour, int x, int y)
{
    // Squares of 16 pixels: (5, 5) has both tests true and gets 0.4, while (20, 5) has one true
    // and gets 0.6.
    const double grey = ((x % 32 < 16) != (y % 32 < 16)) ? 0.6 : 0.4;
    const ColorRGBA checker{grey, grey, grey, 1.0};
    if (colour.a <= 0)
        return checker;
    color_composite(&colour, &checker, 2);
    return colour;
}

// Where the rectangle's sample `i` of `count` falls in an image side of `size` pixels.
std::vector<double> SampleTable(int size, int count)
{
    // A rectangle with a negative side gives an empty table. With size 400 and count 200, sample
    // 50 falls at 100, and the last one stays below the size.
    std::vector<double> table(std::max(count, 0));
    for (int i = 0; i < count; ++i)
        table[i] = size * (double(i) / count);
    return table;
}
} // namespace

LightingPreviewRect lighting_preview_rect(int imageWidth, int imageHeight, int areaWidth,
                                          int areaHeight)
{
    // The larger image side gets the area less 20 pixels on either end. A 400 by 200 image in a
    // 240 by 240 area becomes 200 by 100 at (20, 70). An area under 40 pixels gives a negative
    // size, which the functions below treat as empty.
    double w = 0, h = 0;
    if (imageWidth < imageHeight) {
        h = areaHeight - 40;
        w = imageWidth * (h / imageHeight);
    } else {
        w = areaWidth - 40;
        h = imageHeight * (w / imageWidth);
    }
    return {int(std::floor((areaWidth - w) / 2 + 0.5)), int(std::floor((areaHeight - h) / 2 + 0.5)),
            int(std::floor(w + 0.5)), int(std::floor(h + 0.5))};
}

void lighting_compute_preview(const LightingPreviewRect& rect)
{
    CDibImage* preview = lighting_preview_image();
    if (!preview)
        return;
    const int areaWidth = preview->GetWidth();
    const int areaHeight = preview->GetHeight();
    int imageWidth = 0, imageHeight = 0;
    lighting_image_size(&imageWidth, &imageHeight);
    const std::vector<double> xs = SampleTable(imageWidth, rect.width);
    const std::vector<double> ys = SampleTable(imageHeight, rect.height);
    PixelRegion out;
    pixel_region_attach_image(&out, preview, 0, 0, areaWidth, areaHeight, true);
    std::vector<BYTE> row(std::size_t(areaWidth) * 3);
    for (int y = 0; y < areaHeight; ++y) {
        const bool rowInside = y >= rect.y && y < rect.y + rect.height;
        for (int x = 0; x < areaWidth; ++x) {
            BYTE* pixel = row.data() + std::size_t(x) * 3;
            // Besides painting the border, this keeps the indices into xs and ys within the
            // tables.
            if (!rowInside || x < rect.x || x >= rect.x + rect.width) {
                pixel[0] = pixel[1] = pixel[2] = kBorderGrey;
                continue;
            }
            const LightingColor c = lighting_ray_color_nearest(
                lighting_point_to_position(xs[x - rect.x], ys[y - rect.y]));
            ColorRGBA colour{c.r, c.g, c.b, c.a};
            if (colour.a < 1)
                colour = OverChecker(colour, x, y);
            color_get_rgb_uchar(&colour, &pixel[2], &pixel[1], &pixel[0]);
        }
        pixel_region_write_row(&out, 0, y, areaWidth, row.data());
    }
}

LightingHandle lighting_handle(const LightingPreviewRect& rect, int areaWidth, int areaHeight)
{
    const LightingSettings& s = lighting_settings();
    const Vector3 viewpoint = MirroredViewpoint();
    LightingHandle handle{};
    if (s.lightType == 0) {
        const Vector3 position = ToVector(s.lightPosition);
        double sx = 0, sy = 0;
        vector3_to_screen(rect.x, rect.y, rect.width, rect.height, &sx, &sy, &viewpoint,
                          &position);
        handle.at = {int(sx + 0.5), int(sy + 0.5)};
    } else {
        const Vector3 centre{0.5, 0.5, 0.0};
        double cx = 0, cy = 0;
        vector3_to_screen(rect.x, rect.y, rect.width, rect.height, &cx, &cy, &viewpoint, &centre);
        // A direction has no place on the plane, so the handle is set off from the projected
        // centre by a quarter of the area height. With height 240 and direction (-1, -1), it lies
        // 60 pixels left of and above that centre.
        const float d = float(areaHeight / 4);
        handle.at = {int(d * s.lightDirection.x + cx), int(d * s.lightDirection.y + cy)};
        handle.line = true;
        handle.centre = {rect.x + rect.width / 2, rect.y + rect.height / 2};
    }
    const RECT disc{handle.at.x - kHandleRadius, handle.at.y - kHandleRadius,
                    handle.at.x + kHandleRadius, handle.at.y + kHandleRadius};
    // Only the disc's top left corner is tested; if it lies outside the area, the ellipse keeps
    // its initial value.
    if (disc.left >= 0 && disc.top >= 0 && disc.left < areaWidth && disc.top < areaHeight)
        handle.ellipse = disc;
    return handle;
}

bool lighting_handle_hit(const LightingHandle& handle, int x, int y)
{
    const double distance = std::hypot(double(x - handle.at.x), double(y - handle.at.y));
    // Rounding makes every distance below 7.5 pixels a hit, so the grab area is wider than the
    // drawn disc of radius 4.
    return std::lround(distance) < 8;
}

void lighting_move_light(const LightingPreviewRect& rect, int x, int y)
{
    // An empty rectangle has no position to offer, and a negative side would hand std::clamp
    // reversed limits.
    if (rect.width <= 0 || rect.height <= 0)
        return;
    LightingSettings& s = lighting_settings();
    const Vector3 viewpoint = MirroredViewpoint();
    x = std::clamp(x, rect.x, rect.x + rect.width);
    y = std::clamp(y, rect.y, rect.y + rect.height);
    LightingVector& light = s.lightType == 0 ? s.lightPosition : s.lightDirection;
    Vector3 moved = ToVector(light);
    vector3_from_screen(rect.x, rect.y, rect.width, rect.height, x, y, &viewpoint, &moved);
    // Only x and y are stored, so dragging leaves the light's height z as it was.
    light.x = moved.x;
    light.y = moved.y;
}
