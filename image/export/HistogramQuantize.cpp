/*
 * Builds a palette from an image's own colours and maps the image to it. HistogramQuantize counts
 * the pixels in a cube of 32 x 32 x 32 colour cells, which is cut again and again at the box with
 * the largest variance; each box left gives one palette entry. The same pass fills an inverse map
 * from every cell to its entry. MapToHistogramPalette then needs one lookup per pixel, so it must
 * get the palette and inverse map of the same call. Both read pixels through the same row walk, so
 * a given pixel lands in the same cell both times.
 */
#include "image/export/HistogramQuantize.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image/dib.h"
#include "image/palette.h"
#include "platform/vector_clones.h"

namespace {

// Five bits per channel, so three channels make 32 * 32 * 32 = 0x8000 cells.
constexpr int kCells = 32;
constexpr std::size_t kHistogramCells = 0x8000;
// Only has to be nonzero, so that the split loop starts; the first box's real variance is not
// measured before its split.
constexpr uint32_t kFirstBoxVariance = 9999999;

constexpr BYTE kStaticSystemColours[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// Red sits in the top five bits, as in a 5-5-5 pixel: cell (31, 16, 8) is 31744 + 512 + 8 = 32264.
// The histogram and the inverse map share this layout.
constexpr unsigned cell_index(unsigned r, unsigned g, unsigned b)
{
    return (r << 10) | (g << 5) | b;
}

constexpr unsigned colour_index(BYTE red, BYTE green, BYTE blue)
{
    return cell_index(red >> 3, green >> 3, blue >> 3);
}

// Sums are 64-bit: 32-bit sums over a large box wrap and give meaningless variances.
struct Box {
    // Both bounds are inclusive cell numbers, 0 to 31.
    int lo[3] = {0, 0, 0}; // red, green, blue
    int hi[3] = {kCells - 1, kCells - 1, kCells - 1};
    // Squared distances from the mean, summed over pixels and axes and not divided by the count,
    // so a populous box ranks above a small one of equal spread.
    uint64_t variance = 0;
    uint64_t count = 0;
};

// For each axis, the number of the box's pixels at each cell value; one walk over the box then
// serves all three axes.
struct Marginals {
    uint64_t n[3][kCells] = {};
};

Marginals box_marginals(const uint32_t* histogram, const Box& box)
{
    Marginals m;
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const uint32_t n = histogram[cell_index(r, g, b)];
                m.n[0][r] += n;
                m.n[1][g] += n;
                m.n[2][b] += n;
            }
    return m;
}

void update_box_stats(const uint32_t* histogram, Box& box)
{
    const Marginals m = box_marginals(histogram, box);
    box.variance = 0;
    box.count = 0;
    for (int v = box.lo[0]; v <= box.hi[0]; ++v)
        box.count += m.n[0][v];
    // An empty box divides by 1 instead of 0 and ends with variance 0.
    const uint64_t total = box.count ? box.count : 1;
    for (int axis = 0; axis < 3; ++axis) {
        uint64_t s1 = 0;
        uint64_t s2 = 0;
        for (int v = box.lo[axis]; v <= box.hi[axis]; ++v) {
            s1 += uint64_t(v) * m.n[axis][v];
            s2 += uint64_t(v) * v * m.n[axis][v];
        }
        // Computes s2 - s1 * s1 / total, with the square split into q * s1 and r * s1 / total to
        // keep the products smaller. One pixel at 2 and two at 5 give total 3, s1 12, s2 54, q 4,
        // r 0, hence 54 - 48 = 6. The cut division can only raise the result, so 0 means that all
        // pixels share one cell.
        const uint64_t q = s1 / total;
        const uint64_t r = s1 % total;
        box.variance += s2 - q * s1 - (r * s1) / total;
    }
}

// `position` is the last cell of the lower part; the upper part begins one cell after it.
struct Split {
    int axis = -1;
    int position = 0;
};

// The axis and position that separate the box's pixels best; axis -1 when no position does.
Split find_box_split(const uint32_t* histogram, const Box& box)
{
    const Marginals m = box_marginals(histogram, box);
    Split best;
    double bestWeight = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        double total = 0.0;
        double sum = 0.0;
        for (int v = box.lo[axis]; v <= box.hi[axis]; ++v) {
            total += double(m.n[axis][v]);
            sum += double(v) * double(m.n[axis][v]);
        }
        if (total == 0.0)
            continue;
        const double mean = sum / total;
        double t = 0.0;
        double s = 0.0;
        for (int v = box.lo[axis]; v <= box.hi[axis]; ++v) {
            t += double(m.n[axis][v]);
            s += double(v) * double(m.n[axis][v]);
            // No pixels so far: the lower part would be empty and s / t undefined.
            if (t == 0.0)
                continue;
            // The upper part would be empty from here on, and total - t zero. The counts are whole
            // numbers, so the comparison is exact.
            if (t == total)
                break;
            // The weight grows with the distance between the two parts' means and is proportional
            // to the variance that the cut removes. With one pixel at 2 and two at 5 the mean is
            // 4; cutting after 2 gives d = 2 and weight 4 * 1 / 2 = 2.
            const double d = mean - s / t;
            const double weight = d * d * t / (total - t);
            // Strictly greater, so the first of equal cuts wins: empty cells behind a cut go to
            // the upper part, and red is preferred to green, green to blue.
            if (weight > bestWeight) {
                bestWeight = weight;
                best = {axis, v};
            }
        }
    }
    return best;
}

