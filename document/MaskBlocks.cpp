/*
 * Copies by a combine that ignores the destination byte, so clipping and locking stay shared.
 */
#include "document/MaskBlocks.h"

BOOL mask_copy_block(const CDibImage& src, int sx, int sy, CDibImage& dst, int dx, int dy, int w,
                     int h)
{
    return mask_combine_block(src, sx, sy, dst, dx, dy, w, h, [](BYTE, BYTE s) { return s; });
}
