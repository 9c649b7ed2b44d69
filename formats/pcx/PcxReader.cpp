#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "base/files/FileContents.h"
#include "formats/pcx/PcxFile.h"
#include "image/dib.h"
#include "image/image_limits.h"

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPaletteSize = 768;
// Larger than any PCX an image within the area limit needs, run-length overhead included.
constexpr std::size_t kMaxPcxFileBytes = std::size_t(1) << 31;

constexpr BYTE kDefaultPalette[16][3] = {
    {0, 0, 0},     {0, 0, 128},   {0, 128, 0},   {0, 128, 128}, {128, 0, 0},     {128, 0, 128},
    {128, 128, 0}, {128, 128, 128}, {192, 192, 192}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255},
    {255, 0, 0},   {255, 0, 255}, {255, 255, 0}, {255, 255, 255}};

int Word(const BYTE* p)
{
    return p[0] | (p[1] << 8);
}

// Hands out the decoded bytes of the scan lines; runs may cross from one line to the next.
class PcxDecoder {
public:
    PcxDecoder(const BYTE* data, std::size_t size, bool runLength)
        : m_data(data), m_size(size), m_runLength(runLength)
    {
    }

    // Fills `line`; false when the data ran out first.
    bool NextLine(BYTE* line, std::size_t length)
    {
        for (std::size_t i = 0; i < length; ++i) {
            if (m_repeat == 0 && !Fetch())
                return false;
            --m_repeat;
            line[i] = m_value;
        }
        return true;
    }

private:
    bool Fetch()
    {
        while (m_repeat == 0) {
            if (m_pos >= m_size)
                return false;
            const BYTE b = m_data[m_pos++];
            if (m_runLength && b >= 0xC0) {
                if (m_pos >= m_size)
                    return false;
                m_repeat = b & 0x3F; // a count of 0 stands for nothing
                m_value = m_data[m_pos++];
            } else {
                m_repeat = 1;
                m_value = b;
            }
        }
        return true;
    }

    const BYTE* m_data;
    std::size_t m_size;
    bool m_runLength;
    std::size_t m_pos = 0;
    int m_repeat = 0;
    BYTE m_value = 0;
};

// The value of pixel x in a plane of `bits` (1, 2, 4 or 8) bits per pixel, leftmost pixel in
// the high bits.
DWORD PlanePixel(const BYTE* plane, int x, int bits)
{
    const int perByte = 8 / bits;
    const int shift = 8 - bits * (x % perByte + 1);
    return (plane[x / perByte] >> shift) & ((1 << bits) - 1);
}

// The depth of the DIB that holds a file's pixels: 2 and 3 bits (CGA and EGA planes) go into
// 4-bit pixels, four 8-bit planes into 24 bits without the fourth.
int DibBits(int bits)
{
    return bits == 2 || bits == 3 ? 4 : bits == 32 ? 24 : bits;
}

// `alpha`: the row's alpha bytes, taken from the fourth of four 8-bit planes.
void PutRow(const BYTE* line, int bytesPerLine, int planes, int bitsPerPlane, int width,
            BYTE* row, std::size_t stride, BYTE* alpha)
{
    const std::size_t copied = std::min<std::size_t>(bytesPerLine, stride);
    if (planes == 1 && bitsPerPlane <= 8 && DibBits(bitsPerPlane) == bitsPerPlane) {
        std::memcpy(row, line, copied);
    } else if (planes == 1 && bitsPerPlane == 24) { // 24 bits in one plane, red first
        for (std::size_t i = 0; i + 2 < copied; i += 3) {
            row[i] = line[i + 2];
            row[i + 1] = line[i + 1];
            row[i + 2] = line[i];
        }
    } else if ((planes == 3 || planes == 4) && bitsPerPlane == 8) {
        const int pixels = std::min(width, bytesPerLine); // short planes stop early
        for (int x = 0; x < pixels; ++x) {
            row[3 * x] = line[2 * bytesPerLine + x];
            row[3 * x + 1] = line[bytesPerLine + x];
            row[3 * x + 2] = line[x];
        }
        if (alpha && planes == 4)
            std::memcpy(alpha, line + 3 * std::size_t(bytesPerLine), std::size_t(pixels));
    } else {
        // Bit planes: plane k gives bits k * bitsPerPlane and up of each pixel.
        const int bits = DibBits(planes * bitsPerPlane);
        const int pixels = std::min<long long>(width, 8LL * bytesPerLine / bitsPerPlane);
        for (int x = 0; x < pixels; ++x) {
            DWORD value = 0;
            for (int k = 0; k < planes; ++k)
                value |= PlanePixel(line + std::size_t(k) * bytesPerLine, x, bitsPerPlane)
                         << (k * bitsPerPlane);
            dib_row_set_pixel(x, value, row, bits);
        }
    }
}

