/*
 * Builds the histogram window and carries events between its controls and CHistogramDlg. Edits,
 * strip drags, Enter, Escape and closing call the dialog's handlers; the dialog answers through
 * Refresh, which loads the controls from its members and repaints the histogram and strip. The
 * view holds a reference to the dialog, so it must be created after it and destroyed before it.
 */
#include "dialogs/HistogramDlgView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMoveEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "adjust/range_markers.h"
#include "controls/HistogramWidgetView.h"
#include "dialogs/DialogPlacement.h"
#include "dialogs/SliderStripView.h"
#include "platform/string_table.h"
#include "res/adjust_strings.h"

namespace {

QString res_text(UINT id)
{
    return QString::fromStdString(LoadResString(id));
}

} // namespace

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
    // The lambdas hold the dialog by pointer, which stays valid because the dialog owns this
    // window and destroys it first. In order they draw, press, move and release.
    CHistogramDlg* d = &m_dlg;
    m_strip = new SliderStripView(
        {[d](const SliderStripPixels& strip, uint32_t face) {
             range_markers_render(d->State(), strip, d->State()->channel, face);
         },
         [d](int x, int y) { d->OnStripPress(x, y); }, [d](int x) { d->OnStripMotion(x); },
         [d] { d->OnStripRelease(); }},
        this);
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
    // The labels, m_statistics and the texts in Refresh are matched by index alone, so all three
    // must keep the same order and the length of seven.
    for (int i = 0; i < 7; ++i) {
        m_statistics[i] = new QLabel(group);
        form->addRow(QString::fromUtf8(labels[i]), m_statistics[i]);
    }
    layout->addWidget(group);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_close = buttons->button(QDialogButtonBox::Close);
    // Without auto-default a focused Close button leaves Enter alone, and the key reaches
    // keyPressEvent.
    m_close->setAutoDefault(false);
    layout->addWidget(buttons);
    connect(m_close, &QPushButton::clicked, this, [this] { m_dlg.OnClose(); });

    // Connected after the combo is filled, because adding the first item changes the current index
    // and would call OnChannelChange during construction.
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
    if (!show)
        return;
    // Chosen from the menu, the dialog must take the keyboard from the image window, or
    // Escape and Enter never reach it where the window manager does not activate it itself.
    raise();
    activateWindow();
}

void HistogramDlgView::MoveTo(int x, int y)
{
    move(x, y);
}

void HistogramDlgView::Refresh()
{
    {
        // Setting a new value emits a change signal. Unblocked, a low marker dragged to 40 would
        // come back through OnLowChange as if 40 had been typed, and that handler calls Refresh
        // again.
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
    // These keys are taken before QDialog sees them: its own Escape handling would hide the window
    // without telling the tool.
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
    // Moves made while ShowsOnScreen is false are not passed on, so they do not overwrite the
    // saved position.
    if (ShowsOnScreen(this))
        m_dlg.OnMoved(x(), y());
}

// The view needs the finished dialog, and OnInitDialog needs the view to move, so the steps cannot
// be swapped. The result is a plain pointer; deleting it frees the state and the window and clears
// g_pHistogramDlg.
CHistogramDlg* CreateHistogramDlg(HistogramToolState* state, QWidget* parent)
{
    auto* dlg = new CHistogramDlg(state);
    dlg->SetWindow(std::make_unique<HistogramDlgView>(*dlg, parent));
    dlg->OnInitDialog();
    g_pHistogramDlg = dlg;
    return dlg;
}
