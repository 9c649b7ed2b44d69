// Zoom commands, the layout of the zoomed canvas and the scroll bars, scrolling and the wheel.

#include <algorithm>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

#include "base/helpers/size_text.h"
#include "view/StatusPanes.h"
#include "document/CommandLock.h"
#include "document/DocumentPalettes.h"
#include "document/ImageDoc.h"
#include "platform/string_table.h"
#include "res/command_ids.h"
#include "res/view_strings.h"
#include "view/ImageObjectView.h"
#include "canvas/ViewOverlay.h"
#include "view/ViewToolId.h"

namespace {

// Qt reports wheel turns in eighths of a degree, so the usual notch of 15 degrees is 120.
constexpr int kWheelNotch = 120;

void EnableUnlessLocked(CCmdUI* ui)
{
    ui->Enable(!IsCommandLocked());
}

void NotifyNavigator()
{
    if (HWND navigator = FindDocumentPalette(DocumentPalette::Navigator, true))
        SendMessage(navigator, WM_DOC_IMAGE_CHANGED);
}

} // namespace

// The image point is read first because it depends on the mapping of the old zoom. setup_scale
// then writes the new mapping and ranges, which FinishZoom uses to scroll. FinishZoom must not be
// left out: it turns canvas updates on again after GetImagePointUnderCursor turned them off.
template <typename Step> void CImageObjectView::RunZoomStep(Step step)
{
    const POINT point = GetImagePointUnderCursor();
    step();
    setup_scale();
    FinishZoom(point);
}

void CImageObjectView::RegisterZoomCommands()
{
    OnCommand(ID_VIEW_ZOOM_IN, [this] { RunZoomStep([this] { m_zoom.ZoomInStep(); }); });
    OnUpdateCommand(ID_VIEW_ZOOM_IN, EnableUnlessLocked);
    OnCommand(ID_VIEW_ZOOM_OUT, [this] { RunZoomStep([this] { m_zoom.ZoomOutStep(); }); });
    OnUpdateCommand(ID_VIEW_ZOOM_OUT, EnableUnlessLocked);

    OnCommandRange(ID_VIEW_ZOOM_2_1, ID_VIEW_ZOOM_16_1,
                   [this](UINT id) { RunZoomStep([this, id] { m_zoom.SetMagnification(id); }); });
    OnUpdateCommandRange(ID_VIEW_ZOOM_2_1, ID_VIEW_ZOOM_16_1, [this](CCmdUI* ui) {
        EnableUnlessLocked(ui);
        ui->SetCheck(m_zoom.IsMagnificationChecked(ui->m_nID));
    });
    OnCommandRange(ID_VIEW_ZOOM_1_2, ID_VIEW_ZOOM_1_16,
                   [this](UINT id) { RunZoomStep([this, id] { m_zoom.SetDivisor(id); }); });
    OnUpdateCommandRange(ID_VIEW_ZOOM_1_2, ID_VIEW_ZOOM_1_16, [this](CCmdUI* ui) {
        EnableUnlessLocked(ui);
        ui->SetCheck(m_zoom.IsDivisorChecked(ui->m_nID));
    });

    OnCommand(ID_VIEW_ZOOM_1_1, [this] { RunZoomStep([this] { m_zoom.ActualPixel(); }); });
    OnUpdateCommand(ID_VIEW_ZOOM_1_1,
                    [this](CCmdUI* ui) { ui->SetCheck(m_zoom.IsActualPixelChecked()); });
    OnCommand(ID_VIEW_FIT_TO_WINDOW, [this] { FitToWindow(); });
    OnCommand(ID_ZOOM_LARGE_SIZE, [this] {
        if (m_zoom.largeSize) {
            ExecuteCommand(ID_VIEW_ZOOM_1_1);
            return;
        }
        RunZoomStep([this] {
            m_zoom.SetFactor(4.0f);
            m_zoom.magnification = 4.0f;
            m_zoom.largeSize = true;
        });
    });
    OnUpdateCommand(ID_ZOOM_LARGE_SIZE,
                    [this](CCmdUI* ui) { ui->SetCheck(m_zoom.largeSize ? 1 : 0); });
}

