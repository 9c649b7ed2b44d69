/*
 * Chooses the border colour by reading the four corners and one neighbour of each, then trying
 * weaker and weaker agreements until one holds. Transparent edges come first, then three corners,
 * two corners, a corner with its neighbour and finally the mean. The order of the tests decides
 * which corner wins a tie.
 */
#include "document/AutoCropReference.h"

#include <algorithm>

#include "pixel/pixel_region.h"

namespace {

constexpr int kMaxBytes = 4;

struct Sample {
    BYTE bytes[kMaxBytes] = {};
};

bool Transparent(const Sample& s, int n)
{
    return s.bytes[n - 1] == 0;
}

} // namespace

BOOL ComparePixels(const BYTE* a, const BYTE* b, int bytesPerPixel)
{
    if ((bytesPerPixel == 2 || bytesPerPixel == 4) && a[bytesPerPixel - 1] == 0 &&
        b[bytesPerPixel - 1] == 0)
        return TRUE;
    return std::equal(a, a + bytesPerPixel, b);
}

int FindReferencePixel(PixelRegion* region, int width, int height, int bytesPerPixel,
                       BOOL hasAlpha, BYTE* out)
{
    const int n = std::clamp(bytesPerPixel, 1, kMaxBytes);
    // The transparent case returns without choosing a pixel, so its result is these zeros.
    std::fill_n(out, n, BYTE{0});
    auto read = [&](int x, int y) {
        Sample s;
        pixel_region_read_pixel(region, s.bytes, x, y);
        return s;
    };
    const Sample tl = read(0, 0), tr = read(width - 1, 0), bl = read(0, height - 1),
                 br = read(width - 1, height - 1);
    // Needs a region at least 2 pixels wide and high: a width of 1 would put n1 at x = 1, outside
    // it.
    const Sample n1 = read(1, 0), n2 = read(width - 1, 1), n3 = read(0, height - 2),
                 n4 = read(width - 2, height - 1);
    auto same = [n](const Sample& a, const Sample& b) {
        return ComparePixels(a.bytes, b.bytes, n) != FALSE;
    };
    auto choose = [&](const Sample& s, int certainty) {
        std::copy_n(s.bytes, n, out);
        return certainty;
    };

    if (hasAlpha) {
        auto clear = [n](const Sample& a, const Sample& b) {
            return Transparent(a, n) && Transparent(b, n);
        };
        if (clear(tl, tr) || clear(tl, bl) || clear(tr, br) || clear(bl, br) || clear(tl, n1) ||
            clear(tr, n2) || clear(br, n4) || clear(bl, n3))
            return 2;
    }
    if (same(tr, bl) && same(tr, br))
        return choose(tr, 3);
    if ((same(tl, bl) && same(tl, br)) || (same(tl, tr) && same(tl, br)) ||
        (same(tl, tr) && same(tl, bl)))
        return choose(tl, 3);
    // When two separate pairs match, such as left and right sides of different colours, the
    // top-left pair wins.
    if (same(tl, tr) || same(tl, bl) || same(tl, br))
        return choose(tl, 2);
    if (same(tr, bl) || same(tr, br))
        return choose(tr, 2);
    if (same(br, bl))
        return choose(br, 2);
    if (same(tl, n1))
        return choose(tl, 1);
    if (same(tr, n2))
        return choose(tr, 1);
    if (same(bl, n3))
        return choose(bl, 1);
    if (same(br, n4))
        return choose(br, 1);
    // Each byte is averaged by itself and rounded down: 10, 20, 30 and 41 sum to 101 and give 25.
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<BYTE>((tl.bytes[i] + tr.bytes[i] + bl.bytes[i] + br.bytes[i]) / 4);
    return 0;
}
