/*
 * Follows a JPEG stream while libjpeg writes it and counts the Huffman symbols of its scan. The
 * destination callbacks pass each buffer to the counter's Feed, which skips the headers, strips
 * the stuffing into m_pending and decodes MCUs from there; the same bytes are kept in `written`
 * for recoding. Begin has to run after jpeg_start_compress has set up the scan and before the
 * start-of-scan header is fed. The counts are complete only once Finish has returned true, and a
 * counter that has failed stays failed.
 */
#include "formats/jpeg/jpeg_symbol_counts.h"

#include <algorithm>
#include <cstring>

#include "formats/jpeg/jpeg_block_walk.h"

namespace {

constexpr std::size_t kDestinationBuffer = std::size_t(1) << 16;
// No symbol with its extra bits takes more than 31 bits and a block has at most 64 symbols.
constexpr std::size_t kWorstBlockBytes = 64 * 31 / 8 + 1;

constexpr JOCTET kStartOfImage = 0xD8;
constexpr JOCTET kEndOfImage = 0xD9;
constexpr JOCTET kStartOfScan = 0xDA;

} // namespace

JpegScanLayout jpeg_scan_layout(const jpeg_compress_struct& codec)
{
    JpegScanLayout layout;
    for (int b = 0; b < codec.blocks_in_MCU; ++b) {
        const jpeg_component_info& component = *codec.cur_comp_info[codec.MCU_membership[b]];
        const JHUFF_TBL* dc = codec.dc_huff_tbl_ptrs[component.dc_tbl_no];
        const JHUFF_TBL* ac = codec.ac_huff_tbl_ptrs[component.ac_tbl_no];
        if (!dc || !ac)
            return {};
        // One entry per block, not per component: an MCU with four Y blocks, one Cb and one Cr
        // gives six.
        layout.mcu.push_back({component.dc_tbl_no, component.ac_tbl_no});
        // Copied, because recoding still needs the tables after the compressor that owns them is
        // destroyed.
        layout.dcTables[component.dc_tbl_no] = *dc;
        layout.acTables[component.ac_tbl_no] = *ac;
    }
    layout.mcuCount = long(codec.MCUs_per_row) * long(codec.MCU_rows_in_scan);
    return layout;
}

JpegSymbolCounter::JpegSymbolCounter() = default;
JpegSymbolCounter::~JpegSymbolCounter() = default;

void JpegSymbolCounter::Begin(const JpegScanLayout& layout)
{
    m_begun = true;
    m_dc.resize(NUM_HUFF_TBLS);
    m_ac.resize(NUM_HUFF_TBLS);
    for (const JpegScanLayout::Block& block : layout.mcu) {
        m_counts.dcUsed[block.dcTable] = true;
        m_counts.acUsed[block.acTable] = true;
    }
    for (int n = 0; n < NUM_HUFF_TBLS; ++n) {
        if ((m_counts.dcUsed[n] && !m_dc[n].Build(layout.dcTables[n])) ||
            (m_counts.acUsed[n] && !m_ac[n].Build(layout.acTables[n])))
            m_stage = Stage::Failed;
    }
    // An empty layout is how jpeg_scan_layout reports a missing table.
    if (layout.mcu.empty() || layout.mcu.size() > C_MAX_BLOCKS_IN_MCU)
        m_stage = Stage::Failed;
    m_mcu = layout.mcu;
    m_mcusLeft = layout.mcuCount;
    m_worstMcuBytes =
        m_mcu.size() * kWorstBlockBytes + sizeof m_in.bits; // the bit buffer reads ahead
    // Room for a full destination buffer on top of the part of an MCU left over from the Feed
    // before.
    m_pending.reserve(kDestinationBuffer + m_worstMcuBytes + 8);
}

