/*
 * Lights an image as a flat plane: a pixel is turned into a position in lighting space, the
 * position back into image coordinates, the colour there is sampled and then shaded. One static
 * state holds the settings, the image, its selection bounds and the buffers, so
 * lighting_init_image has to run before the functions that map or sample. The ray functions do
 * this for a single position. The full render does the same work with the column and row parts
 * computed beforehand, and writes its result back into the image it reads from.
 */
#include "effects/lighting_engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "image/DibImage.h"
#include "pixel/pixel_region.h"

namespace {
// The image is borrowed and has to outlive its use here, as the source region is attached to it;
// the preview is owned. x2 and y2 are exclusive. The settings are not touched by an init, which is
// why they persist from one image to the next.
struct LightingState {
    LightingSettings settings;
    CDibImage* image = nullptr;
    int width = 0, height = 0;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    PixelRegion source{};
    int bytes = 3; // colour bytes plus alpha
    std::unique_ptr<CDibImage> preview;
    // In the full render this is a ring of the few rows that cannot be written back yet, not the
    // whole image.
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
    // A zero vector comes back unchanged instead of being divided by zero. A light at the surface
    // point itself then gives a dot product of 0.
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
    // Any type other than 0 counts as directional, here and in shade.
    return s.lightType == 0 ? s.lightPosition : s.lightDirection;
}

// Phong shading of one surface point: ambient light, plus diffuse and specular light where
// the light falls on the surface's front.
inline LightingColor shade(const LightingSettings& s, const LightingVector& position,
                           const LightingVector& viewpoint, const LightingVector& normal,
                           const LightingVector& light, const LightingColor& color,
                           const LightingColor& lightColor, int lightType)
{
    // The alpha of the colour passes through: it is neither scaled by the ambient intensity nor
    // raised by the lit part.
    LightingColor result = color;
    result.r *= s.ambientIntensity;
    result.g *= s.ambientIntensity;
    result.b *= s.ambientIntensity;
    // A point light has a different direction at each position; a directional light already points
    // toward the light and is only normalised.
    const LightingVector l = normalised(lightType == 0 ? minus(light, position) : light);
    // The doubled product is what the reflection r = 2(n.l)n - l needs, and the diffuse term uses
    // the same doubled value. With the default settings, light and viewer straight above and a
    // colour of 0.2, nl is 2, diffuse 0.8 and specular 0.6; the lit part is 0.16 + 0.6 = 0.76, and
    // with 0.06 ambient the result is 0.82.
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
        // Clamped before the sum, because an odd exponent makes the power negative when r points
        // away from the viewer. Without this the lit part could pull the result below the ambient
        // light.
        lit = clamped(lit);
        result.r += lit.r;
        result.g += lit.g;
        result.b += lit.b;
    }
    return clamped(result);
}

// The four pixels around a point, (x0, y0), (x0 + 1, y0), (x0, y0 + 1), (x0 + 1, y0 + 1),
// mixed by the point's fractions u and v and weighted by their alpha.
inline LightingColor interpolate(const LightingColor (&corners)[4], double u, double v)
{
    // The weights add up to 1: u = 0.25 and v = 0.5 give 0.375, 0.125, 0.375 and 0.125.
    const double weights[4] = {(1 - u) * (1 - v), u * (1 - v), (1 - u) * v, u * v};
    LightingColor c{0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const double weight = weights[i] * corners[i].a;
        c.a += weight;
        c.r += weight * corners[i].r;
        c.g += weight * corners[i].g;
        c.b += weight * corners[i].b;
    }
    // The sums are weighted by alpha, so dividing by the total alpha restores the plain colour and
    // a clear corner adds no tint. Four clear corners would divide by zero.
    if (c.a > 0) {
        c.r /= c.a;
        c.g /= c.a;
        c.b /= c.a;
    } else {
        c.r = c.g = c.b = 0;
    }
    return c;
}

