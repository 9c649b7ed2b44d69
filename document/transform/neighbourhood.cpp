// Fixed-size blocks of source samples for the kernel samplers. A block inside the image is
// copied row by row without bounds checks; one that reaches past an edge takes the fill
// sample (or the nearest edge pixel) for the missing part.

#include <algorithm>
#include <cstring>
#include <new>

#include "document/transform/transform_sampling.h"

// Allocates both buffers once for repeated locks: a 4 by 4 block of 4-byte samples has a row
// stride of 16 and takes 64 bytes. The source is kept by pointer and must outlive the buffer. The
// fill is zero bytes until neighbourhood_fill sets it.
NeighbourhoodBuffer* neighbourhood_new(const SourcePixels* source, int w, int h,
                                       BOOL backgroundMode)
{
    auto* nb = new (std::nothrow) NeighbourhoodBuffer{source, w, h, backgroundMode, 0, 0, {}, {}};
    if (!nb)
        return nullptr;
    nb->pixelSize = source->sampleBytes;
    nb->rowStride = w * nb->pixelSize;
    const std::size_t size = static_cast<std::size_t>(nb->rowStride) * h;
    // The vectors report a shortage by throwing; it is turned into the same null as a failed new.
    try {
        nb->fill.assign(size, 0);
        nb->block.assign(size, 0);
    } catch (const std::bad_alloc&) {
        delete nb;
        return nullptr;
    }
    return nb;
}

void neighbourhood_fill(NeighbourhoodBuffer* nb, const BYTE* sample)
{
    for (std::size_t i = 0; i < nb->fill.size(); i += nb->pixelSize)
        std::memcpy(&nb->fill[i], sample, nb->pixelSize);
}

// x and y place the block's top left sample. The returned pointer is the buffer's own block, which
// the next lock overwrites and neighbourhood_free releases.
const BYTE* neighbourhood_lock(NeighbourhoodBuffer* nb, int x, int y, int* rowStride)
{
    const SourcePixels& src = *nb->source;
    *rowStride = nb->rowStride;
    BYTE* out = nb->block.data();
    // The far edge is exclusive: with a source 10 wide and a block 4 wide, x = 6 is still inside
    // and x = 7 is not.
    const bool inside = x >= 0 && y >= 0 && x + nb->w <= src.width && y + nb->h <= src.height;
    if (inside) {
        for (int j = 0; j < nb->h; ++j)
            for (int i = 0; i < nb->w; ++i)
                src.read(x + i, y + j, out + j * nb->rowStride + i * nb->pixelSize);
        return out;
    }
    for (int j = 0; j < nb->h; ++j) {
        for (int i = 0; i < nb->w; ++i) {
            int sx = x + i, sy = y + j;
            BYTE* dst = out + j * nb->rowStride + i * nb->pixelSize;
            if (!src.contains(sx, sy)) {
                if (nb->backgroundMode) {
                    std::memcpy(dst, &nb->fill[j * nb->rowStride + i * nb->pixelSize],
                                nb->pixelSize);
                    continue;
                }
                // Column -2 reads column 0. The clamp needs a source of at least one pixel each
                // way.
                sx = std::clamp(sx, 0, src.width - 1);
                sy = std::clamp(sy, 0, src.height - 1);
            }
            src.read(sx, sy, dst);
        }
    }
    return out;
}

void neighbourhood_free(NeighbourhoodBuffer* nb) { delete nb; }
