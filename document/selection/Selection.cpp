/*
 * Animates the selection outline through two timers. Restart arms the start timer; when it fires,
 * Start fetches the outline if asked, converts it to client pixels sorted into eight groups, shows
 * phase 0 and sets the tick timer, and each Tick then moves the phase on. None of these paints:
 * they ask the view to repaint the outline's area, and Draw sets the pixels from the groups and
 * the phase. The outline is held in client pixels, so a change of zoom or scroll position needs
 * Restart with rebuild.
 */
#include "document/selection/Selection.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "document/ImageDoc.h"
#include "document/selection/boundary.h"
#include "platform/message_box.h"
#include "platform/timers.h"
#include "res/image_strings.h"

IMPLEMENT_SERIAL(CSelection, CObject, 0)

namespace {
constexpr std::size_t kBucketGrowth = 2048;
constexpr UINT kStartDelayMs = 15;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

// Sets each point's pixel inside the clip.
void DrawBucket(std::uint32_t colour, const std::vector<POINT>& bucket, BYTE* data, int stride,
                const RECT& clip)
{
    for (const POINT& p : bucket)
        if (p.x >= clip.left && p.x < clip.right && p.y >= clip.top && p.y < clip.bottom)
            reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(p.y) * stride)[p.x] = colour;
}
} // namespace

CSelection::CSelection(AntsView* view) : m_pView(view) {}

void CSelection::Restart(BOOL rebuild)
{
    // Noted even while paused, so that the start after the last Resume fetches the outline.
    if (rebuild)
        m_bRebuild = TRUE;
    if (m_nPauseCount > 0)
        return;
    if (m_bRunning)
        Stop();
    // Set before the timer fires, so that a Pause or Erase in between kills the pending start.
    m_bRunning = TRUE;
    if (m_pView)
        SetTimer(m_pView->AntsWindow(), ANTS_START_TIMER, kStartDelayMs);
}

int CSelection::Start()
{
    if (m_bRebuild) {
        FreeOutline();
        Rebuild();
        m_bRebuild = FALSE;
    }
    if (m_outline.empty())
        return 0;
    m_nPhase = 0;
    DrawPhase();
    if (m_pView)
        SetTimer(m_pView->AntsWindow(), ANTS_TICK_TIMER, static_cast<UINT>(m_nInterval));
    return 1;
}

int CSelection::Tick()
{
    // Eight steps bring the pattern back to its beginning. Draw counts the white groups modulo 8:
    // at phase 6 they are 6, 7, 0 and 1.
    m_nPhase = (m_nPhase + 1) % 8;
    DrawPhase();
    return 1;
}

void CSelection::Pause()
{
    if (m_bRunning)
        Stop();
    ++m_nPauseCount;
}

void CSelection::Resume()
{
    // Only the step from 1 to 0 starts the ants: after two calls of Pause the first Resume just
    // lowers the count.
    if (m_nPauseCount == 1) {
        m_bRunning = TRUE;
        if (m_pView)
            SetTimer(m_pView->AntsWindow(), ANTS_START_TIMER, kStartDelayMs);
    }
    --m_nPauseCount;
}

void CSelection::Erase()
{
    if (m_bRunning) {
        Stop();
        m_bRunning = FALSE;
    }
    // Cleared before the repaint is asked for, since Draw tests it and would otherwise put the
    // ants back.
    m_bDrawn = FALSE;
    if (m_pView && !IsRectEmpty(m_outlineArea))
        m_pView->RepaintAnts(m_outlineArea);
}

void CSelection::ToggleHidden()
{
    Erase();
    m_bHidden = !m_bHidden;
    Restart(TRUE);
}

void CSelection::Stop()
{
    if (!m_pView)
        return;
    // m_bRunning is left alone here: Erase clears it, while Pause and Restart keep it set.
    KillTimer(m_pView->AntsWindow(), ANTS_TICK_TIMER);
    KillTimer(m_pView->AntsWindow(), ANTS_START_TIMER);
}

void CSelection::Draw(cairo_surface_t* surface, const RECT& clip) const
{
    if (m_bHidden || !m_bDrawn || m_outline.empty() || !surface ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        return;
    // Outline points can lie outside the surface; clamping the clip to its size keeps DrawBucket's
    // writes inside the pixel buffer.
    const RECT area{std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0),
                    std::min<LONG>(clip.right, cairo_image_surface_get_width(surface)),
                    std::min<LONG>(clip.bottom, cairo_image_surface_get_height(surface))};
    cairo_surface_flush(surface);
    BYTE* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Groups phase .. phase + 3 are white.
    for (int group = 0; group < 8; ++group)
        DrawBucket(((group - m_nPhase) & 7) < 4 ? kWhite : kBlack, m_buckets[group], data,
                   stride, area);
    cairo_surface_mark_dirty(surface);
}