// A source pixel (blue, green, red); alpha is not read.
inline LightingColor colour_of(const BYTE* pixel)
{
    return {pixel[2] / 255.0, pixel[1] / 255.0, pixel[0] / 255.0, 1.0};
}

// The fraction of a sample position past its pixel, in 0..1.
inline double fraction(double f)
{
    // The remainder of a negative value is negative, so -0.25 is moved up to 0.75.
    double t = f - std::trunc(f);
    if (t < 0)
        t += 1.0;
    return t;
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
    // The old preview goes even when no new one is asked for. A full render calls this without
    // preview, so afterwards lighting_preview_image returns null until the next init with preview.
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

void lighting_image_size(int* width, int* height)
{
    *width = state().width;
    *height = state().height;
}

void lighting_alloc_buffers(int width, int height)
{
    LightingState& s = state();
    // The size depends on the pixel bytes that the init sets, so the init comes first. The cast
    // makes the whole product std::size_t rather than int.
    s.rows.assign(std::size_t(width) * height * s.bytes, 0);
}

void lighting_free_buffers()
{
    // Swapping with an empty vector gives the memory back; clear would keep the capacity.
    std::vector<BYTE>().swap(state().rows);
}

LightingVector lighting_point_to_position(double x, double y)
{
    // Both axes are divided by the larger side, which keeps the proportions. In a 400 by 200 image
    // the point (100, 50) becomes x = 0.25 and y = 0.125 + 0.25 = 0.375. The image must have a
    // size, or this divides by zero.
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
    // Undoes the centring but scales by the larger side less one. At 400 by 200 the position
    // (0.25, 0.375) gives (99.75, 49.875), slightly short of the pixel (100, 50) it came from.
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
    // Four bytes leave room for an alpha byte, which colour_of then ignores.
    BYTE pixel[4] = {};
    pixel_region_read_pixel(&state().source, pixel, x, y);
    return colour_of(pixel);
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
    // With (x0, y0) already known to be inside, testing the diagonal neighbour covers all four
    // corners. In the last column or row of the bounds the single pixel is used.
    if (!lighting_in_bounds(x0 + 1, y0 + 1))
        return lighting_read_pixel(x0, y0);
    const LightingColor corners[4] = {lighting_read_pixel(x0, y0), lighting_read_pixel(x0 + 1, y0),
                                      lighting_read_pixel(x0, y0 + 1),
                                      lighting_read_pixel(x0 + 1, y0 + 1)};
    return interpolate(corners, fraction(xf), fraction(yf));
}

LightingColor lighting_shade(const LightingVector& position, const LightingVector& viewpoint,
                             const LightingVector& normal, const LightingVector& light,
                             const LightingColor& color, const LightingColor& lightColor,
                             int lightType)
{
    return shade(state().settings, position, viewpoint, normal, light, color, lightColor,
                 lightType);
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
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow. The selection bounds play no part here, so pixels outside them are shaded too.
    const int x = std::clamp(int(std::lround(xf)), 0, std::max(s.width - 1, 0));
    const int y = std::clamp(int(std::lround(yf)), 0, std::max(s.height - 1, 0));
    return lighting_shade(position, s.settings.viewpoint, s.settings.surfaceNormal,
                          light_vector(s.settings), lighting_read_pixel(x, y),
                          s.settings.lightColor, s.settings.lightType);
}

namespace {
bool settings_finite(const LightingSettings& s)
{
    // Both light vectors are checked, including the one that the light type does not use.
    bool finite = true;
    for (const LightingVector& v : {s.viewpoint, s.surfaceNormal, s.lightPosition,
                                    s.lightDirection})
        finite = finite && std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
    const LightingColor& c = s.lightColor;
    for (double v : {c.r, c.g, c.b, c.a, s.ambientIntensity, s.diffuseIntensity,
                     s.diffuseReflectivity, s.specularReflectivity, s.highlight})
        finite = finite && std::isfinite(v);
    return finite;
}

// A shade of 0..1 as a byte, truncated; finite settings can still meet a NaN on the way
// (infinity less infinity), which becomes 0.
BYTE unit_byte(double value)
{
    // A NaN fails both comparisons and so never reaches the cast. Truncation turns 0.5 into 127;
    // only 1.0 gives 255.
    return value >= 0 && value <= 1 ? BYTE(value * 255) : 0;
}

// How one column or row of the bounds samples the source, worked out once for all pixels
// of that column or row: its lighting coordinate, the nearer source pixel, the fraction past
// it, and whether that pixel and the one after it lie in the bounds.
struct AxisSample {
    double position;
    int nearest;
    double fraction;
    bool inside;
    bool nextInside;
};

AxisSample axis_sample(double position, double f, int low, int high)
{
    const int nearest = int(std::floor(f + 0.5));
    // With bounds 10 to 20, pixel 19 is inside but its successor is not, so sample_colour uses it
    // alone.
    return {position, nearest, fraction(f), low <= nearest && nearest < high,
            low <= nearest + 1 && nearest + 1 < high};
}

std::vector<AxisSample> column_samples(const LightingState& s)
{
    std::vector<AxisSample> columns;
    for (int x = s.x1; x < s.x2; ++x) {
        // Image x depends on the column only, so any row would do for this mapping; row_samples
        // relies on the same for y.
        const LightingVector p = lighting_pixel_to_position(x, s.y1);
        double xf = 0, yf = 0;
        lighting_position_to_image(p, &xf, &yf);
        columns.push_back(axis_sample(p.x, xf, s.x1, s.x2));
    }
    return columns;
}

std::vector<AxisSample> row_samples(const LightingState& s)
{
    std::vector<AxisSample> rows;
    for (int y = s.y1; y < s.y2; ++y) {
        const LightingVector p = lighting_pixel_to_position(s.x1, y);
        double xf = 0, yf = 0;
        lighting_position_to_image(p, &xf, &yf);
        rows.push_back(axis_sample(p.y, yf, s.y1, s.y2));
    }
    return rows;
}

// The source rows within the bounds that the render reads, two at a time: the rows it
// samples only move down, so each is read once.
class SourceRows {
public:
    explicit SourceRows(const LightingState& s)
        : m_state(s), m_bytes(pixel_region_pixel_bytes(&s.source))
    {
        for (std::vector<BYTE>& row : m_rows)
            row.resize(std::size_t(s.x2 - s.x1) * m_bytes);
    }
    int Bytes() const { return m_bytes; }
    // The pixels of row y from the bounds' left edge on.
    const BYTE* Row(int y)
    {
        // A returned pointer stays valid until its slot is refilled. A miss refills the slot that
        // was not used last, so fetching the lower row leaves the upper one intact. After rows 5
        // and 6, a request for 6 and 7 finds 6 and overwrites 5.
        for (int slot = 0; slot < 2; ++slot)
            if (m_y[slot] == y) {
                m_recent = slot;
                return m_rows[slot].data();
            }
        m_recent = 1 - m_recent;
        m_y[m_recent] = y;
        pixel_region_read_row(&m_state.source, m_state.x1, y, m_state.x2 - m_state.x1,
                              m_rows[m_recent].data(), 1);
        return m_rows[m_recent].data();
    }

private:
    const LightingState& m_state;
    int m_bytes;
    std::vector<BYTE> m_rows[2];
    // No row has index -1, so both slots start out empty.
    int m_y[2] = {-1, -1};
    int m_recent = 0;
};

// lighting_image_color at a column and row of the bounds.
LightingColor sample_colour(const AxisSample& column, const AxisSample& row, const BYTE* upper,
                            const BYTE* lower, int x1, int bytes)
{
    // This test has to precede the pointer arithmetic, as upper is null for a row outside the
    // bounds. Likewise lower is null unless row.nextInside is set.
    if (!column.inside || !row.inside)
        return {0, 0, 0, 0};
    // The row buffers start at the bounds' left edge, hence the subtraction of x1.
    const BYTE* pixel = upper + std::ptrdiff_t(column.nearest - x1) * bytes;
    if (!column.nextInside || !row.nextInside)
        return colour_of(pixel);
    const BYTE* below = lower + std::ptrdiff_t(column.nearest - x1) * bytes;
    const LightingColor corners[4] = {colour_of(pixel), colour_of(pixel + bytes), colour_of(below),
                                      colour_of(below + bytes)};
    return interpolate(corners, column.fraction, row.fraction);
}
} // namespace

BOOL lighting_render_image(CDibImage* image, CImageDoc* doc, CProgressCtrl* progress)
{
    // These refusals come before the init, so they leave the engine's state alone as well as the
    // image.
    if (!image || image->GetBytesPerPixel() != 3 || !settings_finite(lighting_settings()))
        return FALSE;
    lighting_init_image(image, doc, FALSE, 0, 0);
    LightingState& s = state();
    const int w = s.x2 - s.x1, h = s.y2 - s.y1;
    if (w <= 0 || h <= 0)
        return FALSE;
    // Each pixel is lighting_ray_color of its position, with what depends on its column or
    // its row alone worked out once.
    const std::vector<AxisSample> columns = column_samples(s), rows = row_samples(s);
    // A rendered row goes back into the image only once no row below samples its source row
    // any more (written at once, it would be lit twice); the sampled rows only move down, so
    // the rows waiting fit in a small ring.
    int ring = 1;
    // While row i is rendered, the rows from its sampled row down to itself are waiting. In an
    // image 400 wide and 320 high, with bounds over all of it, row 300 maps to 299.25 and samples
    // row 299, so 300 - 299 + 1 = 2 slots are needed. The start value of 1 keeps the modulus in
    // ring_row above zero.
    for (int i = 0; i < h; ++i)
        ring = std::max(ring, s.y1 + i - std::max(s.y1, rows[i].nearest) + 1);
    lighting_alloc_buffers(w, ring);
    if (progress) {
        progress->SetRange(0, h);
        progress->SetPos(0);
    }
    const std::size_t rowBytes = std::size_t(w) * s.bytes;
    auto ring_row = [&](int y) {
        return s.rows.data() + std::size_t((y - s.y1) % ring) * rowBytes;
    };
    PixelRegion dest;
    pixel_region_attach_image(&dest, image, 0, 0, s.width, s.height, true);
    int unwritten = s.y1;

    SourceRows source(s);
    const LightingSettings& settings = s.settings;
    const LightingVector& light = light_vector(settings);
    for (int i = 0; i < h; ++i) {
        const AxisSample& row = rows[i];
        const BYTE* upper = row.inside ? source.Row(row.nearest) : nullptr;
        const BYTE* lower = row.inside && row.nextInside ? source.Row(row.nearest + 1) : nullptr;
        BYTE* out = ring_row(s.y1 + i);
        for (const AxisSample& column : columns) {
            const LightingColor c =
                shade(settings, LightingVector{column.position, row.position, 0.0},
                      settings.viewpoint, settings.surfaceNormal, light,
                      sample_colour(column, row, upper, lower, s.x1, source.Bytes()),
                      settings.lightColor, settings.lightType);
            out[0] = unit_byte(c.b);
            out[1] = unit_byte(c.g);
            out[2] = unit_byte(c.r);
            if (s.bytes == 4)
                out[3] = unit_byte(c.a);
            out += s.bytes;
        }
        // The next row samples from its nearest row downward, so only rendered rows above that may
        // be overwritten. After the last row nothing is sampled any more, and y2 lets the
        // remaining rows out.
        const int stillSampled = i + 1 < h ? rows[i + 1].nearest : s.y2;
        for (; unwritten <= s.y1 + i && unwritten < stillSampled; ++unwritten)
            pixel_region_write_row(&dest, s.x1, unwritten, w, ring_row(unwritten));
        if (progress)
            progress->SetPos(i + 1);
    }
    image->InvalidateRect(s.x1, s.y1, w, h);
    lighting_free_buffers();
    return TRUE;
}
