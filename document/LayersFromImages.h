#pragma once
// Layers made around images, converted image copies for layers, and scaled image copies.
// The CSprite members that duplicate, load, resize and scale a layer live in
// LayersFromImages.cpp as well.

#include <memory>

#include "formats/ImportImage.h"
#include "image/DibImage.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

class CDibImage;
class CImageDoc;
class CSprite;
struct ImportImage;

// Pixel kinds of CreateConvertedLayer.
enum LayerConversion {
    LAYER_CONVERT_COLOUR = 0,
    LAYER_CONVERT_COLOUR_ALPHA = 1,
    LAYER_CONVERT_GREY = 2,
    LAYER_CONVERT_GREY_ALPHA = 3,
};

// A new image layer (not yet in any stack) owning `image`: at the view's top-left visible
// point when `placeAtView` is given, else at (0, 0). The document is the view's, else `doc`;
// the name is made unique in `doc`, and stays empty without one.
CSprite* CreateLayerFromImage(HWND view, CDibImage* image, const char* name, int opacity,
                              int blendMode, const BYTE* placeAtView, CImageDoc* doc);

// A file read for a layer and not yet given to one (CSprite::TakeLayerFile): its picture, a
// layered file's bottom layer, and for a layered file the rest of it.
struct LayerFileContents {
    std::unique_ptr<CDibImage> picture;
    ImportImagePtr layered;

    explicit operator bool() const { return picture != nullptr; }
};

// Reads an image file (type 200-299 by its extension) for a layer; no document changes. Empty
// when the file does not load (a damaged file has said so) or the reader was declined.
LayerFileContents ReadLayerFile(const char* path);

// A new layer of the source's size in one of the four pixel kinds (alpha ones start opaque),
// holding the source's pixels where the kinds allow: colour becomes grey by Rec. 709
// weights, grey becomes colour by repeating it, alpha is copied where both have it. Conversion
// to plain colour from anything but plain colour, and to plain grey from grey with alpha,
// leave the image blank. Null for another conversion or when memory is short.
CSprite* CreateConvertedLayer(const CDibImage* source, CImageDoc* doc, int conversion,
                              const char* name, double opacity, int blendMode);

// The 24-bit form of an 8-bit image, alpha plane kept; null when memory is short, once the
// user was told. The document keeps grey values in 8-bit images (masks, channels and copies
// of them) whatever their colour table holds, so each value goes into all three colours.
std::unique_ptr<CDibImage> ColourImageOf(const CDibImage& grey);
// An 8-bit image (grey values) made 24-bit colour of the same greys in place, the same
// object keeping its alpha plane and place; other depths stay. FALSE, the image as it was,
// when memory is short (the user was told).
BOOL WidenImageToColour(CDibImage& image);
// A file's first picture and the pictures of its further layers in colour, before any of
// them enters a document: short memory then fails the file with nothing changed (FALSE, the
// user told; the pictures widened so far stay so).
BOOL WidenImportToColour(CDibImage& first, const ImportImage* import);

// A new 8-bit grey image of the same size and document holding the image's grey values.
CDibImage* ConvertImageToGray(const CDibImage* image);
// Writes the luma of a 24-bit image, (int)(0.2126 R + 0.7152 G + 0.0722 B + 0.5), or the
// values of an 8-bit grey one (its own luma) into an 8-bit image of the same size, with the
// alpha values where both have alpha planes. FALSE for other depths or sizes, or when pixels
// cannot be locked.
BOOL LumaToGrayImage(const CDibImage* src, CDibImage* dst);

// A new image of (width, height) with the source's bit count (an opaque alpha plane where
// the source has one) holding the whole source resampled by pixel_region_scale; null for an
// empty size, a depth below 8 bits or when memory is short. The two unused arguments keep
// the call shape of the callers.
CDibImage* CreateScaledImageCopy(const CDibImage* source, int width, int height, int, int,
                                 int interpolation);
