#include <algorithm>
#include <cstring>
#include <string>

#include "base/files/FileContents.h"
#include "formats/tga/TgaFile.h"
#include "image/dib.h"
#include "image/image_limits.h"

namespace {

constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kMaxTgaFileBytes = std::size_t(1) << 31;

int Word(const BYTE* p)
{
    return p[0] | (p[1] << 8);
}

BYTE Expand5(int v)
{
    return static_cast<BYTE>(v * 255 / 31);
}

// A little-endian 5-5-5 word as blue, green, red.
void Expand555(const BYTE* word, BYTE* bgr)
{
    const int v = Word(word);
    bgr[0] = Expand5(v & 0x1F);
    bgr[1] = Expand5((v >> 5) & 0x1F);
    bgr[2] = Expand5((v >> 10) & 0x1F);
}

// Colour-table entries a palette DIB of `bits` bits holds.
int TableEntries(int bits)
{
    return bits == 1 ? 2 : bits == 4 ? 16 : 256;
}

} // namespace

bool CTga::ReadPixelRle(const BYTE*& at, const BYTE* end, BYTE* pixel, int bytes)
{
    if (!m_runLength) {
        if (end - at < bytes)
            return false;
        std::memcpy(pixel, at, bytes);
        at += bytes;
        return true;
    }
    if (m_repeatsLeft > 0) {
        --m_repeatsLeft; // the previous pixel stands
        return true;
    }
    if (m_rawLeft > 0) {
        --m_rawLeft;
    } else {
        if (at >= end)
            return false;
        const BYTE packet = *at++;
        if (packet & 0x80)
            m_repeatsLeft = packet & 0x7F;
        else
            m_rawLeft = packet & 0x7F;
    }
    if (end - at < bytes)
        return false;
    std::memcpy(pixel, at, bytes);
    at += bytes;
    return true;
}

HGLOBAL CTga::ReadBytes(const BYTE* data, std::size_t size, const BOOL* cancel)
{
    if (size < kHeaderSize)
        return nullptr;
    const BYTE* h = data;
    const int mapType = h[1];
    int imageType = h[2];
    const int mapFirst = Word(h + 3);
    const int mapLength = Word(h + 5);
    const int mapEntryBits = h[7];
    const int width = Word(h + 12);
    const int height = Word(h + 14);
    const int depth = h[16] == 15 ? 16 : h[16];
    const int descriptor = h[17];

    const int bits = depth > 8 ? 24 : depth;
    if (depth < 8 && depth != 1 && depth != 4)
        return nullptr;
    const int bytesPerPixel = depth >= 8 ? depth / 8 : 1;
    m_runLength = imageType >= 9 && imageType <= 11;
    m_rawLeft = m_repeatsLeft = 0;
    if (m_runLength)
        imageType -= 8;
    if (mapType > 1 || bytesPerPixel < 1 || bytesPerPixel > 4 || (descriptor & 0xC0) ||
        (imageType == 1 && (mapType == 0 || bytesPerPixel > 1)) ||
        (imageType == 2 && bytesPerPixel < 2) ||
        (imageType == 3 && bytesPerPixel > 1) || imageType < 1 || imageType > 3)
        return nullptr;
    if (!ImageAreaWithinLimit(width, height))
        return nullptr;
    if (mapType == 1 && (mapLength == 0 || mapFirst != 0 || mapLength > 256 ||
                         (mapEntryBits != 16 && mapEntryBits != 24)))
        return nullptr;
    const bool paletteDib = bits < 24;
    // A map longer than the DIB's colour table (1 and 4 bits) cannot be held.
    if (paletteDib && imageType == 1 && mapLength > TableEntries(bits))
        return nullptr;

    const BYTE* at = data + kHeaderSize;
    const BYTE* end = data + size;
    if (std::size_t(end - at) < h[0])
        return nullptr;
    at += h[0];

    HGLOBAL dib = dib_create_plain(width, height, bits);
    if (!dib || !DecodeInto(dib, at, end, h, cancel)) {
        GlobalFree(dib);
        return nullptr;
    }
    return dib;
}

bool CTga::DecodeInto(HGLOBAL dib, const BYTE* at, const BYTE* end, const BYTE* h,
                      const BOOL* cancel)
{
    GlobalLockGuard lock(dib);
    if (!lock)
        return false;
    const int mapType = h[1];
    const int imageType = m_runLength ? h[2] - 8 : h[2];
    const int mapLength = Word(h + 5);
    const int mapEntryBits = h[7];
    const int width = Word(h + 12);
    const int height = Word(h + 14);
    const int depth = h[16] == 15 ? 16 : h[16];
    const int descriptor = h[17];
    const int bits = depth > 8 ? 24 : depth;
    const int bytesPerPixel = depth >= 8 ? depth / 8 : 1;
    const bool paletteDib = bits < 24;
    auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
    if (mapType == 1) {
        const std::size_t entryBytes = mapEntryBits / 8;
        if (std::size_t(end - at) < entryBytes * mapLength)
            return false;
        for (int i = 0; i < mapLength && paletteDib; ++i) {
            BYTE bgr[3];
            if (entryBytes == 3)
                std::memcpy(bgr, at + 3 * i, 3);
            else
                Expand555(at + 2 * i, bgr);
            table[i] = RGBQUAD{bgr[0], bgr[1], bgr[2], 0};
        }
        at += entryBytes * mapLength;
    }
    if (imageType == 3) {
        const int entries = TableEntries(bits);
        for (int i = 0; i < entries; ++i) {
            const BYTE grey = BYTE(i * 255 / (entries - 1));
            table[i] = RGBQUAD{grey, grey, grey, 0};
        }
    }

    const std::size_t stride = std::size_t(dib_stride(width, bits));
    const int rowPixels = imageType == 2 ? width : depth == 1 ? (width + 7) / 8
                                                 : depth == 4 ? (width + 1) / 2
                                                              : width;
    BYTE* rows = dib_bits(lock.get());
    BYTE pixel[4] = {};
    for (int r = 0; r < height; ++r) {
        if (cancel && *cancel == 0)
            return false;
        const int stored = (descriptor & 0x20) ? height - 1 - r : r;
        BYTE* row = rows + stride * std::size_t(stored);
        for (int x = 0; x < rowPixels; ++x) {
            if (!ReadPixelRle(at, end, pixel, bytesPerPixel))
                return true; // the rows not reached stay zero
            if (imageType != 2)
                row[x] = pixel[0];
            else if (bytesPerPixel == 2)
                Expand555(pixel, row + 3 * x);
            else
                std::memcpy(row + 3 * x, pixel, 3);
        }
    }
    return true;
}

HGLOBAL CTga::Read(void*, const char* path, const BOOL* cancel)
{
    std::string bytes;
    if (!path || !ReadFileContents(path, kMaxTgaFileBytes, bytes))
        return nullptr;
    return ReadBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), cancel);
}
