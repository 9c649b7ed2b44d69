#pragma once
// The marching ants: the animated outline of the document's selection on one image view.
// The outline is fetched from the document and converted to view pixels once per rebuild,
// then sorted into eight phase groups by (x - y) mod 8. Four consecutive groups show white
// and the other four black; every tick of the view's 300 ms timer moves the pattern on by
// one group, so the ants march one pixel per tick.
//
// The view owns the object and draws the ants over the image on every paint (Draw); a
// start or a tick only asks the view to paint the outline's area again.

#include <array>
#include <vector>

#include <cairo.h>

#include "platform/archive_object.h"
#include "platform/win_types.h"
#include "platform/window_messages.h"

class CImageDoc;
struct BoundarySegment;

// What the ants need of the image view they run on.
class AntsView {
public:
    virtual ~AntsView() = default;
    // The window the ants' timers are set on; it passes WM_TIMER 10826 to CSelection::Start
    // and 10824 to CSelection::Tick.
    virtual HWND AntsWindow() = 0;
    virtual CImageDoc* GetImageDoc() const = 0;
    // A canvas point in client pixels: trunc(x * zoom) - scroll position + centring offset.
    virtual POINT ImageToClientPoint(POINT image) const = 0;
    // Asks for a paint of the client rectangle.
    virtual void RepaintAnts(const RECT& clientRect) = 0;
};

inline constexpr UINT ANTS_TICK_TIMER = 10824;
inline constexpr UINT ANTS_START_TIMER = 10826;

class CSelection : public CObject {
    DECLARE_SERIAL(CSelection)

public:
    // Not running, rebuild pending, phase 0; `view` may be null (then no timer is set).
    explicit CSelection(AntsView* view = nullptr);
    // Leaves the timers alone: the view ignores ticks once it holds no CSelection.
    ~CSelection() override = default;

    // Asks for the outline to be fetched again at the next start when `rebuild` is set; when
    // not paused, (re)starts through the 15 ms start timer.
    void Restart(BOOL rebuild);
    // The start timer fired: rebuilds when asked, draws every group at phase 0 and runs the
    // tick timer. 0 without an outline (nothing drawn, no tick timer), else 1.
    int Start();
    // The next phase; always 1.
    int Tick();
    // Stops the timers; pauses nest. The last Resume starts again through the start timer;
    // a Resume without a Pause only drives the count below 0.
    void Pause();
    void Resume();
    // Stops the ants and takes them off the view.
    void Erase();
    // Takes the ants off, flips hidden and restarts with a fresh outline.
    void ToggleHidden();
    // Kills both timers.
    void Stop();

    // Draws the ants of the current phase onto an ARGB32 surface in client coordinates,
    // within `clip`; nothing while hidden, before the first start or after Erase.
    void Draw(cairo_surface_t* surface, const RECT& clip) const;

    int GetPhase() const { return m_nPhase; }
    BOOL IsRunning() const { return m_bRunning; }
    int GetPauseCount() const { return m_nPauseCount; }
    BOOL IsHidden() const { return m_bHidden; }
    // The client pixels the outline covers (empty without one).
    const RECT& GetOutlineArea() const { return m_outlineArea; }

private:
    struct ViewSegment {
        int x1, y1, x2, y2;
    };

    void Rebuild();
    void MapSegmentsToView(const BoundarySegment* segments, int count);
    void BuildPhaseBuckets();
    // Every pixel of the segment but its end point, from its first end; false when out of
    // memory.
    bool AddSegmentPoints(const ViewSegment& segment);
    // False when the group cannot grow (the point is dropped).
    bool AddPhasePoint(int x, int y);
    void DrawPhase();
    void FreeOutline();

    AntsView* m_pView;
    std::vector<ViewSegment> m_outline;
    int m_nPhase = 0;
    BOOL m_bRunning = FALSE;
    int m_nPauseCount = 0;
    BOOL m_bRebuild = TRUE;
    int m_nInterval = 300;
    BOOL m_bHidden = FALSE;
    BOOL m_bDrawn = FALSE; // a start has put the ants on the view and no Erase took them off
    std::array<std::vector<POINT>, 8> m_buckets;
    RECT m_outlineArea{};
};
