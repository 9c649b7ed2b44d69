/*
 * Manages the storage behind an image: the packed DIB in a global memory block, the GDI palette,
 * the separate alpha plane and the cached previews. New images go through Free and then
 * AllocateDIB; finished blocks come in through Attach, which checks them, drops the old DIB and
 * palette and rereads the geometry from the header. Copies are duplicated blocks passed to Attach,
 * with the alpha plane copied as a separate step. The size, stride and depth fields mirror the DIB
 * header, so code that swaps the handle must keep them in step.
 */
#include "image/DibImage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image/dib.h"
#include "image/dib_bits_scope.h"
#include "image/display_palette.h"
#include "image/image_free_notice.h"
#include "image/palette.h"
#include "platform/large_blocks.h"
#include "platform/message_box.h"
#include "res/image_strings.h"

namespace {

void report_low_memory()
{
    AfxMessageBox(IDS_IMAGE_LOW_MEMORY, MB_OK);
}

} // namespace

// --- Lifecycle ---------------------------------------------------------------------------

CDibImage::CDibImage() = default;

// The palette handle is not shared: Attach makes this image its own. Without `copyPixels` the
// width, height and stride stay 0, though the alpha plane is still copied.
CDibImage::CDibImage(const CDibImage& source, BOOL copyPixels)
{
    m_nOrigBitCount = source.m_nOrigBitCount;
    m_pOwnerLayer = source.m_pOwnerLayer;
    m_pOwnerChannel = source.m_pOwnerChannel;
    m_bVisible = source.m_bVisible;
    m_nCompression = source.m_nCompression;
    m_nReserved1 = source.m_nReserved1;
    m_nReserved3 = source.m_nReserved3;
    m_nReserved4 = source.m_nReserved4;
    m_pDoc = source.m_pDoc;
    m_nOffsetX = source.m_nOffsetX;
    m_nOffsetY = source.m_nOffsetY;
    m_nOwnerKind = source.m_nOwnerKind;
    if (copyPixels && source.m_hDIB) {
        HGLOBAL copy = dib_duplicate(source.m_hDIB);
        if (!Attach(copy))
            GlobalFree(copy);
    }
    CopyAlphaPlaneOf(source);
}

CDibImage::~CDibImage()
{
    Free();
}

CDibImage* CDibImage::Assign(const CDibImage& source)
{
    // Free would otherwise destroy the very data about to be copied.
    if (&source == this)
        return this;
    Free();
    // Free leaves the geometry alone, so it is cleared here; a source without a DIB would
    // otherwise leave the old size standing.
    m_nWidth = m_nHeight = m_nStride = m_nBitCount = 0;
    m_nOrigBitCount = source.m_nOrigBitCount;
    m_nCompression = source.m_nCompression;
    if (source.m_hDIB) {
        HGLOBAL copy = dib_duplicate(source.m_hDIB);
        if (!Attach(copy))
            GlobalFree(copy);
    }
    m_nReserved1 = source.m_nReserved1;
    m_bVisible = source.m_bVisible;
    CopyAlphaPlaneOf(source);
    m_nReserved3 = source.m_nReserved3;
    m_nReserved4 = source.m_nReserved4;
    m_pDoc = source.m_pDoc;
    m_nOffsetX = source.m_nOffsetX;
    m_nOffsetY = source.m_nOffsetY;
    m_nOwnerKind = source.m_nOwnerKind;
    m_pOwnerChannel = source.m_pOwnerChannel;
    m_pOwnerLayer = source.m_pOwnerLayer;
    FreePreviewCache();
    return this;
}

// Copies the source's alpha plane; FALSE (and message 165) when memory is short.
BOOL CDibImage::CopyAlphaPlaneOf(const CDibImage& source)
{
    FreeAlpha();
    // Having nothing to copy counts as success, and this image's own plane is already gone by
    // then.
    if (!source.m_pAlpha || source.m_nAlphaSize == 0)
        return TRUE;
    m_pAlpha = static_cast<BYTE*>(AllocateLarge(source.m_nAlphaSize));
    if (!m_pAlpha) {
        report_low_memory();
        return FALSE;
    }
    std::memcpy(m_pAlpha, source.m_pAlpha, source.m_nAlphaSize);
    m_nAlphaSize = source.m_nAlphaSize;
    return TRUE;
}

// Also runs when an image is refilled, so the notice does not mean that the object is being
// deleted. It goes out after the DIB, palette and alpha plane are released, when their pointers
// are already null.
void CDibImage::Free()
{
    FreePalette();
    FreeDIB();
    FreeAlpha();
    NotifyImageFree(this);
    FreePreviewCache();
}

CDibImage* CDibImage::FreeAlpha()
{
    ReleaseLarge(m_pAlpha);
    m_pAlpha = nullptr;
    m_nAlphaSize = 0;
    return this;
}

void CDibImage::FreeDIB()
{
    if (m_hDIB)
        GlobalFree(m_hDIB);
    m_hDIB = nullptr;
}