void JpegSymbolCounter::Feed(const JOCTET* bytes, std::size_t size)
{
    const JOCTET* byte = bytes;
    const JOCTET* end = bytes + size;
    // One piece may hold the headers, the scan and the end marker, so the stages are tried in
    // stream order; each moves `byte` on for the next.
    if (m_stage == Stage::Markers)
        FeedMarkers(byte, end);
    if (m_stage == Stage::Scan)
        FeedScan(byte, end);
    if (m_stage == Stage::Scan || m_stage == Stage::Ended) {
        DecodeMcus(m_worstMcuBytes * 8);
        // The bit buffer holds what was taken; the rest moves to the front.
        m_pending.erase(m_pending.begin(),
                        m_pending.begin() + std::ptrdiff_t(std::min(m_in.next, m_pending.size())));
        // `next` indexes m_pending, whose taken bytes have just been erased.
        m_in.next = 0;
    }
    if (byte < end && m_stage == Stage::Ended)
        m_stage = Stage::Failed; // nothing follows the end of the image
}

bool JpegSymbolCounter::Finish()
{
    if (m_stage != Stage::Ended)
        return false;
    // No more data will come, so the margin of a worst-case MCU is dropped and the remaining MCUs
    // are decoded down to the last bit.
    DecodeMcus(1);
    // What is left is the padding of the last byte.
    const long unread = long(m_in.Unread(m_pending));
    // If the codes end 5 bits into a byte, 3 bits of padding remain and pass; 8 or more would mean
    // a whole byte that no MCU accounts for.
    return m_stage == Stage::Ended && m_mcusLeft == 0 && unread >= 0 && unread < 8;
}

// Segments are skipped by their lengths up to the end of the start-of-scan header.
void JpegSymbolCounter::FeedMarkers(const JOCTET*& byte, const JOCTET* end)
{
    while (byte < end && m_stage == Stage::Markers) {
        const JOCTET value = *byte;
        // Step 0 expects 0xFF, 1 the marker code, 2 and 3 the high and low length bytes, and 4
        // skips the body. The step is a member, so a segment may be split between Feed calls at
        // any byte.
        switch (m_markerStep) {
        case 0:
            if (value != 0xFF) {
                m_stage = Stage::Failed;
                return;
            }
            ++byte;
            m_markerStep = 1;
            break;
        case 1:
            m_markerCode = value;
            ++byte;
            // The start of image has no length field, so the next marker follows at once.
            m_markerStep = value == kStartOfImage ? 0 : 2;
            break;
        case 2:
            m_segmentLength = std::size_t(value) << 8;
            ++byte;
            m_markerStep = 3;
            break;
        case 3:
            m_segmentLength |= value;
            ++byte;
            if (m_segmentLength < 2) {
                m_stage = Stage::Failed;
                return;
            }
            // The length includes its own two bytes: 0x0010 leaves 14 to skip. The check above
            // keeps this subtraction from wrapping.
            m_segmentLeft = m_segmentLength - 2;
            m_markerStep = 4;
            break;
        default: {
            const std::size_t step = std::min(m_segmentLeft, std::size_t(end - byte));
            byte += step;
            m_segmentLeft -= step;
            break;
        }
        }
        // Tested after the switch, so that a segment of length 2, which has no body, ends on its
        // low length byte.
        if (m_markerStep == 4 && m_segmentLeft == 0) {
            m_markerStep = 0;
            if (m_markerCode == kStartOfScan)
                m_stage = m_begun ? Stage::Scan : Stage::Failed;
        }
    }
}

// Stuffed 0xFF 0x00 pairs become 0xFF; the end-of-image marker ends the scan, any other
// marker is a fault since no restart markers are written.
void JpegSymbolCounter::FeedScan(const JOCTET*& byte, const JOCTET* end)
{
    while (byte < end && m_stage == Stage::Scan) {
        // The 0xFF may have been the last byte of the previous piece, hence a member flag.
        if (m_afterFF) {
            m_afterFF = false;
            const JOCTET value = *byte++;
            if (value == 0)
                m_pending.push_back(0xFF);
            else
                m_stage = value == kEndOfImage ? Stage::Ended : Stage::Failed;
            continue;
        }
        // Runs without 0xFF are copied whole; a 0xFF itself is held back until the byte after it
        // tells data from marker.
        const auto* marker =
            static_cast<const JOCTET*>(std::memchr(byte, 0xFF, std::size_t(end - byte)));
        const JOCTET* stop = marker ? marker : end;
        m_pending.insert(m_pending.end(), byte, stop);
        byte = stop;
        if (marker) {
            ++byte;
            m_afterFF = true;
        }
    }
}

