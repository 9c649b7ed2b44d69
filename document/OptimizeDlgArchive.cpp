// The save settings' block in the work file's document record.

#include <array>
#include <cstdint>

#include "document/OptimizeDlg.h"
#include "platform/archive.h"

namespace {
// The thirteen integers of the block, in its order; the colour is kept as its integer value.
std::array<int*, 13> BlockIntegers(COptimizeDlg& s)
{
    return {&s.m_nQuality,   &s.m_nColorChoice,   &s.m_nPaletteType,
            &s.m_bIndexMode, &s.m_nFileTypeIndex, &s.m_bTransparent,
            &s.m_bInterlace, &s.m_bProgressive,   reinterpret_cast<int*>(&s.m_crTransparent),
            &s.m_bOptimized, &s.m_nAddColors,     &s.m_bDithering,
            &s.m_nTargetBits};
}
} // namespace

void COptimizeDlg::SerializeWorkFileBlock(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (int* field : BlockIntegers(*this))
            ar << static_cast<std::int32_t>(*field);
        const LOGPALETTE* palette = GetCustomPalette();
        ar << static_cast<std::uint32_t>(palette ? kPaletteBlockSize : 0);
        if (palette)
            ar.Write(palette, kPaletteBlockSize);
        ar << m_strPaletteFile << m_strNamingMask;
        return;
    }
    for (int* field : BlockIntegers(*this)) {
        std::int32_t value = 0;
        ar >> value;
        *field = value;
    }
    std::uint32_t paletteLength = 0;
    ar >> paletteLength;
    if (paletteLength != 0) {
        // The block holds exactly one palette; any other length is a damaged record.
        if (paletteLength != kPaletteBlockSize || ar.BytesLeft() < kPaletteBlockSize) {
            ar.Fail(paletteLength != kPaletteBlockSize ? ArchiveError::Corrupt
                                                       : ArchiveError::EndOfFile);
            return;
        }
        m_customPalette = std::make_unique<BYTE[]>(kPaletteBlockSize);
        ar.Read(m_customPalette.get(), kPaletteBlockSize);
    }
    ar >> m_strPaletteFile >> m_strNamingMask;
}
