#include "dialogs/HistogramDlgView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "adjust/slider_strip.h"
#include "controls/HistogramWidgetView.h"
#include "platform/string_table.h"
#include "res/adjust_strings.h"

namespace {

constexpr int kStripWidth = 260, kStripHeight = 29;

QString res_text(UINT id)
{
    return QString::fromStdString(LoadResString(id));
}

} // namespace

HistogramMarkerStrip::HistogramMarkerStrip(CHistogramDlg& dlg, QWidget* parent)
    : QWidget(parent), m_dlg(dlg)
{
    setFixedSize(kStripWidth, kStripHeight);
}

void HistogramMarkerStrip::paintEvent(QPaintEvent*)
{
    QImage picture(size(), QImage::Format_ARGB32);
    const SliderStripPixels strip{reinterpret_cast<uint32_t*>(picture.bits()),
                                  static_cast<int>(picture.bytesPerLine() / 4), picture.width(),
                                  picture.height()};
    const HistogramToolState* state = m_dlg.State();
    slider_strip_clear(strip, palette().color(QPalette::Button).rgba());
    slider_strip_draw_ramp(strip, state->channel);
    levels_draw_slider(strip, state->low_marker_x, kSliderBlack);
    levels_draw_slider(strip, state->high_marker_x, kSliderWhite);
    QPainter(this).drawImage(0, 0, picture);
}

void HistogramMarkerStrip::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dlg.OnStripPress(event->position().toPoint().x(), event->position().toPoint().y());
}

void HistogramMarkerStrip::mouseMoveEvent(QMouseEvent* event)
{
    m_dlg.OnStripMotion(event->position().toPoint().x());
}

void HistogramMarkerStrip::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dlg.OnStripRelease();
}

HistogramDlgView::HistogramDlgView(CHistogramDlg& dlg, QWidget* parent)
    : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(QStringLiteral("Histogram"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);

    auto* channelRow = new QHBoxLayout;
    m_channel = new QComboBox(this);
    for (UINT id : {IDS_CHANNEL_VALUE, IDS_CHANNEL_RED, IDS_CHANNEL_GREEN, IDS_CHANNEL_BLUE})
        m_channel->addItem(res_text(id));
    auto* channelLabel = new QLabel(QStringLiteral("Channel:"), this);
    channelLabel->setBuddy(m_channel);
    channelRow->addWidget(channelLabel);
    channelRow->addWidget(m_channel);
    channelRow->addStretch();
    layout->addLayout(channelRow);

    m_histogram = new HistogramWidgetView(m_dlg.State()->widget, this);
    layout->addWidget(m_histogram);
    m_strip = new HistogramMarkerStrip(m_dlg, this);
    layout->addWidget(m_strip);

    auto* rangeRow = new QHBoxLayout;
    m_low = new QSpinBox(this);
    m_high = new QSpinBox(this);
    for (QSpinBox* edit : {m_low, m_high})
        edit->setRange(0, 255);
    rangeRow->addWidget(m_low);
    rangeRow->addStretch();
    rangeRow->addWidget(m_high);
    layout->addLayout(rangeRow);

    auto* group =
        new QGroupBox(QStringLiteral("Statistical information of pixels in the range:"), this);
    auto* form = new QFormLayout(group);
    const char* labels[] = {
        "Total pixels:", "Mean:", "Std . Dev.:", "Median:", "Range:", "Count:", "Percentile:"};
    for (int i = 0; i < 7; ++i) {
        m_statistics[i] = new QLabel(group);
        form->addRow(QString::fromUtf8(labels[i]), m_statistics[i]);
    }
    layout->addWidget(group);

    connect(m_channel, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_dlg.OnChannelChange(index); });
    connect(m_low, &QSpinBox::valueChanged, this, [this](int value) { m_dlg.OnLowChange(value); });
    connect(m_high, &QSpinBox::valueChanged, this,
            [this](int value) { m_dlg.OnHighChange(value); });
    Refresh();
}

void HistogramDlgView::ShowWindow(bool show)
{
    setVisible(show);
}

void HistogramDlgView::MoveTo(int x, int y)
{
    move(x, y);
}

void HistogramDlgView::Refresh()
{
    {
        const QSignalBlocker channelBlock(m_channel), lowBlock(m_low), highBlock(m_high);
        m_channel->setCurrentIndex(m_dlg.m_nChannel);
        m_low->setValue(m_dlg.m_nLow);
        m_high->setValue(m_dlg.m_nHigh);
    }
    const HistogramStatisticsTexts& t = m_dlg.m_texts;
    const std::string* texts[] = {&t.pixels, &t.mean,  &t.std_dev,   &t.median,
                                  &t.range,  &t.count, &t.percentile};
    for (int i = 0; i < 7; ++i)
        m_statistics[i]->setText(QString::fromStdString(*texts[i]));
    m_histogram->update();
    m_strip->update();
}

void HistogramDlgView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_dlg.OnOK();
        break;
    case Qt::Key_Escape:
        m_dlg.OnCancel();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

void HistogramDlgView::closeEvent(QCloseEvent* event)
{
    // The window stays for the next show; closing only hides it and ends the tool.
    event->ignore();
    m_dlg.OnClose();
}

void HistogramDlgView::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    if (isVisible())
        m_dlg.OnMoved(x(), y());
}

CHistogramDlg* CreateHistogramDlg(HistogramToolState* state, QWidget* parent)
{
    auto* dlg = new CHistogramDlg(state);
    dlg->SetWindow(std::make_unique<HistogramDlgView>(*dlg, parent));
    dlg->OnInitDialog();
    g_pHistogramDlg = dlg;
    return dlg;
}
