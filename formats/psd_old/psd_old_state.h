#pragma once
// The parse state of the older PSD reader, filled by the header pass (psd_read_header) and
// read by the pixel passes. One state per read.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/psd_old/psd_old_input.h"

namespace psd_old {

inline constexpr int kMaxLayers = 100;
inline constexpr int kMaxLayerChannels = 30;
inline constexpr int kMaxAlphaNames = 30;
inline constexpr int kMaxGuides = 200;
inline constexpr int kMaxSide = 30000;
inline constexpr int kMaxCompositeChannels = 56;

inline constexpr int kModeBitmap = 0;
inline constexpr int kModeGreyscale = 1;
inline constexpr int kModeIndexed = 2;
inline constexpr int kModeRgb = 3;
inline constexpr int kModeCmyk = 4;

inline constexpr std::int16_t kTransparencyId = -1;
inline constexpr std::int16_t kLayerMaskId = -2;

struct PsdChannelRecord {
    std::int16_t id = 0;            // -1 transparency, -2 layer mask, 0 and up colour
    std::uint32_t dataLength = 0;   // from the layer record
    std::uint64_t filePosition = 0; // where its data begin
    int width = 0;                  // the mask's for id -2, else the layer's
    int height = 0;
};

struct PsdLayerRecord {
    std::vector<PsdChannelRecord> channels;
    int x = 0, y = 0, width = 0, height = 0;
    char blendKey[4] = {'n', 'o', 'r', 'm'};
    BYTE opacity = 255;
    BYTE clipping = 0;
    bool preserveTransparency = false;
    bool visible = true;
    std::optional<std::string> name;
    int maskX = 0, maskY = 0, maskWidth = 0, maskHeight = 0;
};

struct PsdResolution {
    bool seen = false;
    std::int32_t horizontal = 0; // 16.16 fixed point
    int horizontalUnit = 0;      // 1 pixels per inch, 2 pixels per centimetre
    int widthUnit = 0;
    std::int32_t vertical = 0;
    int verticalUnit = 0;
    int heightUnit = 0;
};

struct PsdReadState {
    // Header.
    int channels = 0;
    int rows = 0;
    int columns = 0;
    int depth = 0;
    int mode = 0;
    int compression = 0;
    std::vector<std::uint16_t> rowLengths; // channels x rows, for compression 1
    std::uint64_t compositeStart = 0;
    std::uint64_t compositeLength = 0;
    // Layers.
    bool mergedTransparency = false;
    std::vector<PsdLayerRecord> layers;
    // Colour mode data; alpha channel names (none for an empty name); guides seen.
    std::vector<BYTE> colourData;
    std::vector<std::optional<std::string>> alphaNames;
    int guideCount = 0;
    PsdResolution resolution;
};

// The header pass: walks the file from its header to the start of the composite data and
// fills the state. False for a damaged file or one that breaks a limit; `in` then has failed.
bool psd_read_header(PsdInput& in, PsdReadState& state);
bool psd_read_image_resources(PsdInput& in, PsdReadState& state);
// One resource's content by id; false for more alpha names or guides than the limits.
bool psd_dispatch_resource(PsdInput& content, int id, PsdReadState& state);
bool psd_read_layer_and_mask(PsdInput& in, PsdReadState& state);
bool psd_read_layer_records(PsdInput& in, PsdReadState& state);

// The layer mode of a four-character blend key; keys the table lacks give normal.
int psd_blend_key_to_mode(const char* key);

} // namespace psd_old
