#include "formats/tiff/tif_lzw_encode.h"

#include <new>

namespace {

constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kFirstCode = 258;
constexpr int kLastCode = 4093; // after it is given the table starts again
constexpr int kMinBits = 9;
constexpr int kTableSize = 5021; // prime, above the 4096 codes
constexpr int kMaxSearchSteps = 10000;

class BitWriter {
public:
    explicit BitWriter(std::vector<BYTE>& out) : m_out(out) {}
    void Put(unsigned code, int bits)
    {
        m_buffer = m_buffer << bits | code;
        m_count += bits;
        while (m_count >= 8) {
            m_count -= 8;
            m_out.push_back(BYTE(m_buffer >> m_count));
        }
    }
    void Flush()
    {
        if (m_count > 0)
            m_out.push_back(BYTE(m_buffer << (8 - m_count)));
        m_count = 0;
    }

private:
    std::vector<BYTE>& m_out;
    unsigned long m_buffer = 0;
    int m_count = 0;
};

// Strings known to the coder, each a known prefix code followed by one byte.
struct Dictionary {
    std::vector<long> keys; // prefix << 8 | byte, -1 when free
    std::vector<int> codes;

    bool Init()
    {
        try {
            keys.assign(kTableSize, -1);
            codes.assign(kTableSize, 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    void Clear() { keys.assign(kTableSize, -1); }
    // The slot of the key, or of the free slot where it belongs; -1 when the search runs too
    // long.
    int Find(long key) const
    {
        int slot = int(key % kTableSize);
        for (int steps = 0; steps < kMaxSearchSteps; ++steps) {
            if (keys[slot] == key || keys[slot] == -1)
                return slot;
            slot = (slot + 1) % kTableSize;
        }
        return -1;
    }
};

} // namespace

int tif_lzw_encode(const BYTE* data, std::size_t size, std::vector<BYTE>& out)
{
    Dictionary dictionary;
    if (!dictionary.Init())
        return kTifErrorTableMemory;
    try {
        BitWriter writer(out);
        int bits = kMinBits;
        int next = kFirstCode;
        writer.Put(kClearCode, bits);
        if (size == 0) {
            writer.Put(kEndCode, bits);
            writer.Flush();
            return 0;
        }
        int prefix = data[0];
        for (std::size_t i = 1; i < size; ++i) {
            const long key = long(prefix) << 8 | data[i];
            const int slot = dictionary.Find(key);
            if (slot < 0)
                return kTifErrorSearch;
            if (dictionary.keys[slot] == key) {
                prefix = dictionary.codes[slot];
                continue;
            }
            writer.Put(unsigned(prefix), bits);
            dictionary.keys[slot] = key;
            dictionary.codes[slot] = next++;
            prefix = data[i];
            if (next > kLastCode) {
                writer.Put(kClearCode, bits);
                dictionary.Clear();
                next = kFirstCode;
                bits = kMinBits;
            } else if (next > (1 << bits) - 1) {
                ++bits;
            }
        }
        writer.Put(unsigned(prefix), bits);
        // The reader adds one more string on this code: its width may grow before the end.
        if (next + 1 > (1 << bits) - 1 && bits < 12)
            ++bits;
        writer.Put(kEndCode, bits);
        writer.Flush();
    } catch (const std::bad_alloc&) {
        return kTifErrorMemory;
    }
    return 0;
}
