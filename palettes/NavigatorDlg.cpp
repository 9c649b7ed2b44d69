/*
 * Shows a thumbnail of the active document and lets the user scroll and zoom its view from there.
 * NavigatorFrame paints the picture and passes pointer input to the dialog in client coordinates,
 * while CNavigatorMap does the geometry. Document messages only raise flags; the idle pass picks
 * the document of the active view and does the single update those flags call for. The zoom
 * controls all end in SetNavigatorZoom, which drives the view, and UpdateMap later reads the
 * view's state back into the controls. m_bSyncingControls must be set around code that writes the
 * step box, or the write would come back as a user's zoom.
 */
#include "palettes/NavigatorDlg.h"

#include <algorithm>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QVBoxLayout>

#include "base/state/frame_globals.h"
#include "controls/NumSpinCtrl.h"
#include "controls/PercentageCtrl.h"
#include "controls/dialog_items.h"
#include "document/CommandLock.h"
#include "document/ImageDoc.h"
#include "palettes/composite_thumbnail.h"
#include "platform/string_table.h"
#include "res/palette_controls.h"
#include "res/palette_strings.h"
#include "tooloptions/ActiveImageView.h"
#include "view/ImageObjectView.h"

namespace {

constexpr COLORREF kStepColour = RGB(198, 206, 239);
constexpr COLORREF kRestColour = RGB(192, 192, 192);
// The inverted rectangle's pen, drawn inside the rectangle.
constexpr int kRectanglePen = 3;
constexpr int kFrameBorder = 1;

} // namespace

QImage RenderNavigatorThumbnail(CImageDoc& doc, const CNavigatorMap& map)
{
    // A ratio of 0 means that the map has no thumbnail size, because the frame or the canvas is
    // empty or a side rounded to nothing.
    if (map.Ratio() <= 0.0)
        return QImage();
    const SIZE size = map.ThumbnailRequestSize();
    return RenderCompositeThumbnail(doc, size.cx, size.cy, size.cx, size.cy);
}

