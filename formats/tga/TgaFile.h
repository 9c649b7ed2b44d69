#pragma once
// TGA files: colour-mapped, true-colour (16, 24 and 32 bits) and grey images, plain or
// run-length coded, read into packed DIBs with the alpha beside them of 32-bit files,
// grey-and-alpha files, 32-bit colour maps and 16-bit pixels whose attribute bit is alpha;
// uncompressed files written, with their alpha at 32 bits.

#include <cstddef>
#include <vector>

#include "platform/global_memory.h"
#include "platform/win_types.h"

// The fields of an 18-byte header the reader uses, image type counted without run-length.
struct TgaHeader {
    int mapType = 0;
    int imageType = 0;
    int mapFirst = 0; // the palette entry of the map's first entry
    int mapLength = 0;
    int mapEntryBits = 0; // 15 counted as 16
    int width = 0;
    int height = 0;
    int depth = 0; // 15 counted as 16
    int descriptor = 0;
    bool greyAlpha = false; // 16-bit grey: a grey byte, then an alpha byte
    bool attributeAlpha = false; // 16-bit colour whose top bit is alpha
    bool mapAlpha = false;       // colour-mapped through 32-bit entries, alpha the fourth byte
    int bits = 0;          // of the DIB made
    int bytesPerPixel = 0; // of the file's pixels
};

// The TGA 2.0 extension area and the footer that points to it: the area's attribute type
// tells what the alpha bytes mean.
inline constexpr std::size_t kTgaExtensionSize = 495;
inline constexpr std::size_t kTgaAttributeTypeAt = 494;
inline constexpr std::size_t kTgaFooterSize = 26;
inline constexpr char kTgaFooterSignature[] = "TRUEVISION-XFILE."; // and its zero: 18 bytes
inline constexpr BYTE kTgaAttributesNone = 0;  // no alpha data
inline constexpr BYTE kTgaAttributesAlpha = 3; // useful alpha
inline constexpr BYTE kTgaAttributesPremultiplied = 4;

class CTga {
public:
    virtual ~CTga() = default;

    // A new packed DIB (24 bits for true colour, palette DIBs otherwise), or null for a
    // missing, damaged or unsupported file. A `cancel` flag whose value turns 0 stops the
    // reading between rows. The first argument is not used. `alpha`, when given, receives the
    // file's alpha (width x height bytes, rows from the top), or stays empty when the file
    // has none, or leaves all of it 0 and says it is not meaningful (no alpha bits in its
    // descriptor, or an extension area whose attribute type is not alpha).
    HGLOBAL Read(void* reserved, const char* path, const BOOL* cancel,
                 std::vector<BYTE>* alpha = nullptr);
    HGLOBAL ReadBytes(const BYTE* data, std::size_t size, const BOOL* cancel,
                      std::vector<BYTE>* alpha = nullptr);

private:
    // The next pixel of `bytes` bytes from the run-length packets, into `pixel`. False at
    // the end of the data.
    bool ReadPixelRle(const BYTE*& at, const BYTE* end, BYTE* pixel, int bytes);
    // Fills the colour table and rows of `dib` (and `alpha`, rows from the top, when given)
    // from the data after the ID field; false when memory is short, the colour map is cut
    // off, or the reading was cancelled.
    bool DecodeInto(HGLOBAL dib, const BYTE* at, const BYTE* end, const TgaHeader& header,
                    const BOOL* cancel, BYTE* alpha);

    int m_rawLeft = 0;
    int m_repeatsLeft = 0;
    int m_runLength = 0;
};

// Writes a DIB of 1, 4, 8 or 24 bits (16 and 32 bits as 24) through a temporary file; a
// colour DIB with an `alpha` plane (rows from the top) as 32 bits with it, whose extension
// area says the alpha is meaningful (so a fully transparent image stays so). 0 when
// written, 1 on failure.
int WriteTgaFile(const char* path, HGLOBAL dib, const BYTE* alpha = nullptr);

// Registers the reader for the TGA file type and the writer for save format 6.
void RegisterTgaFormat();
