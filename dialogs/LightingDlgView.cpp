/*
 * Shows the lighting dialog and serves as the window that CLightingDlg talks to. Buttons and the
 * type list reach the dialog through signals, the bars through WindowProc, and the mouse through
 * the preview area. The dialog answers by restarting the timer or asking for a redraw. The preview
 * area paints from its own QImage copy of the engine's picture, so that copy must be renewed
 * before a new preview can be seen. The widgets must all exist before OnInitDialog runs, as it
 * fills and measures them.
 */
#include "dialogs/LightingDlgView.h"

#include <cmath>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "controls/ColorSwatchButton.h"
#include "controls/PercentageCtrl.h"
#include "controls/StatusProgressControl.h"
#include "controls/dialog_items.h"
#include "dialogs/SelectColorDialog.h"
#include "effects/lighting_engine.h"
#include "image/DibImage.h"
#include "platform/message_box.h"
#include "res/filter_dialogs.h"

namespace {
// The two segments of a bar add up to this number. A bar's value must stay within 0..50, since the
// remainder is calculated unsigned.
constexpr int kBarUnits = 50;
constexpr COLORREF kValueColour = RGB(198, 206, 239);
constexpr COLORREF kRestColour = RGB(192, 192, 192);
constexpr QSize kPreviewSize(320, 240);
const QColor kHandleColour(255, 40, 0);

// Copies pixel by pixel because the channel order differs: red is 0x0000FF as a COLORREF but
// 0xFFFF0000 as an opaque QRgb. A pixel that GetPixelRGB does not fill in comes out black.
QImage ToQImage(const CDibImage& image)
{
    QImage out(image.GetWidth(), image.GetHeight(), QImage::Format_RGB32);
    for (int y = 0; y < image.GetHeight(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.GetWidth(); ++x) {
            COLORREF c = 0;
            image.GetPixelRGB(x, y, &c);
            line[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    return out;
}
} // namespace

LightingPreviewArea::LightingPreviewArea(CLightingDlg& dlg, QWidget* parent)
    : QWidget(parent), m_dlg(dlg)
{
    // Fixing the size also resizes the widget at once, so PreviewAreaSize reports 320 by 240
    // before the dialog is laid out or shown.
    setFixedSize(kPreviewSize);
    SetDlgCtrlID(this, IDC_LIGHT_PREVIEW);
}

void LightingPreviewArea::TakePreview()
{
    // With no engine image, the previous copy is kept.
    if (const CDibImage* preview = lighting_preview_image())
        m_cached = ToQImage(*preview);
}

void LightingPreviewArea::paintEvent(QPaintEvent*)
{
    // The first paint makes the dialog compute the preview, and only then is there a picture to
    // copy. Later paints reuse the copy, which RedrawPreview renews. A copy that is still null
    // draws nothing, leaving just the handle.
    m_dlg.PreparePaint();
    if (m_cached.isNull())
        TakePreview();
    QPainter painter(this);
    painter.drawImage(0, 0, m_cached);
    const LightingHandle handle = m_dlg.Handle();
    painter.setPen(kHandleColour);
    painter.setBrush(kHandleColour);
    if (handle.line)
        painter.drawLine(handle.at.x, handle.at.y, handle.centre.x, handle.centre.y);
    // The rectangle's right and bottom edges are exclusive, so their differences are the width and
    // height: 10 to 18 gives 8. An empty rectangle means no ellipse is drawn.
    if (!IsRectEmpty(handle.ellipse))
        painter.drawEllipse(QRect(handle.ellipse.left, handle.ellipse.top,
                                  handle.ellipse.right - handle.ellipse.left,
                                  handle.ellipse.bottom - handle.ellipse.top));
}

void LightingPreviewArea::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dlg.OnLButtonDown(event->position().toPoint().x(), event->position().toPoint().y());
}

// Without mouse tracking, moves arrive only while a button is held. Qt keeps sending them after
// the pointer leaves the area, so coordinates can be negative or beyond its size. The dialog
// ignores moves made without a drag on the handle.
void LightingPreviewArea::mouseMoveEvent(QMouseEvent* event)
{
    m_dlg.OnMouseMove(event->position().toPoint().x(), event->position().toPoint().y());
}

void LightingPreviewArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dlg.OnLButtonUp();
}

LightingDlgView::LightingDlgView(std::unique_ptr<CLightingDlg> dlg, QWidget* parent)
    : QDialog(parent), m_dlg(std::move(dlg))
{
    setModal(true);
    setWindowTitle(QString::fromUtf8(CLightingDlg::kCaption));
    // One expiry gives one preview computation; only another change starts the timer again.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { m_dlg->OnTimer(); });

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* controls = new QVBoxLayout;
    auto* light = new QGroupBox(tr("Light"), this);
    auto* lightGrid = new QGridLayout(light);
    lightGrid->addWidget(new QLabel(tr("Type:"), light), 0, 0);
    m_type = new QComboBox(light);
    m_type->addItems({tr("Point"), tr("Direct Sun")});
    SetDlgCtrlID(m_type, IDC_FILTER_LIST);
    lightGrid->addWidget(m_type, 0, 1);
    m_color = new ColorSwatchButton(light);
    m_color->setFixedSize(40, 20);
    SetDlgCtrlID(m_color, IDC_LIGHT_COLOR);
    lightGrid->addWidget(m_color, 0, 2);
    auto* reflection = new QGroupBox(tr("Reflection"), this);
    auto* reflectionGrid = new QGridLayout(reflection);
    // The ids must match those in the dialog's own table, or the bar gets no value and its drags
    // are dropped. Rows in the light group start at 1, below the type and colour.
    const struct {
        int id;
        const char* label;
        QGroupBox* group;
        QGridLayout* grid;
        int row;
    } bars[] = {{IDC_LIGHT_INTENSITY, "Intensity:", light, lightGrid, 1},
                {IDC_LIGHT_AMBIENCE, "Ambience:", light, lightGrid, 2},
                {IDC_LIGHT_DIFFUSE, "Diffuse:", reflection, reflectionGrid, 0},
                {IDC_LIGHT_MIRROR, "Mirror:", reflection, reflectionGrid, 1},
                {IDC_LIGHT_GLOSSY, "Glossy:", reflection, reflectionGrid, 2}};
    for (const auto& b : bars) {
        b.grid->addWidget(new QLabel(tr(b.label), b.group), b.row, 0);
        auto* bar = new CPercentageCtrl(b.group);
        bar->setMinimumSize(160, 20);
        SetDlgCtrlID(bar, b.id);
        // Directs the bar's change messages to WindowProc below.
        bar->SetNotifyWindow(this);
        // Spans two columns, matching the type list and swatch side by side in the light group.
        b.grid->addWidget(bar, b.row, 1, 1, 2);
        m_bars[b.id] = bar;
    }
    controls->addWidget(light);
    controls->addWidget(reflection);
    controls->addStretch();
    top->addLayout(controls);
    m_area = new LightingPreviewArea(*m_dlg, this);
    top->addWidget(m_area);
    auto* buttons = new QVBoxLayout;
    m_ok = new QPushButton(tr("OK"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    m_ok->setDefault(true);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    top->addLayout(buttons);
    layout->addLayout(top);
    m_progress = new CStatusProgressControl(this);
    m_progress->setMinimumHeight(18);
    layout->addWidget(m_progress);

    // activated fires only on a user's choice, so the initial SetTypeIndex does not return as a
    // change and start the timer.
    connect(m_type, &QComboBox::activated, this, [this](int index) { m_dlg->OnTypeChange(index); });
    connect(m_color, &QPushButton::clicked, this, [this] { m_dlg->OnColorButton(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { m_dlg->OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_dlg->OnCancel(); });
    // Comes last because it calls back into this window for the bars, area, type list and progress
    // bar. The swatch is drawn afterwards, as OnInitDialog loads the colour without redrawing it.
    m_dlg->OnInitDialog(*this);
    RedrawSwatch();
}

LightingDlgView::~LightingDlgView() = default;

CPercentageCtrl* LightingDlgView::Bar(int id) const
{
    const auto it = m_bars.find(id);
    return it == m_bars.end() ? nullptr : it->second;
}

void LightingDlgView::PreviewAreaSize(int* width, int* height) const
{
    *width = m_area->width();
    *height = m_area->height();
}

void LightingDlgView::SetBar(int barId, UINT value, double scale)
{
    CPercentageCtrl* bar = Bar(barId);
    if (!bar)
        return;
    // A value of 20 at scale 0.1 gives segments of 20 and 30 with a one-decimal label, 2.0. The
    // first call creates the segments; later calls change them in place.
    bar->SetValueScale(scale);
    const char* label = scale < 1.0 ? "%0.1f" : "%0.0f";
    if (bar->GetSegmentCount() == 0) {
        bar->AddSegment(value, label, kValueColour);
        bar->AddSegment(kBarUnits - value, "", kRestColour);
    } else {
        bar->SetSegment(value, label, 0, kValueColour);
        bar->SetSegment(kBarUnits - value, "", 1, kRestColour);
    }
}

void LightingDlgView::SetTypeIndex(int index)
{
    m_type->setCurrentIndex(index);
}

void LightingDlgView::RestartPreviewTimer()
{
    // Starting a running timer begins its wait afresh: changes at 0, 40 and 80 ms give a single
    // expiry at about 180 ms.
    m_timer.start(100);
}

void LightingDlgView::KillPreviewTimer()
{
    m_timer.stop();
}

void LightingDlgView::RedrawPreview()
{
    // The copy is renewed before the paint is queued, otherwise the old picture would be drawn
    // again.
    m_area->TakePreview();
    m_area->update();
}

void LightingDlgView::RedrawSwatch()
{
    m_color->SetColor(m_dlg->LightColor());
}

bool LightingDlgView::ChooseColor(COLORREF& colour)
{
    return SelectColorDialog(&colour, this) == 1;
}

void LightingDlgView::ShowStatus(const std::string& text)
{
    m_progress->SetText(QString::fromStdString(text));
    // Paints immediately. The render that follows in OnOK keeps control from the event loop, so a
    // merely queued paint could come too late.
    m_progress->repaint();
}

void LightingDlgView::SetProgressStyle(int style)
{
    m_progress->SetStyle(style);
}

CProgressCtrl* LightingDlgView::Progress()
{
    return m_progress;
}

void LightingDlgView::EndDialog(int result)
{
    // Calls done() rather than reject(), which is overridden to call OnCancel and would lead
    // straight back here.
    done(result == IDOK ? QDialog::Accepted : QDialog::Rejected);
}

LRESULT LightingDlgView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_EFFECT_STATUS)
        return m_dlg->WindowProc(message, wParam, lParam);
    if (message != CPercentageCtrl::ChangedMessage() || lParam != 0)
        return 0;
    // The sender comes as an HWND in wParam. The bar is converted to the same type before
    // comparing, since that conversion may shift the pointer. Only the first segment's value is
    // passed on; the second is just the remainder.
    for (const auto& [id, bar] : m_bars)
        if (static_cast<HWND>(bar) == reinterpret_cast<HWND>(wParam))
            m_dlg->OnBarChanged(id, bar->GetSegmentValue(0));
    return 1;
}

// Escape and the window's close button arrive here, so they too stop the timer through OnCancel.
void LightingDlgView::reject()
{
    m_dlg->OnCancel();
}

int RunLightingDialog(CImageDoc& doc, CDibImage& image, QWidget* parent)
{
    // The view owns the dialog object and both live on this stack frame until exec() returns.
    LightingDlgView view(std::make_unique<CLightingDlg>(nullptr, &doc, &image), parent);
    return view.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}
