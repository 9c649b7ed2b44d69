#pragma once
// A straight line segment the user edits in a window with the mouse: either end by its square
// handle, the whole line, or a new line drawn as a rubber band, optionally kept inside a
// bounding rectangle. It draws the line and its handles, answers hit tests and sets the
// cursor. A drag is a state machine on the window's events: the line being dragged shows in
// an overlay over the window, the pointer's position is clamped into the area the drag may
// use, and the result comes to a callback when the drag ends.

#include <functional>
#include <memory>

#include "platform/win_types.h"

class QPainter;
class QWidget;

class CLineTracker {
public:
    // Hit codes.
    static constexpr int kHitFirst = 0;
    static constexpr int kHitSecond = 2;
    static constexpr int kHitLine = 8;
    static constexpr int kHitNothing = -1;
    // The hit-test area SetCursor acts on.
    static constexpr UINT kHitTestClient = 1;

    // TRUE when the drag ended normally (button released), FALSE when it was cancelled
    // (Escape or a right click) or did not start.
    using DragDone = std::function<void(BOOL)>;

    CLineTracker();
    CLineTracker(const POINT* first, const POINT* second);
    ~CLineTracker();
    CLineTracker(const CLineTracker&) = delete;
    CLineTracker& operator=(const CLineTracker&) = delete;

    // Width 1, white line and handles, 8 x 8 handles, tolerance 10, no bound; the points stay.
    void SetDefaults();
    void GetPoints(POINT* first, POINT* second) const;
    void SetPoints(POINT first, POINT second);
    // Stored normalised; an empty rectangle is no bound.
    void SetBoundsRect(const RECT* bounds);
    // TRUE without a bound or when it holds both points (right and bottom edges excluded).
    BOOL IsInBounds() const;
    BOOL IsLineInBounds(const CLineTracker* line) const;
    // The handle square centred on the first or the second point.
    RECT GetHandleRect(BOOL second) const;

    void Draw(QPainter& painter) const;
    // A handle (first before second), the line within the tolerance, or nothing. A line of
    // no length is hit only on its handles.
    int HitTest(POINT pt) const;
    // For the client area: the sizing cursor over a handle, the moving cursor over the line
    // (TRUE); FALSE elsewhere, leaving the cursor alone.
    BOOL SetCursor(QWidget* wnd, UINT hitTest) const;

    // Drags the part under pt. Each returns TRUE when a drag started; `done` is called once,
    // at the drag's end, or at once with FALSE when none starts.
    BOOL Track(QWidget* wnd, POINT pt, DragDone done);
    // Both points to pt, then drags the second.
    BOOL TrackRubberBand(QWidget* wnd, POINT pt, DragDone done);
    // Drags a handle (0, 2) or the line (8), only while the points lie in bounds.
    BOOL TrackHandle(QWidget* wnd, POINT pt, int hit, DragDone done);
    BOOL IsTracking() const { return m_drag != nullptr; }

    int m_nLineWidth = 1;
    COLORREF m_crLine = RGB(255, 255, 255);
    SIZE m_sizeHandle{8, 8};
    COLORREF m_crHandle = RGB(255, 255, 255);
    int m_nTolerance = 10;

private:
    class Drag;
    friend class Drag;

    // The drag's steps, driven by the window's events.
    void DragTo(POINT mouse);
    void EndDrag(BOOL completed);

    POINT m_ptFirst;
    POINT m_ptSecond;
    RECT m_rectBounds{};
    std::unique_ptr<Drag> m_drag;
};
