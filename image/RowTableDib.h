#pragma once
// CDIB: a small device-independent bitmap kept in one ordinary heap block (40-byte header,
// colour table, bottom-up rows) with a table of row addresses, so pixel code indexes rows
// directly. The colour picker draws its strip with one: an 8-bit CDIB whose row y holds the
// byte y, with the colour ramp as its palette.

#include <cairo.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/global_memory.h"
#include "platform/win_types.h"

class CDIB {
public:
    // Empty; with a packed DIB, a copy of it (CreateFromPackedDib).
    explicit CDIB(HGLOBAL packed = nullptr, int unused = 0);
    virtual ~CDIB();
    CDIB(const CDIB&) = delete;
    CDIB& operator=(const CDIB&) = delete;

    void Free();
    // A new bitmap of 1, 4, 8, 16, 24 or 32 bits, its colour table and pixels zeroed.
    // 0 for other sizes or depths and when memory is short.
    BOOL Create(int width, int height, int bitCount);
    BOOL CreateFromHeader(const BITMAPINFOHEADER& header);
    // Copies an uncompressed packed DIB of at most 14 or exactly 24 bits.
    BOOL CreateFromPackedDib(HGLOBAL packed);
    // A new packed DIB of header, colour table and pixels (the caller owns it); null when
    // empty or memory is short.
    HGLOBAL ToPackedDib() const;

    BOOL IsEmpty() const { return !m_block; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetStride() const { return m_stride; }
    int GetBitCount() const;
    // 2, 16 or 256 for 1, 4 or 8 bits, else 0.
    int GetColorCount() const;
    // Image row y from the top; null outside the bitmap.
    BYTE* GetRow(int y) const;

    // Colour table entry i = (blue, green, red, 0) of triplet i (red, green, blue), through
    // the gamma table when it is on. Null does nothing.
    void SetPaletteFromRgb(const BYTE* rgb);
    void SetPalette(const RGBQUAD* entries);
    // Entry i as 0x00BBGGRR; 0 outside the table.
    COLORREF GetPaletteColor(int index) const;

    // Byte x of row y, and 24-bit pixels as 0x00BBGGRR; reads outside the bitmap give 0 and
    // writes there do nothing.
    BYTE GetPixel8(int x, int y) const;
    void SetPixel8(int x, int y, BYTE value);
    COLORREF GetPixel24(int x, int y) const;
    void SetPixel24(int x, int y, COLORREF colour);
    // 24 bits: every pixel the colour; other depths: every byte of every row `value`.
    void Fill(COLORREF value);
    void CopyRow(int to, int from);
    void ReplaceValue(BYTE from, BYTE to);
    // This bitmap made a copy of `other`'s header, colour table and pixels.
    BOOL CopyFrom(const CDIB& other);
    // The rectangle of another 8-bit bitmap (its whole area when null) at (x, y), clipped to
    // both; its colour table comes along. With `transparency` (256 entries) a byte is copied
    // only where its entry is not 0.
    void Paste(const CDIB& source, int x, int y, const RECT* sourceRect, const BYTE* transparency);

    // Enlarges the rectangle of another 8-bit bitmap into this one from (x, y): each source
    // pixel `xStep` times across and each source row `yCount` times down, clipped to both.
    void ZoomCopyRect(const CDIB& source, const RECT& sourceRect, int x, int y, int xStep,
                      int yCount);
    void ZoomCopy(const CDIB& source, int xStep, int yCount);
    // Stretches another 8-bit bitmap over the whole of this one: by whole factors where the
    // sizes divide, else each source pixel W / w times with one more wherever the remainder
    // carried reaches w (rows alike), the last value filling what is left.
    void StretchCopy(const CDIB& source);

    // Stores the lookup flag and rebuilds the gamma table: entry i = (i / 255)^gamma x 255.
    void SetGamma(BOOL useLookup, float gamma);
    BYTE GammaEntry(int index) const { return m_lookup[std::size_t(index & 0xFF)]; }

    // The palette index nearest to the colour by 3 dR^2 + 4 dG^2 + 2 dB^2 (the lowest on a
    // tie), remembered per index for the next query.
    int NearestIndex(BYTE blue, BYTE green, BYTE red);
    // Converts a 1-, 4-, 8- or 24-bit bitmap of this size into this 8-bit one against this
    // palette; 0 for other depths or sizes.
    BOOL ConvertFrom(const CDIB& source);
    // Distinct 8-bit values among the pixels; `used` (256 bytes) marks them when given.
    int CountColors(BYTE* used = nullptr) const;

    // Paints the rows of source (x, y from the top) at (x, y, w, h) of `cr`, unscaled.
    void Draw(cairo_t* cr, int x, int y, int w, int h, int sourceX, int sourceY) const;

    // Reads a BMP file of 1, 4, 8 or 24 bits, checking its headers against the file before
    // anything is allocated; 0 for a file that cannot be read or does not hold one.
    BOOL ReadBmp(const std::string& path);
    BOOL ReadBmp(const BYTE* data, std::size_t size);
    // Writes the bitmap as a BMP file (replacing it whole); 0 when empty or on failure.
    BOOL SaveBmp(const std::string& path) const;

private:
    // The pixel's 0x00RRGGBB as the screen takes it.
    std::uint32_t ScreenPixel(int x, int y) const;

    std::unique_ptr<BYTE[]> m_block;
    BITMAPINFOHEADER* m_header = nullptr;
    RGBQUAD* m_colours = nullptr;
    BYTE* m_pixels = nullptr;
    std::vector<BYTE*> m_rows;
    int m_height = 0;
    int m_stride = 0;
    int m_width = 0;
    std::size_t m_blockSize = 0;
    BOOL m_useLookup = FALSE;
    float m_gamma = 1.0f;
    float m_previousGamma = 1.0f;
    std::array<BYTE, 256> m_lookup{};
    std::array<RGBQUAD, 256> m_nearestCache{};
    std::array<bool, 256> m_nearestValid{};
};
