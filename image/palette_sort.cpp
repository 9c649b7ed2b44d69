/*
 * Sorts palette entries with qsort, using a comparison picked by an order code. The two copying
 * functions go through sorted_copy, which reads the entries out of the GDI palette and sorts that
 * copy, so the palette itself stays as it was. Each comparison subtracts a's key from b's, which
 * puts the larger key first. Entries that compare equal may end up in either order, since qsort is
 * not stable.
 */
#include "image/palette_sort.h"

#include <algorithm>
#include <cstdlib>

#include "image/palette.h"

namespace {

struct Extremes {
    int max;
    int min;
};

Extremes extremes_of(const PALETTEENTRY& e)
{
    return {std::max({e.peRed, e.peGreen, e.peBlue}), std::min({e.peRed, e.peGreen, e.peBlue})};
}

// Hue in degrees, 0 for greys.
double hue_of(const PALETTEENTRY& e)
{
    const auto [max, min] = extremes_of(e);
    // With max at most 255, the quotient is 0 only when max equals min, so `span` below is never
    // 0.
    const int saturation = max == 0 ? 0 : (max - min) * 255 / max;
    if (saturation == 0)
        return 0.0;
    const double span = max - min;
    double hue;
    if (e.peRed == max)
        hue = 60.0 * ((e.peGreen - e.peBlue) / span);
    else if (e.peGreen == max)
        hue = 60.0 * ((e.peBlue - e.peRed) / span + 2.0);
    else
        hue = 60.0 * ((e.peRed - e.peGreen) / span + 4.0);
    // Only the red branch goes negative, when blue exceeds green: (255, 0, 128) gives about -30.1,
    // which becomes 329.9.
    if (hue < 0.0)
        hue += 360.0;
    else if (hue >= 360.0)
        hue -= 360.0;
    return hue;
}

// The comparisons keep the swatches' order: differences below one degree (or one step of
// lightness) count as equal.
int compare_by_lightness(const void* a, const void* b)
{
    const auto [maxA, minA] = extremes_of(*static_cast<const PALETTEENTRY*>(a));
    const auto [maxB, minB] = extremes_of(*static_cast<const PALETTEENTRY*>(b));
    // Truncation makes half steps equal: max + min sums of 301 and 300 differ by 0.5, which
    // becomes 0.
    return int((maxB + minB) / 2.0 - (maxA + minA) / 2.0);
}

int compare_by_hue(const void* a, const void* b)
{
    const auto& ea = *static_cast<const PALETTEENTRY*>(a);
    const auto& eb = *static_cast<const PALETTEENTRY*>(b);
    const int byHue = int(hue_of(eb) - hue_of(ea));
    if (byHue != 0)
        return byHue;
    const auto [maxA, minA] = extremes_of(ea);
    const auto [maxB, minB] = extremes_of(eb);
    // Here each sum is halved as an integer first, so 300 against 299 gives 150 - 149 = 1, where
    // compare_by_lightness gives 0.
    return (maxB + minB) / 2 - (maxA + minA) / 2;
}

int compare_by_usage(const void* a, const void* b)
{
    return static_cast<const PALETTEENTRY*>(b)->peFlags -
           static_cast<const PALETTEENTRY*>(a)->peFlags;
}

LOGPALETTE* sorted_copy(HPALETTE palette, int order)
{
    // With no buffer the call only reports the number of entries.
    const UINT count = palette ? GetPaletteEntries(palette, 0, 0, nullptr) : 0;
    LOGPALETTE* block = count ? palette_copy_entries(palette, int(count)) : nullptr;
    if (block)
        palette_sort_entries(block, order);
    return block;
}

} // namespace

void palette_sort_entries(LOGPALETTE* block, int order)
{
    if (!block)
        return;
    auto* compare = order == kPaletteSortByUsage       ? &compare_by_usage
                    : order == kPaletteSortByLightness ? &compare_by_lightness
                                                       : &compare_by_hue;
    // At most 256 entries are sorted, even when the block states more.
    const std::size_t count = std::min<std::size_t>(block->palNumEntries, 256);
    std::qsort(block->palPalEntry, count, sizeof(PALETTEENTRY), compare);
}

LOGPALETTE* palette_sorted_copy(int order, HPALETTE palette)
{
    // Any code but lightness becomes hue here, the usage code included.
    return sorted_copy(palette, order == kPaletteSortByLightness ? kPaletteSortByLightness
                                                                 : kPaletteSortByHue);
}

LOGPALETTE* palette_sorted_by_usage(HPALETTE palette)
{
    return sorted_copy(palette, kPaletteSortByUsage);
}
