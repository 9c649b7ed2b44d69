// Index pixels of PSD layers into colours: the transparent index, then the colour map.

#include "formats/ImportImage.h"
#include "formats/ImportImageRead.h"
#include "formats/psd/psd_reader_state.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"

namespace {

// Pixels of the index become transparent; index pixels without an alpha plane get one.
bool clear_transparent_index(int index, ImportLayer* layer)
{
    CDibImage* pixels = layer->pixels;
    if (!pixels->HasAlpha()) {
        if (!pixels->CreateAlpha(255))
            return false;
        layer->type = IMPORT_INDEXEDA;
        layer->hasAlpha = 1;
        layer->bytesPerPixel = 2;
    }
    LockedBits bits(*pixels);
    if (!bits)
        return false;
    const int width = pixels->GetWidth();
    for (int y = 0; y < pixels->GetHeight(); ++y) {
        const BYTE* row = bits.Row(y);
        BYTE* alpha = pixels->GetAlphaPtr(0, y);
        for (int x = 0; x < width; ++x)
            if (row[x] == index)
                alpha[x] = 0;
    }
    return true;
}

} // namespace

bool psd_colour_indexed_layer(const PsdReadState& state, const ImportImage* image,
                              ImportLayer* layer)
{
    if (state.transparentIndex && !clear_transparent_index(*state.transparentIndex, layer))
        return false;
    return import_pixels_apply_colormap(image, layer->pixels);
}
