/*
 * Holds a bitmap as one block of info header, colour table and bottom-up rows, the layout of a
 * packed DIB, with a table of row pointers that lets callers count y from the top.
 * CreateFromHeader does the allocation for the other ways of making a bitmap; these then copy
 * table and pixels into the block. Copying, zooming and stretching work on 8-bit indices, and
 * ConvertFrom maps other depths onto this bitmap's palette, which must be set beforehand. Drawing
 * converts the visible part to a cairo surface.
 */
#include "image/RowTableDib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/files/FileContents.h"
#include "image/image_limits.h"

namespace {

constexpr std::size_t kFileHeaderSize = sizeof(BITMAPFILEHEADER);
constexpr std::size_t kInfoHeaderSize = sizeof(BITMAPINFOHEADER);
static_assert(kFileHeaderSize == 14 && kInfoHeaderSize == 40);

int colour_count(int bitCount)
{
    // Depths above 8 bits hold colours in the pixels themselves and have no table, hence 0.
    return bitCount == 1 ? 2 : bitCount == 4 ? 16 : bitCount == 8 ? 256 : 0;
}

bool supported_depth(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 ||
           bitCount == 32;
}

// The weighted distance NearestIndex measures colours by.
unsigned colour_distance(int dr, int dg, int db)
{
    // The largest possible result is 9 x 255 x 255 = 585225, far inside an unsigned.
    return unsigned(3 * dr * dr + 4 * dg * dg + 2 * db * db);
}

// The distances from `value` to the nearest and the farthest of the levels first..last.
void distances_to_levels(int value, int first, int last, int& nearest, int& farthest)
{
    // For value 50 and levels 7 to 31 the nearest distance is 19 and the farthest 43. A value
    // between the levels counts as distance 0, which can only make the lower bound smaller.
    nearest = value < first ? first - value : value > last ? value - last : 0;
    farthest = std::max(std::abs(value - first), std::abs(value - last));
}

// The 15-bit table (blue in the low five bits; each level k stands for the colour 8 k + 7):
// entry by entry what NearestIndex gives, the lowest index of the nearest entries, without
// searching the whole palette 32768 times. The levels go in blocks of 4 x 4 x 4; the entry
// whose farthest colour of a block is nearest bounds the distance of every colour there to
// its nearest entry, so only entries whose nearest colour of the block lies within that bound
// can be nearest (ties included), and they are searched in index order. At most 256 entries.
void fill_nearest_table(const RGBQUAD* colours, int count, BYTE* table)
{
    // 32 levels in blocks of 4 make 512 blocks of 64 colours, and the palette is measured once per
    // block.
    constexpr int kLevels = 32, kBlock = 4;
    const auto colour_of = [](int level) { return 8 * level + 7; };
    std::array<unsigned, 256> least{};
    std::array<int, 256> candidates{};
    for (int red = 0; red < kLevels; red += kBlock)
        for (int green = 0; green < kLevels; green += kBlock)
            for (int blue = 0; blue < kLevels; blue += kBlock) {
                // The bound starts at the largest value so that the first entry replaces it.
                unsigned bound = ~0u;
                for (int i = 0; i < count; ++i) {
                    int nr, fr, ng, fg, nb, fb;
                    distances_to_levels(colours[i].rgbRed, colour_of(red),
                                        colour_of(red + kBlock - 1), nr, fr);
                    distances_to_levels(colours[i].rgbGreen, colour_of(green),
                                        colour_of(green + kBlock - 1), ng, fg);
                    distances_to_levels(colours[i].rgbBlue, colour_of(blue),
                                        colour_of(blue + kBlock - 1), nb, fb);
                    least[std::size_t(i)] = colour_distance(nr, ng, nb);
                    bound = std::min(bound, colour_distance(fr, fg, fb));
                }
                // The entry that set the bound passes this test itself, so a palette that is not
                // empty leaves at least one candidate.
                int found = 0;
                for (int i = 0; i < count; ++i)
                    if (least[std::size_t(i)] <= bound)
                        candidates[std::size_t(found++)] = i;
                for (int r = red; r < red + kBlock; ++r)
                    for (int g = green; g < green + kBlock; ++g)
                        for (int b = blue; b < blue + kBlock; ++b) {
                            unsigned best = ~0u;
                            int bestIndex = 0;
                            for (int k = 0; k < found; ++k) {
                                const int i = candidates[std::size_t(k)];
                                const unsigned d =
                                    colour_distance(colour_of(r) - colours[i].rgbRed,
                                                    colour_of(g) - colours[i].rgbGreen,
                                                    colour_of(b) - colours[i].rgbBlue);
                                // The strict comparison keeps the lowest index on a tie, since
                                // candidates come in index order; NearestIndex decides ties the
                                // same way.
                                if (d < best) {
                                    best = d;
                                    bestIndex = i;
                                }
                            }
                            // ConvertFrom computes the same index from the pixel bytes, so the two
                            // must change together.
                            table[b + kLevels * g + kLevels * kLevels * r] = BYTE(bestIndex);
                        }
            }
}

// Bytes of one row, padded to 32 bits; 0 when it does not fit an int.
int row_stride(std::int64_t width, int bitCount)
{
    // Five 24-bit pixels are 120 bits; (120 + 31) / 32 gives 4 words, so the row takes 16 bytes.
    // The 64-bit width keeps the product from overflowing.
    const std::int64_t stride = (bitCount * width + 31) / 32 * 4;
    return stride > 0 && stride <= INT32_MAX ? int(stride) : 0;
}

} // namespace

