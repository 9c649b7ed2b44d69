// Wavelet decomposition into layers: the layers' images are made first, the scales are
// computed straight into their rows, and the layers then go into the document.

#include "document/wavelet_decompose.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/dib_bits_scope.h"
#include "image/ops/wavelet_scales.h"
#include "pixel/layer_modes.h"
#include "platform/progress.h"

namespace {

// An image of the source's size and depth whose pixels the decomposition writes, opaque
// where the source has alpha; null when memory is short.
std::unique_ptr<CDibImage> new_layer_image(const CDibImage& source)
{
    auto image = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage);
    if (!image)
        return nullptr;
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    const int n = source.GetBytesPerPixel();
    // Channel and mask images get a grey ramp, so their layers show what they hold.
    const BOOL created =
        n == 1 ? image->CreateGrayDIB(width, height, CDibImage::NewPixels::Unset)
               : image->CreateDIB(width, height, WORD(8 * n), nullptr, CDibImage::NewPixels::Unset);
    if (!created || (source.HasAlpha() && !image->CreateAlpha(255)))
        return nullptr;
    return image;
}

// The colour rows of a DIB from the top.
PlaneRows colour_rows(const CDibImage& image, BYTE* bits)
{
    return {image.GetPixelPtr(0, 0, bits), -std::ptrdiff_t(image.GetStride())};
}

// Makes `image` a layer directly above `layer`, at the offset of the layer's image; above
// floating pixels too, which it is made from.
BOOL insert_layer(CImageDoc* doc, CSprite* layer, std::unique_ptr<CDibImage> image,
                  const char* name, int layerMode, BOOL recordUndo)
{
    CSprite* added = CreateLayerFromImage(doc->GetImageView(), image.get(), name, 100, layerMode,
                                          nullptr, doc);
    if (!added)
        return FALSE;
    image.release();
    if (!doc->AddLayerAbove(added, layer, recordUndo, TRUE)) {
        delete added;
        return FALSE;
    }
    int x = 0, y = 0;
    layer->GetImage()->GetOffset(x, y);
    added->MoveBy(x, y, TRUE, FALSE);
    return TRUE;
}

} // namespace

BOOL WaveletDecompose(CDibImage& image, CImageDoc* doc, CProgressCtrl* progress, int scales,
                      BOOL recordUndo)
{
    CSprite* layer = doc ? doc->GetActiveLayer() : nullptr;
    if (!layer || !image.GetHandle() || image.GetBitCount() < 8)
        return FALSE;
    scales = std::clamp(scales, 1, kWaveletMaxScales);

    // The details of each scale, then the residual.
    std::vector<std::unique_ptr<CDibImage>> results;
    for (int i = 0; i <= scales; ++i) {
        results.push_back(new_layer_image(image));
        if (!results.back())
            return FALSE;
    }
    {
        DibBitsScope sourceBits(image);
        std::vector<std::unique_ptr<DibBitsScope>> resultBits;
        std::vector<PlaneRows> rows;
        for (const auto& result : results) {
            resultBits.push_back(std::make_unique<DibBitsScope>(*result));
            if (!resultBits.back()->get())
                return FALSE;
            rows.push_back(colour_rows(*result, resultBits.back()->get()));
        }
        if (!sourceBits.get())
            return FALSE;
        if (progress) {
            progress->SetRange(0, scales);
            progress->SetPos(0);
        }
        const bool done = wavelet_scales(
            colour_rows(image, sourceBits.get()), image.GetWidth(), image.GetHeight(),
            image.GetBytesPerPixel(), rows.data(), scales, rows.back(),
            [progress](int scalesDone) {
                if (progress)
                    progress->SetPos(scalesDone);
            });
        if (!done)
            return FALSE;
    }

    for (int d = 1; d <= scales; ++d) {
        char name[32];
        std::snprintf(name, sizeof name, "Wavelet scale %i", d);
        if (!insert_layer(doc, layer, std::move(results[d - 1]), name, LAYER_MODE_GRAIN_MERGE,
                          recordUndo))
            return FALSE;
    }
    return insert_layer(doc, layer, std::move(results.back()), "Wavelet residual",
                        LAYER_MODE_NORMAL, recordUndo);
}
