/*
 * Edits a path held as linked strokes of anchors and controls: picking, deleting, splitting a
 * segment and starting a stroke. Points run anchor, outgoing control, incoming control, next
 * anchor; a closed stroke is a ring, while an open one starts with a null prev and ends with a
 * null next. Edits that change the points must keep the stroke links, `last`, `count` and the
 * current selection in step. Removal therefore redirects links before it frees points.
 */
#include "tools/path/bezier_edit.h"

#include <cstdlib>

#include "document/paths/bezier_trace.h"

namespace {

constexpr int kSplitSubdivisions = 1000;

// The link that names `first` as a stroke start: the curve's first point or the previous
// stroke's next_stroke.
BezierPoint** StrokeStartLink(BezierCurve* curve, BezierPoint* first)
{
    if (curve->points == first)
        return &curve->points;
    // Every point of each stroke is searched, since the link sits on a point inside the stroke.
    // Null tells the caller that `first` starts no stroke. The walk needs intact links, so call
    // this before unlinking or deleting.
    for (BezierPoint* stroke = curve->points; stroke; stroke = bezier_stroke_next(stroke)) {
        BezierPoint* point = stroke;
        do {
            if (point->next_stroke == first)
                return &point->next_stroke;
            point = point->next;
        } while (point && point != stroke);
    }
    return nullptr;
}

void Pick(BezierCurve* curve, BezierPoint* point)
{
    if (point->kind == PATH_POINT_ANCHOR) {
        curve->cur_anchor = point;
        curve->cur_control = point->next;
    } else {
        // An incoming control has its anchor next; an outgoing one has it before, also at an open
        // end where next is null.
        curve->cur_control = point;
        curve->cur_anchor =
            point->next && point->next->kind == PATH_POINT_ANCHOR ? point->next : point->prev;
    }
}

// The anchor a point belongs to: itself, or the anchor on the side of its control pair.
BezierPoint* AnchorOf(BezierPoint* point)
{
    if (point->kind == PATH_POINT_ANCHOR)
        return point;
    // The final control of an open stroke has no next and would give null here; DeletePoint sends
    // that case to RemoveLastAnchor instead.
    return point->next && point->next->kind == PATH_POINT_CONTROL ? point->prev : point->next;
}

// Takes an inner anchor out with its two controls; the neighbouring anchors' controls join.
void RemoveAnchor(BezierCurve* curve, BezierPoint* anchor)
{
    BezierPoint* in = anchor->prev;
    BezierPoint* out = anchor->next;
    BezierPoint* previousOut = in->prev;
    BezierPoint* nextIn = out->next;
    BezierPoint* previousAnchor = previousOut->prev;
    // This applies when the start of a closed stroke goes. With anchors A, B, C and A removed, C
    // becomes the start, and the incoming control of C becomes the stroke's final point.
    if (BezierPoint** link = StrokeStartLink(curve, anchor))
        *link = previousAnchor;
    // `in` was then the ring's final point, so its link to the next stroke and its role as `last`
    // pass to the new final point.
    if (in->next_stroke)
        previousAnchor->prev->next_stroke = in->next_stroke;
    if (curve->last == in)
        curve->last = previousAnchor->prev;
    previousOut->next = nextIn;
    nextIn->prev = previousOut;
    delete in;
    delete anchor;
    delete out;
    curve->count -= 3;
}

// The open stroke loses its last anchor; the control before it ends the curve.
void RemoveLastAnchor(BezierCurve* curve)
{
    BezierPoint* out = curve->last;
    BezierPoint* anchor = out->prev;
    BezierPoint* in = anchor->prev;
    // The previous anchor's outgoing control becomes the end, so an open stroke of 8 points keeps
    // 5.
    curve->last = in->prev;
    curve->last->next = nullptr;
    delete in;
    delete anchor;
    delete out;
    curve->count -= 3;
}

// The open stroke loses its first anchor; the next anchor starts it.
void RemoveFirstAnchor(BezierCurve* curve, BezierPoint* first)
{
    BezierPoint* out = first->next;
    BezierPoint* nextIn = out->next;
    BezierPoint* nextAnchor = nextIn->next;
    if (BezierPoint** link = StrokeStartLink(curve, first))
        *link = nextAnchor;
    // The null prev marks the stroke as open; bezier_curve_remove_stroke relies on it.
    nextAnchor->prev = nullptr;
    delete first;
    delete out;
    delete nextIn;
    curve->count -= 3;
}

bool IsAmongLastThree(const BezierCurve* curve, const BezierPoint* point)
{
    const BezierPoint* last = curve->last;
    for (int i = 0; i < 3 && last; ++i, last = last->prev)
        if (point == last)
            return true;
    return false;
}

void DeletePoint(BezierCurve* curve, BezierPoint* first, BezierPoint* point, bool shift)
{
    // Cleared first, because the selected points may be among those freed below.
    curve->cur_anchor = curve->cur_control = nullptr;
    // Two anchors make 5 points in an open stroke and 6 in a closed one, so taking one out would
    // leave no segment; the whole stroke goes. Three anchors make 8 or 9 and can lose one.
    if (shift || bezier_stroke_point_count(first) <= 7) {
        bezier_curve_remove_stroke(curve, first);
        return;
    }
    const bool atOpenEnd = !curve->closed && IsAmongLastThree(curve, point);
    // Only the first anchor of an open stroke and its outgoing control lack two points before
    // them. The open end is tested too, since RemoveAnchor needs a neighbour on both sides.
    if (point->prev && point->prev->prev && !atOpenEnd)
        RemoveAnchor(curve, AnchorOf(point));
    else if (atOpenEnd)
        RemoveLastAnchor(curve);
    else
        RemoveFirstAnchor(curve, first);
    curve->cur_anchor = curve->cur_control = nullptr;
}

// The parameter of the segment's last evaluation step that lands within the tolerance of
// (x, y), or of the step that lands on it; negative when none does.
double SplitParameter(const BezierPoint* first, int x, int y, int tolerance)
{
    BezierSegmentStepper stepper(first, kSplitSubdivisions, BEZIER_SPACE_IMAGE);
    BezierTracePoint previous = stepper.Start();
    double found = -1.0;
    for (int i = 0; i < kSplitSubdivisions; ++i) {
        const BezierTracePoint point = stepper.Next();
        // Steps that stay on the same pixel are passed over. A later near hit replaces an earlier
        // one, while an exact hit ends the search.
        if ((point.x != previous.x || point.y != previous.y) &&
            std::abs(point.x - x) <= tolerance && std::abs(point.y - y) <= tolerance) {
            // The result lies between 0 and 0.999, so 0 is a valid find and callers must test for
            // a negative value.
            found = static_cast<double>(i) / kSplitSubdivisions;
            if (point.x == x && point.y == y)
                break;
        }
        previous = point;
    }
    return found;
}

BezierPoint* NewPoint(int kind, double x, double y)
{
    return new BezierPoint{kind, x, y, 0, 0, nullptr, nullptr, nullptr, 0};
}

void Link(BezierPoint* a, BezierPoint* b)
{
    a->next = b;
    b->prev = a;
}

// De Casteljau at t: the segment's inner controls move and a control, anchor, control
// triple goes between them.
void SplitSegment(BezierCurve* curve, BezierPoint* p0, double t)
{
    BezierPoint* p1 = p0->next;
    BezierPoint* p2 = p1->next;
    BezierPoint* p3 = p2->next;
    const double s = 1.0 - t;
    // On one axis, points 0, 10, 20, 30 at t = 0.5 give 5, 15, 25, then 10 and 20, and the new
    // anchor at 15. All of it is computed before p1 and p2 are overwritten.
    const double x01 = static_cast<int>(s * p0->x + t * p1->x);
    const double y01 = static_cast<int>(s * p0->y + t * p1->y);
    const double x12 = s * p1->x + t * p2->x, y12 = s * p1->y + t * p2->y;
    const double x23 = s * p2->x + t * p3->x, y23 = s * p2->y + t * p3->y;
    const double x012 = s * x01 + t * x12, y012 = s * y01 + t * y12;
    const double x123 = s * x12 + t * x23, y123 = s * y12 + t * y23;
    BezierPoint* in = NewPoint(PATH_POINT_CONTROL, x012, y012);
    BezierPoint* anchor =
        NewPoint(PATH_POINT_ANCHOR, s * x012 + t * x123, s * y012 + t * y123);
    BezierPoint* out = NewPoint(PATH_POINT_CONTROL, x123, y123);
    p1->x = x01;
    p1->y = y01;
    p2->x = x23;
    p2->y = y23;
    Link(p1, in);
    Link(in, anchor);
    Link(anchor, out);
    Link(out, p2);
    curve->count += 3;
    // The new anchor is selected with its incoming control, whereas Pick selects the outgoing one.
    curve->cur_anchor = anchor;
    curve->cur_control = in;
}

} // namespace