void CDibImage::FreePalette()
{
    if (m_hPalette)
        DeleteObject(m_hPalette);
    m_hPalette = nullptr;
}

void CDibImage::FreePreviewCache()
{
    if (m_pPreviewCache) {
        POSITION pos = m_pPreviewCache->GetHeadPosition();
        // GetNext moves `pos` on before the entry is deleted. The list holds bare pointers, so
        // deleting the list alone would leak the images.
        while (pos)
            delete static_cast<CDibImage*>(m_pPreviewCache->GetNext(pos));
        delete m_pPreviewCache;
        m_pPreviewCache = nullptr;
    }
    m_bPreviewCacheValid = FALSE;
}

// --- Creating storage --------------------------------------------------------------------

// Frees the image and allocates a DIB with a 40-byte header and the first entries of
// `colors` as its colour table.
BOOL CDibImage::AllocateDIB(int width, int height, int bitCount, const PALETTEENTRY* colors,
                            int colorCount, NewPixels pixels)
{
    int tableSize = ColorCountForBits(bitCount);
    BITMAPINFOHEADER h{};
    h.biSize = sizeof h;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitCount);
    h.biCompression = BI_RGB;
    h.biClrUsed = h.biClrImportant = tableSize;

    m_nWidth = width;
    m_nHeight = height;
    m_nBitCount = bitCount;
    m_nStride = dib_stride(width, bitCount);
    // Computed in 64 bits because the product can pass 32: 40000 x 40000 at 24 bits is 120000 *
    // 40000 = 4.8 billion bytes, over UINT32_MAX, and is refused.
    const std::int64_t pixelBytes = std::int64_t(dib_stride(width, bitCount)) * height;
    if (width < 0 || height < 0 || pixelBytes > UINT32_MAX)
        return FALSE;
    // The pixels follow the header and table directly: at 8 bits they start at 40 + 256 * 4 =
    // 1064.
    const std::size_t headerBytes = sizeof h + tableSize * sizeof(RGBQUAD);
    const bool zeroed = pixels == NewPixels::Zeroed;
    m_hDIB = GlobalAlloc(zeroed ? GHND : GMEM_MOVEABLE, pixelBytes + headerBytes);
    if (!m_hDIB)
        return FALSE;
    GlobalLockGuard lock(m_hDIB);
    if (!lock) {
        report_low_memory();
        return FALSE;
    }
    if (!zeroed) {
        std::memset(lock.get(), 0, headerBytes);
        // Bytes past the last whole pixel of a row are never set by pixel writes.
        const std::size_t used = std::size_t(width) * bitCount / 8;
        // A 24-bit row of 3 pixels uses 9 of its 12 bytes, so 3 are cleared. Ten 1-bit pixels give
        // used = 1, rounded down, so the byte holding the last two pixels is cleared too.
        for (int y = 0; y < height; ++y)
            std::memset(lock.get() + headerBytes + std::size_t(y) * m_nStride + used, 0,
                        m_nStride - used);
    }
    std::memcpy(lock.get(), &h, sizeof h);
    auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof h);
    // The smaller count keeps both arrays in bounds, and table entries without a colour stay zero.
    // At 24 bits the table is empty, so `colors` is not read and may be unset.
    for (int i = 0; i < std::min(tableSize, colorCount); ++i)
        table[i] = RGBQUAD{colors[i].peBlue, colors[i].peGreen, colors[i].peRed, 0};
    return TRUE;
}

// `palette` must not be this image's own, since Free deletes that one before the entries are read.
// The old image is gone even when the call fails.
BOOL CDibImage::CreateDIB(int width, int height, WORD bitCount, HPALETTE palette, NewPixels pixels)
{
    Free();
    if (bitCount == 0)
        return FALSE;
    PALETTEENTRY entries[256];
    int count = 0;
    if (palette) {
        count = static_cast<int>(GetPaletteEntries(palette, 0, 256, entries));
        PaletteBlock block;
        block.get()->palVersion = kPaletteVersion;
        block.get()->palNumEntries = static_cast<WORD>(count);
        std::memcpy(block.get()->palPalEntry, entries, count * sizeof(PALETTEENTRY));
        m_hPalette = CreatePalette(block.get());
    } else if (bitCount <= 8 || display_has_palette()) {
        m_hPalette = CreateHalftonePalette();
        count = static_cast<int>(GetPaletteEntries(m_hPalette, 0, 256, entries));
    }
    return AllocateDIB(width, height, bitCount, entries, count, pixels);
}

BOOL CDibImage::CreateGrayDIB(int width, int height, NewPixels pixels)
{
    Free();
    PALETTEENTRY ramp[256];
    // Entry i is grey level i, so a pixel's index is also its brightness.
    for (int i = 0; i < 256; ++i)
        ramp[i] = PALETTEENTRY{BYTE(i), BYTE(i), BYTE(i), 0};
    return AllocateDIB(width, height, 8, ramp, 256, pixels);
}

