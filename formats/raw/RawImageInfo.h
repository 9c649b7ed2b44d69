#pragma once
// The camera and Exif information record of an image file, filled by the Exif reader or by
// RawDecoder::ReadInfo. Packed without gaps; its creator zeroes it before it is filled.

#include <cstdint>

#pragma pack(push, 1)
struct RawImageInfo {
    char exifVersion[5];
    char cameraMake[64];
    char cameraModel[64];
    char dateTime[30];
    char imageDescription[64];
    int32_t height;
    int32_t width;
    int32_t orientation; // Exif orientation 1-8
    int32_t colour;      // 0 black and white
    int32_t encoding;    // JPEG start-of-frame marker code
    int32_t flashUsed;   // negative: not recorded
    float focalLength;   // millimetres
    float exposureTime;  // seconds
    float aperture;      // f-number
    float focusDistance; // metres; negative: infinite
    float ccdWidth;      // millimetres
    float exposureBias;
    int32_t whiteBalance;
    int32_t meteringMode;
    int32_t exposureProgram;
    int32_t iso;
    int32_t jpegQuality;
    float focalPlaneXResolution;
    float focalPlaneYResolution;
    float focalPlaneResolutionUnit; // inches per unit
    float xResolution;
    float yResolution;
    float resolutionUnit; // inches per unit
    float brightness;
    char comment[1000];
    char owner[64];
    uint32_t thumbnailSize; // height in the high 16 bits, width in the low
    uint8_t exifFound;
    uint8_t raw; // raw image data was found
};
#pragma pack(pop)

static_assert(sizeof(RawImageInfo) ==
              5 + 64 * 2 + 30 + 64 + 6 * 4 + 6 * 4 + 5 * 4 + 7 * 4 + 1000 + 64 + 4 + 2);
