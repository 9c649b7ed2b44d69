#include "formats/jpeg/jpeg_table_recode.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "formats/jpeg/jpeg_bit_buffer.h"
#include "formats/jpeg/jpeg_block_walk.h"
#include "formats/jpeg/jpeg_huffman_decoder.h"

namespace {

constexpr JOCTET kMarker = 0xFF;
constexpr JOCTET kStartOfImage = 0xD8;
constexpr JOCTET kEndOfImage = 0xD9;
constexpr JOCTET kStartOfScan = 0xDA;
constexpr JOCTET kHuffmanTables = 0xC4;
constexpr int kTableHeaderBytes = 17; // class and slot, then the counts of 16 code lengths
// A code and its extra bits take at most 31 bits; with stuffing a block of 64 symbols
// writes at most this many bytes.
constexpr std::size_t kWorstBlockBytes = 2 * (64 * 31 / 8 + 1);

// The code of each symbol, assigned as libjpeg assigns them: canonically, by length.
struct HuffmanEncoder {
    std::array<std::uint32_t, 256> code{};
    std::array<std::uint8_t, 256> length{}; // 0: the symbol has no code

    bool Build(const JHUFF_TBL& table)
    {
        std::uint32_t next = 0;
        int k = 0;
        for (int l = 1; l <= JpegHuffmanDecoder::kLongestCode; ++l, next <<= 1) {
            for (int i = 0; i < table.bits[l]; ++i, ++k, ++next) {
                if (k >= 256 || next >= (std::uint32_t(1) << l))
                    return false;
                code[table.huffval[k]] = next;
                length[table.huffval[k]] = std::uint8_t(l);
            }
        }
        return true;
    }
};

// The scan's data with stuffing removed, from `scan` up to the first marker; where that
// marker starts (or `end`).
const JOCTET* unstuff(const JOCTET* scan, const JOCTET* end, std::vector<JOCTET>* data)
{
    data->reserve(std::size_t(end - scan));
    for (;;) {
        const auto* marker =
            static_cast<const JOCTET*>(std::memchr(scan, kMarker, std::size_t(end - scan)));
        const JOCTET* stop = marker ? marker : end;
        data->insert(data->end(), scan, stop);
        if (!marker || marker + 1 == end || marker[1] != 0)
            return stop;
        data->push_back(kMarker);
        scan = marker + 2;
    }
}

// Unstuffed data read a symbol at a time.
class BitReader {
public:
    explicit BitReader(const std::vector<JOCTET>& data) : m_data(data) {}

    // At least 32 bits at hand: a code and its extra bits.
    void Refill()
    {
        if (m_in.count < 32)
            m_in.Refill(m_data);
    }

    std::uint64_t Bits() const { return m_in.bits; }

    // The next `count` bits (at most 32), taken.
    std::uint32_t Take(int count) { return m_in.Take(count); }

    // True when what was taken ended within the last byte of the data: the rest is padding.
    bool EndedAtPadding() const
    {
        const std::ptrdiff_t unread = m_in.Unread(m_data);
        return unread >= 0 && unread < 8;
    }

private:
    const std::vector<JOCTET>& m_data;
    JpegBitBuffer m_in;
};

// Codes and bits into stuffed bytes.
class BitWriter {
public:
    explicit BitWriter(std::vector<JOCTET>* out) : m_out(out), m_size(out->size()) {}

    // Room for `bytes` more without checking.
    void Reserve(std::size_t bytes)
    {
        if (m_out->size() - m_size < bytes)
            m_out->resize(std::max(m_out->size() * 2, m_size + bytes));
    }

    // At most 31 bits.
    void Put(std::uint32_t bits, int count)
    {
        m_bits = m_bits << count | bits;
        m_count += count;
        if (m_count >= 32) {
            m_count -= 32;
            PutWord(std::uint32_t(m_bits >> m_count));
        }
    }

    // The last byte filled with ones.
    void Flush()
    {
        while (m_count >= 8) {
            m_count -= 8;
            PutByte(JOCTET(m_bits >> m_count));
        }
        if (m_count > 0) {
            const int fill = 8 - m_count;
            PutByte(JOCTET(m_bits << fill | ((1u << fill) - 1)));
            m_count = 0;
        }
        m_out->resize(m_size);
    }

private:
    // Four bytes in one store unless one of them needs stuffing.
    void PutWord(std::uint32_t word)
    {
        const bool hasMarkerByte = ((~word - 0x01010101u) & word & 0x80808080u) != 0;
        if (!hasMarkerByte) {
            const std::uint32_t bigEndian = __builtin_bswap32(word);
            std::memcpy(m_out->data() + m_size, &bigEndian, sizeof bigEndian);
            m_size += sizeof bigEndian;
            return;
        }
        for (int shift = 24; shift >= 0; shift -= 8)
            PutByte(JOCTET(word >> shift));
    }

    void PutByte(JOCTET byte)
    {
        JOCTET* out = m_out->data() + m_size;
        out[0] = byte;
        out[1] = 0;
        m_size += byte == kMarker ? 2 : 1;
    }

