#include "formats/export/ExactPalette.h"

#include <algorithm>
#include <array>
#include <vector>

#include "formats/export/ConvertDibDepth.h"
#include "image/dib.h"

namespace {

constexpr std::size_t kSlots = 1024; // four times the most colours a palette holds
constexpr DWORD kEmpty = 0xFFFFFFFF;

// Colours as 0x00RRGGBB, so that their order is red, then green, then blue.
DWORD colour_key(const BYTE* bgr)
{
    return DWORD(bgr[2]) << 16 | DWORD(bgr[1]) << 8 | bgr[0];
}

// Up to 256 colours, each with its palette index: open addressing, so a lookup costs a
// hash and a probe or two, never an allocation.
class ColourTable {
public:
    ColourTable() { m_keys.fill(kEmpty); }

    // False when the colour is new and the table already holds `limit` colours.
    bool Add(DWORD key, std::size_t limit)
    {
        const std::size_t slot = SlotOf(key);
        if (m_keys[slot] == key)
            return true;
        if (m_colours.size() == limit)
            return false;
        m_keys[slot] = key;
        m_colours.push_back(key);
        return true;
    }

    // Numbers the colours in ascending order; their entries, red, green, blue.
    std::vector<PALETTEENTRY> Sort()
    {
        std::sort(m_colours.begin(), m_colours.end());
        std::vector<PALETTEENTRY> entries;
        for (std::size_t i = 0; i < m_colours.size(); ++i) {
            const DWORD key = m_colours[i];
            m_indices[SlotOf(key)] = BYTE(i);
            entries.push_back({BYTE(key >> 16), BYTE(key >> 8), BYTE(key), 0});
        }
        return entries;
    }

    BYTE IndexOf(DWORD key) const { return m_indices[SlotOf(key)]; }

private:
    std::size_t SlotOf(DWORD key) const
    {
        std::size_t slot = (key * 2654435761u >> 22) & (kSlots - 1);
        while (m_keys[slot] != kEmpty && m_keys[slot] != key)
            slot = (slot + 1) & (kSlots - 1);
        return slot;
    }

    std::array<DWORD, kSlots> m_keys;
    std::array<BYTE, kSlots> m_indices{};
    std::vector<DWORD> m_colours;
};

// Adds every pixel's colour; false as soon as there are more than `limit`.
bool collect_colours(BYTE* dib, std::size_t limit, ColourTable& table)
{
    const LONG width = dib_width(dib);
    const LONG height = dib_height(dib);
    DWORD last = kEmpty;
    for (LONG row = 0; row < height; ++row) {
        const BYTE* pixel = dib_stored_pixel_ptr(dib, 0, int(row));
        for (LONG x = 0; x < width; ++x, pixel += 3) {
            const DWORD key = colour_key(pixel);
            if (key == last)
                continue;
            if (!table.Add(key, limit))
                return false;
            last = key;
        }
    }
    return true;
}

void map_pixels(BYTE* source, const ColourTable& table, WORD bits, BYTE* target)
{
    const LONG width = dib_width(source);
    const LONG height = dib_height(source);
    for (LONG row = 0; row < height; ++row) {
        const BYTE* pixel = dib_stored_pixel_ptr(source, 0, int(row));
        BYTE* out = dib_stored_pixel_ptr(target, 0, int(row));
        for (LONG x = 0; x < width; ++x, pixel += 3) {
            const BYTE index = table.IndexOf(colour_key(pixel));
            if (bits == 8)
                out[x] = index;
            else
                dib_row_set_pixel(int(x), index, out, bits);
        }
    }
}

} // namespace

HGLOBAL ReduceToExactPalette(HGLOBAL dib, WORD bits)
{
    if ((bits != 1 && bits != 4 && bits != 8) || !dib_handle_validate(dib) ||
        dib_handle_bit_count(dib) != 24)
        return nullptr;
    GlobalLockGuard lock(dib);
    BITMAPINFOHEADER header;
    if (!dib_get_info_header(dib, &header) || header.biCompression != BI_RGB)
        return nullptr;
    ColourTable table;
    if (!collect_colours(lock.get(), std::size_t(1) << bits, table))
        return nullptr;
    const std::vector<PALETTEENTRY> entries = table.Sort();
    HGLOBAL result = NewIndexedDib(header.biWidth, header.biHeight, bits, entries.data(),
                                   UINT(entries.size()));
    if (!result)
        return nullptr;
    GlobalLockGuard out(result);
    map_pixels(lock.get(), table, bits, out.get());
    return result;
}
