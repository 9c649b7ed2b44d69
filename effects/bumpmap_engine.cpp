#include "effects/bumpmap_engine.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cmath>
#include <memory>
#include <vector>

#include "effects/bumpmap_vectors.h"
#include "image/DibImage.h"
#include "image/dib_bits_scope.h"
#include "image/ops/op_frame.h"
#include "pixel/pixel_region.h"
#include "platform/processor_features.h"
#include "res/effect_strings.h"

namespace {
constexpr double kPi = 3.141592653589793;

// The mathematical modulo, always in 0 .. m - 1.
inline int wrap(int value, int m)
{
    const int r = value % m;
    return r < 0 ? r + m : r;
}

// An offset of the map against pixels 0 .. reach - 1, brought within int range with the same
// result: a tiled map repeats, so only the offset modulo its size counts; an untiled map
// placed wholly before or after those pixels leaves them flat, wherever it lies.
int map_offset(std::int64_t offset, int mapSize, int reach, BOOL tiled)
{
    if (tiled)
        return int((offset % mapSize + mapSize) % mapSize);
    return int(std::clamp<std::int64_t>(offset, -std::int64_t(reach) - 1, mapSize + 1));
}

// Angles (degrees) the engine takes: far more turns than any light needs, and small enough
// that the light's components stay finite.
constexpr double kLargestAngle = 1e9;

// A compensated shade as a byte: truncated, at most 255. A light in the plane of the image
// compensates by 0, which gives 255 for any light and 0 for none.
BYTE shade_byte(double value)
{
    if (value >= 255)
        return 255;
    return value > INT_MIN ? BYTE(int(value)) : 0;
}

// A colour byte under `shade`, compensated by `scale` (the compensation times 255).
BYTE shaded_byte(int shade, int value, double scale)
{
    return shade_byte(shade * value / scale);
}

BYTE table_height(int i, int mapType)
{
    const double t = i / 255.0;
    switch (mapType) {
    case 1:
        return BYTE(std::sqrt(1.0 - (t - 1.0) * (t - 1.0)) * 255.0 + 0.5);
    case 2:
        return BYTE((std::sin(kPi * t - kPi / 2.0) + 1.0) * 255.0 / 2.0 + 0.5);
    default:
        return BYTE(i);
    }
}

// One map row read and turned into heights.
class MapRows {
public:
    MapRows(CDibImage* map, const BumpMapLight& light)
        : m_light(light), m_width(map->GetWidth()), m_height(map->GetHeight())
    {
        pixel_region_attach_image(&m_region, map, 0, 0, m_width, m_height, false);
        m_bytes = map->GetBytesPerPixel();
        m_alpha = map->HasAlpha();
        // A grey map without alpha whose heights are its greys is read as it is.
        m_asRead = m_bytes == 1 && !m_alpha;
        for (int i = 0; i < 256 && m_asRead; ++i)
            m_asRead = light.heights[i] == i;
        for (auto& row : m_rows)
            row.resize(std::size_t(m_width) * 4);
    }

    // Previous, current and next rows around map row `current`.
    void Start(int current)
    {
        m_next = current;
        for (int i = 0; i < 3; ++i)
            Read(m_rows[i], wrap(current - 1 + i, m_height));
        m_next = wrap(current + 1, m_height);
    }

    void Advance()
    {
        std::rotate(m_rows.begin(), m_rows.begin() + 1, m_rows.end());
        m_next = wrap(m_next + 1, m_height);
        Read(m_rows[2], m_next);
    }

    const BYTE* Previous() const { return m_rows[0].data(); }
    const BYTE* Current() const { return m_rows[1].data(); }
    const BYTE* Next() const { return m_rows[2].data(); }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    void Read(std::vector<BYTE>& row, int y)
    {
        pixel_region_read_row(&m_region, 0, y, m_width, row.data(), 1);
        if (!m_asRead)
            bumpmap_grey_row(row.data(), m_width, m_bytes, m_alpha, m_light.heights);
    }

    const BumpMapLight& m_light;
    PixelRegion m_region;
    int m_width, m_height, m_bytes = 3;
    BOOL m_alpha = FALSE;
    bool m_asRead = false;
    int m_next = 0;
    std::array<std::vector<BYTE>, 3> m_rows;
};
} // namespace