// Paging uses m_pageSize, a tenth of the zoomed image, and not the bars' page step, which is the
// client size. Targets past either end need no check, since QScrollBar clamps a value to its
// range.
void CImageObjectView::RegisterScrollCommands()
{
    OnCommand(ID_VIEW_SCROLL_TOP_LEFT, [this] { ScrollToDevicePosition(POINT{0, 0}); });
    OnCommand(ID_VIEW_SCROLL_BOTTOM_RIGHT, [this] { ScrollToDevicePosition(ScrollLimit()); });
    OnCommand(ID_VIEW_SCROLL_PAGE_UP, [this] {
        ScrollToDevicePosition(POINT{m_mapping.scrollX, m_mapping.scrollY - m_pageSize.cy});
    });
    OnCommand(ID_VIEW_SCROLL_PAGE_DOWN, [this] {
        ScrollToDevicePosition(POINT{m_mapping.scrollX, m_mapping.scrollY + m_pageSize.cy});
    });
    OnCommand(ID_VIEW_SCROLL_TEN_LINES_UP, [this] { ScrollLines(0, -10); });
    OnCommand(ID_VIEW_SCROLL_TEN_LINES_DOWN, [this] { ScrollLines(0, 10); });
    OnCommand(ID_VIEW_SCROLL_LEFT_EDGE, [this] {
        ScrollToDevicePosition(POINT{0, m_mapping.scrollY});
    });
    OnCommand(ID_VIEW_SCROLL_PAGE_RIGHT, [this] {
        ScrollToDevicePosition(POINT{m_mapping.scrollX + m_pageSize.cx, m_mapping.scrollY});
    });
}

void CImageObjectView::ZoomInAtCursor()
{
    RunZoomStep([this] { m_zoom.ZoomInStep(); });
}

void CImageObjectView::ZoomOutAtCursor()
{
    RunZoomStep([this] { m_zoom.ZoomOutStep(); });
}

void CImageObjectView::SetZoom(float zoom)
{
    const POINT point = GetImagePointUnderCursor();
    // Such a factor leaves the zoom as it is, but updates must come on again here because
    // FinishZoom is not reached.
    if (zoom <= 0.0f) {
        m_zoom.largeSize = false;
        m_canvas->setUpdatesEnabled(true);
        return;
    }
    m_zoom.SetFactor(zoom);
    setup_scale();
    FinishZoom(point);
}

void CImageObjectView::FitToWindow()
{
    m_zoom.largeSize = false;
    const SIZE client = ClientSize();
    const SIZE canvas = CanvasSize();
    const float f = FitZoomFactor(client.cx, client.cy, canvas.cx, canvas.cy);
    if (f > 0.0f)
        SetZoom(f);
}

