#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/files/ReplacingFile.h"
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

// Codes packed least significant bit first through a 64-bit buffer into a byte buffer; kept
// in locals while a row is encoded.
struct CodePacker {
    std::uint64_t bits = 0;
    int bitCount = 0;
    BYTE* out = nullptr;  // the next byte of the buffer
    BYTE* full = nullptr; // where the buffer is to be sent on

    void Put(unsigned code, int width)
    {
        bits |= std::uint64_t(code) << bitCount;
        bitCount += width;
        if (bitCount >= 32) {
            const auto low = std::uint32_t(bits);
            std::memcpy(out, &low, 4);
            out += 4;
            bits >>= 32;
            bitCount -= 32;
        }
    }
};

// Sends packed code bytes to the file as sub-blocks of 255, a large piece at a time.
class CodeWriter {
public:
    // Room for the codes of a row of `width` pixels past a full buffer: at most two codes of
    // 12 bits for each pixel.
    CodeWriter(ReplacingFile& file, int width)
        : m_file(file), m_raw(kRawBytes + 3 * std::size_t(width) + 16), m_framed(kFramedBytes)
    {
        m_packer.out = m_raw.data();
        m_packer.full = m_raw.data() + kRawBytes;
    }

    CodePacker& Packer() { return m_packer; }

    // Sends the whole sub-blocks of a full buffer, keeping the bytes after them; called before
    // each row, so that the row's codes fit.
    void SendFull(CodePacker& packer)
    {
        if (packer.out < packer.full)
            return;
        const std::size_t size = std::size_t(packer.out - m_raw.data());
        const std::size_t whole = size - size % kSubBlockSize;
        Send(whole);
        std::memmove(m_raw.data(), m_raw.data() + whole, size - whole);
        packer.out = m_raw.data() + (size - whole);
    }

    // The remaining bits, every sub-block and the zero length.
    void Finish()
    {
        CodePacker& packer = m_packer;
        SendFull(packer);
        for (; packer.bitCount > 0; packer.bitCount -= 8, packer.bits >>= 8)
            *packer.out++ = BYTE(packer.bits);
        Send(std::size_t(packer.out - m_raw.data()));
        const BYTE terminator = 0;
        m_file.Write(&terminator, 1);
    }

private:
    static constexpr std::size_t kBlocksPerWrite = 256;
    static constexpr std::size_t kRawBytes = kSubBlockSize * kBlocksPerWrite;
    static constexpr std::size_t kFramedBytes = (kSubBlockSize + 1) * kBlocksPerWrite;

    // Frames the first `count` raw bytes and writes them, kBlocksPerWrite sub-blocks at a time.
    void Send(std::size_t count)
    {
        std::size_t framed = 0;
        for (std::size_t start = 0; start < count; start += kSubBlockSize) {
            const std::size_t length = std::min(kSubBlockSize, count - start);
            m_framed[framed++] = BYTE(length);
            std::memcpy(m_framed.data() + framed, m_raw.data() + start, length);
            framed += length;
            if (framed == kFramedBytes) {
                m_file.Write(m_framed.data(), framed);
                framed = 0;
            }
        }
        m_file.Write(m_framed.data(), framed);
    }

    ReplacingFile& m_file;
    std::vector<BYTE> m_raw; // packed bytes not yet sent, with room for a row past kRawBytes
    std::vector<BYTE> m_framed;
    CodePacker m_packer;
};

// LZW over the pixels in file order, fed a row at a time; when the table is full a clear
// code starts it again. The table is flat, one slot per prefix code and next byte; a clear
// empties only the slots that were filled. Runs of one index take a shortcut: the codes of
// each index repeated 1, 2, 3 ... times are listed, so the walk through a run jumps to the
// longest listed one the run covers instead of looking up every byte, and a run longer than
// every listed one needs no look-up at all. The codes written are those of the plain walk.
class LzwEncoder {
public:
    LzwEncoder(int minCodeSize, CodeWriter& writer)
        : m_writer(writer), m_minCodeSize(minCodeSize), m_clear(1u << minCodeSize),
          m_table(std::size_t(kGifMaxCodes) << minCodeSize), m_slotOfCode(kGifMaxCodes),
          m_runs(m_clear)
    {
        for (unsigned c = 0; c < m_clear; ++c) {
            m_runs[c].assign(1, std::uint16_t(c));
            m_longestRun[c] = std::uint16_t(c);
        }
        m_writer.Packer().Put(m_clear, m_minCodeSize + 1);
        m_state = State{m_minCodeSize + 1, 1u << (m_minCodeSize + 1), m_clear + 2};
    }