// The square frame of the thumbnail: a sunken border round a white client area holding the
// thumbnail at its top left and the inverted rectangle over it.
class NavigatorFrame : public QWidget {
public:
    explicit NavigatorFrame(CNavigatorDlg& dialog, QWidget* parent)
        : QWidget(parent), m_dialog(dialog)
    {
        // With tracking on, moves arrive with no button held as well, so OnFrameMove has to ignore
        // those that belong to no drag.
        setMouseTracking(true);
        setMinimumSize(24, 24);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    // The square's client area, centred in the widget.
    QRect ClientRect() const
    {
        // The largest centred square, less its border. A widget of 120 x 100 gives a square of
        // side 100 at (10, 0) and a client area of 98 x 98 at (11, 1).
        const int side = std::min(width(), height());
        const QRect square((width() - side) / 2, (height() - side) / 2, side, side);
        return square.adjusted(kFrameBorder, kFrameBorder, -kFrameBorder, -kFrameBorder);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect client = ClientRect();
        painter.setPen(palette().color(QPalette::Dark));
        // A one-pixel pen paints one pixel past the rectangle's width and height, so growing it
        // only to the left and top puts the line just outside the client area on all four sides.
        painter.drawRect(client.adjusted(-1, -1, 0, 0));
        painter.drawImage(client.topLeft(), ClientPicture(client.size()));
    }
    void resizeEvent(QResizeEvent* event) override
    {
        // The map has to learn the new client size before the next update, since the thumbnail's
        // ratio is computed from it.
        QWidget::resizeEvent(event);
        m_dialog.OnFrameResized();
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_dialog.OnFramePress(ClientPoint(event));
        else
            QWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override { m_dialog.OnFrameMove(ClientPoint(event)); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_dialog.OnFrameRelease();
        else
            QWidget::mouseReleaseEvent(event);
    }

private:
    // White, the thumbnail at the top left, and the rectangle's pixels inverted, each once,
    // also where the sides of a small rectangle meet.
    QImage ClientPicture(QSize size) const
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const QImage* thumbnail = m_dialog.Thumbnail();
        if (!thumbnail)
            return picture;
        QPainter painter(&picture);
        painter.drawImage(0, 0, *thumbnail);
        // The map keeps a width in right and a height in bottom, not coordinates, which is why
        // they go straight into QRect's size arguments.
        const RECT& r = m_dialog.Map().Rectangle();
        const QRect outer(r.left, r.top, r.right, r.bottom);
        // The ring is the rectangle less its inside, 3 pixels in from each side. A rectangle of 6
        // pixels or less in either direction has an empty inside, so a 5 x 4 one is inverted
        // whole. The parts of a region do not overlap, and a pixel inverted twice would look
        // untouched.
        const QRegion ring = QRegion(outer).subtracted(
            QRegion(outer.adjusted(kRectanglePen, kRectanglePen, -kRectanglePen, -kRectanglePen)));
        for (const QRect& part : ring) {
            QImage pixels = picture.copy(part);
            pixels.invertPixels();
            painter.drawImage(part.topLeft(), pixels);
        }
        return picture;
    }

    POINT ClientPoint(const QMouseEvent* event) const
    {
        // The result can be negative or lie past the client area while the mouse is grabbed;
        // DragTo clamps it.
        const QPoint p = event->position().toPoint() - ClientRect().topLeft();
        return POINT{p.x(), p.y()};
    }

    CNavigatorDlg& m_dialog;
};

CNavigatorDlg::CNavigatorDlg(QWidget* parent) : CPaletteBar(DocumentPalette::Navigator, parent) {}

CNavigatorDlg::~CNavigatorDlg() = default;

QWidget* CNavigatorDlg::Frame() const
{
    return m_frame;
}

QPoint CNavigatorDlg::FrameClientOrigin() const
{
    return m_frame ? m_frame->ClientRect().topLeft() : QPoint();
}

QPushButton* CNavigatorDlg::PresetButton(int number) const
{
    // Numbers run from 1 and the array from 0; a number outside the range gives null.
    return number >= 1 && number <= kNavigatorPresets ? m_presets[number - 1] : nullptr;
}

// --- Controls --------------------------------------------------------------------------------

BOOL CNavigatorDlg::CreateControls()
{
    m_frame = new NavigatorFrame(*this, this);
    SetDlgCtrlID(m_frame, IDC_NAVIGATOR_FRAME);

    auto* zoomGroup = new QGroupBox(this);
    SetDlgCtrlID(zoomGroup, IDC_NAVIGATOR_ZOOM_GROUP);
    m_zoomLabel = new QLabel(zoomGroup);
    SetDlgCtrlID(m_zoomLabel, IDC_NAVIGATOR_ZOOM_TEXT);
    // Room for a two-decimal zoom text, so that the label does not change width while the zoom
    // moves.
    m_zoomLabel->setMinimumWidth(m_zoomLabel->fontMetrics().horizontalAdvance("16.00") + 4);
    m_bar = new CPercentageCtrl(zoomGroup);
    SetDlgCtrlID(m_bar, IDC_NAVIGATOR_ZOOM_BAR);
    m_bar->setToolTip(QString::fromStdString(LoadResString(IDS_NAVIGATOR_BAR_TIP)));
    m_bar->setMinimumSize(60, 14);
    m_stepEdit = new QLineEdit(zoomGroup);
    SetDlgCtrlID(m_stepEdit, IDC_NAVIGATOR_STEP);
    // The box is never seen. It carries the step number as the arrows' buddy, and its textChanged
    // signal is how an arrow click reaches OnSpinEdited.
    m_stepEdit->hide();
    m_spin = new CNumSpinCtrl(zoomGroup);
    SetDlgCtrlID(m_spin, IDC_NAVIGATOR_SPIN);
    m_spin->setToolTip(QString::fromStdString(LoadResString(IDS_NAVIGATOR_SPIN_TIP)));
    m_spin->SetDecimalPlaces(0);
    m_spin->SetRangeAndDelta(0, kNavigatorMaxStep, 1);
    m_spin->SetArrowKeys(true);
    m_spin->SetBuddy(m_stepEdit);
    auto* zoomRow = new QHBoxLayout(zoomGroup);
    zoomRow->setContentsMargins(3, 3, 3, 3);
    zoomRow->addWidget(m_zoomLabel);
    zoomRow->addWidget(m_bar, 1);
    zoomRow->addWidget(m_spin);

    auto* presetGroup = new QGroupBox(this);
    SetDlgCtrlID(presetGroup, IDC_NAVIGATOR_PRESET_GROUP);
    auto* hint = new QLabel(QString::fromUtf8("Click+Shift to set"), presetGroup);
    SetDlgCtrlID(hint, IDC_NAVIGATOR_HINT);
    auto* buttonRow = new QHBoxLayout;
    for (int n = 1; n <= kNavigatorPresets; ++n) {
        auto* button = new QPushButton(QString::number(n), presetGroup);
        // The preset buttons' control IDs must be consecutive from the first one on.
        SetDlgCtrlID(button, static_cast<int>(IDC_NAVIGATOR_PRESET_1) + n - 1);
        button->setToolTip(QString::fromStdString(LoadResString(IDS_NAVIGATOR_PRESET_TIP)));
        button->setAutoDefault(false);
        button->setMinimumWidth(20);
        // The filter sees the press or release before the button does, so m_presetModifiers is
        // already set when clicked fires.
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, n] {
            OnPresetButton(n, (m_presetModifiers & Qt::ShiftModifier) != 0);
            // Cleared after use, so that a click made by code without an input event does not
            // inherit an old Shift.
            m_presetModifiers = Qt::NoModifier;
        });
        buttonRow->addWidget(button);
        m_presets[n - 1] = button;
    }
    auto* presetColumn = new QVBoxLayout(presetGroup);
    presetColumn->setContentsMargins(3, 3, 3, 3);
    presetColumn->setSpacing(2);
    presetColumn->addWidget(hint);
    presetColumn->addLayout(buttonRow);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_frame, 1);
    layout->addWidget(zoomGroup);
    layout->addWidget(presetGroup);

    connect(m_stepEdit, &QLineEdit::textChanged, this, [this] { OnSpinEdited(); });
    return TRUE;
}

