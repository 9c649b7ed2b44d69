/*
 * Keeps a document's save settings in memory: sets them up from the profile and the opened image,
 * copies them between objects and owns the two palette blocks. InitFromImage reads the profile,
 * lays the image's own values over it and ends in DeriveTargetDepth, which needs the final file
 * type, index mode and colour count. The target depth is stored, so a change to one of those three
 * calls for deriving it again.
 */
#include "document/OptimizeDlg.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr COLORREF kWhiteMatte = 0xFFFFFF;

// A null block gives null, so copying from settings without a palette also drops the target's own.
std::unique_ptr<BYTE[]> CopyPaletteBlock(const std::unique_ptr<BYTE[]>& block)
{
    if (!block)
        return nullptr;
    auto copy = std::make_unique<BYTE[]>(kPaletteBlockSize);
    std::memcpy(copy.get(), block.get(), kPaletteBlockSize);
    return copy;
}

// Codes not listed, such as 204, give OPTIMIZE_TYPE_OTHER, never OPTIMIZE_TYPE_NONE.
int FileTypeIndexOf(int fileType)
{
    switch (fileType) {
    case 203:
        return OPTIMIZE_TYPE_JPG;
    case 209:
        return OPTIMIZE_TYPE_PNG;
    case 202:
        return OPTIMIZE_TYPE_GIF;
    case 201:
        return OPTIMIZE_TYPE_BMP;
    case 208:
        return OPTIMIZE_TYPE_TIFF;
    case 205:
        return OPTIMIZE_TYPE_PCX;
    case 207:
        return OPTIMIZE_TYPE_TGA;
    default:
        return OPTIMIZE_TYPE_OTHER;
    }
}
} // namespace

std::size_t LogPaletteBytes(const LOGPALETTE* palette)
{
    // 16 entries give 72 bytes and 256 give 1032, the whole block; a larger count is cut to that,
    // so a copy cannot run past the block.
    const std::size_t bytes = std::size_t{palette->palNumEntries} * sizeof(PALETTEENTRY) + 8;
    return std::min(bytes, kPaletteBlockSize);
}

COptimizeDlg::COptimizeDlg(CImageDoc* doc) : m_pDoc(doc)
{
    DeriveTargetDepth();
}

// The window handle stays null in the copy, so destroying an undo snapshot closes no window.
COptimizeDlg::COptimizeDlg(const COptimizeDlg& other) : m_pDoc(nullptr)
{
    CopySettingsFrom(other);
}

COptimizeDlg::~COptimizeDlg()
{
    // The window goes with the settings it edits.
    if (IsWindow(m_hWindow))
        SendMessage(m_hWindow, WM_CLOSE);
}

void COptimizeDlg::CopySettingsFrom(const COptimizeDlg& other)
{
    if (&other == this)
        return;
    m_nQuality = other.m_nQuality;
    m_nColorChoice = other.m_nColorChoice;
    m_nPaletteType = other.m_nPaletteType;
    m_bIndexMode = other.m_bIndexMode;
    m_nFileTypeIndex = other.m_nFileTypeIndex;
    m_bTransparent = other.m_bTransparent;
    m_bInterlace = other.m_bInterlace;
    m_bOptimized = other.m_bOptimized;
    m_nAddColors = other.m_nAddColors;
    m_bDithering = other.m_bDithering;
    m_bProgressive = other.m_bProgressive;
    m_strNamingMask = other.m_strNamingMask;
    m_crTransparent = other.m_crTransparent;
    m_strPaletteFile = other.m_strPaletteFile;
    m_nColorCount = other.m_nColorCount;
    m_nColorsUsed = other.m_nColorsUsed;
    m_nTargetBits = other.m_nTargetBits;
    // The old blocks are freed here, so pointers taken earlier from GetCustomPalette no longer
    // hold.
    m_customPalette = CopyPaletteBlock(other.m_customPalette);
    m_customPaletteCopy = CopyPaletteBlock(other.m_customPaletteCopy);
}

LOGPALETTE* COptimizeDlg::GetCustomPalette() const
{
    return reinterpret_cast<LOGPALETTE*>(m_customPalette.get());
}

LOGPALETTE* COptimizeDlg::GetCustomPaletteCopy() const
{
    return reinterpret_cast<LOGPALETTE*>(m_customPaletteCopy.get());
}

LOGPALETTE* COptimizeDlg::EnsureCustomPalette()
{
    if (!m_customPalette)
        m_customPalette = std::make_unique<BYTE[]>(kPaletteBlockSize);
    return GetCustomPalette();
}

void COptimizeDlg::FreePaletteBlocks()
{
    m_customPalette.reset();
    m_customPaletteCopy.reset();
}

void COptimizeDlg::InitFromImage(const LOGPALETTE* palette, int fileType, BOOL interlaced,
                                 BOOL transparent, COLORREF transparentColor)
{
    // Has to come first: it overwrites the palette type, flags, colour and file type that are set
    // below.
    LoadFromProfile();
    if (palette) {
        m_nPaletteType = OPTIMIZE_PALETTE_CUSTOM;
        std::memcpy(EnsureCustomPalette(), palette, LogPaletteBytes(palette));
    } else {
        m_nPaletteType = 2;
    }
    m_bInterlace = interlaced;
    m_bTransparent = transparent;
    m_bTransparencyChosen = FALSE;
    // An image that names no transparent colour starts with the white matte, over which
    // its pixels lie by their alpha; None, white with hard edges, is the user's to choose.
    m_crTransparent = transparentColor == COLORREF(-1) ? kWhiteMatte : transparentColor;
    m_nFileTypeIndex = FileTypeIndexOf(fileType);
    // For JPG the interlaced flag also sets progressive; other types keep the profile's value.
    if (m_nFileTypeIndex == OPTIMIZE_TYPE_JPG)
        m_bProgressive = interlaced;
    DeriveTargetDepth();
}

void COptimizeDlg::DeriveTargetDepth()
{
    if (m_nFileTypeIndex == OPTIMIZE_TYPE_JPG) {
        m_nTargetBits = 24;
        m_bTransparent = FALSE;
    } else {
        // BMP, PCX, TGA and the other types keep no transparency.
        if (m_nFileTypeIndex > OPTIMIZE_TYPE_GIF && m_nFileTypeIndex != OPTIMIZE_TYPE_TIFF)
            m_bTransparent = FALSE;
        // The colour count matters only in index mode: 2 colours give 1 bit, 16 give 4, 17 give 8.
        if (!m_bIndexMode)
            m_nTargetBits = 24;
        else if (m_nColorCount == 2)
            m_nTargetBits = 1;
        else if (m_nColorCount >= 3 && m_nColorCount <= 16)
            m_nTargetBits = 4;
        else
            m_nTargetBits = 8;
    }
    // Dithering is not restored when a later change brings the depth below 24 again.
    if (m_nTargetBits == 24)
        m_bDithering = FALSE;
}
