/*
 * Joins separately decoded pixels and alpha into one result, building an image only when both are
 * present.
 */
#include "formats/read_result_with_alpha.h"

#include <algorithm>
#include <memory>

#include "image/DibImage.h"

ImageReadResult ReadResultWithAlpha(HGLOBAL dib, const std::vector<BYTE>& alpha)
{
    ImageReadResult result;
    if (!dib || alpha.empty()) {
        result.dib = dib;
        return result;
    }
    auto image = std::make_unique<CDibImage>();
    if (!image->Attach(dib)) {
        // Freed here only if the image did not keep the handle, so it has one owner.
        if (image->GetHandle() != dib)
            GlobalFree(dib);
        return result;
    }
    BYTE* plane = image->CreateAlphaUnset();
    if (!plane)
        return result;
    std::copy(alpha.begin(), alpha.end(), plane);
    result.image = image.release();
    return result;
}
