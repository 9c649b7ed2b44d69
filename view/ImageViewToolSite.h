#pragma once
// The image view as the current tool sees it (ToolView), and the filter that turns the Qt
// pointer and pen events of the view's canvas into the view's pointer handlers (mouse-key
// flags, client points, the pen's packet).
//
// The mouse is not grabbed: while a button is down the window system already sends every
// event of the drag to the canvas, so capturing only records that a tool holds the view.

#include <memory>

#include <QObject>

#include "tools/tool_view.h"

class CImageObjectView;
class QMouseEvent;
class QPointingDevice;
class QTabletEvent;

class ImageViewToolSite : public QObject, public ToolView {
public:
    // Watches the view's canvas for pointer events.
    explicit ImageViewToolSite(CImageObjectView* view);
    // A stroke still running is halted, and a current tool bound to this view is destroyed.
    ~ImageViewToolSite() override;
    ImageViewToolSite(const ImageViewToolSite&) = delete;
    ImageViewToolSite& operator=(const ImageViewToolSite&) = delete;

    BOOL IsMouseCaptured() const { return m_captured; }

    // --- ToolView ---------------------------------------------------------------------------
    CImageDoc* GetImageDoc() const override;
    CDibImage* GetActiveImage() override;
    BOOL PrepareActiveLayerForTool() override;
    const ViewMapping& Mapping() const override;
    void InvalidateView() override;
    void CaptureMouse() override { m_captured = TRUE; }
    void ReleaseMouse() override { m_captured = FALSE; }
    void PauseSelectionOutline() override;
    void ResumeSelectionOutline() override;
    void SetPickerCursor() override;
    void SetRefusalCursor() override;
    int SetToolCursor() override;
    HWND OverlayWindow() override;
    void PostCommand(UINT id) override;
    TransformPage* ShowTransformPage(int pageId) override;
    TransformPage* ActiveTransformPage() override;
    HWND ActiveOptionsPage() override;
    void ShowToolOptionsPane() override;
    void BeginPointPick(HWND receiver, int mode) override;
    void EndPointPick() override;
    void RestoreToolBeforeAdjustment() override;
    void RunCommand(UINT id) override;
    GuideRecord* FindGuideAt(double x, double y) override;
    BOOL SnapRectToGuides(double x1, double y1, double x2, double y2, double* x,
                          double* y) override;
    BOOL AreGuidesLocked() const override;
    void DrawGuide(GuideRecord* guide, BOOL highlight) override;
    void Nudge(int dx, int dy) override;
    SIZE ClientSize() const override;
    CDibImage* CopyShownArea(const RECT& client) override;
    int SelectionMode() const override;
    void SwitchSelectionMode(int op) override;
    void DeselectAll(BOOL pushUndo) override;
    void SetCursorId(int id) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnMouse(QMouseEvent* event);
    bool OnTablet(QTabletEvent* event);
    // A pen came near the tablet; when it differs from the last one in having a pressure
    // axis, the view is told (WT_INFOCHANGE) and reads the pen's ranges again.
    void NotePen(const QPointingDevice* device);

    CImageObjectView* m_view;
    BOOL m_captured = FALSE;
    bool m_penPressure = true;
    // Pens coming near the tablet, which the application hears of rather than a window.
    std::unique_ptr<QObject> m_proximityWatch;
};