// The second argument is not used. The result of the load is dropped, so a caller has to look at
// the object to learn of a failure.
CDIB::CDIB(HGLOBAL packed, int)
{
    if (packed)
        CreateFromPackedDib(packed);
}

CDIB::~CDIB() = default;

void CDIB::Free()
{
    // Header, colour, pixel and row pointers all point into the block and have to go with it.
    // Width, height and stride keep their last values, so the header pointer, not the size, tells
    // whether there is a bitmap.
    m_block.reset();
    m_rows.clear();
    m_header = nullptr;
    m_colours = nullptr;
    m_pixels = nullptr;
    m_blockSize = 0;
}

BOOL CDIB::Create(int width, int height, int bitCount)
{
    Free();
    // The zeroed header also means no compression, and the new bitmap starts with an all-black
    // table.
    BITMAPINFOHEADER header{};
    header.biSize = kInfoHeaderSize;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bitCount);
    return CreateFromHeader(header);
}

BOOL CDIB::CreateFromHeader(const BITMAPINFOHEADER& header)
{
    // The old block goes first, so `header` must not be a reference into this object's own block.
    Free();
    const int bitCount = header.biBitCount;
    if (!supported_depth(bitCount) || !ImageAreaWithinLimit(header.biWidth, header.biHeight))
        return FALSE;
    const int stride = row_stride(header.biWidth, bitCount);
    if (stride == 0)
        return FALSE;
    // An 8-bit bitmap of 10 x 4 has rows of 12 bytes and takes 40 + 1024 + 48 = 1112 bytes.
    const std::size_t tableBytes = std::size_t(colour_count(bitCount)) * sizeof(RGBQUAD);
    const std::size_t size = kInfoHeaderSize + tableBytes + std::size_t(stride) * header.biHeight;
    m_block.reset(new (std::nothrow) BYTE[size]()); // zeroed: no reader sees stale memory
    if (!m_block)
        return FALSE;
    // If the row table cannot be allocated the block is dropped too, so the object is either
    // complete or empty.
    try {
        m_rows.resize(std::size_t(header.biHeight));
    } catch (const std::bad_alloc&) {
        Free();
        return FALSE;
    }
    m_width = header.biWidth;
    m_height = header.biHeight;
    m_stride = stride;
    m_blockSize = size;
    std::memcpy(m_block.get(), &header, kInfoHeaderSize);
    m_header = reinterpret_cast<BITMAPINFOHEADER*>(m_block.get());
    m_colours = reinterpret_cast<RGBQUAD*>(m_block.get() + kInfoHeaderSize);
    m_pixels = m_block.get() + kInfoHeaderSize + tableBytes;
    // The last row in memory is the top one: with height 4, row 0 starts 3 strides into the pixels
    // and row 3 at their beginning.
    for (int y = 0; y < m_height; ++y)
        m_rows[std::size_t(y)] = m_pixels + std::size_t(m_height - 1 - y) * m_stride;
    return TRUE;
}

