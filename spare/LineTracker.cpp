/*
 * Lets the user drag a line or one of its ends, with every start going through TrackHandle, which
 * works out where the pointer may go and creates a Drag. The Drag filters the window's events and
 * calls back into DragTo and EndDrag, which change the tracker's own two points. The overlay reads
 * the same points when it paints, so a move needs only a repaint. Since the points change during
 * the drag, the Drag keeps the starting ones for a cancel.
 */
#include "spare/LineTracker.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

namespace {

// PtInRect and IsRectEmpty take a rectangle with reversed edges as empty, so edges are put in
// order before such a test.
RECT normalised(const RECT& r)
{
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
            std::max(r.top, r.bottom)};
}

RECT moved(const RECT& r, LONG dx, LONG dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// As the pointer held inside a confinement rectangle: right and bottom edges excluded.
POINT clamped(POINT p, const RECT& area)
{
    // The area must be at least one pixel wide and high, or the limits given to std::clamp would
    // be reversed; TrackHandle starts no drag with an empty area. Edges 0 and 100 allow 0 to 99.
    return {std::clamp(p.x, area.left, area.right - 1), std::clamp(p.y, area.top, area.bottom - 1)};
}

QColor colour_of(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

bool points_in(const RECT& bounds, POINT a, POINT b)
{
    return IsRectEmpty(bounds) || (PtInRect(bounds, a) && PtInRect(bounds, b));
}

} // namespace

// One drag: the overlay that shows the line over the window, the window's events, and the
// points to restore when it is cancelled.
class CLineTracker::Drag : public QObject {
public:
    // The starting points and the window's mouse tracking setting are read in the initialisers,
    // before the body switches tracking on, so that Restore and the destructor can put them back.
    Drag(CLineTracker& tracker, QWidget* wnd, POINT pt, int hit, const RECT& area, DragDone done)
        : m_tracker(tracker), m_wnd(wnd), m_start(pt), m_hit(hit), m_area(area),
          m_startFirst(tracker.m_ptFirst), m_startSecond(tracker.m_ptSecond),
          m_done(std::move(done)), m_overlay(new Overlay(tracker, wnd)),
          m_wasTracking(wnd->hasMouseTracking())
    {
        // Moves count also without a button held (a rubber band started by a click).
        wnd->setMouseTracking(true);
        wnd->installEventFilter(this);
        m_overlay->setGeometry(wnd->rect());
        m_overlay->show();
        m_overlay->raise();
    }
    ~Drag() override
    {
        delete m_overlay;
        // The window may be destroyed before the drag; the guarded pointer is then null and there
        // is nothing to put back.
        if (m_wnd) {
            m_wnd->removeEventFilter(this);
            m_wnd->setMouseTracking(m_wasTracking);
        }
    }

    // The line as it would be with the pointer at `mouse`.
    std::pair<POINT, POINT> Candidate(POINT mouse) const
    {
        mouse = clamped(mouse, m_area);
        switch (m_hit) {
        case kHitFirst:
            return {mouse, m_tracker.m_ptSecond};
        case kHitSecond:
            return {m_tracker.m_ptFirst, mouse};
        default: {
            // The shift counts from the press, not from the last move, so a refused position
            // causes no drift. A press at (50, 50) and the pointer at (60, 55) move both starting
            // points by (10, 5).
            const LONG dx = mouse.x - m_start.x, dy = mouse.y - m_start.y;
            return {POINT{m_startFirst.x + dx, m_startFirst.y + dy},
                    POINT{m_startSecond.x + dx, m_startSecond.y + dy}};
        }
        }
    }
    void Restore() { m_tracker.SetPoints(m_startFirst, m_startSecond); }
    void Repaint()
    {
        if (m_overlay)
            m_overlay->update();
    }
    // Leaves the drag without a callback, so it is to be taken once, at the end.
    DragDone TakeCallback() { return std::move(m_done); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_wnd)
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
        // A release first moves the line to its own position, so the final points do not depend on
        // an earlier move event. Releases of other buttons are swallowed without ending the drag.
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (event->type() == QEvent::MouseButtonRelease && mouse->button() != Qt::LeftButton)
                return true;
            const QPoint at = mouse->position().toPoint();
            m_tracker.DragTo({at.x(), at.y()});
            if (event->type() == QEvent::MouseButtonRelease)
                m_tracker.EndDrag(TRUE); // deletes this drag: no member is used after it
            return true;
        }
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
                m_tracker.EndDrag(FALSE);
            return true;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                m_tracker.EndDrag(FALSE);
            return true; // other keys are dropped while dragging
        case QEvent::Hide:
            // The window going away ends the drag as it stands.
            m_tracker.EndDrag(TRUE);
            // Passed on so that the window still handles its own hiding. The drag is already
            // deleted here, so a constant is returned.
            return false;
        default:
            return false;
        }
    }

