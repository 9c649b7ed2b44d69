#include "effects/lighting_engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "image/DibImage.h"
#include "pixel/pixel_region.h"

namespace {
struct LightingState {
    LightingSettings settings;
    CDibImage* image = nullptr;
    int width = 0, height = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PixelRegion source{};
    int bytes = 3; // colour bytes plus alpha
    std::unique_ptr<CDibImage> preview;
    std::vector<BYTE> rows; // the rendered rows, written back at the end
};

LightingState& state()
{
    static LightingState s;
    return s;
}

double dot(const LightingVector& a, const LightingVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

LightingVector minus(const LightingVector& a, const LightingVector& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

LightingVector normalised(const LightingVector& v)
{
    const double length = std::sqrt(dot(v, v));
    if (length == 0.0)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

LightingColor clamped(LightingColor c)
{
    c.r = std::clamp(c.r, 0.0, 1.0);
    c.g = std::clamp(c.g, 0.0, 1.0);
    c.b = std::clamp(c.b, 0.0, 1.0);
    c.a = std::clamp(c.a, 0.0, 1.0);
    return c;
}

const LightingVector& light_vector(const LightingSettings& s)
{
    return s.lightType == 0 ? s.lightPosition : s.lightDirection;
}
} // namespace

LightingSettings& lighting_settings()
{
    return state().settings;
}

int lighting_init_image(CDibImage* image, CImageDoc* doc, BOOL preview, int previewWidth,
                        int previewHeight)
{
    LightingState& s = state();
    s.image = image;
    s.width = image->GetWidth();
    s.height = image->GetHeight();
    image->GetSelectionBounds(doc, &s.x1, &s.y1, &s.x2, &s.y2);
    pixel_region_attach_image(&s.source, image, 0, 0, s.width, s.height, false);
    s.bytes = 3 + (image->HasAlpha() ? 1 : 0);
    s.preview.reset();
    if (preview) {
        s.preview = std::make_unique<CDibImage>();
        s.preview->CreateDIB(previewWidth, previewHeight, 24);
    }
    return 1;
}

CDibImage* lighting_preview_image()
{
    return state().preview.get();
}

void lighting_alloc_buffers(int width, int height)
{
    LightingState& s = state();
    s.rows.assign(std::size_t(width) * height * s.bytes, 0);
}

void lighting_free_buffers()
{
    std::vector<BYTE>().swap(state().rows);
}

LightingVector lighting_point_to_position(double x, double y)
{
    const double w = state().width, h = state().height;
    if (w >= h)
        return {x / w, y / w + (1.0 - h / w) / 2.0, 0.0};
    return {x / h + (1.0 - w / h) / 2.0, y / h, 0.0};
}

LightingVector lighting_pixel_to_position(int x, int y)
{
    return lighting_point_to_position(x, y);
}

void lighting_position_to_image(const LightingVector& position, double* xf, double* yf)
{
    const double w = state().width, h = state().height;
    if (w < h) {
        *xf = (h - 1.0) * (position.x - (1.0 - w / h) / 2.0);
        *yf = position.y * (h - 1.0);
    } else {
        *xf = position.x * (w - 1.0);
        *yf = (w - 1.0) * (position.y - (1.0 - h / w) / 2.0);
    }
}

LightingColor lighting_read_pixel(int x, int y)
{
    BYTE pixel[4] = {};
    pixel_region_read_pixel(&state().source, pixel, x, y);
    return {pixel[2] / 255.0, pixel[1] / 255.0, pixel[0] / 255.0, 1.0};
}

bool lighting_in_bounds(int x, int y)
{
    const LightingState& s = state();
    return s.x1 <= x && x < s.x2 && s.y1 <= y && y < s.y2;
}

LightingColor lighting_image_color(double xf, double yf)
{
    const int x0 = int(std::floor(xf + 0.5)), y0 = int(std::floor(yf + 0.5));
    if (!lighting_in_bounds(x0, y0))
        return {0, 0, 0, 0};
    if (!lighting_in_bounds(x0 + 1, y0 + 1))
        return lighting_read_pixel(x0, y0);
    double u = xf - std::trunc(xf), v = yf - std::trunc(yf);
    if (u < 0)
        u += 1.0;
    if (v < 0)
        v += 1.0;
    const LightingColor corners[4] = {lighting_read_pixel(x0, y0), lighting_read_pixel(x0 + 1, y0),
                                      lighting_read_pixel(x0, y0 + 1),
                                      lighting_read_pixel(x0 + 1, y0 + 1)};
    const double weights[4] = {(1 - u) * (1 - v), u * (1 - v), (1 - u) * v, u * v};
    LightingColor c{0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const double weight = weights[i] * corners[i].a;
        c.a += weight;
        c.r += weight * corners[i].r;
        c.g += weight * corners[i].g;
        c.b += weight * corners[i].b;
    }
    if (c.a > 0) {
        c.r /= c.a;
        c.g /= c.a;
        c.b /= c.a;
    } else {
        c.r = c.g = c.b = 0;
    }
    return c;
}

LightingColor lighting_shade(const LightingVector& position, const LightingVector& viewpoint,
                             const LightingVector& normal, const LightingVector& light,
                             const LightingColor& color, const LightingColor& lightColor,
                             int lightType)
{
    const LightingSettings& s = state().settings;
    LightingColor result = color;
    result.r *= s.ambientIntensity;
    result.g *= s.ambientIntensity;
    result.b *= s.ambientIntensity;
    const LightingVector l = normalised(lightType == 0 ? minus(light, position) : light);
    const double nl = 2.0 * dot(normal, l);
    if (nl >= 0) {
        const LightingVector v = normalised(minus(viewpoint, position));
        const LightingVector r{normal.x * nl - l.x, normal.y * nl - l.y, normal.z * nl - l.z};
        const double rv = std::pow(dot(r, v), s.highlight);
        const double diffuse = s.diffuseReflectivity * nl;
        const double specular = s.specularReflectivity * rv;
        LightingColor lit{(color.r * diffuse + lightColor.r * specular) * s.diffuseIntensity,
                          (color.g * diffuse + lightColor.g * specular) * s.diffuseIntensity,
                          (color.b * diffuse + lightColor.b * specular) * s.diffuseIntensity,
                          color.a * s.diffuseIntensity};
        lit = clamped(lit);
        result.r += lit.r;
        result.g += lit.g;
        result.b += lit.b;
    }
    return clamped(result);
}

LightingColor lighting_ray_color(const LightingVector& position)
{
    const LightingSettings& s = state().settings;
    double xf = 0, yf = 0;
    lighting_position_to_image(position, &xf, &yf);
    return lighting_shade(position, s.viewpoint, s.surfaceNormal, light_vector(s),
                          lighting_image_color(xf, yf), s.lightColor, s.lightType);
}

LightingColor lighting_ray_color_nearest(const LightingVector& position)
{
    const LightingState& s = state();
    double xf = 0, yf = 0;
    lighting_position_to_image(position, &xf, &yf);
    const int x = std::clamp(int(std::lround(xf)), 0, std::max(s.width - 1, 0));
    const int y = std::clamp(int(std::lround(yf)), 0, std::max(s.height - 1, 0));
    return lighting_shade(position, s.settings.viewpoint, s.settings.surfaceNormal,
                          light_vector(s.settings), lighting_read_pixel(x, y),
                          s.settings.lightColor, s.settings.lightType);
}

void lighting_render_image(CDibImage* image, CImageDoc* doc)
{
    if (!image || image->GetBytesPerPixel() != 3)
        return;
    lighting_init_image(image, doc, FALSE, 0, 0);
    LightingState& s = state();
    const int w = s.x2 - s.x1, h = s.y2 - s.y1;
    if (w <= 0 || h <= 0)
        return;
    // The whole result is kept until the end: written row by row, the lit rows would be read
    // again by the interpolation of the rows below and lit twice.
    lighting_alloc_buffers(w, h);
    BYTE* out = s.rows.data();
    for (int y = s.y1; y < s.y2; ++y) {
        for (int x = s.x1; x < s.x2; ++x, out += s.bytes) {
            const LightingColor c = lighting_ray_color(lighting_pixel_to_position(x, y));
            out[0] = BYTE(c.b * 255);
            out[1] = BYTE(c.g * 255);
            out[2] = BYTE(c.r * 255);
            if (s.bytes == 4)
                out[3] = BYTE(c.a * 255);
        }
    }
    PixelRegion dest;
    pixel_region_attach_image(&dest, image, 0, 0, s.width, s.height, true);
    pixel_region_write_rect(&dest, s.x1, s.y1, w, h, s.rows.data());
    image->InvalidateRect(s.x1, s.y1, w, h);
    lighting_free_buffers();
}