// Copies out of the handle, so the bitmap does not depend on it afterwards. A refusal before
// CreateFromHeader leaves the old bitmap in place; a later one leaves this object empty.
BOOL CDIB::CreateFromPackedDib(HGLOBAL packed)
{
    const GlobalLockGuard lock(packed);
    const std::size_t available = GlobalSize(packed);
    if (!lock || available < kInfoHeaderSize)
        return FALSE;
    BITMAPINFOHEADER header;
    std::memcpy(&header, lock.get(), kInfoHeaderSize);
    // Together with the depths CreateFromHeader accepts, this lets 1, 4, 8 and 24 bits through and
    // refuses 16 and 32.
    if (header.biSize != kInfoHeaderSize || header.biCompression != 0 ||
        !(header.biBitCount <= 14 || header.biBitCount == 24) || !CreateFromHeader(header))
        return FALSE;
    // Table and pixels together. Their size is known once the bitmap exists, and the handle must
    // hold that much before anything is read from it.
    const std::size_t body = m_blockSize - kInfoHeaderSize;
    if (available - kInfoHeaderSize < body) {
        Free();
        return FALSE;
    }
    std::memcpy(m_block.get() + kInfoHeaderSize, lock.get() + kInfoHeaderSize, body);
    return TRUE;
}

// The block already has the packed layout, so one copy is enough. The new handle belongs to the
// caller, as nothing here keeps it.
HGLOBAL CDIB::ToPackedDib() const
{
    if (!m_block)
        return nullptr;
    HGLOBAL packed = GlobalAlloc(GMEM_MOVEABLE, m_blockSize);
    const GlobalLockGuard lock(packed);
    if (!lock) {
        GlobalFree(packed);
        return nullptr;
    }
    std::memcpy(lock.get(), m_block.get(), m_blockSize);
    return packed;
}

int CDIB::GetBitCount() const
{
    // An empty bitmap reports 0, so the depth tests of the other methods turn it away as well.
    return m_header ? m_header->biBitCount : 0;
}

int CDIB::GetColorCount() const
{
    return colour_count(GetBitCount());
}

BYTE* CDIB::GetRow(int y) const
{
    // The row table is empty when there is no bitmap, so this gives null then too.
    return y >= 0 && y < int(m_rows.size()) ? m_rows[std::size_t(y)] : nullptr;
}

void CDIB::SetPaletteFromRgb(const BYTE* rgb)
{
    // Takes three bytes per table entry, red first, while RGBQUAD starts with blue. The gamma
    // table is applied here if it is switched on; SetPalette copies its entries unchanged.
    if (!rgb || !m_colours)
        return;
    for (int i = 0; i < GetColorCount(); ++i, rgb += 3) {
        auto component = [this](BYTE v) { return m_useLookup ? m_lookup[v] : v; };
        m_colours[i] = {component(rgb[2]), component(rgb[1]), component(rgb[0]), 0};
    }
}

void CDIB::SetPalette(const RGBQUAD* entries)
{
    // `entries` must hold a full table: 2, 16 or 256 entries by depth.
    if (entries && m_colours)
        std::copy_n(entries, GetColorCount(), m_colours);
}

COLORREF CDIB::GetPaletteColor(int index) const
{
    if (index < 0 || index >= GetColorCount())
        return 0;
    const RGBQUAD& c = m_colours[index];
    return RGB(c.rgbRed, c.rgbGreen, c.rgbBlue);
}

BYTE CDIB::GetPixel8(int x, int y) const
{
    const BYTE* row = GetRow(y);
    // Reads a raw byte at whatever depth the bitmap has. Below 8 bits a row has fewer bytes than
    // pixels, such as 16 bytes for 100 pixels at 1 bit, hence the smaller of width and stride.
    return row && x >= 0 && x < std::min(m_width, m_stride) ? row[x] : 0;
}

void CDIB::SetPixel8(int x, int y, BYTE value)
{
    if (BYTE* row = GetRow(y); row && x >= 0 && x < std::min(m_width, m_stride))
        row[x] = value;
}

COLORREF CDIB::GetPixel24(int x, int y) const
{
    const BYTE* row = GetRow(y);
    if (!row || GetBitCount() != 24 || x < 0 || x >= m_width)
        return 0;
    // Pixels are stored blue, green, red, the reverse of the order RGB takes.
    const BYTE* p = row + 3 * std::size_t(x);
    return RGB(p[2], p[1], p[0]);
}

