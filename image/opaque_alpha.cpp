#include "image/opaque_alpha.h"

#include <algorithm>
#include <cstddef>

#include "image/DibImage.h"
#include "platform/vector_clones.h"

namespace {

// The bytes ANDed together: 255 exactly when every one is. No early exit inside, so the
// compiler runs it in vectors; the caller stops between blocks.
VELMORA_VECTOR_CLONES BYTE and_of_bytes(const BYTE* bytes, std::size_t count)
{
    BYTE all = 255;
    for (std::size_t i = 0; i < count; ++i)
        all &= bytes[i];
    return all;
}

} // namespace

bool image_all_opaque(const CDibImage& image)
{
    const BYTE* alpha = image.GetAlphaPlane();
    if (!alpha)
        return true;
    constexpr std::size_t kBlock = 1 << 14;
    const std::size_t count = std::size_t(image.GetWidth()) * std::size_t(image.GetHeight());
    for (std::size_t start = 0; start < count; start += kBlock)
        if (and_of_bytes(alpha + start, std::min(kBlock, count - start)) != 255)
            return false;
    return true;
}