bool bezier_point_hit(const BezierPoint* point, int x, int y, int tolerance)
{
    // The hit area is a square with its edges included and its bounds cut to integers: x = 10.6
    // with tolerance 3 accepts 7 to 13.
    return static_cast<int>(point->x - tolerance) <= x &&
           x <= static_cast<int>(point->x + tolerance) &&
           static_cast<int>(point->y - tolerance) <= y &&
           y <= static_cast<int>(point->y + tolerance);
}

bool bezier_curve_pick_point(BezierCurve* curve, int x, int y, int tolerance, bool deleting,
                             bool shift)
{
    for (BezierPoint* first = curve->points; first; first = bezier_stroke_next(first)) {
        BezierPoint* point = first;
        do {
            if (bezier_point_hit(point, x, y, tolerance)) {
                if (deleting)
                    DeletePoint(curve, first, point, shift);
                else
                    Pick(curve, point);
                // The walk must end here, as a deletion may have freed both `point` and `first`.
                // Where points overlap, the first in stroke order wins.
                return true;
            }
            point = point->next;
        } while (point && point != first);
    }
    return false;
}

void bezier_curve_remove_stroke(BezierCurve* curve, BezierPoint* first)
{
    // The following stroke and the open state are read now, while the points still exist.
    BezierPoint* following = bezier_stroke_next(first);
    const bool open = first->prev == nullptr;
    if (BezierPoint** link = StrokeStartLink(curve, first))
        *link = following;
    bool lastRemoved = false;
    BezierPoint* point = first;
    do {
        BezierPoint* next = point->next;
        lastRemoved = lastRemoved || point == curve->last;
        delete point;
        --curve->count;
        point = next;
    } while (point && point != first);
    // `points` is cleared before the reset so that it cannot reach freed points.
    if (!curve->points || curve->count <= 0) {
        curve->points = nullptr;
        bezier_curve_reset(curve);
        return;
    }
    // With the unfinished stroke gone, the curve counts as closed again, which
    // bezier_curve_new_stroke requires.
    if (open) {
        curve->closed = 1;
        curve->state = BEZIER_STATE_EDITING;
    }
    curve->cur_anchor = curve->cur_control = nullptr;
    if (lastRemoved) {
        // The walk overwrites `last` at each point, leaving the final one of the remaining
        // strokes.
        curve->last = nullptr;
        bezier_curve_walk(curve, [curve](BezierPoint* p) { curve->last = p; });
    }
}

bool bezier_curve_split_at(BezierCurve* curve, int x, int y, int tolerance)
{
    for (BezierPoint* first = curve->points; first; first = bezier_stroke_next(first)) {
        BezierPoint* anchor = first;
        // A segment needs three further points, which ends the loop at an open stroke's last
        // anchor; a ring ends on returning to `first`. The first segment within tolerance is
        // split, not the nearest.
        while (anchor->next && anchor->next->next && anchor->next->next->next) {
            const double t = SplitParameter(anchor, x, y, tolerance);
            if (t >= 0) {
                SplitSegment(curve, anchor, t);
                return true;
            }
            anchor = anchor->next->next->next;
            if (anchor == first)
                break;
        }
    }
    return false;
}

void bezier_curve_new_stroke(BezierCurve* curve, int x, int y)
{
    // Only one stroke may be open at a time, so the call does nothing until the current one is
    // closed.
    if (!curve->closed)
        return;
    curve->closed = 0;
    curve->state = BEZIER_STATE_ADDING;
    bezier_curve_add_point(curve, PATH_POINT_STROKE_START, x, y);
    // The outgoing control starts on top of its anchor, giving the new stroke its first two
    // points.
    bezier_curve_add_point(curve, PATH_POINT_CONTROL, x, y);
}
