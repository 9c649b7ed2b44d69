/*
 * Scan-converts a polygon into a selection channel. Points arrive in one or more batches that form
 * a single path, and each edge is turned at once into x crossings, kept in a sorted list per
 * sub-scanline. Asking for the mask closes the path, pairs the crossings into spans and writes
 * them, directly when the factor is 1 and otherwise averaged over the sub-pixels. The converter
 * holds the lists throughout and stays with its owner, who frees it separately from the mask.
 */
#include "document/selection/scan_convert.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include "document/Channel.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "pixel/pixel_region.h"

namespace {

// Whole pixels times the factor. Values far outside the mask are held just outside it first,
// where clamping gives the same border and the product cannot overflow.
int to_subpixel(double v, unsigned size, unsigned factor)
{
    // The fraction goes before scaling, so 10.7 at factor 4 gives 40, not 42. NaN becomes 0
    // because converting it to int is undefined. An x of 1e12 on a mask 100 wide is held at 100
    // and gives 400, which the segment code clamps to 399.
    const double whole = std::isnan(v) ? 0.0 : std::trunc(v);
    return static_cast<int>(std::clamp(whole, -1.0, static_cast<double>(size))) *
           static_cast<int>(factor);
}

// Halves away from zero.
int round_crossing(float v)
{
    return v > 0 ? static_cast<int>(v + 0.5) : -static_cast<int>(0.5 - v);
}

// Keeps the list ascending, as the pairing into spans needs. Equal crossings stay as separate
// entries, since dropping one would shift the later pairs.
void scan_convert_insert(std::vector<int>& list, int x)
{
    list.insert(std::upper_bound(list.begin(), list.end(), x), x);
}

// One edge in sub-pixels: it crosses each sub-scanline it spans at the sub-scanline's
// centre, its lower end excluded; a horizontal edge gives both of its ends.
void scan_convert_segment(ScanConverter* sc, int x1, int y1, int x2, int y2)
{
    // Clamping y keeps the index into the scanlines valid. Clamping x moves an outside crossing to
    // the border instead of losing it, so a closed path still gives an even count per line.
    const int maxX = static_cast<int>(sc->width * sc->antialias) - 1;
    const int maxY = static_cast<int>(sc->height * sc->antialias) - 1;
    x1 = std::clamp(x1, 0, maxX);
    x2 = std::clamp(x2, 0, maxX);
    y1 = std::clamp(y1, 0, maxY);
    y2 = std::clamp(y2, 0, maxY);
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y1 == y2) {
        scan_convert_insert(sc->scanlines[y1], x1);
        scan_convert_insert(sc->scanlines[y1], x2);
        return;
    }
    const float xinc = static_cast<float>(static_cast<double>(x2 - x1) / (y2 - y1));
    float x = static_cast<float>(x1 + 0.5 * xinc);
    for (int y = y1; y < y2; ++y) {
        scan_convert_insert(sc->scanlines[y], round_crossing(x));
        x += xinc;
    }
}

void convert_edge(ScanConverter* sc, const Vector2& a, const Vector2& b)
{
    scan_convert_segment(sc, to_subpixel(a.x, sc->width, sc->antialias),
                         to_subpixel(a.y, sc->height, sc->antialias),
                         to_subpixel(b.x, sc->width, sc->antialias),
                         to_subpixel(b.y, sc->height, sc->antialias));
}

// The spans [a, b) of one sub-scanline: its crossings in pairs, held on the mask; an odd
// last crossing is left out.
template <class SpanFn> void for_each_span(const std::vector<int>& crossings, int limit, SpanFn fn)
{
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const int a = std::clamp(crossings[i], 0, limit);
        const int b = std::clamp(crossings[i + 1], 0, limit);
        if (b > a)
            fn(a, b);
    }
}

void render_whole_pixels(const ScanConverter& sc, CChannel& channel)
{
    for (unsigned y = 0; y < sc.height; ++y)
        for_each_span(sc.scanlines[y], static_cast<int>(sc.width),
                      [&](int a, int b) { channel.AddToRun(a, static_cast<int>(y), b - a, 255); });
}