// Derives from the zoom factor, canvas size and widget size which bars show, their ranges, the
// canvas geometry, the scroll steps and m_mapping. It does not tell the navigator; FinishZoom and
// OnScrolled do.
void CImageObjectView::setup_scale()
{
    const SIZE canvas = CanvasSize();
    const float z = m_zoom.factor;
    // This pass is measured against the whole widget and only settles which bars are needed.
    const ScaleLayout whole = ComputeScaleLayout(canvas.cx, canvas.cy, z, width(), height());
    // A bar takes room from the other direction, which may then need its own bar too.
    const int barWidth = m_vBar->sizeHint().width();
    const int barHeight = m_hBar->sizeHint().height();
    // Take a 500 by 400 widget, bars 16 thick and a zoomed image of 600 by 390. The width needs a
    // horizontal bar, which leaves 384 rows, and 390 no longer fits, so a vertical bar is added
    // too. The client area becomes 484 by 384 and the ranges 0 to 116 and 0 to 6.
    bool needH = whole.scaled.cx > width();
    bool needV = whole.scaled.cy > height();
    if (needH && !needV)
        needV = whole.scaled.cy > height() - barHeight;
    if (needV && !needH)
        needH = whole.scaled.cx > width() - barWidth;
    const int clientWidth = std::max(0, width() - (needV ? barWidth : 0));
    const int clientHeight = std::max(0, height() - (needH ? barHeight : 0));
    m_canvas->setGeometry(0, 0, clientWidth, clientHeight);
    m_vBar->setGeometry(clientWidth, 0, barWidth, clientHeight);
    m_hBar->setGeometry(0, clientHeight, clientWidth, barHeight);
    m_hBar->setVisible(needH);
    m_vBar->setVisible(needV);

    const ScaleLayout layout =
        ComputeScaleLayout(canvas.cx, canvas.cy, z, clientWidth, clientHeight);
    m_imageRect = layout.imageRect;
    // A page is a tenth of the scroll size, a line a tenth of a page.
    m_pageSize =
        SIZE{std::max<LONG>(1, layout.scaled.cx / 10), std::max<LONG>(1, layout.scaled.cy / 10)};
    // A zoomed image of 600 by 390 gives a page of 60 by 39 and a line of 6 by 3. The minimum of 1
    // keeps the steps from falling to zero on a small image.
    m_lineSize = SIZE{std::max<LONG>(1, m_pageSize.cx / 10), std::max<LONG>(1, m_pageSize.cy / 10)};
    {
        // setRange can clamp the value and emit valueChanged; blocked, it cannot set off a scroll
        // while m_mapping still holds the old zoom.
        const QSignalBlocker blockH(m_hBar);
        const QSignalBlocker blockV(m_vBar);
        m_hBar->setRange(0, needH ? layout.scaled.cx - clientWidth : 0);
        m_vBar->setRange(0, needV ? layout.scaled.cy - clientHeight : 0);
        m_hBar->setPageStep(std::max(1, clientWidth));
        m_vBar->setPageStep(std::max(1, clientHeight));
        m_hBar->setSingleStep(m_lineSize.cx);
        m_vBar->setSingleStep(m_lineSize.cy);
    }
    m_mapping.zoom = z;
    m_mapping.offX = layout.offX;
    m_mapping.offY = layout.offY;
    // Read back after the ranges are set, since a smaller range may have pulled the values in.
    m_mapping.scrollX = m_hBar->value();
    m_mapping.scrollY = m_vBar->value();
    m_canvas->SetMapping(m_mapping);
    for (const std::weak_ptr<ViewOverlay>& weak : m_overlays)
        if (std::shared_ptr<ViewOverlay> overlay = weak.lock())
            overlay->SetClientSize(clientWidth, clientHeight);
    UpdateCanvasStyle();
    UpdateZoomStatus(z * 100.0f);
    // Crop, rotate, scale and canvas size change the canvas under the rulers: they must not
    // wait for the next zoom to show it.
    const RulerBasis basis{canvas.cx, canvas.cy, m_mapping.offX, m_mapping.offY};
    if (basis != m_rulerBasis) {
        m_rulerBasis = basis;
        RefreshRulers();
    }
}

// Lays out again at the same zoom and restores the scroll position, clamped to the new ranges. The
// canvas and rulers are refreshed outright because OnScrolled returns early when the position has
// not changed.
void CImageObjectView::RefreshLayout()
{
    const POINT position = GetScrollPosition();
    setup_scale();
    ScrollToDevicePosition(position);
    m_canvas->update();
    RefreshRulers();
}