void CDIB::SetPixel24(int x, int y, COLORREF colour)
{
    BYTE* row = GetRow(y);
    if (!row || GetBitCount() != 24 || x < 0 || x >= m_width)
        return;
    BYTE* p = row + 3 * std::size_t(x);
    p[0] = GetBValue(colour);
    p[1] = GetGValue(colour);
    p[2] = GetRValue(colour);
}

void CDIB::Fill(COLORREF value)
{
    for (int y = 0; y < m_height; ++y) {
        // At 24 bits the value is a colour. At other depths its low byte goes into every byte of
        // the row, padding included: an index at 8 bits, but two pixels at 4 bits, where index 1
        // everywhere needs 0x11.
        if (GetBitCount() == 24)
            for (int x = 0; x < m_width; ++x)
                SetPixel24(x, y, value);
        else
            std::fill_n(GetRow(y), m_stride, BYTE(value));
    }
}

void CDIB::CopyRow(int to, int from)
{
    BYTE* target = GetRow(to);
    const BYTE* source = GetRow(from);
    // Copying a row onto itself is skipped, as copy_n must not be given its own start as target.
    if (target && source && target != source)
        std::copy_n(source, m_stride, target);
}

void CDIB::ReplaceValue(BYTE from, BYTE to)
{
    if (GetBitCount() != 8)
        return;
    // Stops at the width, so the padding bytes are left alone.
    for (int y = 0; y < m_height; ++y)
        std::replace(GetRow(y), GetRow(y) + m_width, from, to);
}

BOOL CDIB::CopyFrom(const CDIB& other)
{
    // Creating would free this block first, and with it the source.
    if (&other == this)
        return TRUE;
    // The same header gives the same block size, so the copy below stays inside both blocks. Gamma
    // settings are not taken over.
    if (!other.m_header || !CreateFromHeader(*other.m_header))
        return FALSE;
    std::memcpy(m_block.get(), other.m_block.get(), m_blockSize);
    return TRUE;
}

void CDIB::Paste(const CDIB& source, int x, int y, const RECT* sourceRect, const BYTE* transparency)
{
    if (GetBitCount() != 8 || source.GetBitCount() != 8)
        return;
    RECT from = sourceRect ? *sourceRect : RECT{0, 0, source.m_width, source.m_height};
    // Clip the source to itself, then the destination's negative corner and far edges.
    from.left = std::max<LONG>(from.left, 0);
    from.top = std::max<LONG>(from.top, 0);
    from.right = std::min<LONG>(from.right, source.m_width);
    from.bottom = std::min<LONG>(from.bottom, source.m_height);
    // Columns that would fall left of the target are skipped in the source: x = -3 moves the left
    // edge 3 to the right and starts writing at 0.
    if (x < 0) {
        from.left -= x;
        x = 0;
    }
    if (y < 0) {
        from.top -= y;
        y = 0;
    }
    // Either may come out as 0 or less when nothing overlaps; the loops then do not run.
    const int width = std::min<int>(from.right - from.left, m_width - x);
    const int height = std::min<int>(from.bottom - from.top, m_height - y);
    // The whole palette is replaced even if only a small part is pasted, so pixels already here
    // are shown in the source's colours from now on.
    SetPalette(source.m_colours);
    for (int j = 0; j < height; ++j) {
        const BYTE* s = source.GetRow(from.top + j) + from.left;
        BYTE* d = GetRow(y + j) + x;
        // `transparency` is indexed by pixel value and needs 256 entries; a pixel is copied where
        // its entry is not 0.
        for (int i = 0; i < width; ++i)
            if (!transparency || transparency[s[i]])
                d[i] = s[i];
    }
}

void CDIB::ZoomCopyRect(const CDIB& source, const RECT& sourceRect, int x, int y, int xStep,
                        int yCount)
{
    if (GetBitCount() != 8 || source.GetBitCount() != 8 || xStep < 1 || yCount < 1)
        return;
    const int left = std::max<int>(sourceRect.left, 0);
    const int right = std::min<int>(sourceRect.right, source.m_width);
    const int top = std::max<int>(sourceRect.top, 0);
    const int bottom = std::min<int>(sourceRect.bottom, source.m_height);
    // Target rows and columns before 0 are counted but not written, so a picture that starts
    // outside keeps its alignment. Source pixels 5, 9 with xStep 3 at x = -1 write 5, 5, 9, 9, 9
    // from column 0 on.
    for (int sy = top, dy = y; sy < bottom && dy < m_height; ++sy) {
        const BYTE* s = source.GetRow(sy);
        for (int r = 0; r < yCount && dy < m_height; ++r, ++dy) {
            if (dy < 0)
                continue;
            BYTE* d = GetRow(dy);
            for (int sx = left, dx = x; sx < right && dx < m_width; ++sx)
                for (int c = 0; c < xStep && dx < m_width; ++c, ++dx)
                    if (dx >= 0)
                        d[dx] = s[sx];
        }
    }
}

