/*
 * Finishes a layered load and widens indexed pixels through the import's colour map. From the call
 * on FinishLayeredRead owns the import: it either frees it or hands it back as a pointer inside
 * the result, after the bottom layer's pixels have moved to the target.
 */
#include "formats/ImportImageRead.h"

#include <algorithm>
#include <memory>

#include "image/DibImage.h"
#include "platform/gdi_palette.h"

ImageReadResult FinishLayeredRead(ImportImage* image, CDibImage& target)
{
    ImageReadResult result;
    if (!image)
        return result;
    if (!image->layers || image->layers->empty()) {
        import_image_free(image);
        return result;
    }
    ImportLayer* bottom = image->layers->back();
    if (!bottom->pixels || !target.AdoptImage(bottom->pixels)) {
        bottom->pixels = nullptr; // AdoptImage deletes what it is given
        import_image_free(image);
        return result;
    }
    // The pixels now belong to `target`; a pointer left here would let the layer's release delete
    // them again.
    bottom->pixels = nullptr;
    target.SetOffset(bottom->layerOffsetX, bottom->layerOffsetY);
    target.SetVisible(bottom->visible);
    import_image_remove_layer(image, bottom);
    image->adoptedBottom = bottom;
    result.finished = reinterpret_cast<LRESULT>(image);
    return result;
}

bool import_pixels_apply_colormap(const ImportImage* image, CDibImage* pixels)
{
    if (!pixels || !image->colormap)
        return false;
    // A count of 0 still gives one entry, and 300 gives 256, the most an 8-bit index can reach.
    const int count = std::clamp(image->colorCount, 1, 256);
    std::unique_ptr<BYTE[]> block(
        new BYTE[sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * std::size_t(count)]());
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.get());
    palette->palVersion = 0x300;
    palette->palNumEntries = WORD(count);
    const BYTE* rgb = image->colormap.get();
    for (int i = 0; i < count; ++i)
        palette->palPalEntry[i] = PALETTEENTRY{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
    HPALETTE handle = CreatePalette(palette);
    if (!handle)
        return false;
    // The palette handle goes to the image and is not deleted here.
    pixels->SetPalette(handle);
    return pixels->ConvertTo24Bit() != FALSE;
}
