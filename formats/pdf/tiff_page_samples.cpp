/*
 * Decodes the current directory of an open TIFF into plain byte arrays. Colour pages go through
 * libtiff's RGBA conversion as a whole; the others are read line by line and their first samples
 * unpacked, to be used as grey values or as indices into the table that page_colour_table builds.
 * The functions rely on the tags held by the source matching the directory that its handle stands
 * on.
 */
#include "formats/pdf/tiff_page_samples.h"

#include <algorithm>
#include <cstring>

namespace {

// The raster takes 4 bytes a pixel, so this limit keeps it to 1 GiB.
constexpr uint32_t kLargestColourPixels = 1u << 28;

} // namespace

bool read_page_rgb(const TiffPdfSource& source, std::vector<uint8_t>& out)
{
    // Multiplied in 64 bits, because two 32-bit sides can overflow 32.
    const uint64_t pixels = uint64_t(source.Width()) * source.Height();
    if (pixels == 0 || pixels > kLargestColourPixels)
        return false;
    std::vector<uint32_t> raster(pixels);
    if (!TIFFReadRGBAImageOriented(source.Handle(), source.Width(), source.Height(), raster.data(),
                                   ORIENTATION_TOPLEFT, 0))
        return false;
    out.reserve(pixels * 3);
    for (uint32_t pixel : raster) {
        out.push_back(uint8_t(TIFFGetR(pixel)));
        out.push_back(uint8_t(TIFFGetG(pixel)));
        out.push_back(uint8_t(TIFFGetB(pixel)));
    }
    return true;
}

bool read_page_samples(const TiffPdfSource& source, BilevelSamples bilevel,
                       std::vector<uint8_t>& out)
{
    TIFF* tiff = source.Handle();
    const int bits = source.BitsPerSample();
    if (bits != 16 && (bits < 1 || bits > 8))
        return false;
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    // With separate planes a line holds one sample per pixel, and only plane 0 is read.
    const int stride = planar == PLANARCONFIG_CONTIG ? source.SamplesPerPixel() : 1;
    const bool whiteIsZero = source.Photometric() == PHOTOMETRIC_MINISWHITE;
    std::vector<uint8_t> line(std::size_t(TIFFScanlineSize(tiff)));
    if (line.empty())
        return false;
    // Makes sure that the last pixel of a row lies inside the line buffer before any row is
    // unpacked.
    const uint64_t bitsPerRow = uint64_t(source.Width()) * stride * bits;
    if (bitsPerRow > uint64_t(line.size()) * 8)
        return false;
    out.reserve(std::size_t(source.Width()) * source.Height());
    for (uint32_t row = 0; row < source.Height(); ++row) {
        if (TIFFReadScanline(tiff, line.data(), row, 0) < 0)
            return false;
        for (uint32_t x = 0; x < source.Width(); ++x) {
            const uint64_t sample = uint64_t(x) * stride;
            if (bits == 16) {
                uint16_t value;
                // libtiff delivers 16-bit samples in the machine's byte order, so the shift takes
                // the high byte: 0xABCD gives 0xAB.
                std::memcpy(&value, line.data() + sample * 2, 2);
                out.push_back(uint8_t(value >> 8));
                continue;
            }
            const uint64_t bit = sample * bits;
            // Samples are packed from the high bit down. At 4 bits, sample 3 starts at bit 12,
            // which is byte 1 with shift 0, the low half.
            const int shift = 8 - bits - int(bit % 8);
            const uint8_t value = uint8_t((line[bit / 8] >> shift) & ((1 << bits) - 1));
            // On a min-is-white page bit 1 equals the flag and gives 0, black; on other pages it
            // gives 255.
            if (bits == 1 && bilevel == BilevelSamples::AsGrey)
                out.push_back(value == whiteIsZero ? 0 : 255);
            else
                out.push_back(value);
        }
    }
    return true;
}

std::vector<uint8_t> page_colour_table(const TiffPdfSource& source, int indexBits)
{
    const int entries = 1 << indexBits;
    std::vector<uint8_t> table;
    table.reserve(std::size_t(entries) * 3);
    uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    const bool palette = source.Photometric() == PHOTOMETRIC_PALETTE &&
                         TIFFGetField(source.Handle(), TIFFTAG_COLORMAP, &red, &green, &blue);
    if (palette) {
        const int mapped = 1 << std::min<int>(source.BitsPerSample(), 16);
        // Some palettes hold 8-bit values in their 16-bit entries. One value of 256 or more marks
        // the full range, where 65535 becomes 255; otherwise 128 stays 128.
        bool wide = false;
        for (int i = 0; i < mapped; ++i)
            wide = wide || red[i] >= 256 || green[i] >= 256 || blue[i] >= 256;
        const double scale = wide ? 255.0 / 65535.0 : 255.0 / 256.0;
        for (int i = 0; i < entries; ++i)
            for (const uint16_t* map : {red, green, blue})
                table.push_back(uint8_t(int(map[i] * scale + 0.5)));
        return table;
    }
    const bool inverted = source.Photometric() == PHOTOMETRIC_MINISWHITE;
    for (int i = 0; i < entries; ++i) {
        // With 4 bits the steps are 17 apart: entry 5 is 85, or 170 when inverted.
        const int grey = int(i * 255.0 / std::max(entries - 1, 1) + 0.5);
        table.insert(table.end(), 3, uint8_t(inverted ? 255 - grey : grey));
    }
    return table;
}
