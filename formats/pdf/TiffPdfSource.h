#pragma once
// One open TIFF file and the tags of its current directory, for the PDF writer.

#include <tiffio.h>

#include <cstdint>

#include "platform/global_memory.h"

class TiffPdfSource {
public:
    TiffPdfSource() = default;
    ~TiffPdfSource() { Close(); }
    TiffPdfSource(const TiffPdfSource&) = delete;
    TiffPdfSource& operator=(const TiffPdfSource&) = delete;

    // Opens `path`, counts its directories and loads directory 0; false when the file cannot
    // be opened or has no first directory.
    bool Open(const char* path, const char* mode = "rb");
    // Makes directory `index` current and loads its tags.
    bool SelectDirectory(int index);
    int DirectoryCount() const { return m_directoryCount; }
    int CurrentDirectory() const { return m_currentDirectory; }
    void Close();

    // The current page as a packed DIB: colour pages at 24 bits, the others at 1, 4 or 8
    // bits through the TIFF palette or a grey ramp; null for a damaged or too large page.
    HGLOBAL PageToDib() const;

    TIFF* Handle() const { return m_tiff; }
    uint16_t Compression() const { return m_compression; }
    uint16_t Photometric() const { return m_photometric; }
    uint16_t Orientation() const { return m_orientation; }
    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    uint32_t RowsPerStrip() const { return m_rowsPerStrip; }
    uint16_t SamplesPerPixel() const { return m_samplesPerPixel; }
    uint16_t BitsPerSample() const { return m_bitsPerSample; }
    float XResolution() const { return m_xResolution; } // dots per inch, 200 when missing
    float YResolution() const { return m_yResolution; }
    float XPosition() const { return m_xPosition; }
    // RGB, YCbCr, separated and LogLuv pages carry colour; the others grey or indices.
    bool IsColour() const { return m_colour; }

private:
    void LoadTags();

    TIFF* m_tiff = nullptr;
    int m_directoryCount = -1;
    int m_currentDirectory = 0;
    uint16_t m_compression = 1;
    uint16_t m_photometric = 0;
    uint16_t m_orientation = 1;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    uint32_t m_rowsPerStrip = 0;
    uint16_t m_samplesPerPixel = 1;
    uint16_t m_bitsPerSample = 1;
    float m_xResolution = 200;
    float m_yResolution = 200;
    float m_xPosition = 0;
    bool m_colour = false;
};