void FillColorTable(const BYTE* header, const BYTE* data, std::size_t size, int bits, BYTE* dib)
{
    auto* table = reinterpret_cast<RGBQUAD*>(dib + sizeof(BITMAPINFOHEADER));
    if (bits == 1) {
        // Black and white: the header's map of a 1-bit file is not its colours (most writers
        // leave their usual 16-colour map there).
        table[1] = RGBQUAD{255, 255, 255, 0};
    } else if (bits <= 4) {
        const bool defaultPalette = header[1] == 3;
        for (int i = 0; i < 16; ++i) {
            const BYTE* rgb = defaultPalette ? kDefaultPalette[i] : header + 16 + 3 * i;
            table[i] = RGBQUAD{rgb[2], rgb[1], rgb[0], 0};
        }
    } else if (bits == 8) {
        // The palette follows a 0x0C byte at the very end; a file without one gets greys.
        const bool held = size >= kHeaderSize + kPaletteSize + 1 &&
                          data[size - kPaletteSize - 1] == 0x0C;
        for (int i = 0; i < 256; ++i) {
            const BYTE* rgb = data + size - kPaletteSize + 3 * i;
            table[i] = held ? RGBQUAD{rgb[2], rgb[1], rgb[0], 0}
                            : RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        }
    }
}

// Fills the DIB's colour table and rows, and `alpha` (width bytes a row, top row first) when
// given; false when memory is short or the reading was cancelled. Rows the data does not
// reach stay zero.
bool DecodeInto(HGLOBAL dib, const BYTE* data, std::size_t size, int width, int height,
                int bitsPerPlane, int planes, int bytesPerLine, const BOOL* cancel, BYTE* alpha)
{
    GlobalLockGuard lock(dib);
    if (!lock)
        return false;
    const int bits = bitsPerPlane * planes;
    FillColorTable(data, data, size, bits, lock.get());
    const std::size_t stride = std::size_t(dib_stride(width, DibBits(bits)));
    BYTE* rows = dib_bits(lock.get());
    std::string line(std::size_t(bytesPerLine) * planes, '\0');
    PcxDecoder decoder(data + kHeaderSize, size - kHeaderSize, data[2] == 1);
    for (int j = 0; j < height; ++j) {
        if (!decoder.NextLine(reinterpret_cast<BYTE*>(line.data()), line.size()))
            break;
        PutRow(reinterpret_cast<const BYTE*>(line.data()), bytesPerLine, planes, bitsPerPlane,
               width, rows + stride * std::size_t(height - 1 - j), stride,
               alpha ? alpha + std::size_t(width) * std::size_t(j) : nullptr);
        if (cancel && *cancel == 0)
            return false;
    }
    return true;
}

} // namespace

HGLOBAL ReadPcxBytes(const BYTE* data, std::size_t size, const BOOL* cancel,
                     std::vector<BYTE>* alpha)
{
    if (alpha)
        alpha->clear();
    if (size < kHeaderSize)
        return nullptr;
    const BYTE* header = data;
    const int bitsPerPlane = header[3];
    const int planes = header[65];
    const int bits = bitsPerPlane * planes;
    const bool planesKnown = (bitsPerPlane == 1 && planes >= 1 && planes <= 4) ||
                             (planes == 1 && (bitsPerPlane == 2 || bitsPerPlane == 4 ||
                                              bitsPerPlane == 8 || bitsPerPlane == 24)) ||
                             (bitsPerPlane == 8 && (planes == 3 || planes == 4)) ||
                             (bitsPerPlane == 4 && planes == 1);
    if (!planesKnown)
        return nullptr;
    const long long width = Word(header + 8) - Word(header + 4) + 1LL;
    const long long height = Word(header + 10) - Word(header + 6) + 1LL;
    // Some writers leave the bytes per line 0: such lines are as long as the width needs.
    const int bytesPerLine =
        Word(header + 66) ? Word(header + 66) : int(std::max(0LL, (width * bitsPerPlane + 7) / 8));
    if (!ImageAreaWithinLimit(width, height) || bytesPerLine == 0)
        return nullptr;

    HGLOBAL dib = dib_create_plain(int(width), int(height), DibBits(bits));
    std::vector<BYTE> plane;
    const bool fileAlpha = alpha && bitsPerPlane == 8 && planes == 4;
    if (fileAlpha)
        plane.assign(std::size_t(width) * std::size_t(height), 0);
    if (!dib || !DecodeInto(dib, data, size, int(width), int(height), bitsPerPlane, planes,
                            bytesPerLine, cancel, fileAlpha ? plane.data() : nullptr)) {
        GlobalFree(dib);
        return nullptr;
    }
    // A fourth plane left all 0 by its writer holds no transparency: such an image is opaque.
    if (fileAlpha && std::any_of(plane.begin(), plane.end(), [](BYTE a) { return a != 0; }))
        alpha->swap(plane);
    // The resolution fields hold dots per inch; the DIB keeps them as pixels per metre.
    const int dpiX = Word(header + 12), dpiY = Word(header + 14);
    if (dpiX > 0 && dpiY > 0) {
        GlobalLockGuard lock(dib);
        auto* info = reinterpret_cast<BITMAPINFOHEADER*>(lock.get());
        info->biXPelsPerMeter = LONG(std::lround(dpiX * 100 / 2.54));
        info->biYPelsPerMeter = LONG(std::lround(dpiY * 100 / 2.54));
    }
    return dib;
}

HGLOBAL ReadPcxFile(void*, const char* path, const BOOL* cancel, std::vector<BYTE>* alpha)
{
    if (alpha)
        alpha->clear();
    std::string bytes;
    if (!path || !ReadFileContents(path, kMaxPcxFileBytes, bytes))
        return nullptr;
    return ReadPcxBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), cancel, alpha);
}