private:
    // Shows the current line in inverting white over the window's content.
    class Overlay : public QWidget {
    public:
        Overlay(const CLineTracker& tracker, QWidget* parent) : QWidget(parent), m_tracker(tracker)
        {
            // Mouse events have to fall through to the window, where the event filter waits for
            // them. Without a system background the window's content stays visible around the
            // line.
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setAttribute(Qt::WA_NoSystemBackground);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QPainter painter(this);
            // Difference with white inverts what lies below: a channel of 200 becomes 55. The
            // tracker's line colour plays no part during a drag, only its width does.
            painter.setCompositionMode(QPainter::CompositionMode_Difference);
            painter.setPen(QPen(Qt::white, m_tracker.m_nLineWidth));
            painter.drawLine(m_tracker.m_ptFirst.x, m_tracker.m_ptFirst.y, m_tracker.m_ptSecond.x,
                             m_tracker.m_ptSecond.y);
        }

    private:
        const CLineTracker& m_tracker;
    };

    CLineTracker& m_tracker;
    QPointer<QWidget> m_wnd;
    POINT m_start;
    int m_hit;
    RECT m_area;
    POINT m_startFirst;
    POINT m_startSecond;
    DragDone m_done;
    QPointer<Overlay> m_overlay; // a child of the window, gone with it
    bool m_wasTracking;
};

CLineTracker::CLineTracker()
{
    SetDefaults();
}

CLineTracker::CLineTracker(const POINT* first, const POINT* second)
    : m_ptFirst(*first), m_ptSecond(*second)
{
    SetDefaults();
}

CLineTracker::~CLineTracker() = default;

void CLineTracker::SetDefaults()
{
    m_nLineWidth = 1;
    m_crLine = RGB(255, 255, 255);
    m_sizeHandle = {8, 8};
    m_crHandle = RGB(255, 255, 255);
    m_nTolerance = 10;
    m_rectBounds = {};
}

void CLineTracker::GetPoints(POINT* first, POINT* second) const
{
    if (first)
        *first = m_ptFirst;
    if (second)
        *second = m_ptSecond;
}

void CLineTracker::SetPoints(POINT first, POINT second)
{
    m_ptFirst = first;
    m_ptSecond = second;
}

void CLineTracker::SetBoundsRect(const RECT* bounds)
{
    // Null removes the bound.
    m_rectBounds = bounds ? normalised(*bounds) : RECT{};
}

BOOL CLineTracker::IsInBounds() const
{
    return points_in(m_rectBounds, m_ptFirst, m_ptSecond);
}

BOOL CLineTracker::IsLineInBounds(const CLineTracker* line) const
{
    return points_in(m_rectBounds, line->m_ptFirst, line->m_ptSecond);
}

RECT CLineTracker::GetHandleRect(BOOL second) const
{
    const POINT p = second ? m_ptSecond : m_ptFirst;
    // The right and bottom edges are excluded: an 8 x 8 handle on (50, 50) runs from 46 to 54 and
    // covers the pixels 46 to 53.
    const LONG left = p.x - m_sizeHandle.cx / 2;
    const LONG top = p.y - m_sizeHandle.cy / 2;
    return {left, top, left + m_sizeHandle.cx, top + m_sizeHandle.cy};
}

void CLineTracker::Draw(QPainter& painter) const
{
    painter.save();
    painter.setPen(QPen(colour_of(m_crLine), m_nLineWidth, Qt::SolidLine));
    painter.drawLine(m_ptFirst.x, m_ptFirst.y, m_ptSecond.x, m_ptSecond.y);
    for (const BOOL second : {FALSE, TRUE}) {
        const RECT r = GetHandleRect(second);
        painter.fillRect(r.left, r.top, RectWidth(r), RectHeight(r), colour_of(m_crHandle));
    }
    painter.restore();
}

