// Red eye taken out of a rectangle the user drew round the eye.

#include <algorithm>
#include <cstdint>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"

namespace {

// A pixel counts as red when its scaled red is not below its green or its scaled blue by more
// than the tolerance allows; tolerance 50 asks for red at least equal to both.
void CorrectRedEye(BYTE* bgr, int slack)
{
    const int red = static_cast<int>(bgr[2] * 0.5133333);
    const int blue = static_cast<int>(bgr[0] * 0.1933333);
    const int green = bgr[1];
    if (red < green - slack || red < blue - slack)
        return;
    const double lowered = std::clamp((green + blue) / 1.0266666, 0.0, 255.0);
    bgr[2] = static_cast<BYTE>(lowered);
}

} // namespace

BOOL CDibImage::RemoveRedEye(int tolerance, int x, int y, int width, int height, UINT undoNameId)
{
    if (op_channels(*this) != 3)
        return FALSE;
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    const int right = int(std::clamp<std::int64_t>(std::int64_t(x) + width, 0, m_nWidth));
    const int bottom = int(std::clamp<std::int64_t>(std::int64_t(y) + height, 0, m_nHeight));
    if (left >= right || top >= bottom)
        return FALSE;
    // Only the rectangle is kept for undo: an eye is small beside the photo.
    if (undoNameId && !SaveUndo(undoNameId, TRUE, RECT{left, top, right, bottom}))
        return FALSE;
    {
        LockedBits bits(*this);
        if (!bits) {
            if (undoNameId)
                UndoLastStep();
            return FALSE;
        }
        // Beyond 300 either way every pixel or none counts as red, as at 300.
        const int slack = int(std::clamp<std::int64_t>(2 * std::int64_t(tolerance) - 100, -300, 300));
        for (int row = top; row < bottom; ++row) {
            BYTE* pixel = bits.Row(row) + 3 * left;
            for (int column = left; column < right; ++column, pixel += 3)
                CorrectRedEye(pixel, slack);
        }
    }
    InvalidateRect(left, top, right - left, bottom - top);
    return TRUE;
}
