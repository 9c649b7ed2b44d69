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
// ImageObjectViewGuides.cpp (guide drawing, hit-testing, snapping and their commands),
// ImageObjectViewInput.cpp (pointer input by view tool), ImageObjectViewCoreTool.cpp (the
// bridge to the current core tool, zoom shortcuts, point picks), ImageObjectViewRubberBands.cpp,
// ImageObjectViewKeys.cpp (keys, cursor, context menu, timers, small selection commands) and
// ImageObjectViewToolCommands.cpp (choosing tools, the options page). ImageViewToolSite turns
// the canvas's Qt events into the pointer handlers and is the view the core tools see.

#include <memory>
#include <vector>

#include <QMenu>
#include <QPointer>

#include <cairo.h>

#include "canvas/OverlayHost.h"
#include "canvas/ViewMapping.h"
#include "document/GuideRecord.h"
#include "document/selection/Selection.h"
#include "document/selection/select_shapes.h"
#include "tools/tool_record.h"
#include "view/GuideSnapping.h"
#include "view/ImageViewWidget.h"
#include "view/RectList.h"
#include "view/RectTracker.h"
#include "view/TabletContext.h"
#include "view/View.h"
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
    // Activated, the view ends the tool still bound to another view (a pending crop or
    // transform there ends as its Cancel does) and arms the auto-save timer; deactivated, it
    // kills the timer.
    void OnActivateView(BOOL activate) override;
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
    // Lays the view out again at its scroll position and repaints it and its rulers, after
    // the settings it draws with changed.
    void RefreshLayout();
    // Where the zoomed canvas lies, in view coordinates.
    const RECT& GetImageRect() const { return m_imageRect; }
    POINT GetScrollPosition() const { return POINT{m_mapping.scrollX, m_mapping.scrollY}; }
    // The zoomed canvas in device pixels: what the scroll bars range over.
    SIZE GetTotalScrollSize() const;
    // The part of the zoomed canvas the client area shows: the client size along a
    // direction with a scroll bar, the whole canvas along one without.
    SIZE GetVisibleScrollSize() const;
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

    // --- Rulers (ImageObjectViewRulers.cpp) -------------------------------------------------
    // Tells the window's rulers, while they are shown, where the view is scrolled (a, b),
    // pointed at (c, d) and zoomed; kinds as RulerFrame::UpdateRulers.
    void NotifyRulers(int kind, int a, int b, int c, int d, BOOL force);
    // Redraws the rulers in full, after their settings changed.
    void RefreshRulers();
    // A tool or a drag holds the view's mouse: the rulers keep their scale as it is drawn.
    BOOL HoldsMouse() const;

    // --- Grid and guides (ImageObjectViewGuides.cpp) ----------------------------------------
    BOOL IsGridShown() const { return m_bGrid; }
    void ShowGrid(BOOL show);
    BOOL AreGuidesShown() const { return m_bGuides; }
    BOOL IsSnapToGuides() const { return m_bSnap; }
    // Lock Guides: the move tool leaves the guides where they are.
    BOOL AreGuidesLocked() const { return m_bGuidesLocked; }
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

    // --- Pointer input (ImageObjectViewInput.cpp) -------------------------------------------
    // `flags` are the MK_* key flags of the message, points are client coordinates. The
    // pen packet of the event being handled, if any, is SetPenPacket's.
    void OnLButtonDown(UINT flags, POINT point);
    void OnLButtonUp(UINT flags, POINT point);
    void OnMouseMove(UINT flags, POINT point);
    void OnRButtonDown(UINT flags, POINT point);
    void OnRButtonUp(UINT flags, POINT point);
    void OnLButtonDblClk(UINT flags, POINT point);
    // Alt held during the pointer event being handled (it is not among the MK_* flags).
    void SetAltHeld(BOOL alt) { m_bAltHeld = alt; }
    void SetPenPacket(const TabletPacket* packet) { m_pPenPacket = packet; }
    // What the tablet says of the pen in use; WT_INFOCHANGE tells the view it changed.
    NormalizedPenInfo& PenInfo() { return m_penInfo; }
    // Closes the polygon lasso at the click; 1 when it became a selection, else 0.
    int ClosePolygonLasso(int x, int y);
    // The lasso's points in canvas coordinates.
    const std::vector<POINT>& LassoPoints() const { return m_lassoPoints; }

    // One-shot modes: the next left click picks a red-eye area, a lens-flare spot or the
    // colour whose cast is removed; the colour-pick request makes clicks pick colours.
    void RequestRedEyeArea();
    void RequestLensFlareSpot();
    void RequestColorCastPick();
    void SetColorPickRequest(BOOL on) { m_bColorPickRequest = on; }
    BOOL IsColorPickRequested() const { return m_bColorPickRequest; }
    // The left-press flag: the shapes take the foreground colour after a left press.
    BOOL IsLeftPress() const { return m_bLeftPress; }

    // --- Core-tool bridge (ImageObjectViewCoreTool.cpp) -------------------------------------
    void CoreToolButtonPress(UINT flags, int x, int y);
    void CoreToolTransformPress(UINT flags, int x, int y);
    void CoreToolButtonRelease(UINT flags, int x, int y);
    void CoreToolMotion(UINT flags, int x, int y);
    void CoreToolHover(UINT flags, int x, int y);
    BOOL IsCoreToolButtonDown() const { return m_bCoreToolDown; }
    // One zoom step around the image point under the mouse.
    void ZoomInAtCursor();
    void ZoomOutAtCursor();
    // A dialog borrows the colour picker; mode 1 sends it the picked colours.
    void BeginPointPick(HWND requester, int mode);
    void EndPointPick();
    // The rectangle marquee becomes the tool and shows its options page.
    void SelectRectangleTool();
    // An adjustment's dialog closed: the tool chosen before the adjustment comes back as its
    // command chooses it (options page, tick, keys); the rectangle marquee when there was none.
    void RestoreToolBeforeAdjustment();

    // --- Rubber bands and trackers (ImageObjectViewRubberBands.cpp) -------------------------
    // The overlay that shows rubber bands, tracked rectangles and lasso lines.
    std::shared_ptr<ViewOverlay> RubberBandOverlay() const { return m_rubberBand; }
    BOOL IsRubberBandActive() const { return m_bRubberBand; }
    void BeginRubberBand();
    void DrawRubberLine(BOOL noErase, BOOL noDraw);
    void DrawRubberEllipse(BOOL noErase);
    // The free-rotation frame (tool 5): the selection's client frame turned towards the point,
    // centred where the frame was, closed; empty without a selection.
    std::vector<POINT> RotationOutline(POINT point) const;
    // Toggles that frame on the rubber-band overlay.
    void DrawRotationOutline(POINT point);
    // Takes whatever the band still shows off, and releases the mouse.
    void EndRubberBand();
    BOOL HasHorizontalScrollBar() const;
    BOOL HasVerticalScrollBar() const;

    // --- Keys, cursor, context menu (ImageObjectViewKeys.cpp) -------------------------------
    // `key` is a VK_* code (0 for keys without one).
    void OnKeyDown(UINT key, Qt::KeyboardModifiers modifiers);
    void OnKeyUp(UINT key, Qt::KeyboardModifiers modifiers);
    // The window's keys without a menu item; TRUE when the key is one of them.
    bool RunWindowKey(int key, Qt::KeyboardModifiers modifiers);
    BOOL IsSelectionModeSwitched() const { return m_bSelectionModeSwitched; }
    BOOL IsOutlineHidden() const { return m_bAntsHidden; }
    // Sets the cursor for the current state; FALSE leaves the window's default.
    BOOL SetToolCursor();
    // A cursor the current tool chose for the point under the pointer.
    void SetCursorById(int id);
    // The cursor SetToolCursor set last (res/cursor_ids.h), 0 for the default.
    int GetToolCursorId() const { return m_nCursorId; }
    // The selection mode was switched by a key (the scissors' commit too): the next key
    // release goes back to replace.
    void SetSelectionModeSwitched();
    // The menu of the image window's menu bar as one popup at screen point `point`.
    void OnContextMenu(POINT point);
    // The popup OnContextMenu opened last, while it is open.
    QMenu* ContextMenu() const { return m_contextMenu; }

    // --- Choosing tools (ImageObjectViewToolCommands.cpp) -----------------------------------
    // The options page of the current view tool, the bar shown or hidden by "tool options";
    // 0 without the bar, else 1.
    int ShowToolOptionsPage();
    // The move tool, as its command chooses it; a ruler's press skips starting it.
    void SelectMoveTool(BOOL start);
    // The layers' links changed: the move tool frames what it would move now. 1 when the
    // move tool is current, else 0.
    LRESULT RedrawMoveTool();
    // A press on a ruler: the move tool pulls a new horizontal or vertical guide, which the
    // view's own moves and release drag and drop. FALSE when nothing started.
    BOOL PullGuideFromRuler(BOOL horizontal);

    // --- Tool options as dialogs (ImageObjectViewOptionDialogs.cpp) -------------------------
    // The options page of the airbrush, paint brush or eraser (VIEW_TOOL_AIRBRUSH, _BRUSH,
    // _ERASER) as a modal dialog; on OK the tool's stroke options are read again from the
    // settings. FALSE when cancelled or without the dialog.
    BOOL EditPaintToolOptions(int viewTool);
    // The feather radius of the rectangle or elliptic marquee or of the lasso
    // (VIEW_TOOL_RECT_MARQUEE, _ELLIPTIC_MARQUEE, _LASSO) asked in the Feather dialog; on OK
    // it is kept and written, and the tool becomes current. FALSE when cancelled.
    BOOL EditMarqueeFeather(int viewTool);
    // Turns the elliptic marquee's or the lasso's antialiasing over, writes it and makes the
    // tool current.
    void ToggleMarqueeAntialias(int viewTool);
    // Checks `ui` while that antialiasing is on.
    void UpdateMarqueeAntialias(int viewTool, CCmdUI* ui) const;

    // --- What the view-handled tools do -----------------------------------------------------
    // The pointer input above calls these; the selection, colour and shape code of the view
    // gives them their work. Coordinates: canvas pixels unless said otherwise.
    virtual void SelectRectangleArea(int x, int y, int w, int h, int op, BOOL pushUndo);
    virtual void SelectRoundedRectangle(int x, int y, int w, int h, int op);
    virtual void SelectEllipseArea(int x, int y, int w, int h, int op, BOOL pushUndo);
    // The closed polygon of LassoPoints().
    virtual void SelectLasso(int op, UINT undoNameId);
    // Colour region seeded at (x, y) of the active image: the connected similar pixels, or
    // with `contiguous` off every pixel of the image like the seed; undo "Fuzzy Select".
    virtual void MagicWandSelect(int x, int y, int op, BOOL contiguous, BOOL antialias,
                                 int threshold, int feather);
    // Every pixel of the active image within `threshold` of `color` (its colour bytes in the
    // image's order, then alpha); undo "Select By Color". The caller redraws the view.
    void SelectByColor(const BYTE* color, int threshold, int op, BOOL antialias, BOOL featherOn,
                       double featherRadius);
    // The red-eye tool at (x, y) of the active image (ImageObjectViewRedEye.cpp): the area
    // around the point of a hue like the point's, within the tool's square, is corrected.
    void SelectRedEyeArea(int x, int y);
    // A client point in the pixels of `layer` (scroll position and layer offset included).
    POINT ClientToLayer(int x, int y, CDibImage* layer) const;
    // The selection mode the selection tools share.
    ChannelOp GetSelectionMode() const;
    // Cuts the selected part of the active image into a new floating layer; TRUE.
    BOOL FloatActiveImage();
    // Moves what is edited by whole canvas pixels as one "Move" group
    // (ImageObjectViewMove.cpp).
    void MoveSelectionBy(int dx, int dy);

    // --- Colours from the view (ImageObjectViewColor.cpp) -----------------------------------
    // The colour shown at the client point (the mouse for null), averaged over the "pick"/
    // "sample" window; -1 when nothing could be sampled. Clears the colour-pick request.
    LONG PickColor(const POINT* client = nullptr);
    // The same, made the foreground (background) colour and announced to the main frame.
    LONG PickForegroundColor(const POINT* client = nullptr);
    LONG PickBackgroundColor(const POINT* client = nullptr);
    // The sampling of PickColor at a client point.
    LONG SampleShownColor(POINT client) const;
    // A line or arrow between two client points.
    virtual void DrawLineShape(BOOL arrow, POINT start, POINT end);
    // VIEW_TOOL_DRAW_RECTANGLE, _ROUNDED_RECTANGLE or _ELLIPSE shapes in a canvas rectangle,
    // filled or outlined with the current tool (ImageObjectViewShapes.cpp).
    virtual void DrawAreaShape(int tool, const RECT& rect, BOOL filled);
    // The curve: its first point, a further one (finish ends it), the trailing point.
    virtual void BeginCurve(POINT client);
    virtual void AddCurvePoint(POINT client, BOOL finish);
    virtual void TrackCurve(POINT client);
    // Paints the curve's polyline (image points of the active image) with the draw tool's
    // pencil as a "Draw Curve" snapshot (view/DrawCurveInput.cpp).
    void StrokeCurve(const double* points, int count);
    // Commits the intelligent scissors' curve as a selection; FALSE when it cannot close.
    virtual BOOL CommitScissors(UINT flags, POINT client);
    // The text tool's click (edits the text layer under it or starts a new text).
    virtual void TextToolPress(UINT flags, POINT client);
    virtual void RemoveRedEyeIn(const RECT& clientRect);
    virtual void RenderLensFlareAt(POINT layerPoint);
    virtual void RemoveColorCast(COLORREF colour);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The tools' keys; End, PageUp and PageDown scroll, with Shift by ten lines, with Ctrl
    // sideways.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    // The canvas leaves the wheel to the view: it zooms with the zoom tool, else scrolls.
    void wheelEvent(QWheelEvent* event) override;

