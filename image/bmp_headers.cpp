/*
 * Converts between BMP byte streams and packed DIBs held in global memory blocks. Both readers go
 * through one parser, which checks the headers against the bytes left in the source, normalises
 * them into a ParsedBmpHeader and leaves the source at the first pixel byte; the global block is
 * allocated only after that. The readers then differ in whether they copy just the prefix or also
 * read the pixels, turning top-down rows over. The writer measures the DIB's content first, then
 * puts a file header in front of it.
 */
#include "image/bmp_headers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "image/dib.h"
#include "image/image_limits.h"

namespace {

constexpr DWORD kCoreSize = 12;
constexpr DWORD kInfoSize = 40;
constexpr DWORD kV4Size = 108;
// Also the size of the parse buffer, so no accepted header may be larger.
constexpr DWORD kMaxHeaderSize = 124;
constexpr std::size_t kMaskBytes = 12;
// 52: the colour masks take bytes 40 to 51 of the longer headers and the alpha mask follows them.
constexpr std::size_t kAlphaMaskOffset = kInfoSize + kMaskBytes;

// Assembled byte by byte, because fields such as the pixel offset at byte 10 of the file header
// are not aligned for a DWORD read.
DWORD read_le32(const BYTE* p)
{
    return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24;
}

// Headers that carry an alpha mask after the three colour masks; the 64-byte header holds
// other fields there.
bool has_alpha_mask_field(DWORD headerSize)
{
    return headerSize == 56 || headerSize == kV4Size || headerSize == kMaxHeaderSize;
}

// The alpha mask when it is one: within the pixel and clear of the colour masks (the fixed
// 5-5-5 or 8-8-8 ones without bit fields). 0 otherwise.
DWORD alpha_mask_of(WORD bits, DWORD alpha, const BYTE* colourMasks)
{
    DWORD colours = bits == 16 ? 0x7FFFu : 0xFFFFFFu;
    if (colourMasks)
        colours = read_le32(colourMasks) | read_le32(colourMasks + 4) | read_le32(colourMasks + 8);
    const DWORD pixel = bits == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    // At 32 bits without bit fields, 0xFF000000 is clear of 0xFFFFFF and is kept. At 16 bits,
    // 0x8000 is kept beside 5-5-5 colours but gives 0 beside 5-6-5 masks, which use all sixteen
    // bits.
    return (alpha & ~pixel) == 0 && (alpha & colours) == 0 ? alpha : 0;
}

// Bytes per stored row, in 64 bits: the header's width may be anything.
std::int64_t row_bytes(LONG width, WORD bits)
{
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // words, so 12 bytes.
    return (std::int64_t(bits) * width + 31) / 32 * 4;
}

bool is_known_header_size(DWORD size)
{
    switch (size) {
    case kCoreSize:
    case kInfoSize:
    case 52:
    case 56:
    case 64:
    case kV4Size:
    case kMaxHeaderSize:
        return true;
    default:
        return false;
    }
}

// Run-length data is tied to one depth each and bit fields to 16 or 32 bits; any other compression
// is refused here, so later code need not consider it.
bool depth_fits_compression(WORD bits, DWORD compression)
{
    switch (compression) {
    case BI_RGB:
        return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case BI_RLE8:
        return bits == 8;
    case BI_RLE4:
        return bits == 4;
    case BI_BITFIELDS:
        return bits == 16 || bits == 32;
    default:
        return false;
    }
}

// The header, masks and colour table of a BMP, ready to be copied into a block.
struct ParsedBmpHeader {
    BYTE header[kMaxHeaderSize] = {};
    DWORD storedHeaderSize = kInfoSize; // 40 or 108 in the block
    BYTE masks[kMaskBytes] = {};
    bool hasMasks = false;
    std::vector<RGBQUAD> table;
    BmpHeaderInfo info;

