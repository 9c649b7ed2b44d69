#pragma once
// The save settings every document carries: the export choices of the "Convert and Optimize"
// dialog, kept for the life of the document whether or not the dialog is shown. The values
// also serve as the program's defaults in the settings section "image optimize".

#include <memory>
#include <string>

#include "platform/win_types.h"
#include "platform/window_messages.h"

class CArchive;
class CImageDoc;
class CUndoDoc;

// File type indexes of the settings.
inline constexpr int OPTIMIZE_TYPE_NONE = -1;
inline constexpr int OPTIMIZE_TYPE_JPG = 0;
inline constexpr int OPTIMIZE_TYPE_PNG = 1;
inline constexpr int OPTIMIZE_TYPE_GIF = 2;
inline constexpr int OPTIMIZE_TYPE_BMP = 3;
inline constexpr int OPTIMIZE_TYPE_TIFF = 4;
inline constexpr int OPTIMIZE_TYPE_PCX = 5;
inline constexpr int OPTIMIZE_TYPE_TGA = 6;
inline constexpr int OPTIMIZE_TYPE_OTHER = 7;

inline constexpr int OPTIMIZE_PALETTE_CUSTOM = 4;

class COptimizeDlg {
public:
    explicit COptimizeDlg(CImageDoc* doc);
    // Copies the settings (deep copies of both palette blocks), not the document.
    COptimizeDlg(const COptimizeDlg& other);
    COptimizeDlg& operator=(const COptimizeDlg&) = delete;
    ~COptimizeDlg();

    // Takes every setting of `other`, palette blocks copied.
    void CopySettingsFrom(const COptimizeDlg& other);

    // Reads and writes the settings section "image optimize".
    void LoadFromProfile();
    void SaveToProfile() const;

    // Resets the settings for a newly opened or created document: the profile's values, then
    // the palette (custom when given), the flags and the file type index of `fileType`.
    void InitFromImage(const LOGPALETTE* palette, int fileType, BOOL interlaced, BOOL transparent,
                       COLORREF transparentColor);
    // Target bits from the file type, index mode and colour count; clears transparency
    // for types that keep none and dithering for 24-bit targets.
    void DeriveTargetDepth();

    // The "*.opt" script file. Both show a message and return FALSE on failure; a short file
    // keeps the values read before its end.
    BOOL WriteScript(const std::string& path) const;
    BOOL ReadScript(const std::string& path);

    // Writes or reads the settings' block of the work file: thirteen integers, the custom
    // palette (length 0 or 1032, then the block), the palette file and the naming mask. A
    // read block becomes the program's defaults too; a damaged one fails the archive.
    void SerializeWorkFileBlock(CArchive& ar);

    // Fills the program palette for an export from the settings: halftone (0) or web-safe (1)
    // palettes, the custom palette (4) or a palette file (any other type), cut to the colour
    // count, with the matte added when the composite has transparency. The image-made types
    // (2, 3) beep; FALSE then and when the palette cannot be had.
    BOOL BuildExportPalette(int paletteType);

    // Records an undo step (kind 43) that swaps the settings with their current values;
    // null without a document or when nothing was recorded.
    CUndoDoc* RecordSettingsUndo(UINT nameId);

    // The 1032-byte custom palette block, or null.
    LOGPALETTE* GetCustomPalette() const;
    LOGPALETTE* GetCustomPaletteCopy() const;
    // The custom palette block, allocated (zeroed) when missing.
    LOGPALETTE* EnsureCustomPalette();
    // Copies the custom palette into its copy block (made when missing); nothing without one.
    void KeepCustomPaletteCopy();
    // Frees both palette blocks (the document does this when its contents are deleted).
    void FreePaletteBlocks();

    CImageDoc* GetDocument() const { return m_pDoc; }

    // Marks the settings as changed in the window since the last recorded step.
    void SetModified() { m_bModified = TRUE; }
    // Undoes the document's last step (kept for redo); 0 without a document.
    int UndoLastStep();

    int m_nQuality = 75;
    int m_nColorChoice = 0; // 0 Auto, n: 2^n colours
    int m_nPaletteType = 2;
    BOOL m_bIndexMode = FALSE;
    int m_nFileTypeIndex = OPTIMIZE_TYPE_NONE;
    BOOL m_bTransparent = FALSE;
    // Set once the user has pressed OK in the Save Image dialog for a format that keeps
    // transparency: from then on that choice, not the image, decides where the box starts.
    BOOL m_bTransparencyChosen = FALSE;
    BOOL m_bInterlace = FALSE;
    BOOL m_bOptimized = FALSE;
    int m_nAddColors = 0;
    BOOL m_bDithering = FALSE;
    BOOL m_bProgressive = FALSE;
    std::string m_strNamingMask;
    COLORREF m_crTransparent = 0xFFFFFFFF; // -1: none
    std::string m_strPaletteFile;
    int m_nColorCount = 256;
    int m_nColorsUsed = 256;
    int m_nTargetBits = 24;

    // The "Convert and Optimize" window once made (the window side's), and its state.
    HWND m_hWindow = nullptr;
    BOOL m_bModified = FALSE;
    BOOL m_bSaveDisabled = FALSE; // disables Optimize and "Save..."; nothing sets it

private:
    CImageDoc* m_pDoc;
    std::unique_ptr<BYTE[]> m_customPalette;
    std::unique_ptr<BYTE[]> m_customPaletteCopy;
};

// Shows the document's "Convert and Optimize" window: made on first use, refreshed and
// shown again after. The window side installs the routine that does it; nothing in the
// program calls it.
using OptimizeWindowShower = void (*)(COptimizeDlg& settings);
void SetOptimizeWindowShower(OptimizeWindowShower shower);
void ShowOptimizeDialog(CImageDoc& doc);

// The bytes a palette block's entries take: palNumEntries x 4 + 8, at most the block size.
std::size_t LogPaletteBytes(const LOGPALETTE* palette);