BOOL CDibImage::CreateGrayDIBFromBytes(int width, int height, const BYTE* bytes)
{
    if (!CreateGrayDIB(width, height))
        return FALSE;
    DibBitsScope bits(*this);
    if (!bits.get())
        return FALSE;
    // The source rows are packed while DIB rows are padded and bottom-up, so each row is placed
    // separately. At width 5, row 2 is read from byte 10, while DIB rows lie 8 bytes apart.
    for (int y = 0; y < height; ++y)
        std::memcpy(GetPixelPtr(0, y, bits.get()), bytes + std::size_t(y) * width, width);
    return TRUE;
}

// `dib` must not be the block already held, because FreeDIB would release it before it is stored.
// The alpha plane is left alone, so a caller that changes the size must replace it as well.
BOOL CDibImage::Attach(HGLOBAL dib, HPALETTE palette)
{
    if (!dib || !dib_handle_validate(dib))
        return FALSE;
    FreePalette();
    FreeDIB();
    m_hDIB = dib;
    // Readers hand over blocks they left locked.
    GlobalUnlock(dib);
    {
        GlobalLockGuard lock(dib);
        if (!lock) {
            report_low_memory();
            return FALSE;
        }
        m_nWidth = dib_width(lock.get());
        m_nHeight = dib_height(lock.get());
    }
    // ReadBitCount locks m_hDIB itself, so the handle has to be stored first; the stride then
    // needs both the width and this bit count.
    m_nBitCount = ReadBitCount();
    m_nStride = dib_stride(m_nWidth, m_nBitCount);
    if (palette)
        m_hPalette = palette;
    else if (m_nBitCount <= 8 || display_has_palette())
        BuildPalette();
    return TRUE;
}

// The geometry, palette and alpha plane stay behind and still describe the block that was handed
// over.
HGLOBAL CDibImage::Detach()
{
    HGLOBAL dib = m_hDIB;
    m_hDIB = nullptr;
    return dib;
}

// The new block must match the current size and depth, since those fields are kept, and must be a
// different handle from the one freed here.
BOOL CDibImage::ReplaceDIB(HGLOBAL dib)
{
    if (!dib)
        return FALSE;
    FreeDIB();
    m_hDIB = dib;
    return TRUE;
}

CDibImage* CDibImage::TakeFrom(CDibImage* other)
{
    // When `other` has no DIB, this image keeps its own pixels and still takes over the alpha
    // plane.
    HGLOBAL dib = other->Detach();
    if (dib && !Attach(dib))
        other->m_hDIB = dib; // a block this image refuses stays with its owner
    TakeAlpha(other);
    // Without this both images would hold the same plane and each would free it.
    other->ReleaseAlpha();
    return other;
}

BOOL CDibImage::CopyImageData(const CDibImage& other)
{
    HGLOBAL copy = dib_duplicate(other.m_hDIB);
    if (!copy || !Attach(copy)) {
        GlobalFree(copy);
        return FALSE;
    }
    // A FALSE from here comes after the pixels were replaced: the image then has the new DIB but
    // no alpha plane.
    return CopyAlphaPlaneOf(other);
}

BOOL CDibImage::CopyDIBUnset(const CDibImage& other)
{
    HGLOBAL copy = dib_duplicate_unset(other.m_hDIB);
    if (!copy || !Attach(copy)) {
        GlobalFree(copy);
        return FALSE;
    }
    return TRUE;
}

// --- Geometry and format -------------------------------------------------------------------

int CDibImage::ColorCountForBits(int bitCount)
{
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        // Pixels of 24 bits carry their colour themselves, so no table follows the header.
        return 0;
    }
}

int CDibImage::ReadBitCount() const
{
    GlobalLockGuard lock(m_hDIB);
    // BITMAPCOREHEADER, 12 bytes, is the smallest DIB header; a shorter block cannot hold a bit
    // count.
    if (!lock || GlobalSize(m_hDIB) < sizeof(BITMAPCOREHEADER))
        return 0;
    return dib_info_bit_count(lock.get());
}

BOOL CDibImage::IsRunLengthEncoded() const
{
    GlobalLockGuard lock(m_hDIB);
    if (!lock || GlobalSize(m_hDIB) < sizeof(BITMAPINFOHEADER))
        return FALSE;
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(lock.get());
    // The size field tells the header kind. A core header has no biCompression, so other sizes are
    // reported as not run-length encoded.
    bool info = h->biSize == sizeof(BITMAPINFOHEADER) || h->biSize == sizeof(BITMAPV4HEADER);
    return info && (h->biCompression == BI_RLE8 || h->biCompression == BI_RLE4);
}

BOOL CDibImage::IsPlainDIB() const
{
    int bits = ReadBitCount();
    // The depth list also rejects a missing DIB, whose bit count reads as 0 and which
    // IsRunLengthEncoded alone would let through.
    return !IsRunLengthEncoded() && (bits == 1 || bits == 4 || bits == 8 || bits == 24);
}