BOOL CNavigatorDlg::OnInitDialogBar()
{
    // The lines below use the controls that CreateControls makes, so the base class goes first.
    if (!CPaletteBar::OnInitDialogBar())
        return FALSE;
    m_bar->SetNotifyWindow(this);
    // Segment 0 is as long as the zoom step and segment 1 takes the rest. ShowZoomOnBar and
    // OnZoomBar address them by these indexes, so the order of the two calls matters.
    m_bar->AddSegment(0, "", kStepColour);
    m_bar->AddSegment(kNavigatorMaxStep, "", kRestColour);
    m_bar->SetStyle(0);
    // Setting the arrows up is no zoom of the user's.
    m_bSyncingControls = true;
    m_spin->SetPos(0);
    m_bSyncingControls = false;
    for (int n = 1; n <= kNavigatorPresets; ++n)
        m_presets[n - 1]->setText(QString::fromStdString(m_map.PresetButtonText(n)));
    return TRUE;
}

void CNavigatorDlg::DoDataExchange(BOOL saveAndValidate)
{
    // Reading takes only the step, as the zoom label is output. Text that is no whole number
    // leaves m_nStep as it was, and a number out of range is clamped.
    if (saveAndValidate) {
        bool ok = false;
        const int step = m_stepEdit->text().toInt(&ok);
        if (ok)
            m_nStep = std::clamp(step, 0, kNavigatorMaxStep);
        return;
    }
    // Writing the controls is no edit of the user's.
    m_bSyncingControls = true;
    // setText emits textChanged at once, while the flag is still set, so OnSpinEdited returns
    // without zooming.
    m_stepEdit->setText(QString::number(m_nStep));
    m_zoomLabel->setText(QString::fromStdString(m_strZoom));
    m_bSyncingControls = false;
}

bool CNavigatorDlg::eventFilter(QObject* watched, QEvent* event)
{
    // A preset button tells Shift by the modifiers of the click that presses it.
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::KeyPress)
        m_presetModifiers = static_cast<QInputEvent*>(event)->modifiers();
    return CPaletteBar::eventFilter(watched, event);
}

void CNavigatorDlg::EnableControls(bool enable)
{
    m_bar->setEnabled(enable);
    m_spin->setEnabled(enable);
    for (QPushButton* button : m_presets)
        button->setEnabled(enable);
}