void CDIB::ZoomCopy(const CDIB& source, int xStep, int yCount)
{
    ZoomCopyRect(source, {0, 0, source.m_width, source.m_height}, 0, 0, xStep, yCount);
}

namespace {

// For every target position, the source position it repeats.
std::vector<int> stretch_map(int sourceLength, int targetLength)
{
    // Both lengths are divided or counted as positive sizes; a source length of 0 would divide by
    // 0, which StretchCopy rules out beforehand.
    std::vector<int> map(std::size_t(targetLength), sourceLength - 1);
    const int whole = targetLength / sourceLength;
    const int remainder = targetLength % sourceLength;
    int carried = 0;
    int t = 0;
    for (int s = 0; s < sourceLength && t < targetLength; ++s) {
        int repeat = whole;
        // The remainder is spread evenly: whenever the carry reaches the source length, one
        // position repeats once more. 3 to 5 gives 0, 1, 1, 2, 2, and shrinking 5 to 3 gives 1, 3,
        // 4. The repeats add up to exactly the target length.
        carried += remainder;
        if (carried >= sourceLength) {
            carried -= sourceLength;
            ++repeat;
        }
        for (int k = 0; k < repeat && t < targetLength; ++k)
            map[std::size_t(t++)] = s;
    }
    return map;
}

} // namespace

void CDIB::StretchCopy(const CDIB& source)
{
    if (GetBitCount() != 8 || source.GetBitCount() != 8 || source.m_width <= 0 ||
        source.m_height <= 0)
        return;
    // Whole multiples need no maps. The size comparisons keep a target side of 0 out, since 0
    // leaves no remainder either. The palette is not copied on either road.
    if (m_width % source.m_width == 0 && m_height % source.m_height == 0 &&
        m_width >= source.m_width && m_height >= source.m_height) {
        ZoomCopy(source, m_width / source.m_width, m_height / source.m_height);
        return;
    }
    std::vector<int> columns, rows;
    try {
        columns = stretch_map(source.m_width, m_width);
        rows = stretch_map(source.m_height, m_height);
    } catch (const std::bad_alloc&) {
        // Without memory for the maps the target stays as it was, and the caller is not told.
        return;
    }
    for (int y = 0; y < m_height; ++y) {
        const BYTE* s = source.GetRow(rows[std::size_t(y)]);
        BYTE* d = GetRow(y);
        for (int x = 0; x < m_width; ++x)
            d[x] = s[columns[std::size_t(x)]];
    }
}

void CDIB::SetGamma(BOOL useLookup, float gamma)
{
    // This affects later SetPaletteFromRgb calls; colours already in the table do not change.
    m_useLookup = useLookup;
    m_previousGamma = m_gamma;
    m_gamma = gamma;
    // Gamma 1 maps each value to itself; gamma 2 takes 128 to 64, as (128 / 255) squared x 255 is
    // 64.25. The clamp comes before the cast so that nothing wraps in a byte.
    for (int i = 0; i < 256; ++i)
        m_lookup[std::size_t(i)] =
            BYTE(std::clamp(std::floor(std::pow(i / 255.0, gamma) * 255 + 0.5), 0.0, 255.0));
}

int CDIB::NearestIndex(BYTE blue, BYTE green, BYTE red)
{
    // Slot i remembers the last colour that was resolved to entry i, so a repeated colour is found
    // without measuring distances.
    const int count = GetColorCount();
    for (int i = 0; i < count; ++i) {
        const RGBQUAD& c = m_nearestCache[std::size_t(i)];
        if (m_nearestValid[std::size_t(i)] && c.rgbBlue == blue && c.rgbGreen == green &&
            c.rgbRed == red)
            return i;
    }
    // Above the largest possible distance of 585225, so the first entry is always taken.
    unsigned best = 10000000;
    int bestIndex = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned d = colour_distance(red - m_colours[i].rgbRed, green - m_colours[i].rgbGreen,
                                           blue - m_colours[i].rgbBlue);
        // An exact match cannot be beaten, and stopping here keeps the lowest such index.
        if (d == 0) {
            bestIndex = i;
            break;
        }
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    m_nearestCache[std::size_t(bestIndex)] = {blue, green, red, 0};
    m_nearestValid[std::size_t(bestIndex)] = true;
    return bestIndex;
}

