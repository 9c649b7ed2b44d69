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
    bottom->pixels = nullptr;
    target.SetOffset(bottom->layerOffsetX, bottom->layerOffsetY);
    target.SetVisible(bottom->visible);
    import_image_remove_layer(image, bottom);
    image->adoptedBottom = bottom;
    result.finished = reinterpret_cast<LRESULT>(image);
    return result;
}

namespace {

// Gives 8-bit pixels `count` red, green, blue triplets as palette and widens them to 24 bits.
bool widen_through_palette(CDibImage* pixels, const BYTE* rgb, int count)
{
    std::unique_ptr<BYTE[]> block(
        new BYTE[sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * std::size_t(count)]());
    auto* palette = reinterpret_cast<LOGPALETTE*>(block.get());
    palette->palVersion = 0x300;
    palette->palNumEntries = WORD(count);
    for (int i = 0; i < count; ++i)
        palette->palPalEntry[i] = PALETTEENTRY{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 0};
    HPALETTE handle = CreatePalette(palette);
    if (!handle)
        return false;
    pixels->SetPalette(handle);
    return pixels->ConvertTo24Bit() != FALSE;
}

} // namespace

bool import_pixels_apply_colormap(const ImportImage* image, CDibImage* pixels)
{
    if (!pixels || !image->colormap)
        return false;
    return widen_through_palette(pixels, image->colormap.get(),
                                 std::clamp(image->colorCount, 1, 256));
}

bool import_pixels_widen_grey(CDibImage* pixels)
{
    if (!pixels)
        return false;
    BYTE ramp[kImportColormapBytes];
    for (int i = 0; i < 256; ++i)
        ramp[3 * i] = ramp[3 * i + 1] = ramp[3 * i + 2] = BYTE(i);
    return widen_through_palette(pixels, ramp, 256);
}
