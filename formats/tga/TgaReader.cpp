#include <algorithm>
#include <array>
#include <cstdint>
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

// The alpha of a 5-5-5 word whose top bit is an attribute bit.
BYTE AttributeAlpha(const BYTE* word)
{
    return word[1] & 0x80 ? 255 : 0;
}

// Colour-table entries a palette DIB of `bits` bits holds.
int TableEntries(int bits)
{
    return bits == 1 ? 2 : bits == 4 ? 16 : 256;
}

std::uint32_t Dword(const BYTE* p)
{
    return std::uint32_t(Word(p)) | (std::uint32_t(Word(p + 2)) << 16);
}

// The attribute type of the file's TGA 2.0 extension area, or -1 without one.
int ExtensionAttributeType(const BYTE* data, std::size_t size)
{
    if (size < kHeaderSize + kTgaFooterSize)
        return -1;
    const BYTE* footer = data + size - kTgaFooterSize;
    if (std::memcmp(footer + 8, kTgaFooterSignature, sizeof kTgaFooterSignature) != 0)
        return -1;
    const std::size_t area = Dword(footer);
    if (area < kHeaderSize || area > size - kTgaFooterSize ||
        size - kTgaFooterSize - area < kTgaExtensionSize ||
        std::size_t(Word(data + area)) != kTgaExtensionSize)
        return -1;
    return data[area + kTgaAttributeTypeAt];
}

