/*
 * Opens a TIFF through libtiff and holds the tags of one page at a time in member fields. Open
 * counts the pages if needed and selects the first; SelectDirectory moves to another page and
 * reloads the fields.
 */
#include "formats/pdf/TiffPdfSource.h"

#include <cstring>
#include <string>

namespace {

// libtiff's open modes have no "b"; it reads and writes bytes anyway.
std::string tiff_mode(const char* mode)
{
    std::string result;
    for (const char* c = mode; *c; ++c)
        if (*c != 'b')
            result += *c;
    return result.empty() ? "r" : result;
}

float resolution_or_default(TIFF* tiff, ttag_t tag)
{
    float value = 0;
    if (!TIFFGetField(tiff, tag, &value) || value <= 0)
        return 200;
    return value;
}

} // namespace

bool TiffPdfSource::Open(const char* path, const char* mode)
{
    Close();
    m_tiff = TIFFOpen(path, tiff_mode(mode ? mode : "rb").c_str());
    if (!m_tiff)
        return false;
    // Close keeps the count, so opening again with the same object skips this walk through the
    // directories.
    if (m_directoryCount < 0) {
        int count = 0;
        // Setting a directory past the last one fails, which ends the count: with 3 pages, indices
        // 0 to 2 succeed and 3 stops the loop.
        while (TIFFSetDirectory(m_tiff, tdir_t(count)))
            ++count;
        m_directoryCount = count;
    }
    if (!SelectDirectory(0)) {
        Close();
        return false;
    }
    return true;
}

bool TiffPdfSource::SelectDirectory(int index)
{
    // A failure here returns before the index and tag fields change, so they still describe the
    // page selected before.
    if (!m_tiff || index < 0 || !TIFFSetDirectory(m_tiff, tdir_t(index)))
        return false;
    m_currentDirectory = index;
    LoadTags();
    return true;
}

void TiffPdfSource::LoadTags()
{
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_COMPRESSION, &m_compression);
    // TIFFGetField leaves its output untouched when the tag is absent; without this reset the
    // previous page's value would remain and could decide m_colour.
    m_photometric = 0;
    TIFFGetField(m_tiff, TIFFTAG_PHOTOMETRIC, &m_photometric);
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_ORIENTATION, &m_orientation);
    TIFFGetField(m_tiff, TIFFTAG_IMAGEWIDTH, &m_width);
    TIFFGetField(m_tiff, TIFFTAG_IMAGELENGTH, &m_height);
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_ROWSPERSTRIP, &m_rowsPerStrip);
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_SAMPLESPERPIXEL, &m_samplesPerPixel);
    TIFFGetFieldDefaulted(m_tiff, TIFFTAG_BITSPERSAMPLE, &m_bitsPerSample);
    m_xResolution = resolution_or_default(m_tiff, TIFFTAG_XRESOLUTION);
    m_yResolution = resolution_or_default(m_tiff, TIFFTAG_YRESOLUTION);
    m_xPosition = 0;
    TIFFGetField(m_tiff, TIFFTAG_XPOSITION, &m_xPosition);
    // RGB counts as colour at any depth: a shallow RGB page read as indices would show
    // its samples through a grey table.
    m_colour = m_photometric == PHOTOMETRIC_RGB || m_photometric == PHOTOMETRIC_YCBCR ||
               m_photometric == PHOTOMETRIC_SEPARATED || m_photometric == PHOTOMETRIC_LOGLUV;
}

void TiffPdfSource::Close()
{
    if (m_tiff)
        TIFFClose(m_tiff);
    m_tiff = nullptr;
}
