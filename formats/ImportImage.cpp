/*
 * Makes layers, channels and masks, links them into an image and frees them again. Both kinds of
 * drawable get their name, size and pixels from import_drawable_init. Creating one only notes the
 * image as its owner; the image holds it once an add function has put it in a list, and
 * import_image_free then frees it with the rest. A creator that fails part-way frees what it made
 * and returns null.
 */
#include "formats/ImportImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "image/DibImage.h"

namespace {
struct DrawableFormat {
    int bytesPerPixel;
    bool hasAlpha;
    bool grey;
};

// Indexed by ImportDrawableType, so the rows must stay in the order of that enum: type 3,
// IMPORT_GREYA, finds two bytes per pixel, alpha and grey.
constexpr DrawableFormat kDrawableFormats[] = {
    {3, false, false}, {4, true, false},  {1, false, true},
    {2, true, true},   {1, false, false}, {2, true, false},
};

// Guards the index into kDrawableFormats; import_drawable_init does not check the type itself.
bool KnownDrawableType(int type)
{
    return type >= IMPORT_RGB && type <= IMPORT_INDEXEDA;
}

// Fills the shared head and makes the pixels; false when they cannot be made.
bool import_drawable_init(ImportDrawable* drawable, ImportImage* image, int width, int height,
                          int type, const char* name)
{
    const DrawableFormat& format = kDrawableFormats[type];
    drawable->name = metadata_strdup(name ? name : "");
    drawable->width = width;
    drawable->height = height;
    drawable->bytesPerPixel = format.bytesPerPixel;
    drawable->type = type;
    drawable->hasAlpha = format.hasAlpha;
    drawable->offsetX = 0;
    drawable->offsetY = 0;
    auto pixels = std::make_unique<CDibImage>();
    const bool colour = type == IMPORT_RGB || type == IMPORT_RGBA;
    // Alpha lives in a plane of its own, so an RGBA drawable gets a 24-bit DIB although its
    // bytesPerPixel says 4.
    const BOOL created = format.grey ? pixels->CreateGrayDIB(width, height)
                                     : pixels->CreateDIB(width, height, colour ? 24 : 8);
    // On failure the local pointer deletes the DIB and drawable->pixels stays null, but the name
    // is already allocated: the caller must still free the drawable.
    if (!created || (format.hasAlpha && !pixels->CreateAlpha(255)))
        return false;
    drawable->pixels = pixels.release();
    drawable->visible = 1;
    if (image)
        drawable->owner = image;
    return true;
}

// Deleting null does nothing, so this also suits a half-made drawable and one whose pixels were
// taken over by clearing the pointer.
void free_drawable(ImportDrawable* drawable)
{
    delete drawable->pixels;
    delete[] drawable->name;
}

// Null means the item was refused, being null or already listed; a duplicate would be freed twice
// by import_image_free. A refused item is not freed here.
template <class T> T* add_to_list(std::unique_ptr<std::list<T*>>& list, T* item)
{
    if (!item)
        return nullptr;
    if (!list)
        list = std::make_unique<std::list<T*>>();
    if (std::find(list->begin(), list->end(), item) != list->end())
        return nullptr;
    list->push_front(item);
    return item;
}

bool ResolutionInRange(double value)
{
    return value >= 0.005 && value <= 65536.0;
}
} // namespace

ImportImage* import_image_new(int width, int height, int baseType)
{
    auto* image = new ImportImage;
    image->width = width;
    image->height = height;
    image->baseType = baseType;
    if (baseType == IMPORT_BASE_INDEXED)
        image->colormap = std::make_unique<BYTE[]>(kImportColormapBytes);
    return image;
}

void import_image_set_resolution(ImportImage* image, double xres, double yres)
{
    if (std::fabs(xres - image->xResolution) < 0.00001 &&
        std::fabs(yres - image->yResolution) < 0.00001)
        return;
    // One bad value rejects both: 300 by 0 leaves the old pair in place, so the two never come
    // from different calls.
    if (!ResolutionInRange(xres) || !ResolutionInRange(yres))
        return;
    image->xResolution = xres;
    image->yResolution = yres;
}

void import_image_set_colormap(ImportImage* image, int size, const BYTE* bytes)
{
    if (!image || size < 0 || size > kImportColormapBytes || (size > 0 && !bytes))
        return;
    image->colormap.reset();
    if (size > 0) {
        // The full 768 bytes are allocated and zeroed whatever the size, so entries past the count
        // read as black. A size of 48 gives 16 colours and 720 zero bytes; a size of 0 leaves no
        // map at all.
        image->colormap = std::make_unique<BYTE[]>(kImportColormapBytes);
        std::memcpy(image->colormap.get(), bytes, static_cast<std::size_t>(size));
    }
    image->colorCount = size / 3;
}

void import_image_add_metadata(ImportImage* image, MetadataBlock* block)
{
    if (block)
        image->metadata.push_back(block);
}

// The unnamed position is ignored: the layer goes to the head whatever is passed.
ImportLayer* import_image_add_layer(ImportImage* image, ImportLayer* layer, int)
{
    if (!add_to_list(image->layers, layer))
        return nullptr;
    // Set again here because the layer may have been created without an image or for another one.
    layer->owner = image;
    image->activeLayer = layer;
    return layer;
}

ImportChannel* import_image_add_channel(ImportImage* image, ImportChannel* channel, int)
{
    if (!add_to_list(image->channels, channel))
        return nullptr;
    image->activeChannel = channel;
    return channel;
}

void import_image_remove_layer(ImportImage* image, ImportLayer* layer)
{
    if (image->layers)
        image->layers->remove(layer);
}

