#include <algorithm>
#include <cstdint>
#include <string>

#include "base/files/FileContents.h"
#include "formats/pcx/PcxFile.h"
#include "image/dib.h"
#include "image/dib_palette.h"
#include "image/palette.h"

namespace {

void PutWord(std::string& out, std::size_t at, int value)
{
    out[at] = char(value & 0xFF);
    out[at + 1] = char((value >> 8) & 0xFF);
}

// Runs of up to 63 equal bytes become a count byte and the value; a single byte below 0xC0
// stands for itself.
void EncodeRuns(const BYTE* bytes, std::size_t count, std::string& out)
{
    for (std::size_t i = 0; i < count;) {
        std::size_t run = 1;
        while (i + run < count && run < 63 && bytes[i + run] == bytes[i])
            ++run;
        if (run > 1 || bytes[i] >= 0xC0)
            out += char(0xC0 | run);
        out += char(bytes[i]);
        i += run;
    }
}

} // namespace

namespace {

int BytesPerLine(int width, int bitsPerPlane)
{
    return int((std::int64_t(bitsPerPlane) * width + 15) / 16 * 2);
}

// A 1-bit file reads as black and white, so only a table of black on entry 0 and white on
// entry 1 is written with 1 bit; any other, of one colour or two, goes out with 4 bits and its
// colours in the map.
bool BlackAndWhite(const LOGPALETTE* palette)
{
    const PALETTEENTRY* e = palette->palPalEntry;
    const bool black = e[0].peRed == 0 && e[0].peGreen == 0 && e[0].peBlue == 0;
    const bool white = e[1].peRed == 255 && e[1].peGreen == 255 && e[1].peBlue == 255;
    return palette->palNumEntries >= 2 && black && white;
}

// The rows of a 1-bit DIB as a new 4-bit DIB with the same colours (the rest of its table
// black).
HGLOBAL WidenToFourBits(BYTE* block)
{
    const int width = dib_width(block);
    const int height = dib_height(block);
    HGLOBAL wide = dib_create_plain(width, height, 4);
    GlobalLockGuard lock(wide);
    if (!lock)
        return nullptr;
    dib_copy_color_table(block, lock.get());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            DWORD value = 0;
            dib_get_pixel(x, y, &value, block);
            dib_set_pixel(x, y, value, lock.get());
        }
    return wide;
}

} // namespace

bool PcxWidthFits(int width, int bits)
{
    const int bitsPerPlane = bits == 24 ? 8 : bits;
    return width >= 1 && width - 1 <= 0xFFFF && BytesPerLine(width, bitsPerPlane) <= 0xFFFF;
}

int WritePcxFile(HGLOBAL dib, const char* path, int dpiX, int dpiY)
{
    GlobalLockGuard lock(dib);
    if (!lock || !path || !dib_validate(lock.get(), GlobalSize(dib)))
        return 0;
    BYTE* block = lock.get();
    const int bits = dib_info_bit_count(block);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return 0;
    const int width = dib_width(block);
    const int height = dib_height(block);
    if (!PcxWidthFits(width, bits))
        return 0;
    const int planes = bits == 24 ? 3 : 1;
    const int bitsPerPlane = bits / planes;
    const int bytesPerLine = BytesPerLine(width, bitsPerPlane);

    PaletteBlock palette;
    int colours = 0;
    if (bits <= 8) {
        dib_get_color_table(block, palette.get());
        colours = std::min<int>(palette.get()->palNumEntries, 256);
    }
    if (bits == 1 && !BlackAndWhite(palette.get())) {
        HGLOBAL wide = WidenToFourBits(block);
        const int written = wide ? WritePcxFile(wide, path, dpiX, dpiY) : 0;
        GlobalFree(wide);
        return written;
    }
    const PALETTEENTRY* entries = palette.get()->palPalEntry;

    std::string file(128, '\0');
    file[0] = 0x0A;
    file[1] = 5;
    file[2] = 1;
    file[3] = char(bitsPerPlane);
    PutWord(file, 8, width - 1);
    PutWord(file, 10, height - 1);
    PutWord(file, 12, std::clamp(dpiX, 0, 0xFFFF));
    PutWord(file, 14, std::clamp(dpiY, 0, 0xFFFF));
    if (colours <= 16)
        for (int i = 0; i < colours; ++i) {
            file[16 + 3 * i] = char(entries[i].peRed);
            file[17 + 3 * i] = char(entries[i].peGreen);
            file[18 + 3 * i] = char(entries[i].peBlue);
        }
    file[65] = char(planes);
    PutWord(file, 66, bytesPerLine);

    const std::size_t stride = std::size_t(dib_stride(width, bits));
    const BYTE* rows = dib_info_bits(block);
    std::string plane(std::size_t(bytesPerLine), '\0');
    file.reserve(128 + std::size_t(bytesPerLine) * planes * height + 769);
    for (int row = height - 1; row >= 0; --row) {
        const BYTE* pixels = rows + stride * std::size_t(row);
        if (planes == 1) {
            EncodeRuns(pixels, std::size_t(bytesPerLine), file);
            continue;
        }
        // Red, green and blue planes; an odd width pads each with a zero byte.
        for (int channel = 2; channel >= 0; --channel) {
            for (int x = 0; x < width; ++x)
                plane[x] = char(pixels[3 * x + channel]);
            EncodeRuns(reinterpret_cast<const BYTE*>(plane.data()), std::size_t(width), file);
            if (width % 2)
                file += '\0';
        }
    }
    file += char(0x0C);
    // An 8-bit file's reader takes its colours from the end, however few they are.
    if (bits == 8) {
        for (int i = 0; i < 256; ++i) {
            const bool used = i < colours;
            file += char(used ? entries[i].peRed : 0);
            file += char(used ? entries[i].peGreen : 0);
            file += char(used ? entries[i].peBlue : 0);
        }
    }
    return WriteFileContents(path, file) ? 1 : 0;
}
