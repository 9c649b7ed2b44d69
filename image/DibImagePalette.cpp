// Palette and depth of CDibImage: building the palette, counting colours and widening
// palette images to 24 bits.

#include <cstring>
#include <unordered_set>
#include <vector>

#include "image/DibImage.h"
#include "image/dib_bits_scope.h"
#include "image/display_palette.h"
#include "image/make_dib_palette.h"
#include "image/palette.h"

namespace {

// The method that picks colours for an image's display palette.
constexpr int kExactColorsMethod = 2;
// BuildPalette treats this value just like kExactColorsMethod; both reach MakeDibPalette unchanged
// when exact colours cannot be used.
constexpr int kExactColorsMethodAlt = 3;
constexpr int kMaxExactColors = 256;

} // namespace

// Keeps the handle itself, so the caller hands the palette over: change_palette passes one it has
// just created and does not delete it.
void CDibImage::SetPalette(HPALETTE palette)
{
    FreePalette();
    m_hPalette = palette;
}

// Tries the image's own colours first, for 24-bit images under an exact method, and otherwise
// leaves the choice to MakeDibPalette. A 24-bit picture of 200 colours gets exactly those 200
// entries; one of 5000 makes CollectColors return 0 and falls through. On failure m_hPalette ends
// up null.
BOOL CDibImage::BuildPalette()
{
    FreePalette();
    int method = display_has_palette() ? display_palette_method() : kExactColorsMethod;
    PaletteBlock block;
    if ((method == kExactColorsMethod || method == kExactColorsMethodAlt) && m_nBitCount == 24 &&
        CollectColors(block.get(), kMaxExactColors) > 0) {
        m_hPalette = CreatePalette(block.get());
    } else {
        m_hPalette = MakeDibPalette(m_hDIB, block.get(), method, 256, 0);
    }
    return m_hPalette != nullptr;
}

// Returns 0 both when the pixels cannot be reached and when maxCount distinct colours turn up, so
// a positive result is below maxCount. The header fields are filled in only on success, though
// entries may already have been written by then.
int CDibImage::CollectColors(LOGPALETTE* palette, int maxCount) const
{
    DibBitsScope scope(*this);
    BYTE* bits = scope.get();
    if (!bits)
        return 0;
    std::unordered_set<DWORD> seen;
    seen.reserve(2 * maxCount);
    int count = 0;
    for (int y = 0; y < m_nHeight && count < maxCount; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            DWORD value;
            GetPixel(x, y, &value, bits);
            if (!seen.insert(value).second)
                continue;
            // A 24-bit pixel value holds red in its low byte, which matches the order peRed,
            // peGreen, peBlue.
            palette->palPalEntry[count] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), 0};
            // This leaves the inner loop only; the count test in the outer loop then ends the
            // scan.
            if (++count == maxCount)
                break;
        }
    }
    if (count >= maxCount)
        return 0;
    palette->palVersion = kPaletteVersion;
    palette->palNumEntries = static_cast<WORD>(count);
    return count;
}

int CDibImage::CountColors() const
{
    DibBitsScope scope(*this);
    BYTE* bits = scope.get();
    if (!bits)
        return 0;
    // One flag per possible value: 2^24 bits for 24-bit pixels, 256 for indices.
    std::vector<bool> seen(m_nBitCount == 24 ? (1u << 24) : 256u);
    int count = 0;
    for (int y = 0; y < m_nHeight; ++y) {
        for (int x = 0; x < m_nWidth; ++x) {
            DWORD value;
            GetPixel(x, y, &value, bits);
            if (!seen[value]) {
                seen[value] = true;
                ++count;
            }
        }
    }
    return count;
}

HGLOBAL CDibImage::ExpandTo24BitDIB()
{
    if (!m_hDIB || !m_hPalette || m_nBitCount == 24)
        return nullptr;
    PALETTEENTRY entries[256];
    UINT entryCount = GetPaletteEntries(m_hPalette, 0, 256, entries);
    // SaveToFileAsLoaded derives its target depth from this field, so the depth before widening is
    // noted here.
    m_nOrigBitCount = m_nBitCount;

    CDibImage wide;
    if (!wide.CreateDIB(m_nWidth, m_nHeight, 24))
        return nullptr;
    {
        DibBitsScope from(*this);
        DibBitsScope to(wide);
        if (!from.get() || !to.get())
            return nullptr;
        for (int y = 0; y < m_nHeight; ++y) {
            for (int x = 0; x < m_nWidth; ++x) {
                DWORD index;
                GetPixel(x, y, &index, from.get());
                // An index past the palette's end becomes black instead of reading an unfilled
                // entry.
                const PALETTEENTRY& e = index < entryCount ? entries[index] : PALETTEENTRY{};
                wide.SetPixel(x, y, RGB(e.peRed, e.peGreen, e.peBlue), to.get());
            }
        }
    }
    return wide.Detach();
}

BOOL CDibImage::ConvertTo24Bit()
{
    HGLOBAL wide = ExpandTo24BitDIB();
    if (!wide)
        return FALSE;
    // After a successful Attach the block belongs to the image; only on failure is it still this
    // method's to free.
    if (!Attach(wide)) {
        GlobalFree(wide);
        return FALSE;
    }
    return TRUE;
}