// Inserts pool index `box` before the first listed box whose variance is not larger.
void insert_by_variance(std::vector<int>& list, const std::vector<Box>& pool, int box)
{
    // Keeps the list in falling order of variance, so its front is the next box to split. The
    // box's variance must be up to date before the call.
    auto at = std::find_if(list.begin(), list.end(), [&](int other) {
        return pool[other].variance <= pool[box].variance;
    });
    list.insert(at, box);
}

// The mean of the box's cell centres, scaled from 0..256 to 0..255; a box that holds its
// pixels only in the first or the last cell of the axis gives 0 or 255, so that pure black
// and white stay exact (the centres alone would make them 3 and 251).
BYTE box_component(const uint32_t* histogram, const Box& box, int axis)
{
    uint64_t total = 0;
    uint64_t sum = 0;
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const uint64_t n = histogram[cell_index(r, g, b)];
                const int v[3] = {r, g, b};
                total += n;
                sum += (8 * uint64_t(v[axis]) + 4) * n;
            }
    // Both parts of a split hold pixels, so only the single box of an empty histogram gets here
    // and becomes black.
    if (total == 0)
        return 0;
    if (sum == 4 * total)
        return 0;
    if (sum == (8 * 31 + 4) * total)
        return 255;
    // Cell 16 has its centre at 132: 132 * 255 = 33660, and 33660 >> 8 = 131.
    return BYTE(((sum * 255) / total) >> 8);
}

// Writes the option's fixed colours from entry 0 up and returns their count, which is also where
// the boxes' entries begin.
int fixed_entries(LOGPALETTE* out, int option)
{
    switch (option) {
    case 1:
        out->palPalEntry[0] = {0, 0, 0, 0};
        out->palPalEntry[1] = {255, 255, 255, 0};
        return 2;
    case 2:
        for (int i = 0; i < 20; ++i)
            out->palPalEntry[i] = {kStaticSystemColours[i][0], kStaticSystemColours[i][1],
                                   kStaticSystemColours[i][2], 0};
        return 20;
    case 3:
        palette_fill_websafe(out);
        return 216;
    default:
        return 0;
    }
}

// With 256 colours the boxes take what the fixed entries leave: 254 + 2, 236 + 20 or 40 + 216.
int histogram_box_count(int colours, int option)
{
    if (colours != 256)
        return colours;
    switch (option) {
    case 1: return 254;
    case 2: return 236;
    case 3: return 40;
    default: return colours;
    }
}

// Changes `histogram` in place and writes all 0x8000 bytes of `inverseMap`. The map leads only to
// box entries, never to the fixed ones before them.
HPALETTE PaletteFromHistogram(uint32_t* histogram, BYTE* inverseMap, LOGPALETTE* out,
                              int colours, int option)
{
    colours = std::clamp(colours, 1, 256);
    // Below 237 colours the option has no effect and every entry comes from a box.
    const int fixedCount = colours >= 237 ? fixed_entries(out, option) : 0;
    // Fixed entries and boxes share the 256 entries of the block.
    const int boxCount = std::min(histogram_box_count(colours, option), 256 - fixedCount);

    // Halves all counts together until the largest fits 16 bits, which keeps their proportions. A
    // largest count of 200000 takes two halvings to 50000; a count of 3 drops to 0 and no longer
    // influences the boxes, though its cell still gets an entry.
    uint32_t largest = *std::max_element(histogram, histogram + kHistogramCells);
    while (largest > 0xFFFF) {
        for (std::size_t i = 0; i < kHistogramCells; ++i)
            histogram[i] >>= 1;
        largest >>= 1;
    }

    std::vector<Box> pool;
    pool.reserve(std::size_t(boxCount));
    pool.push_back(Box{});
    pool[0].variance = kFirstBoxVariance;
    std::vector<int> list{0};
    // A front variance of 0 means that no box has anything left to separate, so the palette can
    // end up with fewer entries than asked for.
    while (int(pool.size()) < boxCount && pool[list.front()].variance != 0) {
        const int head = list.front();
        const Split split = find_box_split(histogram, pool[head]);
        // Ends the loop for a first box whose pixels fill one cell or none.
        if (split.axis < 0)
            break;
        // Copied before the bound changes, so the two parts together cover the old box without
        // overlap. The boxes therefore always fill the whole cube.
        Box added = pool[head];
        pool[head].hi[split.axis] = split.position;
        added.lo[split.axis] = split.position + 1;
        update_box_stats(histogram, pool[head]);
        update_box_stats(histogram, added);
        pool.push_back(added);
        // The head's variance has changed, so it leaves the front and is inserted again by its new
        // value, like the added part.
        list.erase(list.begin());
        insert_by_variance(list, pool, head);
        insert_by_variance(list, pool, int(pool.size()) - 1);
    }
    // Entries go from the most populous box to the least; equal counts keep their order by
    // variance.
    std::stable_sort(list.begin(), list.end(),
                     [&](int a, int b) { return pool[a].count > pool[b].count; });

    int entry = fixedCount;
    for (int index : list) {
        const Box& box = pool[std::size_t(index)];
        out->palPalEntry[entry] = {box_component(histogram, box, 0),
                                   box_component(histogram, box, 1),
                                   box_component(histogram, box, 2), 0};
        // Cells without pixels are mapped too. As the boxes fill the cube, no byte of the map
        // stays unset, and `entry` stays below 256 because boxCount is capped.
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b)
                    inverseMap[cell_index(r, g, b)] = BYTE(entry);
        ++entry;
    }
    out->palVersion = 0x300;
    out->palNumEntries = WORD(entry);
    return CreatePalette(out);
}