    // For a core header this view is right only after widen_core_header has run, since the 12-byte
    // layout has narrower fields.
    BITMAPINFOHEADER* bih() { return reinterpret_cast<BITMAPINFOHEADER*>(header); }
    std::size_t PrefixBytes() const
    {
        // Must count exactly what CopyPrefixTo writes, because the pixels are placed at this
        // offset. A 40-byte header with 256 table entries and no masks gives 40 + 1024 = 1064.
        return storedHeaderSize + (hasMasks ? kMaskBytes : 0) + table.size() * sizeof(RGBQUAD);
    }
    void CopyPrefixTo(BYTE* block) const
    {
        std::memcpy(block, header, storedHeaderSize);
        BYTE* at = block + storedHeaderSize;
        if (hasMasks) {
            std::memcpy(at, masks, kMaskBytes);
            at += kMaskBytes;
        }
        if (!table.empty())
            std::memcpy(at, table.data(), table.size() * sizeof(RGBQUAD));
    }
};

// Widens a core header in place to an info header.
void widen_core_header(BYTE* header)
{
    // The fields are copied out first because the wider header is written over the same bytes. The
    // buffer must have room for 40 bytes.
    BITMAPCOREHEADER core;
    std::memcpy(&core, header, sizeof(core));
    BITMAPINFOHEADER bih{};
    bih.biSize = kInfoSize;
    bih.biWidth = core.bcWidth;
    bih.biHeight = core.bcHeight;
    bih.biPlanes = core.bcPlanes;
    bih.biBitCount = core.bcBitCount;
    bih.biCompression = BI_RGB;
    std::memcpy(header, &bih, sizeof(bih));
}

bool parse_bmp_header(BmpSource& source, ParsedBmpHeader& out)
{
    // Kept because the file header's pixel offset counts from here, which need not be position 0
    // of the source.
    const std::int64_t start = source.Tell();
    BYTE fileHeader[kBmpFileHeaderSize];
    if (!source.ReadExactly(fileHeader, sizeof(fileHeader)))
        return false;
    if (fileHeader[0] == 'B' && fileHeader[1] == 'M') {
        out.info.hasFileHeader = true;
        // Without the signature the bytes just read belong to the DIB header itself, so the other
        // branch goes back to the start.
        out.info.pixelOffset = read_le32(fileHeader + 10);
    } else if (!source.Seek(start)) {
        return false;
    }

    if (!source.ReadExactly(out.header, sizeof(DWORD)))
        return false;
    const DWORD fileHeaderSize = read_le32(out.header);
    // The size check must precede the second read: it bounds the bytes read to the buffer and
    // keeps the subtraction from wrapping on a size below 4.
    if (!is_known_header_size(fileHeaderSize)
        || !source.ReadExactly(out.header + sizeof(DWORD), fileHeaderSize - sizeof(DWORD)))
        return false;
    const bool core = fileHeaderSize == kCoreSize;
    if (core)
        widen_core_header(out.header);
    // Only the stored size shrinks to 40; the bytes beyond stay in the buffer, and the masks are
    // still taken from there below.
    out.storedHeaderSize = fileHeaderSize == kV4Size ? kV4Size : kInfoSize;

    BITMAPINFOHEADER& bih = *out.bih();
    bih.biSize = out.storedHeaderSize;
    const WORD bits = bih.biBitCount;
    // INT32_MIN is refused because it has no positive counterpart for the negation below.
    if (bih.biWidth <= 0 || bih.biHeight == 0 || bih.biHeight == INT32_MIN
        || !ImageAreaWithinLimit(bih.biWidth, std::abs(std::int64_t(bih.biHeight))))
        return false;
    if (!depth_fits_compression(bits, bih.biCompression) || (core && bits == 16))
        return false;
    if (bih.biHeight < 0) {
        if (bih.biCompression == BI_RLE8 || bih.biCompression == BI_RLE4)
            return false; // run-length data is always stored bottom-up
        out.info.topDown = true;
        bih.biHeight = -bih.biHeight;
    }

    if (bih.biCompression == BI_BITFIELDS) {
        out.hasMasks = true;
        // Longer headers contain the masks, while after a 40-byte header they follow in the
        // stream. They must then be read here, or the colour table would start 12 bytes early.
        if (fileHeaderSize >= 52)
            std::memcpy(out.masks, out.header + kInfoSize, kMaskBytes);
        else if (!source.ReadExactly(out.masks, kMaskBytes))
            return false;
    }
    if (has_alpha_mask_field(fileHeaderSize) && (bits == 16 || bits == 32))
        out.info.alphaMask = alpha_mask_of(bits, read_le32(out.header + kAlphaMaskOffset),
                                           out.hasMasks ? out.masks : nullptr);

    // Colour table: entries of 3 bytes after a core header, else 4. Above 8 bits a table is
    // optional and of no use to the image: it is skipped.
    const std::int64_t defaultCount = bits <= 8 ? (std::int64_t(1) << bits) : 0;
    // A zero colour count means the full table for the depth, 256 entries at 8 bits. A core header
    // has no such field and always gets the full table.
    const std::int64_t count = (!core && bih.biClrUsed) ? std::int64_t(bih.biClrUsed) : defaultCount;
    const std::int64_t entryBytes = core ? 3 : 4;
    if (bits <= 8 && count > defaultCount)
        return false;
    // Tested before the buffer is allocated. The product is formed in 64 bits, so even the largest
    // 32-bit count cannot wrap.
    if (count * entryBytes > source.Remaining())
        return false;
    if (bits <= 8) {
        std::vector<BYTE> raw(std::size_t(count * entryBytes));
        if (!source.ReadExactly(raw.data(), raw.size()))
            return false;
        out.table.resize(std::size_t(count));
        for (std::size_t i = 0; i < out.table.size(); ++i) {
            const BYTE* e = raw.data() + i * entryBytes;
            out.table[i] = {e[0], e[1], e[2], 0};
        }
        bih.biClrUsed = DWORD(count);
        if (core)
            bih.biClrImportant = DWORD(count);
    } else {
        // The table is passed over, not stored, so the count is cleared to match a block that has
        // no table.
        if (!source.Seek(source.Tell() + count * entryBytes))
            return false;
        bih.biClrUsed = 0;
        bih.biClrImportant = 0;
    }

    // An offset may leave a gap after the table, but may not point back into what was already
    // parsed or past the end. An offset of 0 means the pixels follow directly.
    if (out.info.hasFileHeader && out.info.pixelOffset != 0) {
        const std::int64_t pixels = start + out.info.pixelOffset;
        if (pixels < source.Tell() || pixels > source.Length() || !source.Seek(pixels))
            return false;
    }

    if (bih.biCompression == BI_RLE8 || bih.biCompression == BI_RLE4) {
        // The length of run-length data cannot be derived from width and height, so the header has
        // to state it.
        out.info.pixelBytes = bih.biSizeImage;
        if (out.info.pixelBytes == 0)
            return false;
    } else {
        const std::int64_t stride = row_bytes(bih.biWidth, bits);
        // Dividing the limit avoids forming a product that might be too large. The height is
        // positive by now, which the division relies on.
        if (stride > std::int64_t(kGlobalAllocLimit) / bih.biHeight)
            return false;
        out.info.pixelBytes = stride * bih.biHeight;
        bih.biSizeImage = DWORD(std::min<std::int64_t>(out.info.pixelBytes, UINT32_MAX));
    }
    // The prefix is added so that the whole block the reader will allocate stays under the limit,
    // not just its pixels.
    return out.info.pixelBytes <= source.Remaining()
           && out.info.pixelBytes + std::int64_t(out.PrefixBytes()) < std::int64_t(kGlobalAllocLimit);
}

// Swaps rows from both ends inwards through one spare row. With 5 rows, 0 and 4 then 1 and 3
// change places, and row 2 stays.
void flip_rows(BYTE* pixels, std::size_t stride, LONG height)
{
    std::vector<BYTE> row(stride);
    for (LONG top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        BYTE* a = pixels + std::size_t(top) * stride;
        BYTE* b = pixels + std::size_t(bottom) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}

HGLOBAL read_bmp_image(BmpSource& source, bool requireFileHeader, BmpHeaderInfo* info)
{
    ParsedBmpHeader parsed;
    if (!parse_bmp_header(source, parsed))
        return nullptr;
    // Filled before the file header test, so a caller can receive the header details even when the
    // result is null.
    if (info)
        *info = parsed.info;
    if (requireFileHeader && !parsed.info.hasFileHeader)
        return nullptr;
    const std::size_t prefix = parsed.PrefixBytes();
    const std::size_t pixelBytes = std::size_t(parsed.info.pixelBytes);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, prefix + pixelBytes);
    if (!block)
        return nullptr;
    GlobalLockGuard lock(block);
    bool ok = false;
    if (lock) {
        parsed.CopyPrefixTo(lock.get());
        ok = source.ReadExactly(lock.get() + prefix, pixelBytes);
        // The parser refuses top-down run-length data, so rows here have a fixed stride and can be
        // swapped.
        if (ok && parsed.info.topDown) {
            const BITMAPINFOHEADER& bih = *parsed.bih();
            flip_rows(lock.get() + prefix, std::size_t(row_bytes(bih.biWidth, bih.biBitCount)),
                      bih.biHeight);
        }
    }
    if (!ok) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

} // namespace

FileBmpSource::FileBmpSource(std::FILE* file) : m_file(file)
{
    // The length is found by seeking to the end, after which the position is put back so that
    // parsing starts where the caller left the file. If the seek fails the length stays 0, and the
    // parser's checks against the remaining bytes fail.
    const long here = std::ftell(file);
    if (std::fseek(file, 0, SEEK_END) == 0)
        m_length = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
}

std::size_t FileBmpSource::Read(void* buffer, std::size_t count)
{
    return count ? std::fread(buffer, 1, count, m_file) : 0;
}

bool FileBmpSource::Seek(std::int64_t position)
{
    return position >= 0 && position <= m_length
           && std::fseek(m_file, long(position), SEEK_SET) == 0;
}

std::int64_t FileBmpSource::Tell() const
{
    return std::ftell(m_file);
}

std::size_t MemoryBmpSource::Read(void* buffer, std::size_t count)
{
    // Seek and Read keep the position at or below the size, so the subtraction cannot wrap; at the
    // end it gives 0 and the read comes back short.
    const std::size_t n = std::min(count, m_size - m_position);
    if (n)
        std::memcpy(buffer, m_data + m_position, n);
    m_position += n;
    return n;
}

bool MemoryBmpSource::Seek(std::int64_t position)
{
    if (position < 0 || std::uint64_t(position) > m_size)
        return false;
    m_position = std::size_t(position);
    return true;
}

HGLOBAL dib_read_bmp_header(BmpSource& source, BmpHeaderInfo* info)
{
    ParsedBmpHeader parsed;
    if (!parse_bmp_header(source, parsed))
        return nullptr;
    // The 12 bytes beyond the prefix are not written by CopyPrefixTo and stay zero.
    HGLOBAL block = GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, parsed.PrefixBytes() + kMaskBytes);
    if (!block)
        return nullptr;
    parsed.CopyPrefixTo(static_cast<BYTE*>(GlobalLock(block)));
    GlobalUnlock(block);
    if (info)
        *info = parsed.info;
    return block;
}