void bumpmap_compute_light(BumpMapLight* light, const BumpMapSettings* settings)
{
    const double azimuth = settings->azimuth * kPi / 180.0;
    const double elevation = settings->elevation * kPi / 180.0;
    light->lx = int(std::cos(elevation) * std::cos(azimuth) * 255.0);
    light->ly = int(std::cos(elevation) * std::sin(azimuth) * 255.0);
    light->lz = int(std::sin(elevation) * 255.0);
    light->nz = 1530 / std::max(settings->depth, 1);
    light->nz2 = light->nz * light->nz;
    light->nzlz = light->nz * light->lz;
    light->background = light->lz;
    light->compensation = std::sin(elevation);
    for (int i = 0; i < 256; ++i) {
        const BYTE h = table_height(i, settings->mapType);
        light->heights[i] = settings->invert ? BYTE(255 - h) : h;
        light->flat[i] = shaded_byte(light->background, i, light->compensation * 255.0);
    }
}

BYTE bumpmap_flat_byte(const BumpMapSettings* settings, BYTE value)
{
    BumpMapLight light;
    bumpmap_compute_light(&light, settings);
    return light.flat[value];
}

double bumpmap_vector_reciprocal(const BumpMapLight& light)
{
    // Shades run from 0 to 255: the light's components, truncated from 255 times a unit
    // vector, give no more in any direction, and a flat spot takes its height.
    const double scale = light.compensation * 255.0;
    if (!ProcessorHasAvx2() || light.background < 0 || light.background > 255 || !(scale > 0))
        return 0;
    double reciprocal = 1.0 / scale;
    // Rounded up, a product that is a whole multiple of the scale stays whole.
    if (std::fma(reciprocal, scale, -1.0) < 0)
        reciprocal = std::nextafter(reciprocal, 2 * reciprocal);
    // The vectors truncate to 32-bit lanes.
    if (!(255 * 255 * reciprocal < 2147483648.0))
        return 0;
    for (int product = 0; product <= 255 * 255; ++product) {
        const double byProduct = product * reciprocal;
        const BYTE multiplied = byProduct >= 255 ? 255 : BYTE(int(byProduct));
        if (multiplied != shade_byte(product / scale))
            return 0;
    }
    return reciprocal;
}

void bumpmap_grey_row(BYTE* row, int width, int bytesPerPixel, BOOL hasAlpha,
                      const BYTE* heights)
{
    const int step = bytesPerPixel + (hasAlpha ? 1 : 0);
    // A height map is mostly grey: the weighted sum of three equal bytes, from a table.
    static const std::array<BYTE, 256> kGreyOfEqual = [] {
        std::array<BYTE, 256> table{};
        for (int v = 0; v < 256; ++v)
            table[v] = BYTE(int(0.30 * v + 0.59 * v + 0.11 * v + 0.001 + 0.5));
        return table;
    }();
    for (int i = 0; i < width; ++i) {
        const BYTE* pixel = row + i * step;
        int grey = pixel[0];
        if (bytesPerPixel >= 3) {
            grey = pixel[0] == pixel[1] && pixel[1] == pixel[2]
                       ? kGreyOfEqual[pixel[0]]
                       : int(0.30 * pixel[2] + 0.59 * pixel[1] + 0.11 * pixel[0] + 0.001 + 0.5);
        }
        if (hasAlpha)
            grey = grey * pixel[bytesPerPixel] / 255;
        row[i] = heights[grey];
    }
}

void bumpmap_shade_row(const BYTE* source, BYTE* dest, int width, int colourBytes,
                       BOOL hasAlpha, const BYTE* previous, const BYTE* current,
                       const BYTE* next, int mapWidth, int xOffset, BOOL tiled, BOOL rowInMap,
                       const BumpMapLight& light, double reciprocal)
{
    const int step = colourBytes + (hasAlpha ? 1 : 0);
    const double scale = light.compensation * 255.0;
    const bool vectors = reciprocal > 0 && !hasAlpha;
    // The map column of the pixel, stepped instead of wrapped anew.
    int c2 = wrap(xOffset, mapWidth);
    for (int i = 0; i < width;) {
        const bool inMap = tiled || (rowInMap && -xOffset <= i && i <= -xOffset + mapWidth);
        if (vectors && inMap && c2 > 0) {
            // A run whose pixels all read the map, with the columns beside them in its rows.
            int run = std::min(width - i, mapWidth - 1 - c2);
            if (!tiled)
                run = std::min(run, -xOffset + mapWidth + 1 - i);
            const int done = bumpmap_shade_run_in_vectors(source + i * step, dest + i * step, run,
                                                          colourBytes, previous, current, next,
                                                          c2, light, reciprocal);
            if (done > 0) {
                i += done;
                c2 += done;
                continue;
            }
        }
        // The map columns left and right of the pixel.
        const int c1 = c2 == 0 ? mapWidth - 1 : c2 - 1;
        const int c3 = c2 + 1 == mapWidth ? 0 : c2 + 1;
        int nx = 0, ny = 0;
        if (inMap) {
            nx = previous[c1] + current[c1] + next[c1] - previous[c3] - current[c3] - next[c3];
            ny = next[c1] + next[c2] + next[c3] - previous[c1] - previous[c2] - previous[c3];
        }
        const BYTE* in = source + i * step;
        BYTE* out = dest + i * step;
        // Most of a height map is level: a flat spot's bytes come from the light's table.
        if (nx == 0 && ny == 0) {
            for (int k = 0; k < colourBytes; ++k)
                out[k] = light.flat[in[k]];
        } else {
            const int ndotl = nx * light.lx + ny * light.ly + light.nzlz;
            const int shade = ndotl < 0 ? 0
                                        : int(float(ndotl) /
                                              std::sqrt(float(nx * nx + ny * ny + light.nz2)));
            for (int k = 0; k < colourBytes; ++k)
                out[k] = shaded_byte(shade, in[k], scale);
        }
        if (hasAlpha)
            out[colourBytes] = in[colourBytes];
        ++i;
        c2 = c2 + 1 == mapWidth ? 0 : c2 + 1;
    }
}

