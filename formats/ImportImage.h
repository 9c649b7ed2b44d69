#pragma once
// The layered image that the TIFF and PSD readers build instead of writing into a document:
// layers with masks, extra channels, a colour map and metadata blocks. The document turns it
// into layers, alpha channels and metadata and then frees it.
//
// Lists keep the readers' order: a new layer or channel goes to the head (readers add the
// bottom layer first, so the head is the top layer); metadata blocks go to the tail.

#include <list>
#include <memory>
#include <vector>

#include "formats/MetadataBlock.h"
#include "pixel/color.h"
#include "platform/win_types.h"

class CDibImage;

enum ImportBaseType : int {
    IMPORT_BASE_RGB = 0,
    IMPORT_BASE_GREY = 1,
    IMPORT_BASE_INDEXED = 2,
};

enum ImportDrawableType : int {
    IMPORT_RGB = 0,
    IMPORT_RGBA = 1,
    IMPORT_GREY = 2,
    IMPORT_GREYA = 3,
    IMPORT_INDEXED = 4,
    IMPORT_INDEXEDA = 5,
};

// Kinds of import_layer_create_mask.
inline constexpr int IMPORT_MASK_WHITE = 0;
inline constexpr int IMPORT_MASK_BLACK = 1;
inline constexpr int IMPORT_MASK_ALPHA = 2;

inline constexpr int kImportColormapBytes = 768;

struct ImportImage;
struct ImportChannel;

// What layers and channels share.
struct ImportDrawable {
    char* name = nullptr; // owned
    BYTE visible = 1;
    int width = 0;
    int height = 0;
    int offsetX = 0;
    int offsetY = 0;
    int bytesPerPixel = 0;
    ImportImage* owner = nullptr;
    int type = IMPORT_RGB;
    BYTE hasAlpha = 0;
    CDibImage* pixels = nullptr; // owned; taken over by clearing the pointer
};

struct ImportLayer : ImportDrawable {
    int layerOffsetX = 0;
    int layerOffsetY = 0;
    BYTE preserveTransparency = 0;
    ImportChannel* mask = nullptr; // owned once attached
    int applyMask = 0;
    int opacity = 100; // 0..100
    int mode = 0;      // LayerMode
};

struct ImportChannel : ImportDrawable {
    ColorRGBA color{0, 0, 0, 0};
    int opacity = 0; // 255 for layer masks, 0 for extra channels
    int channelWidth = 0;
    int channelHeight = 0;
    ImportLayer* layer = nullptr; // the layer a mask belongs to
};

struct ImportImage {
    int width = 0;
    int height = 0;
    double xResolution = 72;
    double yResolution = 72;
    int baseType = IMPORT_BASE_RGB;
    std::unique_ptr<BYTE[]> colormap; // kImportColormapBytes, red, green, blue triplets
    int colorCount = 0;
    std::unique_ptr<std::list<ImportLayer*>> layers;     // created on the first add
    std::unique_ptr<std::list<ImportChannel*>> channels; // created on the first add
    ImportLayer* activeLayer = nullptr;
    ImportChannel* activeChannel = nullptr;
    // The bottom layer's record once its pixels became the loading image (FinishLayeredRead):
    // its name, opacity, mode, place, shown flag and mask still belong to that layer. Owned.
    ImportLayer* adoptedBottom = nullptr;
    // The bottom layer is a layer record of the file with a name of its own; otherwise it is
    // the file's picture (a first page, a merged image) and the document names it after the
    // file.
    bool bottomHasOwnName = false;
    std::vector<MetadataBlock*> metadata; // owned, in the order found
    int compression = 0;                  // the source file's compression code
};

// --- Image --------------------------------------------------------------------------------
// A new image of the canvas size; indexed images get a zeroed colour map.
ImportImage* import_image_new(int width, int height, int baseType);
// Sets both resolutions when they change and each lies in 0.005..65536.
void import_image_set_resolution(ImportImage* image, double xres, double yres);
// Copies `size` bytes (0..768) of colour map; the count becomes size / 3.
void import_image_set_colormap(ImportImage* image, int size, const BYTE* bytes);
// Appends the block; the image owns it.
void import_image_add_metadata(ImportImage* image, MetadataBlock* block);
// Puts the layer at the head and makes it active; null for null or a layer already added.
ImportLayer* import_image_add_layer(ImportImage* image, ImportLayer* layer, int position);
ImportChannel* import_image_add_channel(ImportImage* image, ImportChannel* channel, int position);
// Unlinks the layer without freeing it.
void import_image_remove_layer(ImportImage* image, ImportLayer* layer);
// Frees the image with everything it holds.
void import_image_free(ImportImage* image);
// Frees only the image's own record, colour map and list containers; layers, channels and
// blocks must have been taken over before.
void import_image_release(ImportImage* image);

// --- Layers and channels ------------------------------------------------------------------
// A layer of the drawable type (0..5) with its pixels; null for a zero side, an unknown type
// or when the pixels cannot be made. Not yet added to the image.
ImportLayer* import_layer_new(ImportImage* image, int width, int height, int type, const char* name,
                              int opacity, int mode);
// The readers' form: null unless the image is given, both sides are positive and opacity
// lies in 0..100 (truncated).
ImportLayer* import_layer_create(ImportImage* image, int width, int height, int type,
                                 double opacity, int mode, const char* name);
// Places the layer on the canvas (and its pixels with it).
void import_layer_set_offsets(ImportLayer* layer, int x, int y);
// Moves the drawable offsets of the layer and of its mask.
void import_layer_translate(ImportLayer* layer, int dx, int dy);
// A new mask of the layer's size, not yet attached: all shown, all hidden, or the layer's
// alpha (IMPORT_MASK_*).
ImportChannel* import_layer_create_mask(ImportLayer* layer, int kind);
// Attaches the mask when the layer has none, is a colour layer with alpha and has the
// mask's size; returns the mask, or null (the caller keeps it).
ImportChannel* import_layer_add_mask(ImportImage* image, ImportLayer* layer, ImportChannel* mask);
// A grey channel whose display colour comes from bytes (red, green, blue).
ImportChannel* import_channel_new(ImportImage* image, int width, int height, const char* name,
                                  int opacity, const BYTE* rgb);
// A grey channel with opacity 0 and the given display colour (or none).
ImportChannel* import_channel_new_blank(ImportImage* image, int width, int height, const char* name,
                                        const ColorRGBA* color);
void import_layer_free(ImportLayer* layer);
void import_channel_free(ImportChannel* channel);

struct ImportImageDeleter {
    void operator()(ImportImage* image) const { import_image_free(image); }
};
using ImportImagePtr = std::unique_ptr<ImportImage, ImportImageDeleter>;
