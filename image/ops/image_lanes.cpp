/*
 * Sizes one set of block buffers per worker slot before the passes run; on failure some slots may
 * be sized and others still empty.
 */
#include "image/ops/image_lanes.h"

bool LanePasses::Allocate(int pixelBytes, int longestLine)
{
    m_pixelBytes = pixelBytes;
    const std::size_t lineBytes = std::size_t(std::max(longestLine, 1)) * pixelBytes;
    if (!try_resize(m_slots, std::size_t(ParallelWorkerCount())))
        return false;
    for (Buffers& b : m_slots)
        if (!try_resize(b.in, lineBytes * kLines) || !try_resize(b.out, lineBytes * kLines) ||
            !try_resize(b.line, lineBytes))
            return false;
    return true;
}
