#pragma once
// Block transfers between 8-bit mask images, shared by the channel operations.

#include <algorithm>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "platform/win_types.h"

// Combines a w x h block of `src` at (sx, sy) into `dst` at (dx, dy), both clipped to their
// images, with `combine(dstByte, srcByte)` per value. FALSE when pixels cannot be locked.
template <class Combine>
BOOL mask_combine_block(const CDibImage& src, int sx, int sy, CDibImage& dst, int dx, int dy, int w,
                        int h, Combine combine)
{
    // Clip the block to the source, then to the destination, moving both corners alike.
    const int left = std::max({0, -sx, -dx});
    const int top = std::max({0, -sy, -dy});
    const int right = std::min({w, src.GetWidth() - sx, dst.GetWidth() - dx});
    const int bottom = std::min({h, src.GetHeight() - sy, dst.GetHeight() - dy});
    if (left >= right || top >= bottom)
        return TRUE;
    LockedBits srcBits(src);
    LockedBits dstBits(dst);
    if (!srcBits || !dstBits)
        return FALSE;
    for (int row = top; row < bottom; ++row) {
        const BYTE* s = srcBits.Row(sy + row) + sx + left;
        BYTE* d = dstBits.Row(dy + row) + dx + left;
        for (int i = 0; i < right - left; ++i)
            d[i] = combine(d[i], s[i]);
    }
    return TRUE;
}

// Copies the block (the plain case of mask_combine_block).
BOOL mask_copy_block(const CDibImage& src, int sx, int sy, CDibImage& dst, int dx, int dy, int w,
                     int h);
