#pragma once
// The shapes of the self-drawn slider (CMySliderControl): its channel and its thumb, from
// the rectangles of the slider's parts, and the codes it reports its moves with.

#include <vector>

#include <QAbstractSlider>
#include <QPoint>
#include <QRect>

// The channel grown by one pixel across its length: left and right for a vertical one
// (taller than wide), top and bottom otherwise.
QRect slider_channel_rect(const QRect& channel);

// A thumb taller than wide is a pentagon pointing up; any other (a square one included) is
// an ellipse inscribed in its rectangle.
bool slider_thumb_is_pentagon(const QRect& thumb);
// The pentagon's five corners, from the rectangle's exclusive edges.
std::vector<QPoint> slider_thumb_pentagon(const QRect& thumb);

// The move code (res/trackbar_codes.h) of a slider action.
int slider_action_code(QAbstractSlider::SliderAction action);
