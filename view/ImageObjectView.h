#pragma once
// The view of an image window: shows its document's composite at a zoom, scrolled, with the
// transparency checkerboard, grid, guides and the tools' overlays, and repaints only what
// changed. The document tells it what changed through update hints (document/ViewMessages.h):
// changed canvas rectangles wait in the recomposite queue (or, when only the picture on
// screen must be redrawn, in the repaint queue) and the next paint composites each merged
// rectangle once, widened by the repaint margin.
//
// Coordinates: client (the canvas widget's pixels), view (client plus scroll position) and
// canvas pixels; Mapping() converts between them.
//
// The class is spread over files by concern: ImageObjectView.cpp (lifecycle, hints, paint,
// overlays), ImageObjectViewZoom.cpp (zoom commands, layout, scrolling, wheel),
// ImageObjectViewGuides.cpp (guide drawing, hit-testing, snapping and their commands); the
// current tool's pointer events and its view interface are ImageViewToolSite's.

#include <memory>
#include <vector>

#include <cairo.h>

#include "canvas/OverlayHost.h"
#include "view/View.h"
#include "document/GuideRecord.h"
#include "selection/Selection.h"
#include "view/GuideSnapping.h"
#include "view/ImageViewWidget.h"
#include "view/RectList.h"
#include "canvas/ViewMapping.h"
#include "view/ZoomState.h"

class CImageDoc;
class ImageViewToolSite;
class QScrollBar;
class ViewOverlay;
class ToolView;

class CImageObjectView : public CView, public OverlayHost, public AntsView {
public:
    // Registers with the document; the view is parented by its frame.
    explicit CImageObjectView(CImageDoc* document);
    ~CImageObjectView() override;
    CImageObjectView(const CImageObjectView&) = delete;
    CImageObjectView& operator=(const CImageObjectView&) = delete;

    CImageDoc* GetImageDoc() const override { return m_pDoc; }
    // The client area: the widget the image is drawn in.
    ImageViewWidget* Canvas() const { return m_canvas; }

    // --- Lifecycle and update hints ---------------------------------------------------------
    // Zoom 1 (or fitted to the window with "display"/"type" 1) and the first layout.
    void OnInitialUpdate() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // A ViewUpdateHint with its object.
    void OnUpdate(int hint, const void* object);
    // Composites the canvas rectangle (the whole canvas for null) from the visible layers.
    void UpdateOffscreenRect(const RECT* rect = nullptr);
    const CRectList& RecompositeQueue() const { return m_recomposite; }
    const CRectList& RepaintQueue() const { return m_repaint; }

    // --- Zoom, layout and scrolling (ImageObjectViewZoom.cpp) -------------------------------
    const ZoomState& Zoom() const { return m_zoom; }
    float GetZoomFactor() const { return m_zoom.factor; }
    // Offsets, scroll position and zoom of the moment.
    const ViewMapping& Mapping() const { return m_mapping; }
    // A free factor (0 changes nothing), keeping the canvas point under the mouse.
    void SetZoom(float zoom);
    // Scroll sizes and bars, centring margins, the image rectangle and the zoom read-out.
    void setup_scale();
    // Where the zoomed canvas lies, in view coordinates.
    const RECT& GetImageRect() const { return m_imageRect; }
    POINT GetScrollPosition() const { return POINT{m_mapping.scrollX, m_mapping.scrollY}; }
    // Clamped to the scroll range; 0 along an axis without a scroll bar.
    void ScrollToDevicePosition(POINT position);
    // The canvas point under the mouse (no scroll position added), (-1, -1) when the mouse
    // is not over the view. Stops repainting until FinishZoom.
    POINT GetImagePointUnderCursor();
    // After a zoom change: scrolls so that `imagePoint` stays under the mouse, tells the
    // navigator, repaints.
    void FinishZoom(POINT imagePoint);

    // --- Read-outs for the info palette ----------------------------------------------------
    // The canvas point under the mouse (also when the mouse is outside the view); TRUE.
    BOOL GetCursorImagePoint(int* x, int* y) const;
    // The colour the screen shows at the mouse, transparency checkerboard included, and the
    // alpha there (-1 without an alpha plane). FALSE off the canvas or without a composite.
    BOOL GetCursorPixel(UINT* rgb, int* alpha) const;
    // The same at a client point.
    BOOL GetPixelShownAt(POINT client, UINT* rgb, int* alpha) const;

    // --- Grid and guides (ImageObjectViewGuides.cpp) ----------------------------------------
    BOOL IsGridShown() const { return m_bGrid; }
    void ShowGrid(BOOL show);
    BOOL AreGuidesShown() const { return m_bGuides; }
    BOOL IsSnapToGuides() const { return m_bSnap; }
    // Draws the guide highlighted (a measure or move tool dragging it) or normally again.
    void DrawGuide(GuideRecord* guide, BOOL highlight);
    // Recomposites and repaints the guide's one-pixel strip in every view of the document.
    void InvalidateGuide(GuideRecord* guide);
    GuideRecord* FindGuideAt(double x, double y) const;
    BOOL SnapToGuides(double x, double y, double* outX, double* outY) const;
    void SnapRectToGuides(double x1, double y1, double x2, double y2, double* outX,
                          double* outY) const;