HGLOBAL dib_core_info_header(HGLOBAL dib)
{
    GlobalLockGuard lock(dib);
    // The block size is tested before the header is read, so a block shorter than 12 bytes is
    // turned away unread.
    if (!lock || GlobalSize(dib) < kCoreSize || read_le32(lock.get()) != kCoreSize)
        return nullptr;
    const std::size_t count = dib_info_color_count(lock.get());
    if (GlobalSize(dib) < kCoreSize + count * 3)
        return nullptr;
    HGLOBAL block = GlobalAlloc(GHND, kInfoSize + count * sizeof(RGBQUAD));
    GlobalLockGuard out(block);
    if (!out) {
        GlobalFree(block);
        return nullptr;
    }
    // The 12 bytes are copied first and then widened in place, which is why the new block starts
    // with a full 40 bytes for the header.
    std::memcpy(out.get(), lock.get(), kCoreSize);
    widen_core_header(out.get());
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(out.get());
    bih->biClrUsed = bih->biClrImportant = DWORD(count);
    const BYTE* from = lock.get() + kCoreSize;
    BYTE* to = out.get() + kInfoSize;
    // Source entries have 3 bytes and stored ones 4; the fourth keeps the zero from the
    // allocation.
    for (std::size_t i = 0; i < count; ++i, from += 3, to += 4)
        std::memcpy(to, from, 3);
    return block;
}