BOOL CDIB::ConvertFrom(const CDIB& source)
{
    const int depth = source.GetBitCount();
    if (GetBitCount() != 8 || source.m_width != m_width || source.m_height != m_height ||
        !(depth == 1 || depth == 4 || depth == 8 || depth == 24))
        return FALSE;
    // Remembered answers may belong to an earlier palette and must not be used for this one.
    m_nearestValid.fill(false);
    std::vector<BYTE> table;
    try {
        // 32 levels for each of three channels make 32768 entries; the other depths need at most
        // one entry per index.
        table.resize(depth == 24 ? 32768 : 256);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    if (depth == 24) {
        fill_nearest_table(m_colours, GetColorCount(), table.data());
    } else {
        // Each source colour is matched once, after which converting a pixel is a table lookup.
        for (int i = 0; i < source.GetColorCount(); ++i) {
            const RGBQUAD& c = source.m_colours[i];
            table[std::size_t(i)] = BYTE(NearestIndex(c.rgbBlue, c.rgbGreen, c.rgbRed));
        }
    }
    for (int y = 0; y < m_height; ++y) {
        const BYTE* s = source.GetRow(y);
        BYTE* d = GetRow(y);
        for (int x = 0; x < m_width; ++x) {
            switch (depth) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5.
                d[x] = table[(s[x / 8] >> (7 - x % 8)) & 1];
                break;
            case 4:
                // Of two pixels sharing a byte, the even one has the high half.
                d[x] = table[x % 2 == 0 ? s[x / 2] >> 4 : s[x / 2] & 15];
                break;
            case 8:
                d[x] = table[s[x]];
                break;
            default: {
                const BYTE* p = s + 3 * std::size_t(x);
                // Dropping the low three bits gives the level. Blue 200, green 100 and red 50 give
                // 25 + 12 x 32 + 6 x 1024 = 6553.
                d[x] = table[std::size_t(p[0] / 8 + (p[1] / 8) * 32 + (p[2] / 8) * 1024)];
            }
            }
        }
    }
    return TRUE;
}

int CDIB::CountColors(BYTE* used) const
{
    // `used` needs room for 256 bytes and gets 1 for each index that occurs. At depths other than
    // 8 it is all zeros and the count is 0.
    std::array<BYTE, 256> seen{};
    if (GetBitCount() == 8)
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x)
                seen[GetRow(y)[x]] = 1;
    if (used)
        std::copy(seen.begin(), seen.end(), used);
    return int(std::count(seen.begin(), seen.end(), BYTE(1)));
}

std::uint32_t CDIB::ScreenPixel(int x, int y) const
{
    // There is no range check, so x and y must lie inside the bitmap; Draw clips before it calls.
    const BYTE* row = GetRow(y);
    auto table = [&](int index) {
        const RGBQUAD& c = m_colours[index];
        // Red goes to bits 16 to 23 and blue to the lowest, the 32-bit pixel that cairo's RGB24
        // format expects. Depths of 16 and 32 bits come out black.
        return std::uint32_t(c.rgbRed) << 16 | std::uint32_t(c.rgbGreen) << 8 | c.rgbBlue;
    };
    switch (GetBitCount()) {
    case 1:
        return table((row[x / 8] >> (7 - x % 8)) & 1);
    case 4:
        return table(x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15);
    case 8:
        return table(row[x]);
    case 24: {
        const BYTE* p = row + 3 * std::size_t(x);
        return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
    }
    default:
        return 0;
    }
}