// Whether the file says outright that its alpha bytes hold alpha: its descriptor counts alpha
// bits and its extension area names them alpha. Many older writers leave a zero alpha byte in
// files without an extension area, so only such a statement makes an all-zero plane transparent.
bool AlphaIsMeaningful(const BYTE* data, std::size_t size, int descriptor)
{
    if ((descriptor & 0x0F) == 0)
        return false;
    const int attributes = ExtensionAttributeType(data, size);
    return attributes == kTgaAttributesAlpha || attributes == kTgaAttributesPremultiplied;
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

HGLOBAL CTga::ReadBytes(const BYTE* data, std::size_t size, const BOOL* cancel,
                        std::vector<BYTE>* alpha)
{
    if (alpha)
        alpha->clear();
    if (size < kHeaderSize)
        return nullptr;
    TgaHeader h;
    const BYTE* raw = data;
    h.mapType = raw[1];
    h.imageType = raw[2];
    h.mapFirst = Word(raw + 3);
    h.mapLength = Word(raw + 5);
    h.mapEntryBits = raw[7] == 15 ? 16 : raw[7];
    h.width = Word(raw + 12);
    h.height = Word(raw + 14);
    h.depth = raw[16] == 15 ? 16 : raw[16];
    h.descriptor = raw[17];

    // Palette and grey pixels are one byte (or packed bits), grey with alpha two; colour
    // pixels whole bytes.
    if (h.depth != 1 && h.depth != 4 && h.depth != 8 && h.depth != 16 && h.depth != 24 &&
        h.depth != 32)
        return nullptr;
    m_runLength = h.imageType >= 9 && h.imageType <= 11;
    m_rawLeft = m_repeatsLeft = 0;
    if (m_runLength)
        h.imageType -= 8;
    h.greyAlpha = h.imageType == 3 && h.depth == 16;
    // The descriptor's low bits count the attribute bits of a pixel: one in a 16-bit pixel
    // is its alpha.
    h.attributeAlpha = h.imageType == 2 && h.depth == 16 && (h.descriptor & 0x0F) == 1;
    h.mapAlpha = h.imageType == 1 && h.mapType == 1 && h.mapEntryBits == 32;
    h.bits = h.depth > 8 && !h.greyAlpha ? 24 : std::min(h.depth, 8);
    h.bytesPerPixel = h.depth >= 8 ? h.depth / 8 : 1;
    if (h.mapType > 1 || h.bytesPerPixel > 4 || (h.descriptor & 0xC0) ||
        (h.imageType == 1 && (h.mapType == 0 || h.bytesPerPixel > 1)) ||
        (h.imageType == 2 && h.bytesPerPixel < 2) ||
        (h.imageType != 2 && h.bits > 8) || h.imageType < 1 || h.imageType > 3)
        return nullptr;
    if (!ImageAreaWithinLimit(h.width, h.height))
        return nullptr;
    // A colour map holds entries mapFirst to mapFirst + mapLength - 1 of the palette.
    if (h.mapType == 1 &&
        (h.mapLength == 0 || h.mapFirst + h.mapLength > 256 ||
         (h.mapEntryBits != 16 && h.mapEntryBits != 24 && h.mapEntryBits != 32)))
        return nullptr;
    // A map longer than the DIB's colour table (1 and 4 bits) cannot be held.
    if (h.bits < 24 && h.imageType == 1 && h.mapFirst + h.mapLength > TableEntries(h.bits))
        return nullptr;

    const BYTE* at = data + kHeaderSize;
    const BYTE* end = data + size;
    if (std::size_t(end - at) < raw[0])
        return nullptr;
    at += raw[0];

    HGLOBAL dib = dib_create_plain(h.width, h.height, h.bits);
    std::vector<BYTE> plane;
    const bool fileAlpha = h.greyAlpha || h.mapAlpha || (h.imageType == 2 && h.depth == 32) ||
                           h.attributeAlpha;
    if (fileAlpha)
        plane.assign(std::size_t(h.width) * std::size_t(h.height), 0);
    if (!dib || !DecodeInto(dib, at, end, h, cancel, fileAlpha ? plane.data() : nullptr)) {
        GlobalFree(dib);
        return nullptr;
    }
    // Files that leave every alpha byte 0 and do not say it is alpha do not use them: such
    // an image is opaque. A fully transparent image says so.
    if (alpha && (std::any_of(plane.begin(), plane.end(), [](BYTE a) { return a != 0; }) ||
                  AlphaIsMeaningful(data, size, h.descriptor)))
        alpha->swap(plane);
    return dib;
}

namespace {

// The palette index of pixel x of a stored row of `bits` bits (8 or fewer).
int RowIndex(const BYTE* row, int x, int bits)
{
    if (bits == 8)
        return row[x];
    const int perByte = 8 / bits;
    return (row[x / perByte] >> (8 - bits * (x % perByte + 1))) & ((1 << bits) - 1);
}

// Reverses the order of the pixels of a stored row.
void MirrorRow(BYTE* row, int width, int bits)
{
    if (bits >= 8) {
        const int bytes = bits / 8;
        for (int l = 0, r = width - 1; l < r; ++l, --r)
            std::swap_ranges(row + bytes * l, row + bytes * (l + 1), row + bytes * r);
        return;
    }
    const int perByte = 8 / bits;
    const int mask = (1 << bits) - 1;
    auto set = [&](int x, int v) {
        const int shift = 8 - bits * (x % perByte + 1);
        row[x / perByte] = BYTE((row[x / perByte] & ~(mask << shift)) | (v << shift));
    };
    for (int l = 0, r = width - 1; l < r; ++l, --r) {
        const int left = RowIndex(row, l, bits);
        set(l, RowIndex(row, r, bits));
        set(r, left);
    }
}

} // namespace

bool CTga::DecodeInto(HGLOBAL dib, const BYTE* at, const BYTE* end, const TgaHeader& h,
                      const BOOL* cancel, BYTE* alpha)
{
    GlobalLockGuard lock(dib);
    if (!lock)
        return false;
    const int mapType = h.mapType, imageType = h.imageType, mapLength = h.mapLength;
    const int mapEntryBits = h.mapEntryBits, width = h.width, height = h.height;
    const int depth = h.depth, descriptor = h.descriptor, bits = h.bits;
    const int bytesPerPixel = h.bytesPerPixel;
    // Only colour-mapped images take the map; grey images get their ramp below, and the map
    // of a true-colour or grey image is skipped.
    const bool paletteDib = imageType == 1;
    auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
    // The alpha of each palette entry, from a map of 32-bit entries.
    std::array<BYTE, 256> entryAlpha;
    entryAlpha.fill(255);
    if (mapType == 1) {
        const std::size_t entryBytes = mapEntryBits / 8;
        if (std::size_t(end - at) < entryBytes * mapLength)
            return false;
        for (int i = 0; i < mapLength && paletteDib; ++i) {
            const BYTE* entry = at + entryBytes * i;
            BYTE bgr[3];
            if (entryBytes >= 3)
                std::memcpy(bgr, entry, 3);
            else
                Expand555(entry, bgr);
            table[h.mapFirst + i] = RGBQUAD{bgr[0], bgr[1], bgr[2], 0};
            if (entryBytes == 4)
                entryAlpha[std::size_t(h.mapFirst + i)] = entry[3];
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
    const int rowPixels = imageType == 2 || h.greyAlpha ? width
                          : depth == 1                  ? (width + 7) / 8
                          : depth == 4                  ? (width + 1) / 2
                                                        : width;
    const bool rightToLeft = descriptor & 0x10;
    BYTE* rows = dib_bits(lock.get());
    BYTE pixel[4] = {};
    for (int r = 0; r < height; ++r) {
        if (cancel && *cancel == 0)
            return false;
        const bool topFirst = descriptor & 0x20;
        const int stored = topFirst ? height - 1 - r : r;
        BYTE* row = rows + stride * std::size_t(stored);
        BYTE* alphaRow = alpha ? alpha + std::size_t(topFirst ? r : height - 1 - r) * width
                               : nullptr;
        bool ended = false;
        for (int x = 0; x < rowPixels; ++x) {
            if (!ReadPixelRle(at, end, pixel, bytesPerPixel)) {
                ended = true; // the rest stays zero
                break;
            }
            if (imageType != 2)
                row[x] = pixel[0];
            else if (bytesPerPixel == 2)
                Expand555(pixel, row + 3 * x);
            else
                std::memcpy(row + 3 * x, pixel, 3);
            if (alphaRow && !h.mapAlpha)
                alphaRow[x] = h.greyAlpha         ? pixel[1]
                              : bytesPerPixel == 2 ? AttributeAlpha(pixel)
                                                   : pixel[3];
        }
        if (rightToLeft) {
            MirrorRow(row, width, bits);
            if (alphaRow)
                std::reverse(alphaRow, alphaRow + width);
        }
        // Mapped pixels take the alpha of their entry (packed indices are counted out first).
        if (alphaRow && h.mapAlpha)
            for (int x = 0; x < width; ++x)
                alphaRow[x] = entryAlpha[std::size_t(RowIndex(row, x, bits))];
        if (ended)
            return true;
    }
    return true;
}

HGLOBAL CTga::Read(void*, const char* path, const BOOL* cancel, std::vector<BYTE>* alpha)
{
    std::string bytes;
    if (!path || !ReadFileContents(path, kMaxTgaFileBytes, bytes))
        return nullptr;
    return ReadBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), cancel, alpha);
}
