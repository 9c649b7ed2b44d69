/*
 * Builds the threshold window and joins it to its CThresholdDlg in both directions. Spin box,
 * strip and button signals go to the dialog's handlers, and the dialog answers through Refresh,
 * which copies its range into the fields and repaints the histogram and strip.
 */
#include "dialogs/ThresholdDlgView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/HistogramWidgetView.h"
#include "dialogs/SliderStripView.h"

// The base is initialised before m_dlg, so `*dlg` is bound while the parameter still owns the
// object. The move afterwards hands over the pointer only; the object stays where it is and the
// base's reference still names it.
ThresholdDlgView::ThresholdDlgView(std::unique_ptr<CThresholdDlg> dlg, QWidget* parent)
    : AdjustDlgView(*dlg, "Threshold", parent), m_dlg(std::move(dlg))
{
    CThresholdDlg* d = m_dlg.get();
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);
    m_histogram = new HistogramWidgetView(d->State()->widget, this);
    left->addWidget(m_histogram);
    m_strip = new SliderStripView(
        {[](const SliderStripPixels& strip, uint32_t face) { threshold_render_strip(strip, face); },
         [d](int x, int y) { d->OnStripPress(x, y); }, [d](int x) { d->OnStripMotion(x); },
         [d] { d->OnStripRelease(); }},
        this);
    left->addWidget(m_strip);
    auto* range = new QHBoxLayout;
    m_from = new QSpinBox(this);
    m_to = new QSpinBox(this);
    for (QSpinBox* edit : {m_from, m_to})
        edit->setRange(0, 255);
    auto* fromLabel = new QLabel(QStringLiteral("&From:"), this);
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(QStringLiteral("&To:"), this);
    toLabel->setBuddy(m_to);
    range->addWidget(fromLabel);
    range->addWidget(m_from);
    range->addStretch();
    range->addWidget(toLabel);
    range->addWidget(m_to);
    left->addLayout(range);

    // Must come before the connections below: m_reset is null until this call fills it through the
    // pointer passed in.
    AddButtonColumn(layout, {{"Reset", &m_reset}});

    connect(m_from, &QSpinBox::valueChanged, this, [d](int v) { d->OnLowChange(v); });
    connect(m_to, &QSpinBox::valueChanged, this, [d](int v) { d->OnHighChange(v); });
    connect(m_reset, &QPushButton::clicked, this, [d] { d->OnReset(); });
}

void ThresholdDlgView::Refresh(int)
{
    {
        // Without the blockers each setValue that changes a field would emit valueChanged and send
        // the tool's own range back to it through OnLowChange or OnHighChange. The flags are
        // ignored: both fields and both pictures are renewed for any update.
        const QSignalBlocker fromBlock(m_from), toBlock(m_to);
        m_from->setValue(m_dlg->m_nLow);
        m_to->setValue(m_dlg->m_nHigh);
    }
    m_histogram->update();
    m_strip->update();
}

void ThresholdDlgView::EnableControls(bool enable)
{
    EnableChildren(enable, m_histogram);
}

std::vector<QWidget*> ThresholdDlgView::NumberEdits() const
{
    return {m_from, m_to};
}

ThresholdToolDialog* CreateThresholdDlg(ThresholdState* state, QWidget* parent)
{
    return ShowAdjustDialog<CThresholdDlg, ThresholdDlgView>(state, parent);
}
