// The "*.opt" script file of the save settings: little-endian fields, no header.

#include <cstdio>
#include <cstring>
#include <vector>

#include "document/OptimizeDlg.h"
#include "platform/message_box.h"

namespace {
// Writes fields in sequence and remembers the first failure: after it every call does nothing and
// returns false. The file stays the caller's to close.
class ScriptWriter {
public:
    explicit ScriptWriter(std::FILE* file) : m_file(file) {}
    bool Bytes(const void* data, std::size_t size)
    {
        // Size 0 succeeds without touching the data pointer, which is null when there is no custom
        // palette.
        m_ok = m_ok && (size == 0 || std::fwrite(data, 1, size, m_file) == size);
        return m_ok;
    }
    bool Dword(DWORD value)
    {
        // Shifting the bytes out keeps the file little-endian on any machine: 1032 is written as
        // 08 04 00 00.
        const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
        return Bytes(bytes, sizeof bytes);
    }
    bool String(const std::string& text)
    {
        // The length goes first and no terminator follows, so "ab" takes 6 bytes.
        return Dword(static_cast<DWORD>(text.size())) && Bytes(text.data(), text.size());
    }

private:
    std::FILE* m_file;
    bool m_ok = true;
};

// Reads fields and never reads past the end of the file: a count larger than the bytes
// left is a short file.
class ScriptReader {
public:
    explicit ScriptReader(std::FILE* file) : m_file(file)
    {
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        // If the size cannot be told, ftell gives -1 and nothing counts as left, so the first
        // field read fails.
        m_left = size > 0 ? static_cast<std::size_t>(size) : 0;
        std::fseek(file, 0, SEEK_SET);
    }
    bool Bytes(void* data, std::size_t size)
    {
        if (size > m_left || std::fread(data, 1, size, m_file) != size)
            return false;
        m_left -= size;
        return true;
    }
    bool Dword(DWORD& value)
    {
        BYTE bytes[4];
        if (!Bytes(bytes, sizeof bytes))
            return false;
        // Each byte is widened to DWORD before the shift, so a top byte of 0x80 or more does not
        // overflow a signed int.
        value =
            DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
        return true;
    }
    template <class T> bool Int(T& value)
    {
        DWORD raw;
        if (!Dword(raw))
            return false;
        // Going through a signed 32-bit value brings back negatives: FFFFFFFF becomes -1 in an int
        // and 0xFFFFFFFF in a COLORREF.
        value = static_cast<T>(static_cast<std::int32_t>(raw));
        return true;
    }
    // A length-prefixed string; a length of 0 leaves `text` as it is.
    bool String(std::string& text)
    {
        DWORD length;
        // The length is checked before the buffer is made, so a damaged count cannot ask for
        // gigabytes.
        if (!Dword(length) || length > m_left)
            return false;
        if (length == 0)
            return true;
        // Reads into a temporary, so a failed read leaves the caller's text unchanged.
        std::string read(length, '\0');
        if (!Bytes(read.data(), length))
            return false;
        text = std::move(read);
        return true;
    }

private:
    std::FILE* m_file;
    std::size_t m_left = 0;
};
} // namespace

BOOL COptimizeDlg::WriteScript(const std::string& path) const
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        AfxMessageBox("Unable to open file for writing", MB_OK);
        return FALSE;
    }
    ScriptWriter out(file);
    const LOGPALETTE* palette = GetCustomPalette();
    // This order is the file format, and ReadScript has to read the same fields in the same order.
    // Without a palette the file starts with a zero length and goes straight on to the strings.
    const bool ok =
        out.Dword(palette ? kPaletteBlockSize : 0) &&
        out.Bytes(palette, palette ? kPaletteBlockSize : 0) && out.String(m_strPaletteFile) &&
        out.String(m_strNamingMask) && out.Dword(m_nAddColors) && out.Dword(m_nQuality) &&
        out.Dword(m_nColorChoice) && out.Dword(m_nPaletteType) && out.Dword(m_bDithering) &&
        out.Dword(m_bIndexMode) && out.Dword(m_nFileTypeIndex) && out.Dword(m_bTransparent) &&
        out.Dword(m_bInterlace) && out.Dword(m_bOptimized) && out.Dword(m_crTransparent) &&
        out.Dword(m_bProgressive);
    // fclose writes out what is still buffered, so a full disk may show only here; it runs even
    // after a failed write.
    const bool closed = std::fclose(file) == 0;
    return ok && closed;
}

BOOL COptimizeDlg::ReadScript(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        AfxMessageBox("Unable to open file for reading", MB_OK);
        return FALSE;
    }
    ScriptReader in(file);
    DWORD paletteLength = 0;
    bool ok = in.Dword(paletteLength);
    // The block holds exactly one palette; any other length is a damaged file.
    if (ok && paletteLength != 0) {
        // The block is read aside first, so a short file does not leave the current palette half
        // overwritten.
        std::vector<BYTE> block(kPaletteBlockSize);
        ok = paletteLength == kPaletteBlockSize && in.Bytes(block.data(), block.size());
        if (ok)
            std::memcpy(EnsureCustomPalette(), block.data(), block.size());
    }
    ok = ok && in.String(m_strPaletteFile) && in.String(m_strNamingMask) && in.Int(m_nAddColors) &&
         in.Int(m_nQuality) && in.Int(m_nColorChoice) && in.Int(m_nPaletteType) &&
         in.Int(m_bDithering) && in.Int(m_bIndexMode) && in.Int(m_nFileTypeIndex) &&
         in.Int(m_bTransparent) && in.Int(m_bInterlace) && in.Int(m_bOptimized) &&
         in.Int(m_crTransparent) && in.Int(m_bProgressive);
    std::fclose(file);
    if (!ok) {
        AfxMessageBox("Error during reading", MB_OK);
        return FALSE;
    }
    // The target depth is not in the file, so it is worked out from the fields just read.
    DeriveTargetDepth();
    return TRUE;
}
