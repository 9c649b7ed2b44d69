/*
 * Computes the geometry for drawing a slider's channel and thumb, and translates Qt slider actions
 * into trackbar codes. The functions are independent of each other and keep no state.
 */
#include "controls/SliderShapes.h"

#include "res/trackbar_codes.h"

QRect slider_channel_rect(const QRect& channel)
{
    if (channel.height() > channel.width())
        return channel.adjusted(-1, 0, 1, 0);
    return channel.adjusted(0, -1, 0, 1);
}

bool slider_thumb_is_pentagon(const QRect& thumb)
{
    return thumb.height() > thumb.width();
}

std::vector<QPoint> slider_thumb_pentagon(const QRect& thumb)
{
    const int left = thumb.left();
    const int top = thumb.top();
    // QRect::right() and bottom() are inclusive, so the exclusive edges are computed from the
    // size. An 11 x 21 thumb at (0, 0) has right 11, bottom 21 and middle 7, giving (5, 0), (10,
    // 7), (10, 17), (0, 17), (0, 7).
    const int right = thumb.left() + thumb.width();
    const int bottom = thumb.top() + thumb.height();
    const int middle = top + (bottom - top) / 2 - 3;
    return {{left + (right - left) / 2, top},
            {right - 1, middle},
            {right - 1, bottom - 4},
            {left, bottom - 4},
            {left, middle}};
}

int slider_action_code(QAbstractSlider::SliderAction action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        return TB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd:
        return TB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub:
        return TB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd:
        return TB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum:
        return TB_TOP;
    case QAbstractSlider::SliderToMaximum:
        return TB_BOTTOM;
    default:
        // Plain moves, and SliderNoAction too, are reported as tracking.
        return TB_THUMBTRACK;
    }
}