void CSelection::Rebuild()
{
    if (!m_pView || !m_pView->GetImageDoc())
        return;
    BoundarySegment* inner = nullptr;
    BoundarySegment* outer = nullptr;
    int innerCount = 0, outerCount = 0;
    m_pView->GetImageDoc()->GetSelectionOutline(&inner, &outer, &innerCount, &outerCount);
    if (!inner || innerCount <= 0)
        return;
    MapSegmentsToView(inner, innerCount);
    BuildPhaseBuckets();
}

void CSelection::MapSegmentsToView(const BoundarySegment* segments, int count)
{
    m_outline.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const BoundarySegment& s = segments[i];
        const POINT a = m_pView->ImageToClientPoint(POINT{s.x1, s.y1});
        const POINT b = m_pView->ImageToClientPoint(POINT{s.x2, s.y2});
        ViewSegment v{a.x, a.y, b.x, b.y};
        // With the inside above or to the left, the ants go on the last inside pixel.
        if (!s.open) {
            // The shift comes after the mapping, so it is one client pixel at any zoom: an upright
            // edge at x = 40 is drawn in column 39.
            if (v.x1 == v.x2) {
                --v.x1;
                --v.x2;
            } else {
                --v.y1;
                --v.y2;
            }
        }
        m_outline[i] = v;
    }
}

void CSelection::BuildPhaseBuckets()
{
    for (auto& bucket : m_buckets) {
        try {
            bucket.reserve(kBucketGrowth);
        } catch (const std::bad_alloc&) {
            AfxMessageBox(IDS_IMAGE_LOW_MEMORY, MB_OK);
            return;
        }
    }
    // Out of memory: one message, and the points so far stay drawable.
    for (const ViewSegment& s : m_outline)
        if (!AddSegmentPoints(s))
            return;
}

bool CSelection::AddSegmentPoints(const ViewSegment& s)
{
    int x = s.x1, y = s.y1;
    int dx = s.x2 - s.x1, sx = 1;
    if (dx < 1) {
        dx = -dx;
        sx = -1;
    }
    int dy = s.y2 - s.y1, sy = 1;
    if (dy <= 0) {
        dy = -dy;
        sy = -1;
    }
    if (dx == dy) // both ends on one view pixel
        return AddPhasePoint(s.x1, s.y1);
    // Steps along the longer axis, the other following by the error term.
    const bool alongX = dy < dx;
    int& major = alongX ? x : y;
    int& minor = alongX ? y : x;
    const int majorEnd = alongX ? s.x2 : s.y2;
    const int majorStep = alongX ? sx : sy, minorStep = alongX ? sy : sx;
    const int majorLength = alongX ? dx : dy, minorLength = alongX ? dy : dx;
    int err = minorLength;
    // At least one step is due, as equal lengths returned above. From (3, 7) to (6, 7) the loop
    // adds x = 3, 4 and 5; minorLength is 0 there, so err stays 0 and y does not move.
    do {
        if (!AddPhasePoint(x, y))
            return false;
        major += majorStep;
        err += minorLength;
        if (err >= 2 * majorLength) {
            minor += minorStep;
            err -= 2 * majorLength;
        }
    } while (major != majorEnd);
    return true;
}

bool CSelection::AddPhasePoint(int x, int y)
{
    // The unsigned cast keeps the group in 0 to 7 for negative differences: (2, 5) gives -3 and
    // goes to group 5.
    std::vector<POINT>& bucket = m_buckets[static_cast<unsigned>(x - y) & 7u];
    // Growing here, inside the try, leaves push_back below with room, so it does not have to
    // allocate.
    if (bucket.size() == bucket.capacity()) {
        try {
            bucket.reserve(bucket.capacity() + kBucketGrowth);
        } catch (const std::bad_alloc&) {
            AfxMessageBox(IDS_IMAGE_LOW_MEMORY, MB_OK);
            return false;
        }
    }
    bucket.push_back(POINT{x, y});
    // Right and bottom are exclusive: a first point (5, 9) gives 5, 9, 6, 10. An empty rectangle
    // stands for no point yet.
    m_outlineArea = IsRectEmpty(m_outlineArea)
                        ? RECT{x, y, x + 1, y + 1}
                        : RECT{std::min<LONG>(m_outlineArea.left, x),
                               std::min<LONG>(m_outlineArea.top, y),
                               std::max<LONG>(m_outlineArea.right, x + 1),
                               std::max<LONG>(m_outlineArea.bottom, y + 1)};
    return true;
}

void CSelection::DrawPhase()
{
    if (m_bHidden || m_outline.empty())
        return;
    if (m_nPhase == 0)
        m_bDrawn = TRUE;
    if (m_pView)
        m_pView->RepaintAnts(m_outlineArea);
}

void CSelection::FreeOutline()
{
    m_outline.clear();
    m_outline.shrink_to_fit();
    for (auto& bucket : m_buckets) {
        bucket.clear();
        bucket.shrink_to_fit();
    }
    // AddPhasePoint only widens the area, so the old outline's bounds have to go before a rebuild.
    m_outlineArea = RECT{};
}
