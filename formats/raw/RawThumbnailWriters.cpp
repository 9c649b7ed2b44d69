#include "formats/raw/RawThumbnailWriters.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "formats/jpeg/JpegFile.h"

namespace {

// Bytes from the current position to the end of the file; 0 when it cannot be told.
uint64_t bytes_left(std::FILE* file)
{
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here)
        return 0;
    return uint64_t(end - here);
}

// `count` bytes of the file, or empty when the file holds fewer.
std::vector<BYTE> read_bytes(std::FILE* file, uint64_t count)
{
    if (count == 0 || count > bytes_left(file))
        return {};
    std::vector<BYTE> bytes(count);
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size())
        return {};
    return bytes;
}

uint16_t word_at(const BYTE* at, bool bigEndian)
{
    return bigEndian ? uint16_t(at[0] << 8 | at[1]) : uint16_t(at[1] << 8 | at[0]);
}

uint32_t long_at(const BYTE* at, bool bigEndian)
{
    return bigEndian ? uint32_t(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3]
                     : uint32_t(at[3]) << 24 | at[2] << 16 | at[1] << 8 | at[0];
}

// Pixels of the thumbnail; 0 for a side that is not positive.
uint64_t pixel_count(const RawThumbnailHeader& header)
{
    if (header.width <= 0 || header.height <= 0)
        return 0;
    return uint64_t(header.width) * uint64_t(header.height);
}

// A movable block of rows of R, G, B that stays locked while it is filled.
class RgbBlock {
public:
    explicit RgbBlock(uint64_t bytes)
    {
        if (bytes == 0 || bytes > kGlobalAllocLimit)
            return;
        m_handle = GlobalAlloc(GMEM_MOVEABLE, std::size_t(bytes));
        m_bytes = m_handle ? static_cast<BYTE*>(GlobalLock(m_handle)) : nullptr;
    }
    ~RgbBlock()
    {
        if (m_bytes)
            GlobalUnlock(m_handle);
        if (m_handle)
            GlobalFree(m_handle);
    }
    RgbBlock(const RgbBlock&) = delete;
    RgbBlock& operator=(const RgbBlock&) = delete;

    BYTE* bytes() const { return m_bytes; }
    HGLOBAL Release()
    {
        GlobalUnlock(m_handle);
        m_bytes = nullptr;
        return std::exchange(m_handle, nullptr);
    }

private:
    HGLOBAL m_handle = nullptr;
    BYTE* m_bytes = nullptr;
};

// A block holding `bytes` as they are.
HGLOBAL block_of(const std::vector<BYTE>& bytes)
{
    RgbBlock block(bytes.size());
    if (!block.bytes())
        return nullptr;
    std::memcpy(block.bytes(), bytes.data(), bytes.size());
    return block.Release();
}

// Thumbnail JPEGs are decoded one at a time across the process.
std::mutex& jpeg_thumb_lock()
{
    static std::mutex lock;
    return lock;
}

// The prefix code of a Huffman-coded Foveon thumbnail: 256 table entries, each a code length
// in its top five bits and the code in the bits below.
class FoveonCode {
public:
    explicit FoveonCode(const BYTE* table, bool bigEndian) : m_nodes(1)
    {
        for (int symbol = 0; symbol < 256; ++symbol)
            Insert(long_at(table + symbol * 4, bigEndian), symbol);
    }

    // The node reached from `node` by `bit`; -1 when no code continues that way.
    int Next(int node, int bit) const { return m_nodes[node].child[bit]; }
    // The symbol at `node`; -1 while the code goes on.
    int Symbol(int node) const { return m_nodes[node].symbol; }

private:
    struct Node {
        int child[2] = {-1, -1};
        int symbol = -1;
    };

    void Insert(uint32_t entry, int symbol)
    {
        const int length = int(entry >> 27);
        const uint32_t code = entry & 0x7ffffff;
        // Entries no code can reach: no bits, longer than the coder makes, or bits set
        // above the code's length.
        if (length == 0 || length > 26 || (code >> length) != 0)
            return;
        int node = 0;
        for (int bit = length - 1; bit >= 0; --bit) {
            if (m_nodes[node].symbol >= 0)
                return; // a shorter code already ends here
            const int way = (code >> bit) & 1;
            if (m_nodes[node].child[way] < 0) {
                m_nodes[node].child[way] = int(m_nodes.size());
                m_nodes.emplace_back();
            }
            node = m_nodes[node].child[way];
        }
        if (m_nodes[node].symbol < 0)
            m_nodes[node].symbol = symbol;
    }

    std::vector<Node> m_nodes;
};

// Bits of the coded rows, most significant first, taken from big-endian 32-bit words.
class FoveonBits {
public:
    FoveonBits(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}

    // Each row starts on a fresh word; a row that used up its last word exactly is followed
    // by one padding word.
    bool StartRow()
    {
        if (m_bit == 0 && !LoadWord())
            return false;
        m_bit = 0;
        return true;
    }
    // The next bit, or -1 past the end of the data.
    int Next()
    {
        m_bit = (m_bit - 1) & 31;
        if (m_bit == 31 && !LoadWord())
            return -1;
        return int(m_word >> m_bit & 1);
    }

private:
    bool LoadWord()
    {
        if (m_size - m_used < 4)
            return false;
        m_word = long_at(m_data + m_used, true);
        m_used += 4;
        return true;
    }

    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_used = 0;
    uint32_t m_word = 0;
    int m_bit = 1; // the first row needs no padding word before it
};

