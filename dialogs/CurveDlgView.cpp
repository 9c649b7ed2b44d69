/*
 * Lays out the Curves window and paints its graph and two bars. Mouse events on the graph go to
 * the dialog's handlers; the dialog answers through Refresh, whose flags choose which parts to
 * repaint, and paintEvent then reads the state afresh. The parts hold only a reference to the
 * dialog, which CurveDlgView owns.
 */
#include "dialogs/CurveDlgView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>


namespace {

constexpr int kBarLength = 256, kBarWidth = 16;

QSize part_size(CurvePartView::Part part)
{
    switch (part) {
    case CurvePartView::Part::Graph:
        return {kCurvesGraphSize, kCurvesGraphSize};
    case CurvePartView::Part::XRange:
        return {kBarLength, kBarWidth};
    // The Y bar is the X bar's size turned on its side, 16 by 256.
    default:
        return {kBarWidth, kBarLength};
    }
}

} // namespace

CurvePartView::CurvePartView(CCurveDlg& dlg, Part part, QWidget* parent)
    : QWidget(parent), m_dlg(dlg), m_part(part)
{
    setFixedSize(part_size(part));
}

void CurvePartView::paintEvent(QPaintEvent*)
{
    const CurvesState* state = m_dlg.State();
    // The dialog drops its state when it is destroyed, yet a paint can still arrive; nothing is
    // drawn then.
    if (!state)
        return;
    // A new QImage is uninitialised, so the render functions have to write every pixel of the
    // part.
    QImage picture(size(), QImage::Format_ARGB32);
    auto* pixels = reinterpret_cast<uint32_t*>(picture.bits());
    // The render functions take the row length in 32-bit pixels, not bytes: 1024 bytes make 256.
    const int stride = static_cast<int>(picture.bytesPerLine() / 4);
    QPainter painter(this);
    switch (m_part) {
    case Part::Graph: {
        const CurvesColours colours{palette().color(QPalette::Button).rgba(),
                                    palette().color(QPalette::Mid).rgba(),
                                    palette().color(QPalette::Shadow).rgba()};
        curves_render_graph(state, pixels, stride, colours);
        painter.drawImage(0, 0, picture);
        // The text exists only during a drag and goes on top of the graph. drawText places the
        // baseline, so the ascent is added to put the top of the letters 8 pixels down.
        if (!m_dlg.PositionText().empty())
            painter.drawText(8, 8 + fontMetrics().ascent(),
                             QString::fromStdString(m_dlg.PositionText()));
        return;
    }
    case Part::XRange:
        curves_render_xrange(state, pixels, stride);
        break;
    case Part::YRange:
        curves_render_yrange(state, pixels, stride);
        break;
    }
    painter.drawImage(0, 0, picture);
}

void CurvePartView::mousePressEvent(QMouseEvent* event)
{
    if (m_part == Part::Graph && event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        m_dlg.OnGraphPress(at.x(), at.y());
    }
}

void CurvePartView::mouseMoveEvent(QMouseEvent* event)
{
    // No button is checked here, because OnGraphMotion ignores moves unless a drag is running.
    if (m_part == Part::Graph) {
        const QPoint at = event->position().toPoint();
        m_dlg.OnGraphMotion(at.x(), at.y());
    }
}

void CurvePartView::mouseReleaseEvent(QMouseEvent* event)
{
    // Qt keeps sending mouse events to the widget where the button went down, so the release may
    // lie outside it; the dialog is told which.
    if (m_part == Part::Graph && event->button() == Qt::LeftButton)
        m_dlg.OnGraphRelease(rect().contains(event->position().toPoint()));
}

// The base class is constructed before m_dlg, so *dlg is still valid when it is passed on;
// afterwards the parameter is empty and the body must use m_dlg.
CurveDlgView::CurveDlgView(std::unique_ptr<CCurveDlg> dlg, QWidget* parent)
    : AdjustDlgView(*dlg, "Curves", parent), m_dlg(std::move(dlg))
{
    auto* layout = new QHBoxLayout(this);
    auto* editor = new QGridLayout;
    layout->addLayout(editor);

    auto* channelRow = new QHBoxLayout;
    m_channel = new QComboBox(this);
    auto* channelLabel = new QLabel(QStringLiteral("Channel:"), this);
    channelLabel->setBuddy(m_channel);
    channelRow->addWidget(channelLabel);
    channelRow->addWidget(m_channel);
    channelRow->addStretch();
    // Spans both columns; below it the Y bar stands left of the graph and the X bar lies under the
    // graph.
    editor->addLayout(channelRow, 0, 0, 1, 2);
    m_yrange = new CurvePartView(*m_dlg, CurvePartView::Part::YRange, this);
    m_graph = new CurvePartView(*m_dlg, CurvePartView::Part::Graph, this);
    m_xrange = new CurvePartView(*m_dlg, CurvePartView::Part::XRange, this);
    editor->addWidget(m_yrange, 1, 0, Qt::AlignCenter);
    editor->addWidget(m_graph, 1, 1);
    editor->addWidget(m_xrange, 2, 1, Qt::AlignCenter);

    // Receives the addresses of the three button members, which the connects below rely on, so it
    // has to come first.
    AddButtonColumn(layout, {{"Reset", &m_reset}, {"Load", &m_load}, {"Save", &m_save}});

    CCurveDlg* d = m_dlg.get();
    connect(m_channel, &QComboBox::currentIndexChanged, this,
            [d](int index) { d->OnChannelChange(index); });
    connect(m_reset, &QPushButton::clicked, this, [d] { d->OnReset(); });
    connect(m_load, &QPushButton::clicked, this, [d] { d->OnLoad(); });
    connect(m_save, &QPushButton::clicked, this, [d] { d->OnSave(); });
}

// update() only schedules a paint, so several refreshes in a row can end in one repaint. The X bar
// is a single widget: either of its two flags repaints all of it.
void CurveDlgView::Refresh(int flags)
{
    if (flags & CURVES_UPDATE_GRAPH)
        m_graph->update();
    if (flags & (CURVES_UPDATE_XRANGE_TOP | CURVES_UPDATE_XRANGE_BOTTOM))
        m_xrange->update();
    if (flags & CURVES_UPDATE_YRANGE)
        m_yrange->update();
}

void CurveDlgView::FillChannels(bool alpha, int index)
{
    FillChannelList(m_channel, alpha, index);
}

void CurveDlgView::EnableControls(bool enable)
{
    EnableChildren(enable, nullptr);
}

CurvesToolDialog* CreateCurveDlg(CurvesState* state, QWidget* parent)
{
    return ShowAdjustDialog<CCurveDlg, CurveDlgView>(state, parent);
}