BOOL bumpmap_apply(CDibImage* target, CImageDoc* doc, const BumpMapSettings* settings,
                   CDibImage* map, BOOL useSelection, BOOL recordUndo)
{
    if (!target || !parameter_within(settings->azimuth, kLargestAngle) ||
        !parameter_within(settings->elevation, kLargestAngle))
        return FALSE;
    if (!map)
        map = target;
    int x1 = 0, y1 = 0, x2 = target->GetWidth(), y2 = target->GetHeight();
    if (useSelection)
        target->GetSelectionBounds(doc, &x1, &y1, &x2, &y2);
    const int w = x2 - x1, h = y2 - y1;
    if (w <= 0 || h <= 0 || map->GetWidth() <= 0 || map->GetHeight() <= 0)
        return FALSE;

    BumpMapLight light;
    bumpmap_compute_light(&light, settings);
    const double reciprocal = bumpmap_vector_reciprocal(light);
    if (recordUndo && !target->SaveUndo(IDS_BUMP_MAP, TRUE, RECT{}))
        return FALSE;
    MapRows rows(map, light);
    const int colourBytes = target->GetBytesPerPixel();
    const int xStart = map_offset(std::int64_t(settings->xOffset) + x1, rows.Width(), w,
                                  settings->tiled);
    const int yOffset = map_offset(settings->yOffset, rows.Height(), y2, settings->tiled);
    rows.Start(wrap(yOffset + y1, rows.Height()));
    const auto shadeRow = [&](int y, const BYTE* in, BYTE* out, BOOL hasAlpha) {
        const BOOL rowInMap = -yOffset <= y && y <= -yOffset + rows.Height();
        bumpmap_shade_row(in, out, w, colourBytes, hasAlpha, rows.Previous(), rows.Current(),
                          rows.Next(), rows.Width(), xStart, settings->tiled, rowInMap, light,
                          reciprocal);
        rows.Advance();
    };
    // With a map of its own, a plain colour or grey target is shaded in its rows as the map
    // is read: its colour bytes in place (each pixel is read before it is written), its alpha
    // left where it is, as the shading passes it through.
    if (map != target && (target->Is24Bit() || target->GetBitCount() == 8)) {
        DibBitsScope bits(*target);
        if (bits.get()) {
            for (int y = y1; y < y2; ++y) {
                BYTE* row = target->GetPixelPtr(x1, y, bits.get());
                shadeRow(y, row, row, FALSE);
            }
            target->InvalidateRect(x1, y1, w, h);
            return TRUE;
        }
    }
    // Otherwise through packed rows; a target that is its own map keeps them until the map
    // is read.
    const bool ownMap = map == target;
    PixelRegion source;
    pixel_region_attach_image(&source, target, x1, y1, w, h, true);
    const std::size_t rowBytes = std::size_t(w) * pixel_region_pixel_bytes(&source);
    std::vector<BYTE> result(ownMap ? rowBytes * h : rowBytes);
    std::vector<BYTE> sourceRow(rowBytes);
    for (int y = y1; y < y2; ++y) {
        pixel_region_read_row(&source, x1, y, w, sourceRow.data(), 1);
        BYTE* shaded = ownMap ? &result[rowBytes * (y - y1)] : result.data();
        shadeRow(y, sourceRow.data(), shaded, target->HasAlpha());
        if (!ownMap)
            pixel_region_write_row(&source, x1, y, w, shaded);
    }
    if (ownMap)
        pixel_region_write_rect(&source, x1, y1, w, h, result.data());
    target->InvalidateRect(x1, y1, w, h);
    return TRUE;
}
