/*
 * Builds the widgets and forwards their signals to CSliderDlg, which calls back to refresh the
 * value and label or to close. A dragged bar reaches the dialog through the bar's notify window,
 * so no connection is made for it here.
 */
#include "dialogs/SliderDlgView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/PercentageCtrl.h"

SliderDlgView::SliderDlgView(CSliderDlg& dlg, QWidget* parent) : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(QStringLiteral("Adjust Backlighting"));
    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(this);
    layout->addWidget(m_label);
    auto* row = new QHBoxLayout;
    m_bar = new CPercentageCtrl(this);
    m_bar->setFixedSize(200, 16);
    m_value = new QSpinBox(this);
    m_value->setRange(0, 100);
    row->addWidget(m_bar);
    row->addWidget(m_value);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);

    connect(m_value, &QSpinBox::valueChanged, this,
            [this](int v) { m_dlg.OnEditChange(static_cast<UINT>(v)); });
    connect(m_ok, &QPushButton::clicked, this, [this] { m_dlg.OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_dlg.OnCancel(); });
}

void SliderDlgView::UpdateControls()
{
    // setValue emits valueChanged on a new value, which would call OnEditChange and set the bar
    // and the gamma a second time.
    const QSignalBlocker block(m_value);
    m_value->setValue(static_cast<int>(m_dlg.m_nValue));
    m_label->setText(QString::fromStdString(m_dlg.m_label));
}

void SliderDlgView::SetCaption(const std::string& title)
{
    setWindowTitle(QString::fromStdString(title));
}

// Escape and the title bar's close button arrive here in Qt, so they undo the preview as Cancel
// does; OnCancel then closes through done, not back through reject.
void SliderDlgView::reject()
{
    m_dlg.OnCancel();
}
