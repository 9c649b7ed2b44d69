#include "image/export/ExactPalette.h"

#include <array>
#include <cstring>
#include <vector>

#include "image/dib.h"
#include "image/export/ConvertDibDepth.h"

namespace {

constexpr std::size_t kSlots = 1024; // four times the most colours a palette holds
constexpr DWORD kEmpty = 0xFFFFFFFF;

// Up to `limit` colours (0x00RRGGBB), numbered as they are first met: open addressing, so a
// lookup costs a hash and a probe or two, never an allocation.
class ColourNumbers {
public:
    explicit ColourNumbers(std::size_t limit) : m_limit(limit)
    {
        m_keys.fill(kEmpty);
        m_entries.reserve(limit);
    }

    // The colour's number, given now when it is new; -1 when it is new and `limit` colours
    // are numbered already.
    int NumberOf(DWORD key)
    {
        std::size_t slot = (key * 2654435761u >> 22) & (kSlots - 1);
        while (m_keys[slot] != kEmpty && m_keys[slot] != key)
            slot = (slot + 1) & (kSlots - 1);
        if (m_keys[slot] == key)
            return m_numbers[slot];
        if (m_entries.size() == m_limit)
            return -1;
        m_keys[slot] = key;
        m_numbers[slot] = BYTE(m_entries.size());
        m_entries.push_back({BYTE(key >> 16), BYTE(key >> 8), BYTE(key), 0});
        return m_numbers[slot];
    }

    const std::vector<PALETTEENTRY>& Entries() const { return m_entries; }

private:
    std::size_t m_limit;
    std::array<DWORD, kSlots> m_keys;
    std::array<BYTE, kSlots> m_numbers{};
    std::vector<PALETTEENTRY> m_entries;
};

// Writes each pixel's colour number into the target, rows from the top; false as soon as
// there are more colours than the target's depth indexes.
bool number_pixels(BYTE* source, BYTE* target, WORD bits, ColourNumbers& numbers)
{
    const LONG width = dib_width(source);
    const LONG height = dib_height(source);
    DWORD last = kEmpty;
    int number = 0;
    for (LONG y = 0; y < height; ++y) {
        const BYTE* pixel = dib_pixel_ptr(source, 0, int(y));
        BYTE* out = dib_pixel_ptr(target, 0, int(y));
        for (LONG x = 0; x < width; ++x, pixel += 3) {
            const DWORD key = DWORD(pixel[2]) << 16 | DWORD(pixel[1]) << 8 | pixel[0];
            if (key != last) {
                number = numbers.NumberOf(key);
                if (number < 0)
                    return false;
                last = key;
            }
            if (bits == 8)
                out[x] = BYTE(number);
            else
                dib_row_set_pixel(int(x), DWORD(number), out, bits);
        }
    }
    return true;
}

std::size_t dib_content_bytes(const BYTE* dib)
{
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    return header->biSize + header->biClrUsed * sizeof(RGBQUAD) + header->biSizeImage;
}

// Writes the table of the colours met and moves the pixels up against it: the block was
// made with room for `room` entries.
void fit_colour_table(BYTE* dib, const std::vector<PALETTEENTRY>& entries, std::size_t room)
{
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib);
    auto* table = reinterpret_cast<RGBQUAD*>(dib + header->biSize);
    std::memmove(table + entries.size(), table + room, header->biSizeImage);
    for (std::size_t i = 0; i < entries.size(); ++i)
        table[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    header->biClrUsed = DWORD(entries.size());
}

} // namespace

HGLOBAL ReduceToExactPalette(HGLOBAL dib, WORD bits)
{
    if ((bits != 1 && bits != 4 && bits != 8) || !dib_handle_validate(dib) ||
        dib_handle_bit_count(dib) != 24)
        return nullptr;
    BITMAPINFOHEADER header;
    if (!dib_get_info_header(dib, &header) || header.biCompression != BI_RGB)
        return nullptr;
    // One pass numbers the colours as it meets them, into a block with room for a whole
    // table; the table is cut to the colours met afterwards.
    const std::size_t room = std::size_t(1) << bits;
    const std::vector<PALETTEENTRY> blank(room);
    HGLOBAL result = NewIndexedDib(header.biWidth, header.biHeight, bits, blank.data(),
                                   UINT(room));
    if (!result)
        return nullptr;
    std::size_t used = 0;
    {
        GlobalLockGuard in(dib);
        GlobalLockGuard out(result);
        ColourNumbers numbers(room);
        if (number_pixels(in.get(), out.get(), bits, numbers)) {
            fit_colour_table(out.get(), numbers.Entries(), room);
            used = dib_content_bytes(out.get());
        }
    }
    if (!used) {
        GlobalFree(result);
        return nullptr;
    }
    GlobalReAlloc(result, used, 0); // a block that stays larger is just as sound
    return result;
}