    std::vector<JOCTET>* m_out;
    std::size_t m_size; // bytes written
    std::uint64_t m_bits = 0;
    int m_count = 0;
};

struct TableCodes {
    JpegHuffmanDecoder decoder;
    HuffmanEncoder encoder;
};

// Moves one symbol and its extra bits; the symbol, or -1 when it has no code in either table.
int recode_symbol(BitReader& in, const TableCodes& table, BitWriter& out)
{
    in.Refill();
    int length = 0;
    const int symbol = table.decoder.Decode(in.Bits(), &length);
    if (symbol < 0 || table.encoder.length[symbol] == 0)
        return -1;
    in.Take(length);
    const int extra = symbol & 15;
    out.Put(table.encoder.code[symbol] << extra | in.Take(extra),
            table.encoder.length[symbol] + extra);
    return symbol;
}

// A block is its DC difference's size, then its AC symbols; the extra bits go with each symbol.
bool recode_block(BitReader& in, const TableCodes& dc, const TableCodes& ac, BitWriter& out)
{
    const int dcSize = recode_symbol(in, dc, out);
    if (dcSize < 0 || dcSize > 15)
        return false;
    return walk_ac_symbols([&] { return recode_symbol(in, ac, out); }, [](int) {});
}

bool build_codes(const JHUFF_TBL& decoding, const JHUFF_TBL& encoding, TableCodes* codes)
{
    return codes->decoder.Build(decoding) && codes->encoder.Build(encoding);
}

// The scan's data from `scan` up to the end-of-image marker that must close the file.
bool recode_scan(const JOCTET* scan, const JOCTET* end, const JpegScanLayout& layout,
                 const JpegPerTable<JHUFF_TBL>& tables, std::vector<JOCTET>* out)
{
    std::array<TableCodes, NUM_HUFF_TBLS> dc;
    std::array<TableCodes, NUM_HUFF_TBLS> ac;
    for (int n = 0; n < NUM_HUFF_TBLS; ++n) {
        if ((tables.dcUsed[n] && !build_codes(layout.dcTables[n], tables.dc[n], &dc[n])) ||
            (tables.acUsed[n] && !build_codes(layout.acTables[n], tables.ac[n], &ac[n])))
            return false;
    }
    for (const JpegScanLayout::Block& block : layout.mcu)
        if (!tables.dcUsed[block.dcTable] || !tables.acUsed[block.acTable])
            return false;
    std::vector<JOCTET> data;
    const JOCTET* rest = unstuff(scan, end, &data);
    BitReader in(data);
    BitWriter writer(out);
    // Up to 31 bits wait in the writer besides the MCU's own.
    const std::size_t worstMcu = layout.mcu.size() * kWorstBlockBytes + 8;
    for (long m = 0; m < layout.mcuCount; ++m) {
        writer.Reserve(worstMcu);
        for (const JpegScanLayout::Block& block : layout.mcu)
            if (!recode_block(in, dc[block.dcTable], ac[block.acTable], writer))
                return false;
    }
    writer.Reserve(8);
    writer.Flush();
    if (!in.EndedAtPadding() || end - rest != 2 || rest[0] != kMarker || rest[1] != kEndOfImage)
        return false;
    out->insert(out->end(), {kMarker, kEndOfImage});
    return true;
}

// A table segment with each of its tables replaced by the one in its slot, where used.
bool rewrite_tables(const JOCTET* segment, const JOCTET* end,
                    const JpegPerTable<JHUFF_TBL>& tables, std::vector<JOCTET>* out)
{
    std::vector<JOCTET> body;
    while (segment < end) {
        if (end - segment < kTableHeaderBytes)
            return false;
        int count = 0;
        for (int l = 1; l <= 16; ++l)
            count += segment[l];
        if (end - segment < kTableHeaderBytes + count)
            return false;
        const int slot = segment[0] & 15;
        const bool isAc = segment[0] >> 4 != 0;
        if (slot >= NUM_HUFF_TBLS)
            return false;
        const bool used = isAc ? tables.acUsed[slot] : tables.dcUsed[slot];
        if (used) {
            const JHUFF_TBL& table = isAc ? tables.ac[slot] : tables.dc[slot];
            int newCount = 0;
            body.push_back(segment[0]);
            for (int l = 1; l <= 16; ++l) {
                body.push_back(table.bits[l]);
                newCount += table.bits[l];
            }
            body.insert(body.end(), table.huffval, table.huffval + newCount);
        } else {
            body.insert(body.end(), segment, segment + kTableHeaderBytes + count);
        }
        segment += kTableHeaderBytes + count;
    }
    const std::size_t length = body.size() + 2;
    if (length > 0xFFFF)
        return false;
    out->insert(out->end(), {kMarker, kHuffmanTables, JOCTET(length >> 8), JOCTET(length)});
    out->insert(out->end(), body.begin(), body.end());
    return true;
}

} // namespace

bool jpeg_recode_tables(const std::vector<JOCTET>& coded, const JpegScanLayout& layout,
                        const JpegPerTable<JHUFF_TBL>& tables, std::vector<JOCTET>* out)
{
    out->clear();
    const JOCTET* byte = coded.data();
    const JOCTET* end = byte + coded.size();
    if (coded.size() < 2 || byte[0] != kMarker || byte[1] != kStartOfImage || layout.mcu.empty())
        return false;
    out->reserve(coded.size());
    out->insert(out->end(), byte, byte + 2);
    byte += 2;
    // Segments up to the start of the scan, each framed by its length.
    for (;;) {
        if (end - byte < 4 || byte[0] != kMarker)
            return false;
        const JOCTET code = byte[1];
        const std::size_t length = std::size_t(byte[2]) << 8 | byte[3];
        if (length < 2 || std::size_t(end - byte) - 2 < length)
            return false;
        const JOCTET* next = byte + 2 + length;
        if (code == kHuffmanTables) {
            if (!rewrite_tables(byte + 4, next, tables, out))
                return false;
        } else {
            out->insert(out->end(), byte, next);
        }
        byte = next;
        if (code == kStartOfScan)
            return recode_scan(byte, end, layout, tables, out);
    }
}