// Where a DIB's rows and colour table lie. The pointers lead into the caller's memory, and
// tableCount stays 0 above 8 bits.
struct Layout {
    std::size_t width = 0;
    std::size_t height = 0;
    std::size_t stride = 0;
    int depth = 0;
    int tableCount = 0;
    const RGBQUAD* table = nullptr;
    const BYTE* bits = nullptr;
};

Layout dib_layout(const BITMAPINFOHEADER* dib, const BYTE* bits)
{
    Layout l;
    l.width = std::size_t(std::max<LONG>(dib->biWidth, 0));
    l.height = std::size_t(std::abs(dib->biHeight));
    l.depth = dib->biBitCount;
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, which take 4 words
    // or 16 bytes.
    l.stride = (std::size_t(l.depth) * l.width + 31) / 32 * 4;
    const BYTE* base = reinterpret_cast<const BYTE*>(dib);
    // The same table size the DIB functions validated the block against.
    if (l.depth <= 8)
        l.tableCount = dib_info_color_count(base);
    l.table = reinterpret_cast<const RGBQUAD*>(base + dib->biSize);
    l.bits = bits ? bits : base + dib->biSize + std::size_t(l.tableCount) * sizeof(RGBQUAD);
    return l;
}

// The 15-bit colour of every colour-table index; 0 past the table.
void table_colours(const Layout& l, unsigned* colours)
{
    std::fill(colours, colours + 256, 0u);
    for (int i = 0; i < l.tableCount; ++i)
        colours[i] = colour_index(l.table[i].rgbRed, l.table[i].rgbGreen, l.table[i].rgbBlue);
}

