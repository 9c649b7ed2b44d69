/*
 * Turns pointer drags in the image view into constrained rectangles, rubber band geometry and
 * scrolling. The free functions read the shared tool id and options or do pure arithmetic, and the
 * two trackers apply them from their overrides. One tracker adjusts its rectangle and reports it
 * to the rulers and the info palette, while the other treats its rectangle only as a measure of
 * pointer movement.
 */
#include "view/ViewTrackers.h"
#include "document/selection/selection_tool_options.h"

#include <algorithm>

#include "document/DocumentPalettes.h"
#include "view/ImageObjectView.h"
#include "view/ToolPageValues.h"
#include "view/ViewToolId.h"

void SquareRect(RECT* rect)
{
    const LONG d = std::min(rect->right - rect->left, rect->bottom - rect->top);
    rect->right = rect->left + d;
    rect->bottom = rect->top + d;
}

bool ShouldSquareRect(bool shift)
{
    const int tool = GetViewToolId();
    const bool drawRect = tool == VIEW_TOOL_DRAW_RECTANGLE || IsRectBrushStroke();
    const bool drawRoundRect = tool == VIEW_TOOL_DRAW_ROUNDED_RECTANGLE || IsRoundRectBrushStroke();
    // Shift matters only to the drawing shapes and brush strokes; the marquees below follow their
    // own options alone.
    if ((drawRect || drawRoundRect) && (shift || g_toolPageValues.drawConstrainAspect))
        return true;
    if (tool == VIEW_TOOL_RECT_MARQUEE)
        return g_selectionOptions.rectEqual;
    if (tool == VIEW_TOOL_ROUND_RECT_MARQUEE)
        return g_selectionOptions.roundRectEqual;
    return false;
}

bool ShouldRoundEllipse(bool shift)
{
    if (IsEllipseLike())
        return shift || g_toolPageValues.drawConstrainAspect;
    return GetViewToolId() == VIEW_TOOL_ELLIPTIC_MARQUEE &&
           g_selectionOptions.ellipseEqual;
}

POINT RubberLinePoint(POINT point, float zoom)
{
    // Above 1:1 the middle is pulled back one pixel: at zoom 8, x = 16 gives 16 + 4 - 1 = 19. At
    // 1:1 the added half is truncated away, so the point stays put.
    const float k = zoom > 1.0f ? -1.0f : 0.0f;
    return POINT{static_cast<LONG>(static_cast<float>(point.x) + zoom / 2.0f + k),
                 static_cast<LONG>(static_cast<float>(point.y) + zoom / 2.0f + k)};
}

RECT RubberEllipseBox(POINT start, POINT current, float zoom, bool circle)
{
    RECT box = NormalizedRect(RECT{start.x, start.y, current.x, current.y});
    if (circle)
        SquareRect(&box);
    // Widening comes after squaring and adds the same amount to both sides, so a circle stays
    // round. At zoom 8 a right edge of 16 becomes 24.
    box.right = static_cast<LONG>(static_cast<float>(box.right) + zoom);
    box.bottom = static_cast<LONG>(static_cast<float>(box.bottom) + zoom);
    return box;
}

POINT HandScrollPosition(POINT scroll, SIZE step, bool hasHorizontalBar, bool hasVerticalBar)
{
    // Subtracting makes the image follow the pointer: scroll 50 with a step of 4 gives 46. Only
    // the lower bound is enforced here.
    return POINT{hasHorizontalBar ? std::max<LONG>(0, scroll.x - step.cx) : 0,
                 hasVerticalBar ? std::max<LONG>(0, scroll.y - step.cy) : 0};
}

CMyTracker1::CMyTracker1(CImageObjectView* view)
    : CRectTracker(view->RubberBandOverlay()), m_view(view)
{
}

void CMyTracker1::AdjustRect(int, RECT* rect, UINT flags)
{
    if (ShouldSquareRect((flags & MK_SHIFT) != 0))
        SquareRect(rect);
}

void CMyTracker1::OnChangedRect(const RECT&)
{
    const RECT client = NormalizedRect(m_rect);
    RECT image = m_view->Mapping().ClientRectToImage(client);
    // The pointer lines follow the dragged corner, in the rulers' own client pixels.
    const POINT scroll = m_view->GetScrollPosition();
    m_view->NotifyRulers(3, scroll.x, scroll.y, client.right, client.bottom, FALSE);
    // SendMessage returns after the palette has handled the message, so the address of this local
    // is valid just for that call.
    if (HWND info = FindDocumentPalette(DocumentPalette::Info, false))
        SendMessage(info, WM_INFO_TRACK, reinterpret_cast<WPARAM>(&image));
}

CHandTracker::CHandTracker(CImageObjectView* view) : CRectTracker(nullptr), m_view(view)
{
    m_sizeMin = SIZE{1, 1};
}

void CHandTracker::DrawTrackerRect(const RECT&) {}

void CHandTracker::OnChangedRect(const RECT& old)
{
    // The change in the rectangle's size serves as the pointer step: a width going from 10 to 14
    // means 4 to the right.
    const SIZE step{(m_rect.right - m_rect.left) - (old.right - old.left),
                    (m_rect.bottom - m_rect.top) - (old.bottom - old.top)};
    if (step.cx == 0 && step.cy == 0)
        return;
    m_view->ScrollToDevicePosition(HandScrollPosition(m_view->GetScrollPosition(), step,
                                                      m_view->HasHorizontalScrollBar(),
                                                      m_view->HasVerticalScrollBar()));
}