void CDIB::Draw(cairo_t* cr, int x, int y, int w, int h, int sourceX, int sourceY) const
{
    // The part of the source rectangle that lies inside the bitmap.
    const int left = std::max(sourceX, 0);
    // Clipping moves the target along: with sourceY = -5 the first visible row is 0 and lands at y
    // + 5. There is no scaling here, so w and h count source pixels as well.
    const int top = std::max(sourceY, 0);
    const int right = std::min(sourceX + w, m_width);
    const int bottom = std::min(sourceY + h, m_height);
    if (!cr || !m_block || right <= left || bottom <= top)
        return;
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, right - left, bottom - top);
    // Cairo reports a failed creation by status, not by a null pointer.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    BYTE* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int j = top; j < bottom; ++j) {
        // Cairo chooses the stride, in bytes, so each row start is computed from it rather than
        // from the width.
        auto* out = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(j - top) * stride);
        for (int i = left; i < right; ++i)
            out[i - left] = ScreenPixel(i, j);
    }
    // Cairo has to be told that the pixels were written behind its back.
    cairo_surface_mark_dirty(surface);
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, surface, x + (left - sourceX), y + (top - sourceY));
    // Nearest keeps hard pixel edges when the context is scaled.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, x + (left - sourceX), y + (top - sourceY), right - left, bottom - top);
    cairo_fill(cr);
    // Restoring also drops the context's use of the surface as its source, before our own
    // reference is given up below.
    cairo_restore(cr);
    cairo_surface_destroy(surface);
}

BOOL CDIB::ReadBmp(const BYTE* data, std::size_t size)
{
    if (!data || size < kFileHeaderSize + kInfoHeaderSize || data[0] != 'B' || data[1] != 'M')
        return FALSE;
    BITMAPFILEHEADER file;
    BITMAPINFOHEADER header;
    // The headers are copied out because the info header at offset 14 need not be aligned for
    // direct access.
    std::memcpy(&file, data, kFileHeaderSize);
    std::memcpy(&header, data + kFileHeaderSize, kInfoHeaderSize);
    const int depth = header.biBitCount;
    if (header.biSize != kInfoHeaderSize || header.biCompression != 0 ||
        !(depth == 1 || depth == 4 || depth == 8 || depth == 24) ||
        !ImageAreaWithinLimit(header.biWidth, header.biHeight))
        return FALSE;
    const std::size_t tableBytes = std::size_t(colour_count(depth)) * sizeof(RGBQUAD);
    // 64-bit arithmetic keeps rows times height from wrapping before it is compared with the file
    // size.
    const std::uint64_t rowBytes = std::uint64_t(row_stride(header.biWidth, depth));
    const std::uint64_t pixelBytes = rowBytes * std::uint64_t(header.biHeight);
    // The colour table and every row must lie inside the file before anything is allocated.
    if (rowBytes == 0 || kFileHeaderSize + kInfoHeaderSize + tableBytes > size ||
        file.bfOffBits > size || pixelBytes > size - file.bfOffBits)
        return FALSE;
    // The checks above come first so that a refused file leaves the present bitmap untouched.
    if (!CreateFromHeader(header))
        return FALSE;
    std::memcpy(m_colours, data + kFileHeaderSize + kInfoHeaderSize, tableBytes);
    // File and block share the bottom-up order and the row padding, so the rows go over in one
    // piece. They start at the offset the file gives, which may leave a space after the table.
    std::memcpy(m_pixels, data + file.bfOffBits, std::size_t(pixelBytes));
    return TRUE;
}

BOOL CDIB::ReadBmp(const std::string& path)
{
    std::string contents;
    // Largest file the area limit allows: 24-bit rows plus headers.
    if (!ReadFileContents(path, std::size_t(kDefaultImageAreaLimit) * 4, contents))
        return FALSE;
    return ReadBmp(reinterpret_cast<const BYTE*>(contents.data()), contents.size());
}

BOOL CDIB::SaveBmp(const std::string& path) const
{
    if (!m_block)
        return FALSE;
    const std::size_t tableBytes = std::size_t(GetColorCount()) * sizeof(RGBQUAD);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfSize = DWORD(kFileHeaderSize + m_blockSize);
    // Without a table the pixels start at 14 + 40 = 54, with 256 colours at 1078.
    file.bfOffBits = DWORD(kFileHeaderSize + kInfoHeaderSize + tableBytes);
    std::string bytes(reinterpret_cast<const char*>(&file), kFileHeaderSize);
    // The block is already what follows the file header in a BMP file.
    bytes.append(reinterpret_cast<const char*>(m_block.get()), m_blockSize);
    return WriteFileContents(path, bytes) ? TRUE : FALSE;
}
