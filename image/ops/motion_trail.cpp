// A directional trail: displaced copies of the image mixed into it one after the other.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "image/DibImage.h"
#include "image/ops/convolution.h"
#include "image/ops/op_frame.h"
#include "platform/progress.h"

namespace {

// Writes every row of `source` into `target` moved by (dx, dy), clipped to the image; one
// progress step per row.
void copy_displaced(const LockedBits& source, const LockedBits& target, int width, int height,
                    int channels, int dx, int dy, CProgressCtrl* progress, int& position)
{
    // The target columns from `left` up to `right` receive pixels. With width 10, dx = 3 fills
    // columns 3..9 from source 0..6, and dx = -3 fills 0..6 from 3..9. A shift of the full width
    // or more copies nothing. Cells that are not covered keep what `target` held before.
    const int left = std::clamp(dx, 0, width);
    const int right = std::clamp(width + dx, 0, width);
    for (int y = 0; y < height; ++y) {
        const int ty = y + dy;
        if (ty >= 0 && ty < height && left < right)
            std::memcpy(target.Row(ty) + std::size_t(left) * channels,
                        source.Row(y) + std::size_t(left - dx) * channels,
                        std::size_t(right - left) * channels);
        if (progress)
            progress->SetPos(++position);
    }
}

} // namespace

BOOL CDibImage::MotionTrail(int angle, int steps, CProgressCtrl* progress)
{
    const int channels = op_channels(*this);
    if (channels == 0 || m_nWidth <= 0 || m_nHeight <= 0 || steps < 1)
        return FALSE;
    std::unique_ptr<CDibImage> displaced = make_work_copy(*this);
    std::unique_ptr<CDibImage> trail = make_work_copy(*this);
    if (!displaced || !trail)
        return FALSE;
    {
        LockedBits source(*this);
        LockedBits target(*displaced);
        if (!source || !target)
            return FALSE;
        if (progress)
            progress->SetRange(0, int(std::min<long long>(1LL * steps * m_nHeight, INT32_MAX)));
        const double radians = angle * 0.017453;
        int position = 0;
        for (int i = 1; i < steps; ++i) {
            // Step i lies i pixels out along the angle, cut toward 0. Rows count downward, so the
            // sine is negated: angle 45 at i = 10 gives dx 7 and dy -7.
            const int dx = static_cast<int>(std::cos(radians) * i);
            const int dy = -static_cast<int>(std::sin(radians) * i);
            copy_displaced(source, target, m_nWidth, m_nHeight, channels, dx, dy, progress,
                           position);
            char factor[16];
            // Integer division sets the rise per step: 10 steps run from 160 to 240, while more
            // than 100 steps hold the factor at 150.
            std::snprintf(factor, sizeof factor, "%d", 150 + i * (100 / steps));
            if (!trail->CombineWithImage(factor, kCombineShiftFromOther, *displaced))
                return FALSE;
        }
    }
    // The locks had to end with the block above, because LockedBits unlocks through the image's
    // current handle. Until here only the copies were written, so a failed step leaves the image's
    // pixels as they were.
    ReplaceDIB(trail->Detach());
    return TRUE;
}
