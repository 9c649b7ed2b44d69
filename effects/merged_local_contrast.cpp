#include "effects/merged_local_contrast.h"

#include <algorithm>
#include <cstring>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/dib.h"
#include "image/opaque_alpha.h"
#include "image/ops/unsharp_mask.h"
#include "image/plain_rgb_block.h"
#include "pixel/layer_modes.h"

namespace {

constexpr double kRadius = 60.0;

// The bytes that pad the rows to 32 bits, zero as in a new image.
void clear_row_padding(CDibImage& image)
{
    BYTE* block = image.LockBits();
    if (!block)
        return;
    const int width = image.GetWidth();
    const std::size_t used = std::size_t(width) * 3;
    const std::size_t stride = std::size_t(dib_stride(width, 24));
    for (int y = 0; y < image.GetHeight(); ++y)
        std::memset(image.GetPixelPtr(0, y, block + sizeof(BITMAPINFOHEADER)) + used, 0,
                    stride - used);
    GlobalUnlock(image.GetHandle());
}

} // namespace

bool merged_local_contrast_covers(const CSprite& result)
{
    const CChannel* mask = result.GetLayerMask();
    const CImageDoc* doc = result.GetDocument();
    const CDibImage* image = result.GetImage();
    return result.GetOpacity() == 100 && result.GetBlendMode() == LAYER_MODE_NORMAL &&
           !(mask && mask->GetImage()) && !(doc && doc->GetFloatingLayer() == &result) &&
           image && image_has_plain_rgb_block(*image) && image_all_opaque(*image);
}

bool merged_local_contrast(CImageDoc& doc, CSprite& result, double amount,
                           CProgressCtrl* progress)
{
    CDibImage& image = *result.GetImage();
    // The merged layers end with an opaque plane. Every layer of the step is opaque
    // everywhere, so the plane is set aside while the mask sharpens the colour alone (its
    // 255s would stay 255) and comes back after.
    if (!image.HasAlpha() && !image.CreateAlpha(255))
        return false;
    CDibImage plane;
    plane.TakeAlpha(&image);
    image.ReleaseAlpha();
    const LayerModeRowFn extract = layer_mode_row_function(LAYER_MODE_GRAIN_EXTRACT);
    const LayerModeRowFn merge = layer_mode_row_function(LAYER_MODE_GRAIN_MERGE);
    // The detail of a row against the picture, then merged back over it.
    const auto finish = [&](const BYTE* picture, const BYTE* sharpened, BYTE* out,
                            std::size_t count) {
        extract(sharpened, picture, out, int(count), 1);
        merge(picture, out, out, int(count), 1);
    };
    const bool sharpens = image.GetWidth() > kRadius && image.GetHeight() > kRadius;
    const bool done =
        !sharpens || UnsharpMaskRows(&doc, image, kRadius, amount, 0, finish, progress);
    image.TakeAlpha(&plane);
    plane.ReleaseAlpha();
    if (done)
        clear_row_padding(image);
    return done;
}