void import_image_free(ImportImage* image)
{
    if (!image)
        return;
    if (image->layers)
        for (ImportLayer* layer : *image->layers)
            import_layer_free(layer);
    if (image->channels)
        for (ImportChannel* channel : *image->channels)
            import_channel_free(channel);
    for (MetadataBlock* block : image->metadata)
        metadata_block_free(block);
    // Freed apart from the list, so this record must not be in the layers list as well. Null is
    // fine here.
    import_layer_free(image->adoptedBottom);
    delete image;
}

void import_image_release(ImportImage* image)
{
    delete image;
}

ImportLayer* import_layer_new(ImportImage* image, int width, int height, int type, const char* name,
                              int opacity, int mode)
{
    if (width <= 0 || height <= 0 || !KnownDrawableType(type))
        return nullptr;
    auto* layer = new ImportLayer;
    if (!import_drawable_init(layer, image, width, height, type, name)) {
        import_layer_free(layer);
        return nullptr;
    }
    layer->opacity = opacity;
    layer->mode = mode;
    return layer;
}

ImportLayer* import_layer_create(ImportImage* image, int width, int height, int type,
                                 double opacity, int mode, const char* name)
{
    // Written as a negated range test so that a NaN opacity is refused too. The cast below drops
    // the fraction: 99.9 becomes 99.
    if (!image || width <= 0 || height <= 0 || !(opacity >= 0 && opacity <= 100))
        return nullptr;
    ImportLayer* layer =
        import_layer_new(image, width, height, type, name, static_cast<int>(opacity), mode);
    if (layer)
        import_layer_set_offsets(layer, 0, 0);
    return layer;
}

// Changes layerOffsetX/Y and the offset of the pixels. The separate offsetX/Y, by which the merge
// functions place a layer, are left alone; import_layer_translate moves those.
void import_layer_set_offsets(ImportLayer* layer, int x, int y)
{
    layer->layerOffsetX = x;
    layer->layerOffsetY = y;
    if (layer->pixels)
        layer->pixels->SetOffset(x, y);
}

void import_layer_translate(ImportLayer* layer, int dx, int dy)
{
    layer->offsetX += dx;
    layer->offsetY += dy;
    if (layer->mask) {
        layer->mask->offsetX += dx;
        layer->mask->offsetY += dy;
    }
}

ImportChannel* import_layer_create_mask(ImportLayer* layer, int kind)
{
    const ColorRGBA black{0, 0, 0, 0};
    ImportChannel* mask =
        import_channel_new_blank(layer->owner, layer->width, layer->height, "", &black);
    if (!mask)
        return nullptr;
    // A blank channel starts with opacity 0, the value for extra channels; a mask needs 255.
    mask->opacity = 255;
    mask->offsetX = layer->offsetX;
    mask->offsetY = layer->offsetY;
    CDibImage* pixels = mask->pixels;
    BYTE* bits = pixels->GetBits();
    if (!bits)
        return mask;
    // Works row by row through GetPixelPtr, as it does not assume that rows follow each other
    // without padding. For IMPORT_MASK_ALPHA on a layer without alpha, or for an unknown kind, the
    // rows keep what CreateGrayDIB left in them.
    for (int y = 0; y < mask->height; ++y) {
        BYTE* row = pixels->GetPixelPtr(0, y, bits);
        if (kind == IMPORT_MASK_WHITE || kind == IMPORT_MASK_BLACK)
            std::memset(row, kind == IMPORT_MASK_WHITE ? 255 : 0, std::size_t(mask->width));
        else if (kind == IMPORT_MASK_ALPHA && layer->pixels && layer->pixels->HasAlpha())
            std::memcpy(row, layer->pixels->GetAlphaPtr(0, y), std::size_t(mask->width));
    }
    GlobalUnlock(pixels->GetHandle());
    return mask;
}

ImportChannel* import_layer_add_mask(ImportImage*, ImportLayer* layer, ImportChannel* mask)
{
    if (!layer || !mask || layer->mask || !layer->pixels || layer->pixels->GetBitCount() <= 8 ||
        !layer->pixels->HasAlpha() || mask->width != layer->width || mask->height != layer->height)
        return nullptr;
    // From here import_layer_free frees the mask along with the layer, so the caller must neither
    // free it nor add it to the image's channels.
    layer->mask = mask;
    mask->layer = layer;
    layer->applyMask = 1;
    return mask;
}

ImportChannel* import_channel_new(ImportImage* image, int width, int height, const char* name,
                                  int opacity, const BYTE* rgb)
{
    // Scales bytes to 0..1, so 255, 128, 0 becomes 1.0, about 0.502, 0.0. The pointer is read
    // unchecked and must lead to three bytes.
    const ColorRGBA color{rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 0};
    ImportChannel* channel = import_channel_new_blank(image, width, height, name, &color);
    if (channel)
        channel->opacity = opacity;
    return channel;
}

ImportChannel* import_channel_new_blank(ImportImage* image, int width, int height, const char* name,
                                        const ColorRGBA* color)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* channel = new ImportChannel;
    if (!import_drawable_init(channel, image, width, height, IMPORT_GREY, name)) {
        import_channel_free(channel);
        return nullptr;
    }
    channel->channelWidth = width;
    channel->channelHeight = height;
    // Without a colour the channel keeps its default of four zeros.
    if (color)
        channel->color = *color;
    return channel;
}

// Frees the mask first, since only the layer leads to it. No image list is updated, so a layer
// still listed must be unlinked, or the list dropped, before the image is used again.
void import_layer_free(ImportLayer* layer)
{
    if (!layer)
        return;
    import_channel_free(layer->mask);
    free_drawable(layer);
    delete layer;
}

void import_channel_free(ImportChannel* channel)
{
    if (!channel)
        return;
    free_drawable(channel);
    delete channel;
}