private:
    void RegisterCommands();
    void RegisterZoomCommands();
    void RegisterScrollCommands();
    void RegisterGuideCommands();
    void RegisterSelectionCommands();
    // Feather, Shrink, Grow and Border (ImageObjectViewSelectionModify.cpp).
    void RegisterSelectionModifyCommands();
    void RegisterAdjustCommands();
    // Levels, curves, threshold and posterize: the active layer prepared, a new tool of
    // `toolType` starts on the active image.
    void StartColorTool(int viewTool, int toolType);
    void UpdateColorToolCommand(CCmdUI* ui);
    // An adjustment is starting: the tool it replaces is the one its end gives back.
    void RememberToolBeforeAdjustment();
    // --- Paths (ImageObjectViewPaths.cpp) ---------------------------------------------------
    void RegisterPathCommands();
    BOOL HasActivePathWithPoints() const;
    void OnPathToSelection();
    void OnShowPath();
    void OnChangePathName();
    // The text's path: a copy of the active path, and back into the paths as a new one.
    void OnLoadActivePath();
    void OnSaveTextPath();
    // Save and Load for paths and selections (ImageObjectViewPathFiles.cpp).
    void RegisterPathFileCommands();
    // Sharpen, Float, Clear and Clear Mask (ImageObjectViewSelect.cpp).
    void RegisterSelectionMaskCommands();
    // Nudges, the colour-pick key and the tolerance command.
    void RegisterColorCommands();
    // Stroke Selection and Stroke Path with the paint tools (ImageObjectViewShapes.cpp).
    void RegisterStrokeCommands();
    // Paints the active path with view tool `tool` as one "Stroke" step.
    void StrokeActivePath(int tool, int mode);
    void RegisterRulerCommands();
    // The window's rulers as its own flag says, once the view is laid out.
    void ShowRulersOfFrame();
    // "Lens Flare": the next click picks the flare's centre (ImageObjectViewLensFlare.cpp).
    void RegisterLensFlareCommand();
    // "Remove Color Cast": the next click picks the colour to make neutral
    // (ImageObjectViewColorCast.cpp).
    void RegisterColorCastCommand();
    // 8663 and 8664: the airbrush and paint brush options as dialogs.
    void RegisterOptionDialogCommands();
    // Copy, Cut, Paste and their kin (ImageObjectViewClipboard.cpp).
    void RegisterClipboardCommands();
    // Puts the copy (owned; null: the copy failed, with its message) on the clipboard.
    void CopyToClipboard(CDibImage* copy);
    void OnEditCut();
    // Pastes the clipboard's picture as a floating layer in a PASTE_* mode.
    void Paste(int mode);
    // The marquees' common steps: replace mode empties the selection and removes the ants,
    // other modes record `undoName` (none for null); the shape goes in, an empty result
    // activates the layer under (x, y), the ants show the new selection.
    void SelectViewShape(int x, int y, int op, const char* undoName, int feather,
                         const ShapeBuilder& build);
    // Makes the top-most layer hit at the canvas point active; FALSE after the message when
    // that would leave a floating layer.
    BOOL ActivateLayerAt(int x, int y);
    // Shows the histogram of the active image again when the histogram tool is current and
    // its dialog exists; the document asks after layer changes.
    void RefreshHistogramTool();
    // The two timers of the ants; FALSE for any other timer.
    BOOL OnAntsTimer(UINT id);
    // Auto-saves the document when the setting is on and arms the next round; FALSE for
    // any other timer.
    BOOL OnAutoSaveTimer(UINT id);
    // A beep, the view's image window brought forward and the main window flashing.
    void DrawAttention();
    // The view's own keys, before the scrolling keys.
    void OnKeyPressed(const QKeyEvent* event);
    // Ctrl and Alt held together hide the ants until the next key release.
    void HideAntsForKeys(Qt::KeyboardModifiers modifiers);
    void ShowAntsHiddenByKeys();
    // Replace again when a key had switched the selection mode; the page's buttons follow.
    void EndSelectionModeOfKeys();
    // What held keys started ends: the view lost the keyboard, so their releases go
    // elsewhere. A mode chosen on the page stays.
    void LetGoOfHeldKeys();
    void RegisterToolCommands();
    void RegisterSmallCommands();
    // Finishes the tracker of the press when the button goes up.
    void FinishTracker(BOOL ok);
    void OnMarqueeRect(const RECT& clientRect);
    void OnRectShape(const RECT& clientRect);
    void ReleaseLineBand();
    void ReleaseEllipseBand(UINT flags);
    void ReleaseEllipticMarquee();
    void ReleaseLasso(POINT point);
    void PolygonLassoPress(POINT point);
    // Inverted lasso cells along a segment, the stepped points added to the lasso list.
    void AddLassoSegment(POINT from, POINT to);
    // Anchors the floating layer and empties the selection, each with undo.
    void DropSelection();
    void RedrawSelectionBounds();
    // The active image's rectangle on the canvas; empty without one.
    RECT ActiveImageCanvasRect() const;
    // The red-eye pointer works at the client point: on the active layer, inside the
    // selection when there is one.
    bool CanTakeRedEye(POINT point) const;
    // Checks the canvas rectangle against the active image unless a new layer is drawn on;
    // FALSE after the refusal's message.
    BOOL CheckDrawingArea(const RECT& canvasRect);
    // The event of a core tool, with the pen's pressure when a pen sent it.
    ToolMouseEvent FillToolEvent(UINT flags, int x, int y);
    // The bucket fill's press lies where it can fill (a floating layer may be anchored).
    BOOL PrepareFillPress(int x, int y);
    // Makes `tool` the view tool with the core tool of `coreType` (none for -1) and shows
    // its page.
    void ChooseTool(int tool, int coreType);
    // The core tool bound to another view is destroyed (which ends a pending crop or
    // transform and lets go of the command lock) and the rectangle marquee becomes the tool.
    void EndToolOfOtherView();
    void RunLassoGroup();

    // The paint's first step: drains both queues, compositing the recomposite queue; asks
    // for another paint where they reach outside `area` (client coordinates). In the middle
    // of a command the queues wait for the paint after it (CompositeWaits).
    void PrepareArea(const RECT& area);
    bool CompositeWaits(const SIZE& canvas) const;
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
    // The canvas size and centring the rulers were last told of.
    struct RulerBasis {
        LONG width = 0, height = 0;
        int offX = 0, offY = 0;
        bool operator==(const RulerBasis&) const = default;
    } m_rulerBasis;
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
    BOOL m_bGuidesLocked = FALSE;
    GuideRecord* m_pHighlightedGuide = nullptr;

    std::vector<std::weak_ptr<ViewOverlay>> m_overlays;

    std::unique_ptr<CSelection> m_pAnts;
    BOOL m_bOutlineStale = TRUE;  // the document changed since the ants were made
    ViewMapping m_antsMapping;    // the zoom and scroll position the ants were made at
    BOOL m_bAntsHidden = FALSE;   // Ctrl+Alt hid them until the next key release
    // Pointer input.
    UINT m_nPointerFlags = 0; // MK_* flags of the pointer event being handled
    BOOL m_bAltHeld = FALSE;
    BOOL m_bSpaceHeld = FALSE;
    BOOL m_bEscapeHeld = FALSE; // the path tool deletes points while it is held
    const TabletPacket* m_pPenPacket = nullptr;
    NormalizedPenInfo m_penInfo;
    TabletContext m_tablet{&m_penInfo};
    BOOL m_bRedEyePending = FALSE;
    BOOL m_bLensFlarePending = FALSE;
    BOOL m_bColorCastPending = FALSE;
    BOOL m_bColorPickRequest = FALSE;
    BOOL m_bLeftPress = FALSE;
    BOOL m_bRightPress = FALSE;
    POINT m_polygonFirst{};
    POINT m_dragStart{};
    POINT m_current{};
    POINT m_previous{};
    HWND m_hPointPickRequester = nullptr;
    int m_nPointPickMode = 0;
    int m_nToolBeforeAdjustment = 0; // VIEW_TOOL_NONE until an adjustment starts
    BOOL m_bCoreToolDown = FALSE;
    BOOL m_bRubberBand = FALSE;
    BOOL m_bEllipseShown = FALSE;
    RECT m_shownEllipse{};
    std::shared_ptr<ViewOverlay> m_rubberBand;
    std::unique_ptr<CRectTracker> m_tracker; // the tracker of the press, until release
    int m_nTrackerTool = 0; // the view tool the tracker serves; kRedEyeTracker for red eye
    std::vector<POINT> m_lassoPoints;
    BOOL m_bSelectionModeSwitched = FALSE;
    int m_nCursorId = 0;
    QPointer<QMenu> m_contextMenu;

    // Last: it goes first, while the canvas it watches is still there.
    std::unique_ptr<ImageViewToolSite> m_toolSite;
};