HGLOBAL foveon_coded_thumb(std::FILE* file, const RawThumbnailHeader& header)
{
    const std::vector<BYTE> table = read_bytes(file, 256 * 4);
    const uint64_t samples = pixel_count(header) * 3;
    // Every sample takes at least one bit of what follows the table.
    const uint64_t dataBytes = table.empty() ? 0 : bytes_left(file);
    if (table.empty() || samples == 0 || samples > dataBytes * 8)
        return nullptr;
    const std::vector<BYTE> data = read_bytes(file, dataBytes);
    if (data.empty())
        return nullptr;
    RgbBlock block(samples);
    if (!block.bytes())
        return nullptr;
    const FoveonCode code(table.data(), header.bigEndian);
    FoveonBits bits(data.data(), data.size());
    BYTE* out = block.bytes();
    for (int row = 0; row < header.height; ++row) {
        if (!bits.StartRow())
            return nullptr;
        int sums[3] = {0, 0, 0};
        for (int col = 0; col < header.width; ++col) {
            for (int& sum : sums) {
                int node = 0;
                while (code.Symbol(node) < 0) {
                    const int bit = bits.Next();
                    node = bit < 0 ? -1 : code.Next(node, bit);
                    if (node < 0)
                        return nullptr;
                }
                sum += code.Symbol(node);
                *out++ = BYTE(sum);
            }
        }
    }
    return block.Release();
}

} // namespace

HGLOBAL jpeg_thumb(std::FILE* file, const RawThumbnailHeader& header)
{
    std::vector<BYTE> bytes = read_bytes(file, header.length);
    if (bytes.empty())
        return nullptr;
    // Some cameras store the start marker damaged; the decoder needs its first byte.
    bytes[0] = 0xFF;
    std::lock_guard<std::mutex> hold(jpeg_thumb_lock());
    return DecodeJpegMemory(bytes.data(), bytes.size());
}

HGLOBAL ppm_thumb_mem(std::FILE* file, const RawThumbnailHeader& header)
{
    const std::vector<BYTE> bytes = read_bytes(file, pixel_count(header) * 3);
    return bytes.empty() ? nullptr : block_of(bytes);
}

HGLOBAL layer_thumb_mem(std::FILE* file, const RawThumbnailHeader& header)
{
    const uint64_t colours = header.misc >> 5;
    const uint64_t plane = header.length;
    const uint64_t size = pixel_count(header) * 3;
    if (size == 0 || plane * colours != size)
        return nullptr;
    const std::vector<BYTE> planes = read_bytes(file, size);
    if (planes.empty())
        return nullptr;
    RgbBlock block(size);
    if (!block.bytes())
        return nullptr;
    BYTE* out = block.bytes();
    for (uint64_t i = 0; i < plane; ++i)
        for (uint64_t c = 0; c < colours; ++c)
            *out++ = planes[c * plane + i];
    return block.Release();
}

HGLOBAL rollei_thumb_mem(std::FILE* file, const RawThumbnailHeader& header)
{
    const uint64_t pixels = pixel_count(header);
    const std::vector<BYTE> words = read_bytes(file, pixels * 2);
    if (words.empty())
        return nullptr;
    RgbBlock block(pixels * 3);
    if (!block.bytes())
        return nullptr;
    BYTE* out = block.bytes();
    for (uint64_t i = 0; i < pixels; ++i) {
        const unsigned w = word_at(&words[i * 2], header.bigEndian);
        *out++ = BYTE(w << 3);
        *out++ = BYTE(w >> 5 << 2);
        *out++ = BYTE(w >> 11 << 3);
    }
    return block.Release();
}

HGLOBAL ppm16_thumb(std::FILE* file, const RawThumbnailHeader& header)
{
    const uint64_t samples = pixel_count(header) * 3;
    const std::vector<BYTE> words = read_bytes(file, samples * 2);
    if (words.empty())
        return nullptr;
    RgbBlock block(samples);
    if (!block.bytes())
        return nullptr;
    for (uint64_t i = 0; i < samples; ++i)
        block.bytes()[i] = BYTE(word_at(&words[i * 2], header.bigEndian) >> 8);
    return block.Release();
}

HGLOBAL foveon_thumb(std::FILE* file, const RawThumbnailHeader& header)
{
    const std::vector<BYTE> width = read_bytes(file, 4);
    if (width.empty())
        return nullptr;
    const int32_t storedRow = int32_t(long_at(width.data(), header.bigEndian));
    if (storedRow <= 0)
        return foveon_coded_thumb(file, header);
    const uint64_t row = uint64_t(header.width > 0 ? header.width : 0) * 3;
    if (row == 0 || header.height <= 0 || uint64_t(storedRow) < row)
        return nullptr;
    const std::vector<BYTE> rows = read_bytes(file, uint64_t(storedRow) * header.height);
    if (rows.empty())
        return nullptr;
    RgbBlock block(row * header.height);
    if (!block.bytes())
        return nullptr;
    for (int y = 0; y < header.height; ++y)
        std::memcpy(block.bytes() + y * row, &rows[uint64_t(y) * storedRow], row);
    return block.Release();
}

HGLOBAL WriteRawThumbnail(int kind, std::FILE* file, const RawThumbnailHeader& header)
{
    if (!file)
        return nullptr;
    switch (kind) {
    case kRawThumbLayered:
        return layer_thumb_mem(file, header);
    case kRawThumbPacked8:
        return ppm_thumb_mem(file, header);
    case kRawThumbJpeg:
        return jpeg_thumb(file, header);
    case kRawThumbRollei:
        return rollei_thumb_mem(file, header);
    case kRawThumbFoveon:
        return foveon_thumb(file, header);
    case kRawThumbPacked16:
        return ppm16_thumb(file, header);
    default:
        return nullptr;
    }
}