    // --- Tool overlays ----------------------------------------------------------------------
    void AttachOverlay(const std::shared_ptr<ViewOverlay>& overlay) override;
    void DetachOverlay(const std::shared_ptr<ViewOverlay>& overlay) override;

    // --- Marching ants (ImageObjectViewAnts.cpp) --------------------------------------------
    // The ants of the document's selection or floating layer; null while none are shown.
    CSelection* GetSelectionAnts() const { return m_pAnts.get(); }
    // Runs at the start of a paint that follows a change of the document or of the zoom and
    // scroll position: shows fresh ants while there is a selection or a floating layer,
    // else removes them.
    void RefreshSelectionOutline();
    // Keeps paused ants; otherwise replaces them by new ones that fetch the outline and start.
    void ShowSelectionAnts();
    void RemoveSelectionAnts();
    // Empties the selection (undo step "Select" with `pushUndo`) and removes the ants; TRUE.
    BOOL DeselectAll(BOOL pushUndo);

    // --- AntsView ---------------------------------------------------------------------------
    HWND AntsWindow() override { return this; }
    POINT ImageToClientPoint(POINT image) const override;
    void RepaintAnts(const RECT& clientRect) override { RepaintClient(clientRect); }

    // --- The current tool (view/ImageViewToolSite.h) --------------------------------------
    // This view as the program's current tool sees it; the canvas's pointer and pen events
    // go to that tool.
    ToolView* GetToolView() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // End, PageUp and PageDown scroll, with Shift by ten lines, with Ctrl sideways.
    void keyPressEvent(QKeyEvent* event) override;
    // Releasing the keys that hid the ants shows them again.
    void keyReleaseEvent(QKeyEvent* event) override;
    // The canvas leaves the wheel to the view: it zooms with the zoom tool, else scrolls.
    void wheelEvent(QWheelEvent* event) override;

private:
    void RegisterCommands();
    void RegisterZoomCommands();
    void RegisterScrollCommands();
    void RegisterGuideCommands();
    void RegisterSelectionCommands();
    void RegisterAdjustCommands();
    // Shows the histogram of the active image again when the histogram tool is current and
    // its dialog exists; the document asks after layer changes.
    void RefreshHistogramTool();
    // The two timers of the ants; FALSE for any other timer.
    BOOL OnAntsTimer(UINT id);
    // Ctrl and Alt held together hide the ants until the next key release.
    void HideAntsForKeys(const QKeyEvent* event);

    // The paint's first step: drains both queues, compositing the recomposite queue; asks
    // for another paint where they reach outside `area` (client coordinates).
    void PrepareArea(const RECT& area);
    // Guides and overlays over the rendered image.
    void Decorate(cairo_t* cr, const RECT& area);
    void DrawGuides(cairo_t* cr);
    void UpdateCanvasStyle();
    void RepaintClient(const RECT& clientRect);
    // The client pixels that show any part of the canvas rectangle.
    RECT ClientAreaOf(const RECT& canvasRect) const;
    void RepaintCanvasRect(const RECT& canvasRect);
    LRESULT OnIdleUpdate();

    // Runs one zoom step the way every zoom command does.
    template <typename Step> void RunZoomStep(Step step);
    void FitToWindow();
    void UpdateZoomStatus(float percent);
    void OnScrolled();
    void ScrollLines(int dx, int dy);
    POINT ScrollLimit() const;
    SIZE CanvasSize() const;
    SIZE ClientSize() const;
    GuideContext Guides() const;

    CImageDoc* m_pDoc;
    ImageViewWidget* m_canvas;
    QScrollBar* m_hBar;
    QScrollBar* m_vBar;

    ZoomState m_zoom;
    ViewMapping m_mapping;
    RECT m_imageRect{};
    SIZE m_pageSize{};
    SIZE m_lineSize{};
    int m_wheelRemainder = 0; // of a partial wheel notch, for the next wheel message

    CRectList m_recomposite;
    CRectList m_repaint;
    BOOL m_bRefreshPending = FALSE;

    BOOL m_bGuides;
    BOOL m_bSnap;
    BOOL m_bGrid;
    GuideRecord* m_pHighlightedGuide = nullptr;

    std::vector<std::weak_ptr<ViewOverlay>> m_overlays;

    std::unique_ptr<CSelection> m_pAnts;
    BOOL m_bOutlineStale = TRUE;  // the document changed since the ants were made
    ViewMapping m_antsMapping;    // the zoom and scroll position the ants were made at
    BOOL m_bAntsHidden = FALSE;   // Ctrl+Alt hid them until the next key release
    // Last: it goes first, while the canvas it watches is still there.
    std::unique_ptr<ImageViewToolSite> m_toolSite;
};
