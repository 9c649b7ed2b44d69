#pragma once
// Counting the Huffman symbols of a scan without keeping its coefficients. libjpeg codes the
// scan with fixed tables into a counting destination, which decodes the entropy-coded data as
// it arrives, in bounded memory, and counts each symbol per table: exactly what libjpeg
// gathers itself before making optimal tables, which needs a buffer of the whole image.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

#include "formats/jpeg/jpeg_bit_buffer.h"
#include "formats/jpeg/jpeg_huffman_decoder.h"
#include "formats/jpeg/jpeg_optimal_tables.h"

using JpegSymbolCounts = JpegPerTable<JpegSymbolFrequencies>;

// The MCUs of a one-scan sequential Huffman frame and the tables its data are coded with.
struct JpegScanLayout {
    struct Block {
        int dcTable;
        int acTable;
    };
    std::vector<Block> mcu; // the blocks of one MCU, in the order they are coded
    long mcuCount = 0;
    std::array<JHUFF_TBL, NUM_HUFF_TBLS> dcTables{};
    std::array<JHUFF_TBL, NUM_HUFF_TBLS> acTables{};
};

// Read from a compressor after jpeg_start_compress. Empty (no MCU) when a block's table is
// missing.
JpegScanLayout jpeg_scan_layout(const jpeg_compress_struct& codec);

// Decodes a whole JPEG stream fed in pieces of any size: the markers up to the scan are
// skipped, the scan's data are decoded an MCU at a time while a worst-case MCU is at hand.
class JpegSymbolCounter {
public:
    JpegSymbolCounter();
    ~JpegSymbolCounter();
    JpegSymbolCounter(const JpegSymbolCounter&) = delete;
    JpegSymbolCounter& operator=(const JpegSymbolCounter&) = delete;

    // Must come before the scan's data are fed.
    void Begin(const JpegScanLayout& layout);
    void Feed(const JOCTET* bytes, std::size_t size);
    // True when the stream held the layout's MCUs, well coded, and ended after them.
    bool Finish();
    const JpegSymbolCounts& Counts() const { return m_counts; }

private:
    enum class Stage { Markers, Scan, Ended, Failed };

    void FeedMarkers(const JOCTET*& byte, const JOCTET* end);
    void FeedScan(const JOCTET*& byte, const JOCTET* end);
    void DecodeMcus(std::size_t keep);
    bool DecodeMcu();
    int DecodeSymbol(const JpegHuffmanDecoder& decoder);

    Stage m_stage = Stage::Markers;
    JpegSymbolCounts m_counts;
    std::vector<JpegScanLayout::Block> m_mcu;
    long m_mcusLeft = 0;
    std::size_t m_worstMcuBytes = 0;
    std::vector<JpegHuffmanDecoder> m_dc;
    std::vector<JpegHuffmanDecoder> m_ac;
    // Marker segments before the scan: where in a marker the stream is.
    int m_markerStep = 0;
    std::size_t m_segmentLength = 0;
    std::size_t m_segmentLeft = 0;
    int m_markerCode = 0;
    bool m_begun = false;
    // The scan's data with stuffing removed, not yet decoded, and where its reading is.
    std::vector<JOCTET> m_pending;
    JpegBitBuffer m_in;
    bool m_afterFF = false;
};

// A libjpeg destination that hands what the encoder writes to `counter` and keeps it in
// `written`, to be recoded once the counts are known.
struct JpegCountingDestination : jpeg_destination_mgr {
    JpegSymbolCounter counter;
    JpegScanLayout layout; // what the counter was begun with
    std::vector<JOCTET> buffer;
    std::vector<JOCTET> written;
};

void jpeg_counting_dest(j_compress_ptr codec, JpegCountingDestination* destination);
