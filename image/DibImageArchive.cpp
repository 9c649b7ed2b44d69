// The image's archive record, inside work files and the private clipboard format. Its layout
// is fixed by the files already written: version marker 4, DIB block, palette block (0 or
// 1032 bytes), loaded bit count, alpha plane, reserved and placement fields. Records without
// the marker (version 3) start with the DIB size and end before the placement fields.

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "image/DibImage.h"
#include "image/dib.h"
#include "platform/archive.h"

IMPLEMENT_SERIAL(CDibImage, CObject, 0)

namespace {

constexpr std::int32_t kRecordVersion = 4;

// Frees a DIB block unless ownership moved on.
struct GlobalBlockFree {
    void operator()(GlobalBlock* block) const { GlobalFree(block); }
};
using GlobalBlockPtr = std::unique_ptr<GlobalBlock, GlobalBlockFree>;

// The palette as the fixed 1032-byte logical palette of the record.
std::array<BYTE, kPaletteBlockSize> palette_block(HPALETTE palette)
{
    std::array<BYTE, kPaletteBlockSize> block{};
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries =
        static_cast<WORD>(GetPaletteEntries(palette, 0, 256, logical->palPalEntry));
    return block;
}

void store_record(const CDibImage& image, CArchive& ar)
{
    if (!image.m_hDIB) {
        ar << std::int32_t(0);
        return;
    }
    {
        GlobalLockGuard lock(image.m_hDIB);
        if (!lock) {
            ar.Fail(ArchiveError::OutOfMemory);
            return;
        }
        const DWORD size = static_cast<DWORD>(GlobalSize(image.m_hDIB));
        ar << kRecordVersion << size;
        ar.Write(lock.get(), size);
    }
    if (image.m_hPalette) {
        const auto block = palette_block(image.m_hPalette);
        ar << DWORD(block.size());
        ar.Write(block.data(), block.size());
    } else {
        ar << DWORD(0);
    }
    ar << std::int32_t(image.m_nOrigBitCount) << DWORD(image.m_pAlpha ? image.m_nAlphaSize : 0);
    if (image.m_pAlpha)
        ar.Write(image.m_pAlpha, image.m_nAlphaSize);
    ar << std::int32_t(image.m_nReserved4) << std::int32_t(image.m_bVisible)
       << DWORD(image.m_nCompression) << std::int32_t(image.m_nOrigBitCount)
       << std::int32_t(image.m_nReserved1) << std::int32_t(image.m_nReserved2)
       << std::int32_t(image.m_nReserved3) << std::int32_t(0) << std::int32_t(image.m_nOffsetX)
       << std::int32_t(image.m_nOffsetY) << std::int32_t(image.m_nOwnerKind);
}

void load_record(CDibImage& image, CArchive& ar)
{
    image.Free();
    DWORD first = 0;
    ar >> first;
    if (!ar.IsOk() || first == 0)
        return;
    const bool versioned = first == DWORD(kRecordVersion);
    if (versioned)
        image.m_nVersion = kRecordVersion;
    DWORD dibSize = first;
    if (versioned)
        ar >> dibSize;
    if (!ar.IsOk())
        return;
    // Every size is checked against the bytes the archive still holds before anything is
    // allocated: a damaged record must fail, never allocate what it announces.
    if (dibSize < sizeof(BITMAPINFOHEADER) || dibSize > ar.BytesLeft()) {
        ar.Fail(ArchiveError::Corrupt);
        return;
    }
    GlobalBlockPtr dib(GlobalAlloc(GMEM_MOVEABLE, dibSize));
    if (!dib) {
        ar.Fail(ArchiveError::OutOfMemory);
        return;
    }
    {
        GlobalLockGuard lock(dib.get());
        if (!lock) {
            ar.Fail(ArchiveError::OutOfMemory);
            return;
        }
        ar.Read(lock.get(), dibSize);
    }

    DWORD paletteSize = 0;
    ar >> paletteSize;
    if (!ar.IsOk())
        return;
    HPALETTE palette = nullptr;
    if (paletteSize != 0) {
        if (paletteSize != kPaletteBlockSize) {
            ar.Fail(ArchiveError::Corrupt);
            return;
        }
        std::array<BYTE, kPaletteBlockSize> block{};
        if (ar.Read(block.data(), block.size()) != block.size())
            return;
        auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
        if (logical->palNumEntries > 256) {
            ar.Fail(ArchiveError::Corrupt);
            return;
        }
        palette = CreatePalette(logical);
        if (!palette) {
            ar.Fail(ArchiveError::OutOfMemory);
            return;
        }
    }
    if (!image.Attach(dib.get(), palette)) {
        if (palette)
            DeleteObject(palette);
        ar.Fail(ArchiveError::Corrupt);
        return;
    }
    dib.release();

    std::int32_t loadedBitCount = 0;
    DWORD alphaSize = 0;
    ar >> loadedBitCount >> alphaSize;
    if (!ar.IsOk())
        return;
    const std::uint64_t pixels = std::uint64_t(image.m_nWidth) * std::uint64_t(image.m_nHeight);
    if (alphaSize != 0 && (alphaSize != pixels || alphaSize > ar.BytesLeft())) {
        ar.Fail(ArchiveError::Corrupt);
        return;
    }
    if (alphaSize != 0) {
        if (!image.CreateAlpha(0)) {
            ar.Fail(ArchiveError::OutOfMemory);
            return;
        }
        ar.Read(image.m_pAlpha, alphaSize);
    }

    std::int32_t ignored = 0;
    // The loaded bit count comes twice; the second one wins.
    ar >> image.m_nReserved4 >> image.m_bVisible >> image.m_nCompression >> loadedBitCount >>
        image.m_nReserved1 >> image.m_nReserved2 >> image.m_nReserved3 >> ignored;
    image.m_nOrigBitCount = loadedBitCount;
    // Placement follows only in a record that carries the marker, whatever version the image
    // had before.
    if (versioned) {
        std::int32_t ownerKind = 0;
        ar >> image.m_nOffsetX >> image.m_nOffsetY >> ownerKind;
        if (ownerKind < kOwnerLayerImage || ownerKind > kOwnerLayerMask) {
            ar.Fail(ArchiveError::Corrupt);
            return;
        }
        image.m_nOwnerKind = ownerKind;
    }
}

} // namespace

void CDibImage::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        store_record(*this, ar);
    else
        load_record(*this, ar);
}
