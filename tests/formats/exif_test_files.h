#pragma once
// Small JPEG headers with an Exif block, built in memory for the Exif reader tests: start of
// image, APP1 "Exif" with a main directory and an Exif sub-directory, an optional comment, a
// baseline frame header and a start of scan.

#include <cstdint>
#include <string>
#include <vector>

struct ExifEntry {
    uint16_t tag;
    uint16_t format;
    uint32_t count;
    std::vector<uint8_t> value; // in the block's byte order; up to 4 bytes sit in the entry
};

class ExifBlockWriter {
public:
    explicit ExifBlockWriter(bool motorola) : m_motorola(motorola) {}

    std::vector<uint8_t> U16(uint32_t v) const
    {
        return m_motorola ? std::vector<uint8_t>{uint8_t(v >> 8), uint8_t(v)}
                          : std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8)};
    }
    std::vector<uint8_t> U32(uint32_t v) const
    {
        return m_motorola ? std::vector<uint8_t>{uint8_t(v >> 24), uint8_t(v >> 16),
                                                 uint8_t(v >> 8), uint8_t(v)}
                          : std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16),
                                                 uint8_t(v >> 24)};
    }
    ExifEntry Short(uint16_t tag, uint16_t v) const { return {tag, 3, 1, Pad(U16(v))}; }
    ExifEntry Long(uint16_t tag, uint32_t v) const { return {tag, 4, 1, U32(v)}; }
    ExifEntry Rational(uint16_t tag, int32_t num, int32_t den) const
    {
        std::vector<uint8_t> v = U32(uint32_t(num));
        const std::vector<uint8_t> d = U32(uint32_t(den));
        v.insert(v.end(), d.begin(), d.end());
        return {tag, 5, 1, v};
    }
    static ExifEntry Ascii(uint16_t tag, const std::string& text)
    {
        std::vector<uint8_t> v(text.begin(), text.end());
        v.push_back(0);
        return {tag, 2, uint32_t(v.size()), Pad(v)};
    }
    static ExifEntry Undefined(uint16_t tag, const std::string& bytes)
    {
        return {tag, 7, uint32_t(bytes.size()), Pad({bytes.begin(), bytes.end()})};
    }

    // The TIFF-structured block ("Exif\0\0" first) with IFD0 and, when given, an Exif
    // sub-directory linked from it.
    std::vector<uint8_t> Block(std::vector<ExifEntry> ifd0, const std::vector<ExifEntry>& exif)
    {
        m_tiff.clear();
        Put(m_motorola ? std::vector<uint8_t>{'M', 'M'} : std::vector<uint8_t>{'I', 'I'});
        Put(U16(42));
        Put(U32(8));
        const std::size_t exifSlot = exif.empty() ? 0 : ifd0.size();
        if (!exif.empty())
            ifd0.push_back(Long(34665, 0)); // patched below
        const std::size_t linkAt = WriteIfd(ifd0, exifSlot);
        if (!exif.empty()) {
            const std::vector<uint8_t> at = U32(uint32_t(m_tiff.size()));
            std::copy(at.begin(), at.end(), m_tiff.begin() + long(linkAt));
            WriteIfd(exif, SIZE_MAX);
        }
        std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
        block.insert(block.end(), m_tiff.begin(), m_tiff.end());
        return block;
    }

private:
    static std::vector<uint8_t> Pad(std::vector<uint8_t> v)
    {
        if (v.size() < 4)
            v.resize(4, 0);
        return v;
    }
    void Put(const std::vector<uint8_t>& bytes) { m_tiff.insert(m_tiff.end(), bytes.begin(), bytes.end()); }

    // Writes a directory and its out-of-line values; returns where entry `slot`'s value lies.
    std::size_t WriteIfd(const std::vector<ExifEntry>& entries, std::size_t slot)
    {
        const std::size_t start = m_tiff.size();
        std::size_t data = start + 2 + 12 * entries.size() + 4;
        Put(U16(uint32_t(entries.size())));
        std::vector<uint8_t> outOfLine;
        std::size_t slotAt = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ExifEntry& e = entries[i];
            Put(U16(e.tag));
            Put(U16(e.format));
            Put(U32(e.count));
            if (i == slot)
                slotAt = m_tiff.size();
            if (e.value.size() <= 4) {
                Put(e.value);
            } else {
                Put(U32(uint32_t(data + outOfLine.size())));
                outOfLine.insert(outOfLine.end(), e.value.begin(), e.value.end());
            }
        }
        Put(U32(0));
        Put(outOfLine);
        return slotAt;
    }

    bool m_motorola;
    std::vector<uint8_t> m_tiff;
};

// A JPEG header: the Exif block when given, a comment when given, a frame of the size.
inline std::vector<uint8_t> JpegWithExif(const std::vector<uint8_t>& exif,
                                         const std::string& comment = {}, int width = 640,
                                         int height = 480)
{
    std::vector<uint8_t> out = {0xFF, 0xD8};
    auto segment = [&out](uint8_t marker, const std::vector<uint8_t>& payload) {
        const std::size_t length = payload.size() + 2;
        out.insert(out.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
        out.insert(out.end(), payload.begin(), payload.end());
    };
    if (!exif.empty())
        segment(0xE1, exif);
    if (!comment.empty())
        segment(0xFE, {comment.begin(), comment.end()});
    segment(0xC0, {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8), uint8_t(width),
                   3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    segment(0xDA, {1, 1, 0, 0, 63, 0});
    return out;
}
