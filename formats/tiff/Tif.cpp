/*
 * Encodes a DIB as a TIFF held in memory and writes it with a single call at the end. Each row is
 * coded into its own strip first, because the directory must state the strips' sizes and
 * positions. The file then grows in order: header, values too long for their entries, directory,
 * strips. Places that depend on later sizes, namely the directory offset and the strip tables, are
 * reserved as zeros and filled in once those sizes are known.
 */
#include "formats/tiff/Tif.h"

#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/files/FileContents.h"
#include "formats/tiff/tif_lzw_encode.h"
#include "image/dib.h"
#include "image/dib_palette.h"

namespace {

constexpr std::uint16_t kShort = 3;
constexpr std::uint16_t kLong = 4;
constexpr std::uint16_t kRational = 5;

// Low byte first, to match the 'II' mark in the header.
void put16(std::vector<BYTE>& out, unsigned v)
{
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
}

void put32(std::vector<BYTE>& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A directory entry, written as 12 bytes: two of tag, two of type, four of count, four of value.
struct Entry {
    std::uint16_t tag;
    std::uint16_t type;
    std::uint32_t count;
    std::uint32_t value; // the value itself, or the offset of values that do not fit
};

// One row as the file stores it: packed samples, red before blue.
void stored_row(BYTE* dib, int y, int height, int bits, std::size_t rowBytes, BYTE* out)
{
    // `y` counts from the top while the DIB's stored rows count from the bottom, so row 0 is read
    // from stored row height - 1.
    const BYTE* row = dib_stored_pixel_ptr(dib, 0, height - 1 - y);
    for (std::size_t i = 0; i < rowBytes; ++i)
        out[i] = row[i];
    if (bits == 24)
        for (std::size_t i = 0; i + 2 < rowBytes; i += 3)
            std::swap(out[i], out[i + 2]);
}

// Appends the PackBits code of one row. A control byte of 1 - n, taken as a byte, repeats the next
// byte n times; n - 1 announces n literal bytes. For A B C C the output is 01 A B, then FF C.
void packbits_encode(const BYTE* data, std::size_t size, std::vector<BYTE>& out)
{
    std::size_t i = 0;
    while (i < size) {
        std::size_t run = 1;
        // The limit of 128 keeps the control byte at 0x81 or above for runs, since PackBits
        // reserves 0x80 as a no-op.
        while (i + run < size && run < 128 && data[i + run] == data[i])
            ++run;
        if (run > 1) {
            out.push_back(BYTE(1 - int(run)));
            out.push_back(data[i]);
            i += run;
            continue;
        }
        std::size_t literal = 1;
        // A literal stretch stops in front of two equal bytes, so that the next round codes them
        // as a run. The row's last byte has no successor and joins the stretch.
        while (i + literal < size && literal < 128 &&
               !(i + literal + 1 < size && data[i + literal] == data[i + literal + 1]))
            ++literal;
        out.push_back(BYTE(literal - 1));
        out.insert(out.end(), data + i, data + i + literal);
        i += literal;
    }
}

} // namespace

// Returns 0, one of the kTifError codes, or the LZW coder's own failure code passed on unchanged.
// The path is not touched before the final write.
int CTif::Write(const char* path, HGLOBAL dib, BOOL compress)
{
    if (!path || !dib || !dib_handle_validate(dib))
        return kTifErrorBadImage;
    GlobalLockGuard lock(dib);
    if (!lock)
        return kTifErrorMemory;
    BYTE* bytes = lock.get();
    const int width = dib_width(bytes);
    const int height = dib_height(bytes);
    const int bits = dib_info_bit_count(bytes);
    if (width <= 0 || height <= 0 || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        return kTifErrorBadImage;
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(bytes);
    const int samples = bits == 24 ? 3 : 1;
    const int sampleBits = bits == 24 ? 8 : bits;
    // TIFF codes: 1 is uncompressed, 32773 PackBits, 5 LZW.
    const std::uint16_t compression = !compress ? 1 : bits == 1 ? 32773 : 5;
    // 2 is RGB, 1 means zero is black, 3 is a palette; only 4- and 8-bit images therefore get a
    // colour map below.
    const std::uint16_t photometric = samples == 3 ? 2 : bits == 1 ? 1 : 3;
    // Rounded up to whole bytes without the DIB's padding: 10 pixels of 4 bits take (40 + 7) / 8 =
    // 5.
    const std::size_t rowBytes = (std::size_t(width) * bits + 7) / 8;

    std::vector<std::vector<BYTE>> strips(static_cast<std::size_t>(height));
    std::vector<BYTE> row(rowBytes);
    try {
        for (int y = 0; y < height; ++y) {
            stored_row(bytes, y, height, bits, rowBytes, row.data());
            std::vector<BYTE>& strip = strips[std::size_t(y)];
            if (compression == 1) {
                strip = row;
            } else if (compression == 32773) {
                packbits_encode(row.data(), row.size(), strip);
            } else if (const int failed = tif_lzw_encode(row.data(), row.size(), strip)) {
                return failed;
            }
        }
    } catch (const std::bad_alloc&) {
        return kTifErrorMemory;
    }

    // Header, then the values that do not fit their entries, the directory and the strips.
    std::vector<BYTE> file = {'I', 'I', 42, 0, 0, 0, 0, 0};
    // TIFF wants entries in ascending tag order, so a new one must be pushed at its numeric place.
    std::vector<Entry> entries = {{254, kLong, 1, 0},
                                  {256, kLong, 1, std::uint32_t(width)},
                                  {257, kLong, 1, std::uint32_t(height)},
                                  {258, kShort, std::uint32_t(samples), std::uint32_t(sampleBits)}};
    // Three 16-bit sample sizes exceed the four value bytes, so the entry points to them instead.
    if (samples == 3) {
        entries.back().value = std::uint32_t(file.size());
        for (int s = 0; s < 3; ++s)
            put16(file, unsigned(sampleBits));
    }
    entries.push_back({259, kShort, 1, compression});
    entries.push_back({262, kShort, 1, photometric});
    const std::size_t offsetsAt = file.size();
    file.resize(file.size() + 8 * std::size_t(height)); // strip offsets, then byte counts
    // An index stays valid when later pushes reallocate the vector; a pointer to the entry would
    // not.
    const std::size_t stripOffsetsEntry = entries.size();
    entries.push_back(
        {273, kLong, std::uint32_t(height), height == 1 ? 0 : std::uint32_t(offsetsAt)});
    entries.push_back({277, kShort, 1, std::uint32_t(samples)});
    entries.push_back({278, kLong, 1, 1});
    // A single byte count fits in the entry itself; otherwise the counts start right behind the 4
    // * height bytes of offsets.
    entries.push_back({279, kLong, std::uint32_t(height),
                       height == 1 ? std::uint32_t(strips[0].size())
                                   : std::uint32_t(offsetsAt + 4 * std::size_t(height))});
    const std::uint32_t pixelsPerMetreX = std::uint32_t(header->biXPelsPerMeter);
    const std::uint32_t pixelsPerMetreY = std::uint32_t(header->biYPelsPerMeter);
    if (pixelsPerMetreX && pixelsPerMetreY) {
        // Pixels per centimetre, exactly: pixels per metre over 100.
        entries.push_back({282, kRational, 1, std::uint32_t(file.size())});
        // Numerator, then denominator: 2835 pixels per metre become 2835 / 100 = 28.35 per
        // centimetre, the unit that tag 296 names with 3.
        put32(file, pixelsPerMetreX), put32(file, 100);
        entries.push_back({283, kRational, 1, std::uint32_t(file.size())});
        put32(file, pixelsPerMetreY), put32(file, 100);
        entries.push_back({296, kShort, 1, 3});
    }
    if (photometric == 3) {
        const int colours = 1 << bits;
        std::vector<BYTE> block(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
        auto* table = reinterpret_cast<LOGPALETTE*>(block.data());
        dib_get_color_table(bytes, table);
        // All reds come first, then all greens, then all blues: 768 values for 8 bits, 48 for 4.
        entries.push_back({320, kShort, std::uint32_t(3 * colours), std::uint32_t(file.size())});
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < colours; ++i) {
                const PALETTEENTRY e =
                    i < table->palNumEntries ? table->palPalEntry[i] : PALETTEENTRY{};
                const BYTE v = c == 0 ? e.peRed : c == 1 ? e.peGreen : e.peBlue;
                // Repeating the byte spreads 0 to 255 over the full 16 bits, 0x80 becoming 0x8080;
                // a reader that takes the high byte gets the original back.
                put16(file, unsigned(v) << 8 | v);
            }
    }
    if (file.size() % 2)
        file.push_back(0);
    // From here on no entry or outside value may be added: the strip positions below are reckoned
    // from this offset and the number of entries. Ten entries put the first strip 2 + 120 + 4 =
    // 126 bytes further on.
    const std::uint32_t directory = std::uint32_t(file.size());
    file[4] = BYTE(directory), file[5] = BYTE(directory >> 8);
    file[6] = BYTE(directory >> 16), file[7] = BYTE(directory >> 24);
    // The strips follow the directory and its next-directory offset.
    std::uint32_t at = directory + 2 + 12 * std::uint32_t(entries.size()) + 4;
    for (int y = 0; y < height; ++y) {
        const std::uint32_t size = std::uint32_t(strips[std::size_t(y)].size());
        const std::size_t slot = offsetsAt + 4 * std::size_t(y);
        for (int b = 0; b < 4; ++b) {
            file[slot + b] = BYTE(at >> (8 * b));
            file[slot + 4 * std::size_t(height) + b] = BYTE(size >> (8 * b));
        }
        if (height == 1)
            entries[stripOffsetsEntry].value = at; // a single offset lives in its entry
        at += size;
    }
    put16(file, unsigned(entries.size()));
    for (const Entry& e : entries) {
        put16(file, e.tag), put16(file, e.type), put32(file, e.count);
        // A lone 16-bit value fills the first two value bytes; with a larger count the field holds
        // an offset and needs all four.
        if (e.type == kShort && e.count == 1)
            put16(file, e.value), put16(file, 0);
        else
            put32(file, e.value);
    }
    put32(file, 0); // no next directory
    // Same order as the offsets were handed out, with no gaps between strips.
    for (const auto& strip : strips)
        file.insert(file.end(), strip.begin(), strip.end());
    const bool written = WriteFileContents(
        path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()));
    return written ? 0 : kTifErrorFile;
}