void CImageObjectView::UpdateZoomStatus(float percent)
{
    StatusPanes* frame = nullptr;
    for (QWidget* w = parentWidget(); w && !frame; w = w->parentWidget())
        frame = dynamic_cast<StatusPanes*>(w);
    if (!frame)
        return;
    // Zero asks for the current factor, so a factor of 0.5 shows as 50.00%.
    if (percent == 0.0f)
        percent = m_zoom.factor * 100.0f;
    const SIZE canvas = CanvasSize();
    frame->SetStatusPaneText(0, QString::fromStdString(LoadResString(IDS_STATUS_IMAGE)));
    frame->SetStatusPaneText(1, QString::asprintf("%.2f%%", static_cast<double>(percent)));
    frame->SetStatusPaneText(2, QString::asprintf(LoadResString(IDS_STATUS_CANVAS_SIZE).c_str(),
                                                  static_cast<int>(canvas.cx),
                                                  static_cast<int>(canvas.cy)));
    QString original;
    if (m_pDoc && m_pDoc->GetFileSize() > 0)
        original = QString::asprintf(
            LoadResString(IDS_STATUS_ORIGINAL_SIZE).c_str(),
            FormatByteSize64(static_cast<unsigned>(m_pDoc->GetFileSize()), 0).c_str());
    frame->SetStatusPaneText(3, original);
}

SIZE CImageObjectView::GetTotalScrollSize() const
{
    const SIZE canvas = CanvasSize();
    const SIZE client = ClientSize();
    return ComputeScaleLayout(canvas.cx, canvas.cy, m_zoom.factor, client.cx, client.cy).scaled;
}

// On an axis with a bar this is at most the client size, otherwise the whole zoomed size: 600 by
// 390 in a 484 by 384 client gives 484 by 384.
SIZE CImageObjectView::GetVisibleScrollSize() const
{
    SIZE visible = GetTotalScrollSize();
    const SIZE client = ClientSize();
    if (HasHorizontalScrollBar() && client.cx < visible.cx)
        visible.cx = client.cx;
    if (HasVerticalScrollBar() && client.cy < visible.cy)
        visible.cy = client.cy;
    return visible;
}

// An axis without a bar has the range 0 to 0, so its limit is 0.
POINT CImageObjectView::ScrollLimit() const
{
    return POINT{m_hBar->maximum(), m_vBar->maximum()};
}

// Both bars move with their signals blocked, so the two axes are applied by a single OnScrolled
// call. Positions outside the ranges are clamped by the bars.
void CImageObjectView::ScrollToDevicePosition(POINT position)
{
    {
        const QSignalBlocker blockH(m_hBar);
        const QSignalBlocker blockV(m_vBar);
        m_hBar->setValue(position.x);
        m_vBar->setValue(position.y);
    }
    OnScrolled();
}

// m_mapping holds the position last applied, and comparing the bars with it tells which axis
// moved. An unchanged position ends here, so callers that changed only the zoom must notify by
// themselves.
void CImageObjectView::OnScrolled()
{
    const bool horizontal = m_mapping.scrollX != m_hBar->value();
    const bool vertical = m_mapping.scrollY != m_vBar->value();
    if (!horizontal && !vertical)
        return;
    m_mapping.scrollX = m_hBar->value();
    m_mapping.scrollY = m_vBar->value();
    m_canvas->SetMapping(m_mapping);
    if (horizontal)
        NotifyRulers(2, m_mapping.scrollX, m_mapping.scrollY, 0, 0, FALSE);
    if (vertical)
        NotifyRulers(1, m_mapping.scrollX, m_mapping.scrollY, 0, 0, FALSE);
    NotifyNavigator();
}

void CImageObjectView::ScrollLines(int dx, int dy)
{
    ScrollToDevicePosition(
        POINT{m_mapping.scrollX + dx * m_lineSize.cx, m_mapping.scrollY + dy * m_lineSize.cy});
}

