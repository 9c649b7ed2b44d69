#pragma once
// Small camera raw files for the raw decoder tests: a colour-filter DNG written with libtiff.

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct TestDng {
    int width = 64;
    int height = 48;
    int orientation = 1;   // TIFF orientation; 6 turns the image by 90 degrees
    uint16_t level = 2000; // every sample, of a white level of 4095
    std::string make = "Velmora";
    std::string model = "Test Body";
    std::string dateTime;                       // "YYYY:MM:DD hh:mm:ss", none when empty
    double exposureTime = 0;                    // seconds, none when 0
    std::vector<std::pair<int, int>> hotPixels; // (x, y) at the white level
    // An uncompressed RGB preview in the first directory; none when empty.
    int previewWidth = 0;
    int previewHeight = 0;
    int previewBits = 8;           // 8 or 16 bits a sample
    std::vector<uint16_t> preview; // R, G, B samples, top row first
};

// The preview directory: an RGB picture marked as a reduced copy of the raw image.
inline bool WritePreviewDirectory(TIFF* tif, const TestDng& dng)
{
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, dng.previewWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, dng.previewHeight);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, dng.previewBits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, dng.previewHeight);
    const std::size_t samples = std::size_t(dng.previewWidth) * 3;
    std::vector<uint8_t> row(samples * std::size_t(dng.previewBits / 8));
    for (int y = 0; y < dng.previewHeight; ++y) {
        const uint16_t* from = &dng.preview[std::size_t(y) * samples];
        if (dng.previewBits == 16)
            std::memcpy(row.data(), from, row.size());
        else
            std::transform(from, from + samples, row.begin(),
                           [](uint16_t v) { return uint8_t(v); });
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0)
            return false;
    }
    return true;
}

// The exposure-time tag in the main directory, where cameras write it in raw files.
inline void RegisterExposureTimeTag(TIFF* tif)
{
    static const TIFFFieldInfo field = {33434,        1, 1, TIFF_RATIONAL,
                                        FIELD_CUSTOM, 1, 0, const_cast<char*>("ExposureTime")};
    TIFFMergeFieldInfo(tif, &field, 1);
}

// The tags naming the camera and its colours; in the first directory of the file.
inline void SetCameraTags(TIFF* tif, const TestDng& dng)
{
    const uint8_t version[4] = {1, 4, 0, 0};
    const float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    TIFFSetField(tif, TIFFTAG_ORIENTATION, dng.orientation);
    TIFFSetField(tif, TIFFTAG_MAKE, dng.make.c_str());
    TIFFSetField(tif, TIFFTAG_MODEL, dng.model.c_str());
    TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, (dng.make + " " + dng.model).c_str());
    TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, matrix);
    if (!dng.dateTime.empty())
        TIFFSetField(tif, TIFFTAG_DATETIME, dng.dateTime.c_str());
    if (dng.exposureTime > 0) {
        RegisterExposureTimeTag(tif);
        TIFFSetField(tif, 33434, float(dng.exposureTime));
    }
}

inline bool WriteTestDng(const std::string& path, const TestDng& dng)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    // With a preview, the first directory holds it and the raw image is its sub-directory,
    // as cameras write them.
    if (!dng.preview.empty()) {
        uint64_t rawDirectory = 0; // filled in by the library
        TIFFSetField(tif, TIFFTAG_SUBIFD, 1, &rawDirectory);
        SetCameraTags(tif, dng);
        if (!WritePreviewDirectory(tif, dng) || !TIFFWriteDirectory(tif)) {
            TIFFClose(tif);
            return false;
        }
    }
    const uint16_t repeat[2] = {2, 2};
    const uint8_t pattern[4] = {0, 1, 1, 2}; // red, green / green, blue
    const uint32_t white = 4095;
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, dng.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, dng.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, 32803); // colour filter array
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, dng.height);
    TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, repeat);
    TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, pattern);
    TIFFSetField(tif, TIFFTAG_WHITELEVEL, 1, &white);
    if (dng.preview.empty())
        SetCameraTags(tif, dng);
    std::vector<uint16_t> row(std::size_t(dng.width), dng.level);
    for (int y = 0; y < dng.height; ++y) {
        std::fill(row.begin(), row.end(), dng.level);
        for (const auto& [x, hotY] : dng.hotPixels)
            if (hotY == y)
                row[std::size_t(x)] = uint16_t(white);
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0) {
            TIFFClose(tif);
            return false;
        }
    }
    TIFFClose(tif);
    return true;
}
