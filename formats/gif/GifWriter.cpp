#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/files/FileContents.h"
#include "formats/gif/GifFile.h"
#include "formats/gif/gif_layout.h"
#include "image/dib.h"

namespace {

constexpr std::size_t kMaxCommentLength = 240;
constexpr std::size_t kSubBlockSize = 255;

void put_word(std::string& out, int value)
{
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

// Packs codes least significant bit first.
class CodeWriter {
public:
    void Put(int code, int width)
    {
        m_bits |= std::uint32_t(code) << m_bitCount;
        m_bitCount += width;
        while (m_bitCount >= 8) {
            m_bytes.push_back(BYTE(m_bits));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }

    // The remaining bits, then everything as sub-blocks and the zero length.
    void Finish(std::string& out)
    {
        if (m_bitCount > 0)
            m_bytes.push_back(BYTE(m_bits));
        for (std::size_t start = 0; start < m_bytes.size(); start += kSubBlockSize) {
            const std::size_t length = std::min(kSubBlockSize, m_bytes.size() - start);
            out.push_back(char(length));
            out.append(reinterpret_cast<const char*>(m_bytes.data() + start), length);
        }
        out.push_back(0);
    }

private:
    std::vector<BYTE> m_bytes;
    std::uint32_t m_bits = 0;
    int m_bitCount = 0;
};

// LZW over the pixels in file order; when the table is full a clear code starts it again.
// The table is flat, one slot per prefix code and next byte; a clear empties only the slots
// that were filled.
void encode_lzw(const std::vector<BYTE>& pixels, int minCodeSize, std::string& out)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    std::vector<std::uint16_t> table(std::size_t(kGifMaxCodes) * 256); // 0: no code yet
    std::vector<std::uint32_t> slotOfCode(kGifMaxCodes);
    int width = minCodeSize + 1;
    int next = clear + 2;
    CodeWriter writer;
    writer.Put(clear, width);
    int prefix = pixels.empty() ? 0 : pixels[0];
    for (std::size_t i = 1; i < pixels.size(); ++i) {
        const BYTE c = pixels[i];
        const std::uint32_t slot = std::uint32_t(prefix) << 8 | c;
        if (const int code = table[slot]) {
            prefix = code;
            continue;
        }
        writer.Put(prefix, width);
        if (next < kGifMaxCodes) {
            table[slot] = std::uint16_t(next);
            slotOfCode[std::size_t(next)] = slot;
            ++next;
            if (next > 1 << width && width < kGifMaxCodeWidth)
                ++width;
        } else {
            writer.Put(clear, width);
            for (int code = clear + 2; code < next; ++code)
                table[slotOfCode[std::size_t(code)]] = 0;
            width = minCodeSize + 1;
            next = clear + 2;
        }
        prefix = c;
    }
    writer.Put(prefix, width);
    writer.Put(end, width);
    writer.Finish(out);
}

// The DIB's indices, rows in file order.
std::vector<BYTE> pixels_in_file_order(BYTE* dib, bool interlaced)
{
    const int width = int(dib_width(dib));
    const int bitCount = dib_info_bit_count(dib);
    std::vector<BYTE> pixels;
    pixels.reserve(std::size_t(width) * std::size_t(dib_height(dib)));
    for (GifRowOrder rows(int(dib_height(dib)), interlaced); !rows.Done(); rows.Next()) {
        const BYTE* row = dib_pixel_ptr(dib, 0, rows.Row());
        if (bitCount == 8) {
            pixels.insert(pixels.end(), row, row + width);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            DWORD index = 0;
            dib_row_get_pixel(x, &index, row, bitCount);
            pixels.push_back(BYTE(index));
        }
    }
    return pixels;
}

// Logical screen and the global colour table of 2^bits entries; the index of the first
// entry of the transparent colour, or -1.
int put_screen(std::string& out, BYTE* dib, BOOL keepAlpha, COLORREF transparent)
{
    const int bits = dib_info_bit_count(dib);
    put_word(out, int(dib_width(dib)));
    put_word(out, int(dib_height(dib)));
    out.push_back(char(0x80 | (bits - 1) << 4 | (bits - 1)));
    out.push_back(0); // background
    out.push_back(0); // aspect
    const auto* table = reinterpret_cast<const RGBQUAD*>(dib + reinterpret_cast<BITMAPINFOHEADER*>(dib)->biSize);
    const int colours = dib_info_color_count(dib);
    int transparentIndex = -1;
    for (int i = 0; i < 1 << bits; ++i) {
        const RGBQUAD entry = i < colours ? table[i] : RGBQUAD{};
        out.push_back(char(entry.rgbRed));
        out.push_back(char(entry.rgbGreen));
        out.push_back(char(entry.rgbBlue));
        if (keepAlpha && transparentIndex < 0 && i < colours
            && RGB(entry.rgbRed, entry.rgbGreen, entry.rgbBlue) == transparent)
            transparentIndex = i;
    }
    return transparentIndex;
}

std::string encode_gif(BYTE* dib, BOOL interlaced, BOOL keepAlpha, COLORREF transparent,
                       const char* comment)
{
    std::string out = keepAlpha || comment ? "GIF89a" : "GIF87a";
    const int transparentIndex = put_screen(out, dib, keepAlpha, transparent);
    const std::size_t commentLength = comment ? std::strlen(comment) : 0;
    if (commentLength > 0 && commentLength < kMaxCommentLength) {
        out.push_back(char(kGifExtension));
        out.push_back(char(kGifComment));
        out.push_back(char(commentLength));
        out.append(comment, commentLength);
        out.push_back(0);
    }
    if (transparentIndex >= 0) {
        const char control[] = {char(kGifExtension), char(kGifGraphicControl), 4, 1, 0, 0,
                                char(transparentIndex), 0};
        out.append(control, sizeof control);
    }
    out.push_back(char(kGifImageDescriptor));
    put_word(out, 0);
    put_word(out, 0);
    put_word(out, int(dib_width(dib)));
    put_word(out, int(dib_height(dib)));
    out.push_back(char(interlaced ? 0x40 : 0));
    const int bits = dib_info_bit_count(dib);
    const int minCodeSize = bits == 1 ? 2 : bits;
    out.push_back(char(minCodeSize));
    encode_lzw(pixels_in_file_order(dib, interlaced), minCodeSize, out);
    out.push_back(char(kGifTrailer));
    return out;
}

} // namespace

int WriteGifFile(const char* path, HGLOBAL dib, BOOL interlaced, BOOL keepAlpha,
                 COLORREF transparentColour, const char* comment)
{
    if (!path || !dib_handle_validate(dib))
        return 0;
    GlobalLockGuard lock(dib);
    BYTE* bits = lock.get();
    const int bitCount = dib_info_bit_count(bits);
    if (reinterpret_cast<const BITMAPINFOHEADER*>(bits)->biCompression != 0
        || !(bitCount == 1 || bitCount == 4 || bitCount == 8))
        return 0;
    const std::string file = encode_gif(bits, interlaced, keepAlpha, transparentColour, comment);
    return WriteFileContents(path, file) ? 1 : 0;
}