    // The next pixels of the stream: at most a row, as the writer keeps room for a row.
    void Feed(const BYTE* p, const BYTE* end)
    {
        if (p == end)
            return;
        unsigned prefix = m_started ? m_prefix : *p++;
        m_started = true;
        std::uint16_t* const table = m_table.data();
        unsigned* const slotOfCode = m_slotOfCode.data();
        const int shift = m_minCodeSize;
        State state = m_state;
        CodePacker packer = m_writer.Packer();
        m_writer.SendFull(packer);
        while (p < end) {
            const unsigned c = *p++;
            unsigned slot = prefix << shift | c;
            if (const unsigned code = table[slot]) {
                prefix = code;
                continue;
            }
            // No code for prefix + c: the prefix is written and the string added; a new
            // string starts with c.
            for (;;) {
                packer.Put(prefix, state.width);
                if (state.next < unsigned(kGifMaxCodes)) {
                    table[slot] = std::uint16_t(state.next);
                    slotOfCode[state.next] = slot;
                    if (prefix == m_longestRun[c]) {
                        m_longestRun[c] = std::uint16_t(state.next);
                        m_runs[c].push_back(std::uint16_t(state.next));
                    }
                    if (++state.next > state.limit && state.width < kGifMaxCodeWidth) {
                        ++state.width;
                        state.limit <<= 1;
                    }
                } else {
                    packer.Put(m_clear, state.width);
                    state = Clear(state);
                }
                prefix = c;
                // Through a run of c (four more at least) the walk goes straight to the run
                // code the run covers; where the run goes on past the longest one, that one
                // is followed by c, for which it has no code yet.
                if (end - p < 4 || load_quad(p) != c * 0x01010101u)
                    break;
                const std::vector<std::uint16_t>& runs = m_runs[c];
                const std::size_t known = runs.size();
                const std::size_t covered = run_length(p, end, BYTE(c), known);
                if (covered < known) {
                    prefix = runs[covered];
                    p += covered;
                    break;
                }
                p += known;
                prefix = runs.back();
                slot = prefix << shift | c;
            }
        }
        m_writer.Packer() = packer;
        m_state = state;
        m_prefix = prefix;
    }

    void Finish()
    {
        CodePacker& packer = m_writer.Packer();
        packer.Put(m_started ? m_prefix : 0, m_state.width);
        packer.Put(m_clear + 1, m_state.width);
        m_writer.Finish();
    }

private:
    struct State {
        int width;      // of the next code written
        unsigned limit; // the code count at which the width grows
        unsigned next;  // the code the next string gets
    };

    static unsigned load_quad(const BYTE* p)
    {
        std::uint32_t quad;
        std::memcpy(&quad, p, 4);
        return quad;
    }

    // How many bytes from `p` equal `c`, at most `limit` and never past `end`.
    static std::size_t run_length(const BYTE* p, const BYTE* end, BYTE c, std::size_t limit)
    {
        limit = std::min(limit, std::size_t(end - p));
        const std::uint64_t pattern = 0x0101010101010101ull * c;
        std::size_t n = 0;
        while (n + 8 <= limit) {
            std::uint64_t word;
            std::memcpy(&word, p + n, 8);
            if (const std::uint64_t diff = word ^ pattern)
                return n + std::size_t(std::countr_zero(diff) / 8);
            n += 8;
        }
        while (n < limit && p[n] == c)
            ++n;
        return n;
    }

    // Empties the table after the clear code; the state the codes start again from.
    State Clear(const State& state)
    {
        for (unsigned code = m_clear + 2; code < state.next; ++code)
            m_table[m_slotOfCode[code]] = 0;
        for (unsigned c = 0; c < m_clear; ++c) {
            m_runs[c].resize(1);
            m_longestRun[c] = std::uint16_t(c);
        }
        return State{m_minCodeSize + 1, 1u << (m_minCodeSize + 1), m_clear + 2};
    }

    CodeWriter& m_writer;
    int m_minCodeSize;
    unsigned m_clear;
    std::vector<std::uint16_t> m_table; // code of prefix + byte at prefix << minCodeSize | byte; 0: none
    std::vector<unsigned> m_slotOfCode;
    // For each index, the codes of the index repeated 1, 2, 3 ... times that exist.
    std::vector<std::vector<std::uint16_t>> m_runs;
    std::array<std::uint16_t, 256> m_longestRun{}; // the last code of each list
    State m_state{};
    bool m_started = false;
    unsigned m_prefix = 0;
};

// Feeds the DIB's indices to the encoder, rows in file order; 1- and 4-bit rows are spread
// to a byte per pixel first.
void encode_pixels(BYTE* dib, bool interlaced, LzwEncoder& encoder)
{
    const int width = int(dib_width(dib));
    const int bitCount = dib_info_bit_count(dib);
    std::vector<BYTE> spread(bitCount == 8 ? 0 : std::size_t(width));
    for (GifRowOrder rows(int(dib_height(dib)), interlaced); !rows.Done(); rows.Next()) {
        const BYTE* row = dib_pixel_ptr(dib, 0, rows.Row());
        if (bitCount == 8) {
            encoder.Feed(row, row + width);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            spread[std::size_t(x)] = bitCount == 4 ? BYTE(row[x >> 1] >> (x & 1 ? 0 : 4) & 0x0F)
                                                   : BYTE(row[x >> 3] >> (7 - (x & 7)) & 1);
        }
        encoder.Feed(spread.data(), spread.data() + width);
    }
}

int min_code_size(BYTE* dib)
{
    const int bits = dib_info_bit_count(dib);
    return bits == 1 ? 2 : bits;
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

// Everything before the image data: header, screen, colour table, extensions, image
// descriptor and the minimum code size.
std::string gif_head(BYTE* dib, BOOL interlaced, BOOL keepAlpha, COLORREF transparent,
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
    out.push_back(char(min_code_size(dib)));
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
    // Written as it is encoded into a temporary file that replaces the target when complete.
    ReplacingFile file(path);
    const std::string head = gif_head(bits, interlaced, keepAlpha, transparentColour, comment);
    if (!file.Write(head.data(), head.size()))
        return 0;
    CodeWriter writer(file, int(dib_width(bits)));
    LzwEncoder encoder(min_code_size(bits), writer);
    encode_pixels(bits, interlaced, encoder);
    encoder.Finish();
    const BYTE trailer = kGifTrailer;
    return file.Write(&trailer, 1) && file.Commit() ? 1 : 0;
}