std::size_t dib_content_size(const BYTE* dib, std::size_t blockSize)
{
    if (!dib_validate(dib, blockSize))
        return 0;
    const DWORD headerSize = read_le32(dib);
    // A core header has its size fields at other places and widths, so it is measured through the
    // dib_ helpers and not through a BITMAPINFOHEADER view.
    if (headerSize == kCoreSize)
        return headerSize + dib_info_palette_size(dib)
               + std::size_t(dib_stride(dib_width(dib), dib_info_bit_count(dib))) * dib_height(dib);
    const auto* bih = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    // Run-length pixels take the size stated in the header; others are stride times height.
    const bool runLength = bih->biCompression == BI_RLE8 || bih->biCompression == BI_RLE4;
    const std::size_t pixels = runLength ? bih->biSizeImage
                                         : std::size_t(dib_stride(bih->biWidth, bih->biBitCount))
                                               * std::size_t(bih->biHeight);
    return headerSize + dib_info_palette_size(dib) + pixels;
}

bool dib_write_bmp(HGLOBAL dib, std::vector<BYTE>& out)
{
    GlobalLockGuard lock(dib);
    if (!lock)
        return false;
    BYTE* bytes = lock.get();
    const std::size_t content = dib_content_size(bytes, GlobalSize(dib));
    // An invalid DIB yields 0 here and so fails the same test that turns away the unsupported
    // header sizes.
    const DWORD headerSize = content ? read_le32(bytes) : 0;
    if (headerSize != kInfoSize && headerSize != kV4Size)
        return false;
    auto* bih = reinterpret_cast<BITMAPINFOHEADER*>(bytes);
    // This writes into the caller's DIB, before the copy is made, so the file image carries the
    // same value. Run-length sizes are left alone because the content size was computed from them.
    if (bih->biCompression != BI_RLE8 && bih->biCompression != BI_RLE4)
        bih->biSizeImage = DWORD(content - headerSize - dib_info_palette_size(bytes));

    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = kBmpSignature;
    fileHeader.bfSize = DWORD(kBmpFileHeaderSize + content);
    // With a 40-byte header and 1024 bytes of masks and table the pixels start at 14 + 40 + 1024 =
    // 1078.
    fileHeader.bfOffBits = DWORD(kBmpFileHeaderSize + headerSize + dib_info_palette_size(bytes));
    out.resize(kBmpFileHeaderSize + content);
    std::memcpy(out.data(), &fileHeader, kBmpFileHeaderSize);
    std::memcpy(out.data() + kBmpFileHeaderSize, bytes, content);
    return true;
}