void CNavigatorDlg::ShowZoomOnBar()
{
    // The two lengths add up to kNavigatorMaxStep, so the boundary between them stands at the
    // current step.
    m_bar->SetSegment(static_cast<UINT>(m_nStep), "", 0, kStepColour);
    m_bar->SetSegment(static_cast<UINT>(kNavigatorMaxStep - m_nStep), "", 1, kRestColour);
}

// --- Messages --------------------------------------------------------------------------------

LRESULT CNavigatorDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // The document's messages do no work here. However many arrive between two idle passes,
    // OnIdleUpdate answers them with one update for each kind of change at most.
    case WM_IDLE_UPDATE:
        OnIdleUpdate();
        return 0;
    case WM_PALETTE_REBUILD:
        m_bRebuild = TRUE;
        return 0;
    case WM_DOC_CHANGED:
        m_bContentChanged = TRUE;
        return 0;
    case WM_DOC_IMAGE_CHANGED:
        m_bViewChanged = TRUE;
        return 0;
    case WM_DOC_CLOSING:
        // The closing document's picture goes with it, also when no other one follows.
        if (reinterpret_cast<CImageDoc*>(wParam) == m_doc) {
            // Forgetting the pointer now keeps the idle pass from using a document that is gone.
            // It also makes the next document count as new, even if it is allocated at the same
            // address.
            m_doc = nullptr;
            ClearThumbnail();
        }
        return 0;
    default:
        if (message == CPercentageCtrl::ChangedMessage() ||
            message == CPercentageCtrl::DropMessage())
            OnZoomBar(wParam, lParam);
        return 0;
    }
}

void CNavigatorDlg::OnZoomBar(WPARAM bar, LPARAM split)
{
    // Split 0 is the boundary between the two segments, so the length of segment 0 is the step
    // chosen. The controls are written back in any case, which restores the step box and label
    // when the message was not for this split.
    if (bar == reinterpret_cast<WPARAM>(static_cast<HWND>(m_bar)) && split == 0) {
        m_nStep = static_cast<int>(m_bar->GetSegmentValue(0));
        SetNavigatorZoom(NavigatorZoomOfStep(m_nStep));
    }
    UpdateData(FALSE);
}

void CNavigatorDlg::OnSpinEdited()
{
    // Text set by the dialog itself stops here; without the test, showing a zoom of 1.30 would
    // snap the view to the nearest step.
    if (m_bSyncingControls || !m_spin)
        return;
    UpdateData(TRUE);
    SetNavigatorZoom(NavigatorZoomOfStep(m_nStep));
}

void CNavigatorDlg::SetNavigatorZoom(float zoom)
{
    // The zoom is kept even with no view, but label and box change only when a view took it.
    // m_nStep and the bar are not touched here; UpdateMap derives them from the view's own zoom.
    m_fZoom = zoom;
    CImageObjectView* view = View();
    if (!view)
        return;
    view->SetZoom(zoom);
    m_strZoom = NavigatorZoomText(zoom);
    UpdateData(FALSE);
}

void CNavigatorDlg::OnPresetButton(int number, bool shift)
{
    if (number < 1 || number > kNavigatorPresets)
        return;
    if (shift) {
        const std::string text = m_map.StorePreset(number, m_fZoom);
        // An empty text means that the map refused the zoom, so the button keeps its label.
        if (!text.empty())
            m_presets[number - 1]->setText(QString::fromStdString(text));
        return;
    }
    // A preset of 0 has never been set, and its button does nothing.
    if (m_map.Preset(number) != 0.0f)
        SetNavigatorZoom(m_map.Preset(number));
}

// --- Following the document ------------------------------------------------------------------

CImageObjectView* CNavigatorDlg::View() const
{
    if (!m_doc)
        return nullptr;
    // The document shown is the active view's; another view of it serves between idle passes.
    if (CImageObjectView* active = ActiveImageView(); active && active->GetImageDoc() == m_doc)
        return active;
    return dynamic_cast<CImageObjectView*>(m_doc->GetImageView());
}