int CLineTracker::HitTest(POINT pt) const
{
    if (PtInRect(GetHandleRect(FALSE), pt))
        return kHitFirst;
    if (PtInRect(GetHandleRect(TRUE), pt))
        return kHitSecond;
    // The point has to lie in the line's box extended sideways or in the box extended up and down.
    // This leaves out the corners diagonally beyond the box and settles distant points without the
    // square root.
    const RECT r = normalised({m_ptFirst.x, m_ptFirst.y, m_ptSecond.x, m_ptSecond.y});
    // The far edges count too, so that the tolerance reaches alike to both sides.
    const RECT wide{r.left - m_nTolerance, r.top, r.right + m_nTolerance + 1, r.bottom + 1};
    const RECT tall{r.left, r.top - m_nTolerance, r.right + 1, r.bottom + m_nTolerance + 1};
    if (!PtInRect(wide, pt) && !PtInRect(tall, pt))
        return kHitNothing;
    const double dx = m_ptSecond.x - m_ptFirst.x, dy = m_ptSecond.y - m_ptFirst.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A line of no length has no direction, and the divisions below would be by zero.
    if (length == 0)
        return kHitNothing;
    const double vx = pt.x - m_ptFirst.x, vy = pt.y - m_ptFirst.y;
    // The point is projected on the line: along is the distance from the first point in the line's
    // direction, across the signed distance to its side. For a line from (0, 0) to (100, 0) and
    // the point (30, 6), along is 30 and across is 6, a hit with the tolerance of 10.
    const double along = (vx * dx + vy * dy) / length;
    const double across = (vy * dx - vx * dy) / length;
    return along >= 0 && along <= length && std::abs(across) <= m_nTolerance ? kHitLine
                                                                             : kHitNothing;
}

BOOL CLineTracker::SetCursor(QWidget* wnd, UINT hitTest) const
{
    if (hitTest != kHitTestClient)
        return FALSE;
    const QPoint at = wnd->mapFromGlobal(QCursor::pos());
    const int hit = HitTest({at.x(), at.y()});
    if (hit == kHitNothing)
        return FALSE;
    wnd->setCursor(hit == kHitLine ? Qt::SizeAllCursor : Qt::SizeHorCursor);
    return TRUE;
}

BOOL CLineTracker::Track(QWidget* wnd, POINT pt, DragDone done)
{
    return TrackHandle(wnd, pt, HitTest(pt), std::move(done));
}

BOOL CLineTracker::TrackRubberBand(QWidget* wnd, POINT pt, DragDone done)
{
    // These are also the points a cancel restores, so a cancelled rubber band leaves a line of no
    // length at pt, not the earlier line.
    SetPoints(pt, pt);
    return TrackHandle(wnd, pt, kHitSecond, std::move(done));
}

BOOL CLineTracker::TrackHandle(QWidget* wnd, POINT pt, int hit, DragDone done)
{
    // Stays empty when a condition below fails, so each refusal takes the one exit that reports
    // FALSE to the callback.
    RECT area{};
    if (wnd && !m_drag && (hit == kHitFirst || hit == kHitSecond || hit == kHitLine) &&
        IsInBounds()) {
        // Without a bound the pointer is held in the window, though the ends of a moved line may
        // leave it. With a bound, a handle may use all of it, while a whole line needs the overlap
        // of the bound and its two shifted copies. For a bound from 0 to 100, ends at x 20 and 60
        // and a press at 30, the copies are 10 to 110 and -30 to 70, so the pointer keeps to 10 to
        // 69 and the ends stay within 0 to 99.
        if (IsRectEmpty(m_rectBounds)) {
            area = {0, 0, wnd->width(), wnd->height()};
        } else if (hit != kHitLine) {
            area = m_rectBounds;
        } else {
            // Moving the pointer within this keeps both ends inside the bound.
            area = IntersectRects(
                IntersectRects(m_rectBounds, normalised(moved(m_rectBounds, pt.x - m_ptFirst.x,
                                                              pt.y - m_ptFirst.y))),
                normalised(moved(m_rectBounds, pt.x - m_ptSecond.x, pt.y - m_ptSecond.y)));
        }
    }
    if (IsRectEmpty(area)) {
        if (done)
            done(FALSE);
        return FALSE;
    }
    m_drag = std::make_unique<Drag>(*this, wnd, pt, hit, area, std::move(done));
    return TRUE;
}

void CLineTracker::DragTo(POINT mouse)
{
    const auto [first, second] = m_drag->Candidate(mouse);
    if (first.x == m_ptFirst.x && first.y == m_ptFirst.y && second.x == m_ptSecond.x &&
        second.y == m_ptSecond.y)
        return;
    // The pointer's area was fixed when the drag began, but this test uses the present bound, so a
    // bound set during the drag counts too. A refused position leaves the line where it was.
    if (points_in(m_rectBounds, first, second)) {
        SetPoints(first, second);
        m_drag->Repaint();
    }
}

void CLineTracker::EndDrag(BOOL completed)
{
    // Restoring and taking the callback both need the drag, so they come before it is destroyed.
    if (!completed)
        m_drag->Restore();
    DragDone done = m_drag->TakeCallback();
    // The drag goes first: the callback may start the next one.
    std::unique_ptr<Drag> ending = std::move(m_drag);
    ending.reset();
    // The callback is held in a local variable and nothing of the tracker is used after it.
    if (done)
        done(completed);
}
