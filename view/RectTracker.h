#pragma once
// A rectangle dragged out from a press point, shown in inverting ink until the button goes
// up. The view feeds it the press, each move and the release (there is no modal loop): the
// rectangle grows from the press point to the pointer, the subclass may adjust it after each
// move and hears of every change.

#include <memory>

#include "platform/win_types.h"

class ViewOverlay;

class CRectTracker {
public:
    // Draws on `overlay` (may be null: nothing shown).
    explicit CRectTracker(std::shared_ptr<ViewOverlay> overlay);
    virtual ~CRectTracker();
    CRectTracker(const CRectTracker&) = delete;
    CRectTracker& operator=(const CRectTracker&) = delete;

    // Starts at `point` (client coordinates): an empty rectangle there.
    void TrackRubberBand(POINT point);
    // The pointer moved; `flags` are the mouse-key flags of the move (MK_SHIFT ...).
    void Track(POINT point, UINT flags);
    // The button went up: takes the shown rectangle off. TRUE when the pointer moved and
    // the rectangle, normalised, is not empty; m_rect keeps the tracked corners.
    BOOL Finish();
    // Esc or the other button: takes the rectangle off; Finish then reports FALSE.
    void Cancel();
    BOOL WasCancelled() const { return m_cancelled; }

    RECT m_rect{};
    SIZE m_sizeMin{0, 0};

protected:
    // Shows or takes off (inverting ink: the same call twice) the normalised rectangle.
    virtual void DrawTrackerRect(const RECT& rect);
    // After each move, before the rectangle is shown; `flags` as given to Track.
    virtual void AdjustRect(int handle, RECT* rect, UINT flags);
    virtual void OnChangedRect(const RECT& old);

private:
    void Hide();

    std::shared_ptr<ViewOverlay> m_overlay;
    BOOL m_moved = FALSE;
    BOOL m_cancelled = FALSE;
    BOOL m_shown = FALSE;
    RECT m_shownRect{};
};

// Sorts the corners so that left <= right and top <= bottom.
RECT NormalizedRect(const RECT& r);
