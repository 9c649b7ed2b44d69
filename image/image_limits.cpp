/*
 * Checks declared image dimensions against a process-wide pixel limit.
 */
#include "image/image_limits.h"

#include "image/load_notes.h"

namespace {

std::uint64_t g_areaLimit = kDefaultImageAreaLimit;

} // namespace

bool ImageAreaWithinLimit(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return false;
    // Dividing instead of multiplying cannot overflow, and rounding down changes no answer because
    // width is whole.
    if (std::uint64_t(width) <= g_areaLimit / std::uint64_t(height))
        return true;
    NoteImageRefusedForSize(width, height);
    return false;
}

std::uint64_t ImageAreaLimit()
{
    return g_areaLimit;
}

void SetImageAreaLimit(std::uint64_t pixels)
{
    g_areaLimit = pixels;
}
