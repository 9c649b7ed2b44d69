#include "image/image_limits.h"

namespace {

std::uint64_t g_areaLimit = kDefaultImageAreaLimit;

} // namespace

bool ImageAreaWithinLimit(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return false;
    return std::uint64_t(width) <= g_areaLimit / std::uint64_t(height);
}

void SetImageAreaLimit(std::uint64_t pixels)
{
    g_areaLimit = pixels;
}
