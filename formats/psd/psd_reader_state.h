#pragma once
// What the steps of the PSD reader hand each other: the header, the layer records read
// before the image exists, and what the image resources say about the extra channels.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/psd/psd_source.h"
#include "pixel/color.h"

struct ImportImage;
struct ImportLayer;

// Colour modes the reader takes.
inline constexpr int kPsdModeBitmap = 0;
inline constexpr int kPsdModeGreyscale = 1;
inline constexpr int kPsdModeIndexed = 2;
inline constexpr int kPsdModeRgb = 3;
inline constexpr int kPsdModeDuotone = 8;

inline constexpr int kPsdMaxChannels = 56;
inline constexpr std::int64_t kPsdMaxSide = 262144;

struct PsdRect {
    std::int32_t top = 0, left = 0, bottom = 0, right = 0;
    std::int64_t Height() const { return std::int64_t(bottom) - top; }
    std::int64_t Width() const { return std::int64_t(right) - left; }
    bool Empty() const { return bottom == top || right == left; }
};

struct PsdChannelInfo {
    std::int16_t id = 0; // -1 transparency, -2 layer mask, -3 real user mask, others colour
    std::uint32_t dataLength = 0;
};

inline constexpr std::int16_t kPsdTransparencyChannel = -1;
inline constexpr std::int16_t kPsdMaskChannel = -2;
inline constexpr std::int16_t kPsdRealMaskChannel = -3;

// Mask flags.
inline constexpr BYTE kPsdMaskRelative = 0x01;
inline constexpr BYTE kPsdMaskDisabled = 0x02;
inline constexpr BYTE kPsdMaskFromVector = 0x08; // rendered from the layer's vector mask
inline constexpr BYTE kPsdMaskParametersApplied = 0x10;

// Where a mask channel's pixels lie and what surrounds them.
struct PsdMaskInfo {
    PsdRect rect;
    BYTE defaultColour = 0;
    BYTE flags = 0;
};

// How strongly a mask hides and how soft its edges are, from the mask parameters: at density
// 255 the mask hides fully, at 0 not at all; the feather is the radius of the blur of its
// edges in pixels.
struct PsdMaskParameters {
    BYTE density = 255;
    double feather = 0;
};

struct PsdLayerRecord {
    PsdRect rect;
    std::vector<PsdChannelInfo> channels;
    char blendKey[4] = {'n', 'o', 'r', 'm'};
    BYTE opacity = 255;
    BYTE flags = 0;
    PsdMaskInfo mask;     // the layer mask, channel -2
    PsdMaskInfo realMask; // the real user mask, channel -3, beside a vector mask
    bool hasRealMask = false;
    PsdMaskParameters userMaskParameters;   // of the pixel mask a user paints
    PsdMaskParameters vectorMaskParameters; // of the mask a vector mask renders
    std::string name;
    bool adjustment = false;
    bool fill = false; // a solid colour, gradient or pattern fill: its pixels are not its picture
    BYTE sectionType = 0;
};

struct PsdReadState {
    // Header.
    int channels = 0;
    int rows = 0;
    int columns = 0;
    int depth = 8;
    int mode = kPsdModeRgb;
    // Colour mode data.
    std::vector<BYTE> colourData;
    // Image resources section, read after the image exists.
    std::uint64_t resourcesStart = 0;
    std::uint64_t resourcesLength = 0;
    // Layer section; its additional information blocks are padded counting from its start.
    std::uint64_t layerSectionStart = 0;
    std::vector<PsdLayerRecord> layers;
    bool mergedTransparency = false;
    std::uint64_t channelDataStart = 0;
    std::uint64_t mergedStart = 0;
    // Layers imported with pixels of their own; none: the merged image is the picture.
    int pictureLayers = 0;
    // From the image resources.
    std::vector<std::string> alphaNames;
    std::vector<ColorRGBA> displayColours;
    std::optional<int> quickMaskChannel;
    int activeLayer = 0;
    std::optional<int> transparentIndex; // of an indexed image
};

// The header; false when it breaks a rule.
bool psd_read_header(PsdCursor& in, PsdReadState& state);
// True when a canvas or rectangle of these sides passes the format's size rules.
bool psd_sides_valid(std::int64_t rows, std::int64_t columns);
// Colour mode data and the image resources' place; false on a refused file.
bool psd_read_colour_data(PsdCursor& in, PsdReadState& state);
bool psd_skip_resources(PsdCursor& in, PsdReadState& state);
// Puts the colour data into the new image and reads the image resources into it.
void psd_apply_colour_data(const PsdReadState& state, ImportImage* image);
bool psd_read_resources(PsdCursor& in, PsdReadState& state, ImportImage* image);

// The layer and mask section; false on a short read or a broken rule.
bool psd_read_layer_section(PsdCursor& in, PsdReadState& state);
// Turns the records and their channel data into layers of the image.
bool psd_import_layers(PsdCursor& in, PsdReadState& state, ImportImage* image);
// The merged image, the extra channels and the active layer.
bool psd_read_merged_image(PsdCursor& in, PsdReadState& state, ImportImage* image);

// The image's base type for the colour mode.
int psd_base_type(int mode);
// The blend mode of a four-character key.
int psd_blend_key_to_mode(const char* key);

// Where the additional information block after one whose data end at `dataEnd` begins, at
// most `limit`: blocks are padded to four bytes counted from the layer section's start. A
// writer that padded by the block's length, or not at all, put the next block's signature
// there instead, which is then taken.
std::uint64_t psd_next_block_start(const PsdCursor& in, std::uint64_t sectionStart,
                                   std::uint64_t dataStart, std::uint64_t dataEnd,
                                   std::uint64_t limit);

// Index pixels of a layer to colours, the form the document composites layers in: the
// transparent index becomes transparent (the pixels get an alpha plane for it when they have
// none), then the pixels take the colour map and widen to 24 bits. False when they cannot.
bool psd_colour_indexed_layer(const PsdReadState& state, const ImportImage* image,
                              ImportLayer* layer);

// True when `planes` channels of columns x rows bytes may be allocated: the area lies within
// the image limit and all planes together within four times it.
bool psd_planes_within_limit(std::int64_t columns, std::int64_t rows, std::int64_t planes);