// Each pixel is the mean of its factor x factor sub-pixels. The spans of a pixel row's
// sub-scanlines are summed through one difference row, then integrated once.
bool render_supersampled(const ScanConverter& sc, CChannel& channel)
{
    const int factor = static_cast<int>(sc.antialias);
    const int subWidth = static_cast<int>(sc.width) * factor;
    std::vector<int> steps;
    std::vector<BYTE> row;
    // One entry more than the sub-pixels, because a span may end at subWidth and its closing step
    // is written there.
    if (!try_resize(steps, static_cast<size_t>(subWidth) + 1) || !try_resize(row, sc.width))
        return false;
    PixelRegion mask;
    pixel_region_attach_image(&mask, channel.GetImage(), 0, 0, static_cast<int>(sc.width),
                              static_cast<int>(sc.height), true);
    const int area = factor * factor;
    for (unsigned y = 0; y < sc.height; ++y) {
        std::fill(steps.begin(), steps.end(), 0);
        for (int s = 0; s < factor; ++s)
            for_each_span(sc.scanlines[y * sc.antialias + s], subWidth, [&](int a, int b) {
                steps[a] += 255;
                steps[b] -= 255;
            });
        // The running sum is 255 times the number of sub-scanlines covering the current
        // sub-column, and it carries over from pixel to pixel. At factor 2, one covered sub-pixel
        // of four gives 255 / 4 = 63, and a full pixel gives 1020 / 4 = 255.
        int coverage = 0;
        const int* step = steps.data();
        for (unsigned j = 0; j < sc.width; ++j) {
            int sum = 0;
            for (int k = 0; k < factor; ++k) {
                coverage += *step++;
                sum += coverage;
            }
            row[j] = static_cast<BYTE>(sum / area);
        }
        pixel_region_write_row(&mask, 0, static_cast<int>(y), static_cast<int>(sc.width),
                               row.data());
    }
    return true;
}

} // namespace

ScanConverter* scan_convert_new(unsigned width, unsigned height, unsigned antialias)
{
    if (width == 0 || height == 0 || antialias == 0)
        return nullptr;
    // Keeps both sizes in sub-pixels within int, which the later casts and products rely on.
    if (width > INT_MAX / antialias || height > INT_MAX / antialias)
        return nullptr;
    auto sc = std::unique_ptr<ScanConverter>(new (std::nothrow) ScanConverter{});
    if (!sc || !try_resize(sc->scanlines, static_cast<size_t>(height) * antialias))
        return nullptr;
    sc->width = width;
    sc->height = height;
    sc->antialias = antialias;
    return sc.release();
}

void scan_convert_add_points(ScanConverter* converter, unsigned count, const Vector2* points)
{
    if (!converter || !points || count == 0)
        return;
    if (!converter->hasFirst) {
        converter->hasFirst = true;
        converter->first = points[0];
    }
    // Joins this batch to the previous one, so a path split over several calls gives the same
    // edges as one call.
    if (converter->hasLast)
        convert_edge(converter, converter->last, points[0]);
    for (unsigned i = 0; i + 1 < count; ++i)
        convert_edge(converter, points[i], points[i + 1]);
    converter->hasLast = true;
    converter->last = points[count - 1];
}

CChannel* scan_convert_to_mask(ScanConverter* converter, CImageDoc* doc)
{
    if (!converter)
        return nullptr;
    // The closing edge goes into the stored lists, so converting a second time would add it again.
    if (converter->hasFirst && converter->hasLast &&
        (converter->first.x != converter->last.x || converter->first.y != converter->last.y))
        convert_edge(converter, converter->last, converter->first);
    std::unique_ptr<CChannel> channel(CChannel::NewSelection(
        static_cast<int>(converter->width), static_cast<int>(converter->height), doc));
    if (!channel || !channel->GetImage())
        return nullptr;
    if (converter->antialias == 1)
        render_whole_pixels(*converter, *channel);
    else if (!render_supersampled(*converter, *channel))
        return nullptr;
    channel->InvalidateBounds();
    channel->InvalidateBoundary();
    return channel.release();
}

void scan_convert_free(ScanConverter* converter)
{
    // Null is accepted, as delete ignores it.
    delete converter;
}
