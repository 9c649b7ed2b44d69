/*
 * Builds a whole TGA file in memory from a DIB and hands it to the disk in one call. The bit count
 * picks the form: up to 8 bits gives a colour-mapped image, more gives 24-bit pixels, or 32-bit
 * ones when an alpha plane comes along. Header, colour map, rows, extension area and footer are
 * appended in that order, and the footer's offset is the length reached after the rows, so nothing
 * may be inserted ahead of it later.
 */
#include <algorithm>
#include <string>

#include "base/files/FileContents.h"
#include "formats/tga/TgaFile.h"
#include "image/dib.h"

namespace {

// Overwrites two bytes, low byte first; both must already exist in `out`.
void PutWord(std::string& out, std::size_t at, int value)
{
    out[at] = char(value & 0xFF);
    out[at + 1] = char((value >> 8) & 0xFF);
}

// Blue, green, red of pixel x of a stored row of 16 (5-5-5) or 32 bits.
void WideToBgr(const BYTE* row, int x, int bits, char* out)
{
    if (bits == 32) {
        out[0] = char(row[4 * x]);
        out[1] = char(row[4 * x + 1]);
        out[2] = char(row[4 * x + 2]);
        return;
    }
    // Each 5-bit value is scaled so that 31 becomes 255; 16 gives 16 * 255 / 31 = 131.
    const int v = row[2 * x] | (row[2 * x + 1] << 8);
    out[0] = char((v & 0x1F) * 255 / 31);
    out[1] = char(((v >> 5) & 0x1F) * 255 / 31);
    out[2] = char(((v >> 10) & 0x1F) * 255 / 31);
}

// The extension area, naming what the alpha bytes hold, and the footer pointing to it.
void AppendExtensionAndFooter(std::string& file, BYTE attributes)
{
    const std::size_t area = file.size();
    file.append(kTgaExtensionSize, '\0');
    // The area opens with its own size, which ExtensionAttributeType checks before it trusts the
    // rest.
    PutWord(file, area, int(kTgaExtensionSize));
    file[area + kTgaAttributeTypeAt] = char(attributes);
    std::string footer(8, '\0');
    for (int i = 0; i < 4; ++i)
        footer[std::size_t(i)] = char((area >> (8 * i)) & 0xFF);
    footer.append(kTgaFooterSignature, sizeof kTgaFooterSignature);
    file += footer;
}

} // namespace

// Returns 0 once written, 1 on failure. `alpha` may be null, is stored top row first, and is
// ignored for palette images.
int WriteTgaFile(const char* path, HGLOBAL dib, const BYTE* alpha)
{
    GlobalLockGuard lock(dib);
    if (!lock || !path || !dib_validate(lock.get(), GlobalSize(dib)))
        return 1;
    BYTE* block = lock.get();
    const int bits = dib_info_bit_count(block);
    const int width = dib_width(block);
    const int height = dib_height(block);
    const bool palette = bits <= 8;
    const int colours = palette ? 1 << bits : 0;
    // Colour pixels with an alpha plane go out as 32 bits, blue, green, red, alpha.
    const bool withAlpha = !palette && alpha;
    const int pixelBytes = withAlpha ? 4 : 3;
    if (reinterpret_cast<const BITMAPINFOHEADER*>(block)->biCompression != BI_RGB &&
        bits != 16 && bits != 32)
        return 1;

    std::string file(18, '\0');
    file[1] = char(palette ? 1 : 0);
    file[2] = char(palette ? 1 : 2);
    PutWord(file, 5, colours);
    file[7] = char(palette ? 24 : 0);
    PutWord(file, 12, width);
    PutWord(file, 14, height);
    file[16] = char(palette ? bits : pixelBytes * 8);
    file[17] = char(withAlpha ? 0x28 : 0x20); // rows from the top; 8 alpha bits
    if (palette) {
        const auto* table = reinterpret_cast<const RGBQUAD*>(block + sizeof(BITMAPINFOHEADER));
        const int held = dib_info_color_count(block);
        // The header promises 1 << bits entries, so a shorter table is filled up with black: 10
        // colours at 4 bits get 6 more.
        for (int i = 0; i < colours; ++i) {
            const RGBQUAD entry = i < held ? table[i] : RGBQUAD{};
            file += char(entry.rgbBlue);
            file += char(entry.rgbGreen);
            file += char(entry.rgbRed);
        }
    }
    const std::size_t stride = std::size_t(dib_stride(width, bits));
    const BYTE* rows = dib_info_bits(block);
    // File rows carry no padding, unlike the DIB's stride: 10 pixels take 2 bytes at 1 bit, 5 at 4
    // bits, 30 at 24 bits.
    const std::size_t rowBytes = bits == 1   ? std::size_t(width + 7) / 8
                                 : bits == 4 ? std::size_t(width + 1) / 2
                                             : std::size_t(width) * (palette ? 1 : pixelBytes);
    file.reserve(file.size() + rowBytes * std::size_t(height));
    // The DIB keeps its bottom row first, so counting down emits the top row first, as descriptor
    // bit 0x20 declares.
    for (int row = height - 1; row >= 0; --row) {
        const BYTE* pixels = rows + stride * std::size_t(row);
        if (withAlpha) {
            const BYTE* alphaRow = alpha + std::size_t(height - 1 - row) * std::size_t(width);
            std::string converted(rowBytes, '\0');
            for (int x = 0; x < width; ++x) {
                char* out = &converted[4 * std::size_t(x)];
                if (bits == 24)
                    std::copy(pixels + 3 * x, pixels + 3 * x + 3, out);
                else
                    WideToBgr(pixels, x, bits, out);
                out[3] = char(alphaRow[x]);
            }
            file += converted;
        } else if (bits == 16 || bits == 32) {
            std::string converted(rowBytes, '\0');
            for (int x = 0; x < width; ++x)
                WideToBgr(pixels, x, bits, &converted[3 * std::size_t(x)]);
            file += converted;
        } else {
            // Packed indices and 24-bit blue, green, red already have the file's layout; only the
            // padding is left out.
            file.append(reinterpret_cast<const char*>(pixels), rowBytes);
        }
    }
    // Naming the bytes alpha lets CTga::ReadBytes keep a plane that is zero throughout instead of
    // taking the image as opaque.
    AppendExtensionAndFooter(file, withAlpha ? kTgaAttributesAlpha : kTgaAttributesNone);
    return WriteFileContents(path, file) ? 0 : 1;
}
