#pragma once
// One channel's pixel rows as one byte per pixel, read where they lie: raw 8-bit rows straight
// from the file's bytes, other raw rows and PackBits rows narrowed or expanded one at a time
// when asked for, zip data inflated whole when the channel is opened. A layer's channels are
// then interleaved row by row into its pixels without a whole-channel copy each.

#include <cstdint>
#include <vector>

#include "formats/psd/psd_source.h"

class PsdChannelRows {
public:
    // Raw (compression kPsdRaw) or PackBits rows at the cursor, which moves past the rows the
    // data holds; `rowByteCounts` gives the PackBits rows' sizes. False for a channel of no size
    // or too many rows, a PackBits row the data cuts short, or raw data that holds not even one
    // row.
    bool OpenStored(PsdCursor& in, int rows, int columns, int depth, int compression,
                    const std::uint16_t* rowByteCounts);
    // `length` bytes of zip data at the cursor; `predicted`: each row holds differences from the
    // sample before (16-bit differences at depth 16). Data that inflates to fewer bytes than the
    // rows leaves the rest 0. False for a channel of no size, or data that does not inflate.
    bool OpenZip(PsdCursor& in, std::uint64_t length, int rows, int columns, int depth,
                 bool predicted);

    // Whether the channel holds pixel data (a channel never opened holds none).
    bool Opened() const { return m_rows > 0; }
    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    // Row y (0 <= y < Rows()), valid until the next call; null for a row the data does not hold,
    // which reads as 0.
    const BYTE* Row(int y);

private:
    bool SetSize(int rows, int columns, int depth);

    int m_rows = 0;
    int m_columns = 0;
    int m_depth = 8;
    std::uint64_t m_rowBytes = 0;
    int m_held = 0;                      // rows the data holds
    const BYTE* m_raw = nullptr;         // raw rows in the file
    std::vector<const BYTE*> m_packed;   // each PackBits row in the file
    std::vector<std::uint16_t> m_counts; // and its size
    std::vector<BYTE> m_inflated;        // zip: every row, one byte per pixel
    std::vector<BYTE> m_expanded;        // one stored row
    std::vector<BYTE> m_row;             // one row, one byte per pixel
};