uint32_t load_word(const BYTE* bytes)
{
    // Copying the bytes works at any address, whereas a read through a cast pointer would need
    // alignment.
    uint32_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

// The 15-bit colour of blue, green, red in the low three bytes of a little-endian word.
uint16_t packed_colour(uint32_t word)
{
    // Each shift drops a channel's low three bits and moves it to its place in cell_index; the
    // masks also discard the fourth byte.
    return uint16_t(((word >> 9) & 0x7C00) | ((word >> 6) & 0x03E0) | ((word >> 3) & 0x001F));
}

// Plain byte loads at a stride of three: the 256-bit clone turns them into vector shuffles.
VELMORA_VECTOR_CLONES
void rgb24_row_colours(const BYTE* row, std::size_t width, uint16_t* colours)
{
    for (std::size_t x = 0; x < width; ++x)
        colours[x] = uint16_t(((row[3 * x + 2] >> 3) << 10) | ((row[3 * x + 1] >> 3) << 5) |
                              (row[3 * x] >> 3));
}

// The 15-bit colour of every pixel of one stored row into `colours`; `table` serves depths
// of 8 bits or fewer. The depth is chosen once per row so each loop stays a plain walk.
void row_colours(const Layout& l, const unsigned* table, const BYTE* row, uint16_t* colours)
{
    const std::size_t width = l.width;
    switch (l.depth) {
    case 24: rgb24_row_colours(row, width, colours); break;
    case 32:
        for (std::size_t x = 0; x < width; ++x, row += 4)
            colours[x] = packed_colour(load_word(row));
        break;
    // These pixels already have the layout of cell_index; the mask drops the unused top bit, which
    // would index past the 0x8000 cells.
    case 16:
        for (std::size_t x = 0; x < width; ++x, row += 2)
            colours[x] = uint16_t((row[0] | (row[1] << 8)) & 0x7FFF);
        break;
    case 8:
        for (std::size_t x = 0; x < width; ++x)
            colours[x] = uint16_t(table[row[x]]);
        break;
    // The left pixel of each pair is in the high half of the byte.
    case 4:
        for (std::size_t x = 0; x < width; ++x)
            colours[x] = uint16_t(table[x & 1 ? row[x / 2] & 0x0F : row[x / 2] >> 4]);
        break;
    // The leftmost pixel is the highest bit: pixel 10 is in byte 1, shifted down by 5.
    case 1:
        for (std::size_t x = 0; x < width; ++x)
            colours[x] = uint16_t(table[(row[x / 8] >> (7 - x % 8)) & 1]);
        break;
    default: break;
    }
}

// Must list the same depths as the switch in row_colours, which leaves the buffer untouched for
// others.
bool has_pixel_depth(const Layout& l)
{
    switch (l.depth) {
    case 1: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
    }
}

// Calls visit(row, colours15) for every stored row in order; other depths visit nothing.
template <typename Visit>
void for_each_row(const Layout& l, const unsigned* table, Visit visit)
{
    if (!has_pixel_depth(l))
        return;
    // One buffer serves all rows, so a visitor must use the colours before it returns.
    std::vector<uint16_t> colours(l.width);
    for (std::size_t y = 0; y < l.height; ++y) {
        row_colours(l, table, l.bits + y * l.stride, colours.data());
        visit(y, colours.data());
    }
}

} // namespace

HPALETTE HistogramQuantize(const BITMAPINFOHEADER* dib, BYTE* inverseMap, LOGPALETTE* out,
                           int colours, int option)
{
    if (!dib || !inverseMap || !out)
        return nullptr;
    // The trailing parentheses zero the counts.
    std::unique_ptr<uint32_t[]> histogram(new (std::nothrow) uint32_t[kHistogramCells]());
    if (!histogram)
        return nullptr;
    const Layout layout = dib_layout(dib, nullptr);
    unsigned table[256];
    table_colours(layout, table);
    uint32_t* counts = histogram.get();
    for_each_row(layout, table, [&](std::size_t, const uint16_t* colours) {
        // A counter at its maximum adds 0, so it stays there instead of wrapping.
        for (std::size_t x = 0; x < layout.width; ++x)
            counts[colours[x]] += counts[colours[x]] != 0xFFFFFFFF;
    });
    return PaletteFromHistogram(histogram.get(), inverseMap, out, colours, option);
}

// Returns a new 8-bit DIB in one block, header, colour table and pixels, which the caller owns.
// `bits` may be null when the pixels follow the source's colour table.
HGLOBAL MapToHistogramPalette(const BITMAPINFOHEADER* dib, const BYTE* bits, HPALETTE palette,
                              const BYTE* inverseMap)
{
    if (!dib || !palette || !inverseMap)
        return nullptr;
    PALETTEENTRY entries[256];
    const UINT count = GetPaletteEntries(palette, 0, 256, entries);
    const Layout source = dib_layout(dib, bits);
    // Rounds up to a multiple of 4 bytes: a width of 5 gives 8.
    const std::size_t stride = (source.width + 3) & ~std::size_t(3);
    const std::size_t tableBytes = count * sizeof(RGBQUAD);
    // GHND zeroes the block, so row padding is 0, as are all pixels when the source depth is not
    // one that for_each_row visits.
    HGLOBAL block = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + tableBytes + stride * source.height);
    if (!block)
        return nullptr;
    {
        GlobalLockGuard lock(block);
        BYTE* base = static_cast<BYTE*>(lock.get());
        BITMAPINFOHEADER header{};
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = dib->biWidth;
        header.biHeight = LONG(source.height);
        header.biPlanes = 1;
        header.biBitCount = 8;
        header.biSizeImage = DWORD(stride * source.height);
        header.biClrUsed = count;
        std::memcpy(base, &header, sizeof(header));
        RGBQUAD* table = reinterpret_cast<RGBQUAD*>(base + sizeof(header));
        // A palette entry stores red first, an RGBQUAD blue first.
        for (UINT i = 0; i < count; ++i)
            table[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
        BYTE* rows = base + sizeof(header) + tableBytes;
        unsigned colours[256];
        table_colours(source, colours);
        for_each_row(source, colours, [&](std::size_t y, const uint16_t* row) {
            BYTE* out = rows + y * stride;
            for (std::size_t x = 0; x < source.width; ++x)
                out[x] = inverseMap[row[x]];
        });
    }
    return block;
}
