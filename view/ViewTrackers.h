#pragma once
// The image view's trackers (the marquee and shape rectangle, the hand's scrolling) and the
// geometry of its rubber bands: lines through the centres of zoomed pixels, ellipses that
// cover their last pixels, the square and circle constraints.

#include "platform/win_types.h"
#include "view/RectTracker.h"

class CImageObjectView;

// Makes the rectangle square: the side is the smaller signed extent, from the first corner.
void SquareRect(RECT* rect);
// Whether a dragged rectangle of the current tool is held square (`shift`: Shift is down).
bool ShouldSquareRect(bool shift);
// Whether the ellipse band of the current tool is held round.
bool ShouldRoundEllipse(bool shift);

// Where a rubber line meets client point `point` at `zoom`: the middle of the zoomed pixel.
POINT RubberLinePoint(POINT point, float zoom);
// The box of the ellipse band from `start` to `current`: corners sorted, squared when
// `circle`, the far edges widened by one zoomed pixel.
RECT RubberEllipseBox(POINT start, POINT current, float zoom, bool circle);

// The scroll position after the hand moved the pointer by `step`: the image follows the
// pointer, never past position 0, and stays put along an axis without a scroll bar.
POINT HandScrollPosition(POINT scroll, SIZE step, bool hasHorizontalBar, bool hasVerticalBar);

// The marquees' and shape tools' rectangle: square under the constraints above; each change
// reaches the info palette in image coordinates.
class CMyTracker1 : public CRectTracker {
public:
    explicit CMyTracker1(CImageObjectView* view);

protected:
    void AdjustRect(int handle, RECT* rect, UINT flags) override;
    void OnChangedRect(const RECT& old) override;

private:
    CImageObjectView* m_view;
};

// The hand: draws nothing and scrolls the view by each step of the pointer.
class CHandTracker : public CRectTracker {
public:
    explicit CHandTracker(CImageObjectView* view);

protected:
    void DrawTrackerRect(const RECT& rect) override;
    void OnChangedRect(const RECT& old) override;

private:
    CImageObjectView* m_view;
};
