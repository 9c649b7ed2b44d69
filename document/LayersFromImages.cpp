#include "document/LayersFromImages.h"

#include <cstring>
#include <memory>

#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/DibImageCopy.h"
#include "image/ops/op_frame.h"

CDibImage* CreateScaledImageCopy(const CDibImage* source, int width, int height, int, int,
                                 int /*interpolation*/)
{
    const int bytesPerPixel = source->GetBitCount() / 8;
    if (width <= 0 || height <= 0 || bytesPerPixel < 1 || source->GetWidth() <= 0 ||
        source->GetHeight() <= 0)
        return nullptr;
    auto copy = std::make_unique<CDibImage>();
    if (!create_image_like(*source, *copy, width, height))
        return nullptr;
    if (source->HasAlpha())
        copy->CreateAlpha(255);
    LockedBits from(*source);
    LockedBits to(*copy);
    if (!from || !to)
        return nullptr;
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<long long>(y) * source->GetHeight() / height);
        BYTE* out = to.Row(y);
        const BYTE* in = from.Row(sy);
        for (int x = 0; x < width; ++x) {
            const int sx =
                static_cast<int>(static_cast<long long>(x) * source->GetWidth() / width);
            std::memcpy(out + x * bytesPerPixel, in + sx * bytesPerPixel, bytesPerPixel);
            if (source->HasAlpha())
                copy->SetAlpha(x, y, source->GetAlpha(sx, sy));
        }
    }
    return copy.release();
}

CSprite* CreateLayerFromImage(HWND view, CDibImage* image, const char* name, int opacity,
                              int blendMode, const BYTE* placeAtView, CImageDoc* doc)
{
    auto* layer = new CSprite;
    if (image) {
        if (placeAtView)
            layer->ReplaceImageAtView(image, view, doc);
        else
            layer->ReplaceImage(image, view, doc);
    }
    layer->StoreBlendMode(blendMode);
    layer->StoreOpacity(opacity);
    if (doc)
        layer->SetName(MakeUniqueLayerName(doc, name ? name : ""));
    return layer;
}