// Decodes MCUs while at least `keepBits` are unread, so that no MCU in the middle of the
// stream runs past the data at hand.
void JpegSymbolCounter::DecodeMcus(std::size_t keepBits)
{
    while (m_mcusLeft > 0 && m_stage != Stage::Failed &&
           m_in.Unread(m_pending) >= std::ptrdiff_t(keepBits)) {
        if (!DecodeMcu())
            m_stage = Stage::Failed;
        --m_mcusLeft;
    }
}

// Counts as the encoder emits: each DC difference's size; each AC run and size, a run of 16
// zeros before a later coefficient, and an end of block when zeros close the block.
bool JpegSymbolCounter::DecodeMcu()
{
    for (const JpegScanLayout::Block& block : m_mcu) {
        const int dcSize = DecodeSymbol(m_dc[block.dcTable]);
        if (dcSize < 0 || dcSize > 15)
            return false;
        // The DC symbol is the number of extra bits after its code: a difference of 5 has size 3.
        // Their value does not affect the counts, so they are skipped.
        ++m_counts.dc[block.dcTable][dcSize];
        m_in.Skip(dcSize);
        // The first callback reads and counts a symbol, passing a bad code on as -1 uncounted; the
        // second skips extra bits.
        const bool whole = walk_ac_symbols(
            [&] {
                const int symbol = DecodeSymbol(m_ac[block.acTable]);
                if (symbol >= 0)
                    ++m_counts.ac[block.acTable][symbol];
                return symbol;
            },
            [&](int size) { m_in.Skip(size); });
        if (!whole)
            return false;
    }
    return true;
}

int JpegSymbolCounter::DecodeSymbol(const JpegHuffmanDecoder& decoder)
{
    // This one refill serves the code and the extra bits skipped after it, at most 16 + 15 bits.
    m_in.Refill(m_pending);
    int length = 0;
    const int symbol = decoder.Decode(m_in.bits, &length);
    if (symbol >= 0)
        m_in.Skip(length);
    return symbol;
}

namespace {

JpegCountingDestination* counting_destination(j_compress_ptr codec)
{
    // Valid only for a codec set up by jpeg_counting_dest, which stores the derived object in
    // `dest`.
    return static_cast<JpegCountingDestination*>(codec->dest);
}

void start_buffer(JpegCountingDestination* destination)
{
    destination->next_output_byte = destination->buffer.data();
    destination->free_in_buffer = destination->buffer.size();
}

void hand_on(JpegCountingDestination* destination, std::size_t size)
{
    const JOCTET* bytes = destination->buffer.data();
    destination->counter.Feed(bytes, size);
    destination->written.insert(destination->written.end(), bytes, bytes + size);
}

void init_counting(j_compress_ptr codec)
{
    start_buffer(counting_destination(codec));
}

boolean empty_counting(j_compress_ptr codec)
{
    JpegCountingDestination* destination = counting_destination(codec);
    // libjpeg calls this when the buffer is full and expects all of it to be taken, whatever
    // free_in_buffer says. Returning FALSE would suspend the encoder.
    hand_on(destination, destination->buffer.size());
    start_buffer(destination);
    return TRUE;
}

void term_counting(j_compress_ptr codec)
{
    JpegCountingDestination* destination = counting_destination(codec);
    // Only the used part is passed on: with 65000 of 65536 bytes free, that is 536.
    hand_on(destination, destination->buffer.size() - destination->free_in_buffer);
    start_buffer(destination);
}

} // namespace

// The caller keeps ownership, and the destination must outlive the compression. It serves one
// image, since neither the counter nor `written` is reset here.
void jpeg_counting_dest(j_compress_ptr codec, JpegCountingDestination* destination)
{
    destination->buffer.resize(kDestinationBuffer);
    destination->init_destination = init_counting;
    destination->empty_output_buffer = empty_counting;
    destination->term_destination = term_counting;
    codec->dest = destination;
}