void CNavigatorDlg::OnIdleUpdate()
{
    CImageDoc* previous = m_doc;
    if (g_bClosing) {
        m_doc = nullptr;
    } else {
        CImageObjectView* active = ActiveImageView();
        m_doc = active ? active->GetImageDoc() : nullptr;
    }
    if (!m_doc) {
        // Cleared only on the pass that loses the document; later passes with none have nothing to
        // redraw.
        if (previous)
            ClearThumbnail();
        return;
    }
    // Checked on every pass with a document, because the command lock can change without a message
    // to this palette.
    EnableControls(!IsCommandLocked());
    // The strongest reason wins. A full update covers the picture and the rectangle, so it clears
    // all three flags. A content change renders only the picture, and a view change flagged along
    // with it waits for the next pass.
    if (m_doc != previous) {
        UpdateMap(true);
        m_bRebuild = m_bContentChanged = m_bViewChanged = FALSE;
    } else if (m_bRebuild) {
        UpdateMap(true);
        m_bRebuild = m_bContentChanged = m_bViewChanged = FALSE;
    } else if (m_bContentChanged) {
        RebuildThumbnail();
        m_bContentChanged = FALSE;
    } else if (m_bViewChanged) {
        UpdateMap(false);
        m_bViewChanged = FALSE;
    }
}

void CNavigatorDlg::UpdateMap(bool full)
{
    CImageObjectView* view = View();
    if (!m_doc || !view)
        return;
    m_fZoom = view->GetZoomFactor();
    m_nStep = NavigatorStepOfZoom(m_fZoom);
    ShowZoomOnBar();
    m_strZoom = NavigatorZoomText(m_fZoom);
    UpdateData(FALSE);

    const int canvasWidth = m_doc->GetWidth();
    const int canvasHeight = m_doc->GetHeight();
    // A canvas of another size makes the ratio stale, so a plain view update turns into a full
    // one.
    const bool rebuild = full || m_map.CanvasChanged(canvasWidth, canvasHeight);
    if (rebuild) {
        // The order matters: the thumbnail is rendered at the size ComputeRatio sets, and
        // PlaceRectangle scales by the same ratio.
        m_map.ComputeRatio(canvasWidth, canvasHeight);
        RebuildThumbnail();
    }
    m_map.PlaceRectangle(view->GetScrollPosition(), view->GetVisibleScrollSize(), m_fZoom,
                         canvasWidth, canvasHeight);
    m_frame->update();
}

void CNavigatorDlg::RebuildThumbnail()
{
    m_thumbnail = m_doc ? RenderNavigatorThumbnail(*m_doc, m_map) : QImage();
    m_frame->update();
}

void CNavigatorDlg::ClearThumbnail()
{
    m_thumbnail = QImage();
    update();
    if (m_frame)
        m_frame->update();
}

// --- The frame -------------------------------------------------------------------------------

void CNavigatorDlg::OnFrameResized()
{
    const QRect client = m_frame->ClientRect();
    // The size must be set before the full update, which fits the thumbnail into it.
    m_map.SetFrameClient(client.width(), client.height());
    UpdateMap(true);
}

void CNavigatorDlg::OnFramePress(POINT point)
{
    // BeginDrag stands last because it changes the map: it may start a drag only when the other
    // tests have passed.
    if (IsCommandLocked() || !m_doc || m_thumbnail.isNull() || !m_map.BeginDrag(point))
        return;
    m_frame->setCursor(Qt::CrossCursor);
    // The grab brings moves and the release here even outside the frame. OnFrameRelease gives it
    // back.
    m_frame->grabMouse();
}

void CNavigatorDlg::OnFrameMove(POINT point)
{
    CImageObjectView* view = View();
    if (!m_map.IsDragging() || !view)
        return;
    // DragTo has moved the rectangle already when it returns a position. It returns none when the
    // clamped rectangle stays where it was, so the view is not scrolled for nothing.
    const std::optional<POINT> scroll = m_map.DragTo(point, view->GetZoomFactor());
    if (!scroll)
        return;
    view->ScrollToDevicePosition(*scroll);
    m_frame->update();
}

void CNavigatorDlg::OnFrameRelease()
{
    // A release without a drag must not undo a grab or cursor that was never set.
    if (!m_map.IsDragging())
        return;
    m_map.EndDrag();
    m_frame->releaseMouse();
    m_frame->unsetCursor();
}
