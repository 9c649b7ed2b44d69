#pragma once
// Step-by-step development of a raw file: open and identify it into a record, load its raw
// data, compute the developed size, and convert between colour temperatures and RGB.

#include <cstdint>
#include <memory>
#include <string>

#include "formats/raw/RawDecoder.h"

// Status codes of raw_develop_open.
inline constexpr int kRawDevelopOk = 0;
inline constexpr int kRawDevelopWarning = 5;
inline constexpr int kRawDevelopCannotOpen = 6;
inline constexpr int kRawDevelopNotRaw = 7;

struct RawDevelopRecord {
    std::unique_ptr<RawDecoder> decoder; // owns the open file
    int32_t width = 0, height = 0;       // sensor image size
    int32_t colours = 0;
    int32_t loadedFilters = 0; // colour filter pattern as used for loading
    int32_t filters = 0;       // from identification; 0: no colour filter array
    int32_t rawColour = 0;
    int32_t flip = 0;   // flip code
    int32_t shrink = 0; // 1 with a colour filter array
    double pixelAspect = 1;
    // Set by raw_develop_load.
    uint16_t (*rawPixels)[4] = nullptr;
    int32_t rawWidth = 0, rawHeight = 0, rawColours = 0;
    float preMultipliers[4] = {};
    float cameraMultipliers[4] = {};
    float cameraToRgb[3][4] = {};
    double rgbToCamera[4][3] = {};
    int32_t maximum = 0;
    int32_t black = 0;
    int32_t fujiWidth = 0;
    double fujiStep = 0;
    float iso = 0, shutter = 0, aperture = 0, focalLength = 0;
    int64_t cameraTime = 0;
    char make[80] = {};
    char model[80] = {};
};

struct RawImageSlot {
    void* pixels = nullptr;
    int width = 0, height = 0;
    bool valid = false;
};

struct RawDevelopment {
    std::string path;
    RawDevelopRecord record;
    int colours = 0;
    int rawColour = 0;
    bool hasFilterArray = false;
    RawImageSlot images[5];
};

int raw_develop_open(RawDevelopRecord* record, const char* path);
// Null unless the open step gave 0 or 5.
std::unique_ptr<RawDevelopment> raw_development_open(const char* path);
// 0 when loaded, 1 when the decoder failed (it is then freed).
int raw_develop_load(RawDevelopRecord* record);
void raw_develop_image_size(const RawDevelopRecord* record, int flip, int shrink, int* height,
                            int* width);

// Daylight colour of `kelvin` as linear sRGB, scaled so that the largest component is 1.
void temperature_to_rgb(double kelvin, double rgb[3]);
// The temperature whose blue/red ratio matches `rgb` (2000 to 12000 K, to 10 K), and the
// green correction against it.
void rgb_to_temperature(const double rgb[3], double* kelvin, double* green);