HGLOBAL dib_to_bmp_memory(HGLOBAL dib)
{
    std::vector<BYTE> bytes;
    if (!dib_write_bmp(dib, bytes))
        return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    GlobalLockGuard lock(block);
    if (!lock) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(lock.get(), bytes.data(), bytes.size());
    return block;
}

HGLOBAL dib_read_bmp(BmpSource& source, bool allowBare, BmpHeaderInfo* info)
{
    // The flag is inverted: allowing a bare DIB means not requiring a file header.
    return read_bmp_image(source, !allowBare, info);
}

HGLOBAL dib_from_bmp_memory(HGLOBAL bmp)
{
    GlobalLockGuard lock(bmp);
    if (!lock)
        return nullptr;
    MemoryBmpSource source(lock.get(), GlobalSize(bmp));
    return dib_read_bmp(source);
}

void dib_rle8_map_indices(BYTE* stream, std::size_t size, const WORD* table)
{
    std::size_t i = 0;
    while (i + 1 < size) {
        const BYTE count = stream[i];
        const BYTE code = stream[i + 1];
        if (count > 0) {
            // Only the index of a run changes, never its length, so the stream can be rewritten in
            // place.
            stream[i + 1] = BYTE(table[code]);
            i += 2;
        } else if (code == 0) {
            // End of a row: the pair carries no index.
            i += 2;
        } else if (code == 1) {
            return;
        } else if (code == 2) {
            // A move: the two bytes after the pair are distances, not pixel indices, and must not
            // be mapped.
            i += 4;
        } else {
            i += 2;
            for (std::size_t k = 0; k < code && i < size; ++k, ++i)
                stream[i] = BYTE(table[stream[i]]);
            // Literal runs are padded to an even length. A run of 3 takes 2 + 3 + 1 = 6 bytes, and
            // without this step every later pair would be read one byte off.
            i += code & 1;
        }
    }
}