// Besides returning the point this switches canvas updates off, so a caller has to end in
// FinishZoom or switch them on itself. Call it before setup_scale, while m_mapping still matches
// what is on screen. A cursor off the canvas gives -1, -1.
POINT CImageObjectView::GetImagePointUnderCursor()
{
    m_canvas->setUpdatesEnabled(false);
    const QPoint cursor = m_canvas->mapFromGlobal(QCursor::pos());
    if (!m_canvas->underMouse() || !m_canvas->rect().contains(cursor))
        return POINT{-1, -1};
    return m_mapping.ClientToImage(POINT{cursor.x(), cursor.y()}, false);
}

// Needs setup_scale to have run, as both m_mapping and ScrollLimit must describe the new zoom.
void CImageObjectView::FinishZoom(POINT imagePoint)
{
    const QPoint cursor = m_canvas->mapFromGlobal(QCursor::pos());
    ScrollToDevicePosition(ScrollToKeepPoint(m_mapping, imagePoint, POINT{cursor.x(), cursor.y()},
                                             CanvasSize(), ScrollLimit()));
    // Sent even if the scroll position stayed the same, because OnScrolled is silent then although
    // the zoom may have changed.
    NotifyRulers(0, m_mapping.scrollX, m_mapping.scrollY, 0, 0, FALSE);
    NotifyNavigator();
    m_canvas->setUpdatesEnabled(true);
    m_canvas->update();
}

void CImageObjectView::resizeEvent(QResizeEvent* event)
{
    CView::resizeEvent(event);
    if (event->size().isEmpty())
        return;
    if (m_zoom.factor == 0.0f) {
        setup_scale(); // places the canvas before the first zoom is known
        return;
    }
    const POINT point = GetImagePointUnderCursor();
    setup_scale();
    // A resize can leave the scroll position alone, and OnScrolled would then tell the rulers
    // nothing.
    NotifyRulers(2, m_mapping.scrollX, m_mapping.scrollY, 0, 0, FALSE);
    NotifyRulers(1, m_mapping.scrollX, m_mapping.scrollY, 0, 0, FALSE);
    FinishZoom(point);
}

void CImageObjectView::keyPressEvent(QKeyEvent* event)
{
    OnKeyPressed(event);
    if (RunWindowKey(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    CView::keyPressEvent(event);
}

void CImageObjectView::wheelEvent(QWheelEvent* event)
{
    // Accepted at once, so the wheel does not go on to a parent widget even when nothing scrolls.
    event->accept();
    const int delta = event->angleDelta().y();
    if (GetViewToolId() == VIEW_TOOL_ZOOM) {
        if (delta == 0)
            return;
        const QPoint at = m_canvas->mapFrom(this, event->position().toPoint());
        const POINT centre = m_mapping.ClientToImage(POINT{at.x(), at.y()}, true);
        // SetZoom does its own scrolling around the cursor; the scroll below replaces that and
        // centres the point instead. For image x 300 at factor 2 in a client 484 wide, the
        // position is 600 - 242 = 358.
        SetZoom(WheelZoomFactor(m_zoom.factor, delta));
        const float z = m_zoom.factor;
        const SIZE client = ClientSize();
        ScrollToDevicePosition(
            POINT{std::max<LONG>(0, static_cast<LONG>(static_cast<float>(centre.x) * z -
                                                      static_cast<float>(client.cx / 2))),
                  std::max<LONG>(0, static_cast<LONG>(static_cast<float>(centre.y) * z -
                                                      static_cast<float>(client.cy / 2)))});
        return;
    }
    // Touchpads send parts of a notch; they add up to whole lines.
    m_wheelRemainder += delta * QApplication::wheelScrollLines();
    // With 3 lines per notch, a touchpad step of 30 adds 90 and scrolls nothing; the next makes
    // 180, which scrolls one line and keeps 60. Division rounds towards zero, so backward turns
    // behave alike.
    const int lines = m_wheelRemainder / kWheelNotch;
    m_wheelRemainder -= lines * kWheelNotch;
    // A positive delta is a turn away from the user, which scrolls up.
    if (lines != 0)
        ScrollLines(0, -lines);
}
