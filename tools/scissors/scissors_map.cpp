#include "tools/scissors/scissors_map.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "image/DibImage.h"
#include "pixel/pixel_region.h"
#include "platform/parallel_for.h"

namespace {

constexpr int kWindow = 32;
constexpr int kStartLink = 9;
constexpr POINT kMoves[8] = {{1, 0}, {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {0, -1}, {1, -1}, {-1, -1}};

struct Tables {
    int diagonal[256];
    int direction[256][4];
    float distance[kWindow][kWindow];

    Tables()
    {
        for (int i = 0; i < 256; ++i) {
            diagonal[i] = static_cast<int>(i * std::sqrt(2.0));
            direction[i][0] = (127 - std::abs(127 - i)) * 2;
            direction[i][1] = std::abs(127 - i) * 2;
            direction[i][2] = std::abs(191 - i) * 2;
            direction[i][3] = std::abs(63 - i) * 2;
        }
        for (int n = 0; n < 4; ++n)
            direction[kNoDirection][n] = 255;
        for (int r = 0; r < kWindow; ++r)
            for (int c = 0; c < kWindow; ++c)
                distance[r][c] = static_cast<float>(
                    1.0 / (1.0 + std::sqrt(double((r - 16) * (r - 16) + (c - 16) * (c - 16)))));
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

// The map's two bytes for derivatives h and v (-128..127 each): the magnitude and, past 63,
// the direction.
void map_cell(int h, int v, BYTE* cell)
{
    const float g = std::sqrt(static_cast<float>(h * h + v * v));
    // Both at -128 give 257, which wraps to 1 in its byte.
    cell[0] = static_cast<BYTE>(static_cast<int>(g * 255 / 179.606));
    if (g <= 63) {
        cell[1] = kNoDirection;
        return;
    }
    float angle;
    if (h != 0)
        angle = std::atan(static_cast<float>(v) / static_cast<float>(h));
    else
        angle = static_cast<float>(v > 0 ? M_PI / 2 : -M_PI / 2);
    cell[1] = static_cast<BYTE>(static_cast<int>((angle + M_PI / 2) * 254 / M_PI));
}

// map_cell of every pair of derivatives, indexed by (h + 128) * 256 + v + 128: a square root
// and an arc tangent per pixel cost more than the rest of the map.
const std::vector<BYTE>& cell_table()
{
    static const std::vector<BYTE> table = [] {
        std::vector<BYTE> made(256 * 256 * 2);
        for (int h = -128; h < 128; ++h)
            for (int v = -128; v < 128; ++v)
                map_cell(h, v, &made[std::size_t((h + 128) * 256 + v + 128) * 2]);
        return made;
    }();
    return table;
}

// Whole-number loops, in 512-bit and 256-bit forms where the processor has them.
#if defined(__x86_64__) && defined(__GNUC__)
#define VECTOR_FORMS __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define VECTOR_FORMS
#endif

// The image's rows: colour bytes, and an alpha plane where the image has one.
struct SourceRows {
    const BYTE* colour;
    std::ptrdiff_t colourStep;
    const BYTE* alpha;
    std::ptrdiff_t alphaStep;
    int width;
    int height;
};

// Row y of one channel blurred by the 3 x 3 kernel (centre 24, the rest 1, over 32) from the
// channel's rows above, at and below it; the first and last column stay as they are.
VECTOR_FORMS void blur_row(const BYTE* __restrict r0, const BYTE* __restrict r1, const BYTE* __restrict r2,
              int width, BYTE* __restrict out)
{
    out[0] = r1[0];
    out[width - 1] = r1[width - 1];
    for (int x = 1; x < width - 1; ++x) {
        const int sum = r0[x - 1] + r0[x] + r0[x + 1] + r1[x - 1] + 24 * r1[x] + r1[x + 1] +
                        r2[x - 1] + r2[x] + r2[x + 1];
        out[x] = static_cast<BYTE>(sum >> 5);
    }
}

// The horizontal and vertical Sobel derivatives of the middle one of three blurred rows of a
// channel, held to -128..127; the first and last column are left alone.
VECTOR_FORMS void derivative_row(const BYTE* __restrict r0, const BYTE* __restrict r1,
                    const BYTE* __restrict r2, int width, signed char* __restrict across,
                    signed char* __restrict down)
{
    for (int x = 1; x < width - 1; ++x) {
        const int h = r0[x - 1] - r0[x + 1] + 2 * (r1[x - 1] - r1[x + 1]) + r2[x - 1] - r2[x + 1];
        const int v = r0[x - 1] + 2 * r0[x] + r0[x + 1] - r2[x - 1] - 2 * r2[x] - r2[x + 1];
        across[x] = static_cast<signed char>(std::clamp(h, -128, 127));
        down[x] = static_cast<signed char>(std::clamp(v, -128, 127));
    }
}

// Of two values, the one farther from 0; the first on a tie.
inline int stronger(int first, int second)
{
    return std::abs(second) > std::abs(first) ? second : first;
}

// Of each pixel's derivatives over its channels (colour bytes in order, then alpha), the one
// farthest from 0, the first on a tie; across and down together give the pixel's index into
// cell_table. Channel c of a row lies at c x width.
template <int Channels>
void table_indices(const signed char* __restrict across, const signed char* __restrict down,
                   int width, std::uint16_t* __restrict indices)
{
    for (int x = 1; x < width - 1; ++x) {
        int h = across[x];
        int v = down[x];
        for (int c = 1; c < Channels; ++c) {
            h = stronger(h, across[c * width + x]);
            v = stronger(v, down[c * width + x]);
        }
        indices[x] = static_cast<std::uint16_t>((h + 128) * 256 + v + 128);
    }
}

// The three colour bytes of a row's pixels into three rows.
VECTOR_FORMS void split_three(const BYTE* __restrict in, int width, BYTE* __restrict first,
                              BYTE* __restrict second, BYTE* __restrict third)
{
    for (int x = 0; x < width; ++x) {
        first[x] = in[3 * x];
        second[x] = in[3 * x + 1];
        third[x] = in[3 * x + 2];
    }
}

// Map rows [y0, y1) of a band inside the image's border rows; their first and last cells stay.
// Each channel is taken apart into rows of its own, so that every pass runs over
// consecutive bytes: three source rows and three blurred rows go round as the band moves down.
template <int Bytes, bool Alpha>
void map_rows(const SourceRows& image, int y0, int y1, BYTE* cells)
{
    constexpr int Channels = Bytes + (Alpha ? 1 : 0);
    const int w = image.width, h = image.height;
    const std::size_t channelRow = std::size_t(w) * Channels;
    std::vector<BYTE> source(3 * channelRow), blurred(3 * channelRow);
    std::vector<signed char> across(channelRow), down(channelRow);
    std::vector<std::uint16_t> indices(static_cast<std::size_t>(w));
    auto ring = [&](std::vector<BYTE>& rows, int y) { return rows.data() + (y % 3) * channelRow; };
    auto load = [&](int y) {
        BYTE* out = ring(source, y);
        const BYTE* in = image.colour + y * image.colourStep;
        if (Bytes == 3)
            split_three(in, w, out, out + w, out + 2 * w);
        else
            std::copy_n(in, w, out);
        if (Alpha)
            std::copy_n(image.alpha + y * image.alphaStep, w, out + Bytes * w);
    };
    auto blur = [&](int y) {
        BYTE* out = ring(blurred, y);
        if (y == 0 || y == h - 1) {
            std::copy_n(ring(source, y), channelRow, out);
            return;
        }
        for (int c = 0; c < Channels; ++c)
            blur_row(ring(source, y - 1) + c * w, ring(source, y) + c * w,
                     ring(source, y + 1) + c * w, w, out + c * w);
    };

    const BYTE* table = cell_table().data();
    int loaded = std::max(y0 - 2, 0);
    for (int y = y0 - 1; y <= y1; ++y) {
        for (; loaded <= std::min(y + 1, h - 1); ++loaded)
            load(loaded);
        blur(y);
        if (y < y0 + 1)
            continue;
        const int row = y - 1;
        for (int c = 0; c < Channels; ++c)
            derivative_row(ring(blurred, row - 1) + c * w, ring(blurred, row) + c * w,
                           ring(blurred, row + 1) + c * w, w, across.data() + c * w,
                           down.data() + c * w);
        table_indices<Channels>(across.data(), down.data(), w, indices.data());
        // Two bytes a cell, copied whole.
        BYTE* cell = cells + std::size_t(row) * w * 2;
        for (int x = 1; x < w - 1; ++x)
            std::memcpy(cell + 2 * x, table + 2 * std::size_t(indices[std::size_t(x)]), 2);
    }
}

} // namespace

BOOL scissors_gradient_map_new(CDibImage* image, ScissorsMap* map)
{
    const int w = image ? image->GetWidth() : 0;
    const int h = image ? image->GetHeight() : 0;
    const int bpp = image ? image->GetBytesPerPixel() : 0;
    // Colour images have three colour bytes a pixel; channel and mask images one.
    if (w <= 0 || h <= 0 || (bpp != 1 && bpp != 3))
        return FALSE;
    PixelRegion region;
    pixel_region_attach_image(&region, image, 0, 0, w, h, false);
    PixelRegionAccess access(&region);
    if (!access.ok())
        return FALSE;
    try {
        map->cells.assign(static_cast<std::size_t>(w) * h * 2, 0);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    map->width = w;
    map->height = h;
    // The border has no edges: the blur and the derivatives leave it unfiltered.
    BYTE* cells = map->cells.data();
    const std::size_t rowCells = std::size_t(w) * 2;
    for (int y = 0; y < h; ++y) {
        BYTE* row = cells + std::size_t(y) * rowCells;
        if (y == 0 || y == h - 1) {
            for (std::size_t i = 1; i < rowCells; i += 2)
                row[i] = kNoDirection;
        } else {
            row[1] = kNoDirection;
            row[rowCells - 1] = kNoDirection;
        }
    }
    if (w < 3 || h < 3)
        return TRUE;

    const PixelRegionRows rows = access.rows();
    const bool alpha = image->HasAlpha() && rows.alpha;
    const SourceRows planes{rows.colour, rows.colour_step, rows.alpha, rows.alpha_step, w, h};
    std::atomic<bool> complete{true};
    ParallelFor(h - 2, 64, [&](int begin, int end, int) {
        try {
            if (bpp == 3 && alpha)
                map_rows<3, true>(planes, begin + 1, end + 1, cells);
            else if (bpp == 3)
                map_rows<3, false>(planes, begin + 1, end + 1, cells);
            else if (alpha)
                map_rows<1, true>(planes, begin + 1, end + 1, cells);
            else
                map_rows<1, false>(planes, begin + 1, end + 1, cells);
        } catch (const std::bad_alloc&) {
            complete = false;
        }
    });
    return complete;
}

BOOL scissors_map_value(const ScissorsMap& map, int x, int y, BYTE* magnitude, BYTE* direction)
{
    if (x < 0 || y < 0 || x >= map.width || y >= map.height)
        return FALSE;
    const BYTE* cell = &map.cells[(static_cast<std::size_t>(y) * map.width + x) * 2];
    *magnitude = cell[0];
    *direction = cell[1];
    return TRUE;
}

POINT scissors_snap_to_edge(const ScissorsMap& map, int x, int y)
{
    const int W = map.width, H = map.height;
    const int cx = std::clamp(x, 0, W), cy = std::clamp(y, 0, H);
    const int x1 = std::clamp(cx - kWindow / 2, 0, W), x2 = std::clamp(cx + kWindow / 2, 0, W);
    const int y1 = std::clamp(cy - kWindow / 2, 0, H), y2 = std::clamp(cy + kWindow / 2, 0, H);
    const Tables& t = tables();
    POINT best{cx, cy};
    float bestValue = 0;
    for (int i = y1; i < y2; ++i) {
        const BYTE* cell = &map.cells[(static_cast<std::size_t>(i) * W + x1) * 2];
        for (int j = x1; j < x2; ++j, cell += 2) {
            const float value = cell[0] * t.distance[i - y1][j - x1];
            if (value > bestValue) {
                bestValue = value;
                best = POINT{j, i};
            }
        }
    }
    return best;
}

POINT scissors_move(int k)
{
    return kMoves[k];
}

int scissors_link_cost(const ScissorsMap& map, int x, int y, int k)
{
    const Tables& t = tables();
    const int n = k % 4;
    BYTE g1 = 0, d1 = kNoDirection, g2 = 0, d2 = kNoDirection;
    if (!scissors_map_value(map, x, y, &g1, &d1)) {
        g1 = 0;
        d1 = kNoDirection;
    }
    const int inverse = 255 - g1;
    int cost = n >= 2 ? static_cast<int>(t.diagonal[inverse] * 0.8) : static_cast<int>(inverse * 0.8);
    if (!scissors_map_value(map, x + kMoves[k].x, y + kMoves[k].y, &g2, &d2)) {
        g2 = 0;
        d2 = kNoDirection;
    }
    return static_cast<int>(cost + (t.direction[d1][n] + t.direction[d2][n]) * 0.2);
}

namespace {

struct SearchBox {
    int x1, y1, x2, y2;
    int width() const { return x2 - x1; }
    std::uint32_t& cell(std::vector<std::uint32_t>& cells, int x, int y) const
    {
        return cells[static_cast<std::size_t>(y - y1) * width() + (x - x1)];
    }
};

int move_index(int dx, int dy)
{
    for (int k = 0; k < 8; ++k)
        if (kMoves[k].x == dx && kMoves[k].y == dy)
            return k;
    return -1;
}

void search(const ScissorsMap& map, const SearchBox& box, int sx, int sy,
            std::vector<std::uint32_t>& cells)
{
    std::fill(cells.begin(), cells.end(), 0u);
    const int dirx = sx == box.x1 ? 1 : -1;
    const int diry = sy == box.y1 ? 1 : -1;
    const int columns = box.width();
    const int rows = box.y2 - box.y1;
    // The moves to the cells already scanned that touch the current one, in the scan's frame.
    const int behind = move_index(-dirx, 0);
    const int up = move_index(0, -diry);
    const int upBehind = move_index(-dirx, -diry);
    const int upAhead = move_index(dirx, -diry);
    for (int i = 0; i < rows; ++i) {
        const int y = sy + i * diry;
        for (int j = 0; j < columns; ++j) {
            const int x = sx + j * dirx;
            int usable[4];
            int count = 0;
            if (j > 0)
                usable[count++] = behind;
            if (i > 0) {
                usable[count++] = up;
                if (j > 0)
                    usable[count++] = upBehind;
                if (j < columns - 1)
                    usable[count++] = upAhead;
            }
            std::uint32_t& here = box.cell(cells, x, y);
            if (count == 0) {
                here = kStartLink;
                continue;
            }
            std::sort(usable, usable + count);
            int links[4], previous[4], total[4];
            int best = 0;
            for (int u = 0; u < count; ++u) {
                const int k = usable[u];
                links[u] = scissors_link_cost(map, x, y, k);
                previous[u] = static_cast<int>(
                    box.cell(cells, x + kMoves[k].x, y + kMoves[k].y) >> 8);
                total[u] = previous[u] + links[u];
                if (total[u] < total[best])
                    best = u;
            }
            here = static_cast<std::uint32_t>(total[best]) * 256 + usable[best];
            for (int u = 0; u < count; ++u) {
                if (u == best || previous[u] <= links[u] + total[best])
                    continue;
                const int k = usable[u];
                const int opposite = k < 4 ? k + 4 : k - 4;
                box.cell(cells, x + kMoves[k].x, y + kMoves[k].y) =
                    static_cast<std::uint32_t>(links[u] + total[best]) * 256 + opposite;
            }
        }
    }
}

void trace(const SearchBox& box, int ex, int ey, std::vector<std::uint32_t>& cells,
           std::vector<POINT>* points)
{
    // Re-linked cells may leave a link that loops; a path never visits more cells than the box
    // has.
    const std::size_t limit = cells.size();
    int x = ex, y = ey;
    while (points->size() < limit) {
        points->push_back(POINT{x, y});
        const int link = static_cast<int>(box.cell(cells, x, y) & 0xFF);
        if (link == kStartLink || link > 7)
            return;
        x += kMoves[link].x;
        y += kMoves[link].y;
        if (x < box.x1 || x >= box.x2 || y < box.y1 || y >= box.y2)
            return;
    }
}

} // namespace

void scissors_compute_piece(const ScissorsMap& map, LassoCurve* piece,
                            std::vector<std::uint32_t>* cells)
{
    piece->points.clear();
    if (map.width <= 0 || map.height <= 0)
        return;
    const int W = map.width, H = map.height;
    const int sx = std::clamp(piece->x1, 0, W - 1), sy = std::clamp(piece->y1, 0, H - 1);
    const int ex = std::clamp(piece->x2, 0, W - 1), ey = std::clamp(piece->y2, 0, H - 1);
    SearchBox box{std::min(sx, ex), std::min(sy, ey), std::max(sx, ex) + 1, std::max(sy, ey) + 1};
    const int grow_x = static_cast<int>((box.x2 - box.x1) * 0.2 + 5);
    const int grow_y = static_cast<int>((box.y2 - box.y1) * 0.2 + 5);
    if (ex >= sx)
        box.x2 += std::clamp(grow_x, 0, W - box.x2);
    else
        box.x1 -= std::clamp(grow_x, 0, box.x1);
    if (ey >= sy)
        box.y2 += std::clamp(grow_y, 0, H - box.y2);
    else
        box.y1 -= std::clamp(grow_y, 0, box.y1);
    cells->resize(static_cast<std::size_t>(box.width()) * (box.y2 - box.y1));
    search(map, box, sx, sy, *cells);
    trace(box, ex, ey, *cells, &piece->points);
}
