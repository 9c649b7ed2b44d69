#pragma once
// BMP file images and packed DIBs: reading the header and colour table of a BMP file (or of
// a bare DIB), writing a packed DIB as a BMP file image, and the memory forms of both.
//
// Every count and size read from a file is checked against the bytes the source holds
// before anything is allocated: a damaged file gives null, never a huge block.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/global_memory.h"
#include "platform/win_types.h"

// Where BMP bytes come from: a file or a block of memory.
class BmpSource {
public:
    virtual ~BmpSource() = default;
    // Reads up to `count` bytes; the number read.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    virtual bool Seek(std::int64_t position) = 0;
    virtual std::int64_t Tell() const = 0;
    virtual std::int64_t Length() const = 0;
    bool ReadExactly(void* buffer, std::size_t count) { return Read(buffer, count) == count; }
    std::int64_t Remaining() const { return Length() - Tell(); }
};

class FileBmpSource : public BmpSource {
public:
    // The file must be open for reading; it stays the caller's.
    explicit FileBmpSource(std::FILE* file);
    std::size_t Read(void* buffer, std::size_t count) override;
    bool Seek(std::int64_t position) override;
    std::int64_t Tell() const override;
    std::int64_t Length() const override { return m_length; }

private:
    std::FILE* m_file;
    std::int64_t m_length = 0;
};

class MemoryBmpSource : public BmpSource {
public:
    MemoryBmpSource(const BYTE* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t Read(void* buffer, std::size_t count) override;
    bool Seek(std::int64_t position) override;
    std::int64_t Tell() const override { return std::int64_t(m_position); }
    std::int64_t Length() const override { return std::int64_t(m_size); }

private:
    const BYTE* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

inline constexpr WORD kBmpSignature = 0x4D42; // "BM"
inline constexpr std::size_t kBmpFileHeaderSize = 14;

// What dib_read_bmp_header learnt besides the block.
struct BmpHeaderInfo {
    bool hasFileHeader = false;
    bool topDown = false;        // the file stores its top row first (height made positive)
    DWORD pixelOffset = 0;       // the file header's offset of the bits, 0 without one
    std::int64_t pixelBytes = 0; // bytes of pixel data to read (checked against the source)
    DWORD alphaMask = 0;         // alpha bits of 16 and 32-bit pixels, from the headers that
                                 // carry one; 0 when none, or when it overlaps the colours
};

// Reads the file header (when the first bytes are "BM"; otherwise the source is a bare DIB
// from where it stands), the info header and the colour table. Headers of 12 bytes become
// 40-byte info headers with 4-byte table entries; 40 and 108 bytes are kept; 52, 56, 64 and
// 124-byte headers keep their first 40 bytes (and their masks for bit fields). A 40 or
// 108-byte header with bit fields is followed by its 12 mask bytes. The height is made
// positive (`info->topDown` says the rows are stored top first); a zero image size and
// colour count are filled in. The block is zeroed, fixed, and sized for header, masks and
// table; the source stands where the pixels begin (the file header's offset is honoured).
// Null for a short read, an unknown header size, a bit count or compression that does not
// fit together, more colours than the bit count allows, or pixel data that cannot be in the
// source.
HGLOBAL dib_read_bmp_header(BmpSource& source, BmpHeaderInfo* info = nullptr);
// A 12-byte core header DIB as a new zeroed moveable block: a 40-byte header and 4-byte
// table entries, no pixels. Null for a null or non-core block.
HGLOBAL dib_core_info_header(HGLOBAL dib);
// The bytes of the packed DIB up to the end of its pixels (header, masks, table, pixels);
// 0 when the block does not hold a valid DIB.
std::size_t dib_content_size(const BYTE* dib, std::size_t blockSize);

// The BMP file image of a packed DIB: file header, then header, masks, colour table and
// pixels. Only 40 and 108-byte headers; false for anything else or an invalid block. The
// DIB's image-size field is set to the stored size of uncompressed pixels.
bool dib_write_bmp(HGLOBAL dib, std::vector<BYTE>& out);
// dib_write_bmp into a new moveable block; null on failure.
HGLOBAL dib_to_bmp_memory(HGLOBAL dib);
// A whole BMP file image (file header first; with `allowBare` a packed DIB without one is
// taken too) as a new moveable packed DIB, bottom row first, pixels as stored (run-length
// and bit-field data stay so); null when it is not one or is damaged. `info`, when given,
// receives what the headers said (the alpha mask, which the block does not keep).
HGLOBAL dib_read_bmp(BmpSource& source, bool allowBare = false, BmpHeaderInfo* info = nullptr);
// dib_read_bmp over a block holding a BMP file image; the block stays the caller's.
HGLOBAL dib_from_bmp_memory(HGLOBAL bmp);
// Replaces every pixel index of a run-length 8-bit stream by the low byte of its entry in
// `table` (256 entries). Stops at the end of the bitmap or of the stream.
void dib_rle8_map_indices(BYTE* stream, std::size_t size, const WORD* table);
