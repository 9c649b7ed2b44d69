/*
 * Builds a Qt dialog from the layout of a CAdjustSliderDlg and joins the two in both directions.
 * User input goes from the widgets' signals to the logic, and the logic hides the window or shows
 * values through the AdjustSliderWindow interface. Values set by the program must not come back as
 * user input, which signal blockers and m_showing take care of.
 */
#include "spare/AdjustSliderDlgView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

AdjustSliderDlgView::AdjustSliderDlgView(std::unique_ptr<CAdjustSliderDlg> dlg, QWidget* parent)
    : QDialog(parent), m_dlg(std::move(dlg))
{
    const AdjustSliderLayout& layout = m_dlg->Layout();
    setWindowTitle(QString::fromUtf8(layout.title));
    auto* grid = new QGridLayout;
    // The grid row being filled; the last widget of each row advances it, so label, slider and
    // edit share one row.
    int line = 0;
    if (layout.comboLabel) {
        m_combo = new QComboBox(this);
        for (const std::string& item : layout.items)
            m_combo->addItem(QString::fromStdString(item));
        // This label has no buddy widget, so Qt would show the '&' of a shortcut mark as text.
        grid->addWidget(new QLabel(QString::fromUtf8(layout.comboLabel).remove('&'), this), line,
                        0);
        grid->addWidget(m_combo, line++, 1, 1, 2);
        // Connected only after the items are in, because adding the first item makes it current
        // and would already report a combo change.
        connect(m_combo, &QComboBox::currentIndexChanged, this,
                [this](int index) { m_dlg->OnComboChange(index); });
    }
    for (std::size_t i = 0; i < layout.rows.size(); ++i) {
        const SliderRow& row = layout.rows[i];
        const int r = static_cast<int>(i);
        auto* slider = new QSlider(Qt::Horizontal, this);
        auto* edit = new QSpinBox(this);
        slider->setRange(row.min, row.max);
        edit->setRange(row.min, row.max);
        grid->addWidget(new QLabel(QString::fromUtf8(row.label), this), line, 0);
        grid->addWidget(slider, line, 1);
        grid->addWidget(edit, line++, 2);
        m_sliders.push_back(slider);
        m_edits.push_back(edit);
        // A slider sets its value when released; an edit at every change, moving the slider.
        connect(slider, &QSlider::sliderReleased, this, [this, r, slider, edit] {
            // Without the block, setValue would run the edit's handler and the value would be
            // reported twice.
            const QSignalBlocker block(edit);
            edit->setValue(slider->value());
            m_dlg->OnValueChange(r, slider->value());
        });
        connect(edit, &QSpinBox::valueChanged, this, [this, r, slider](int value) {
            if (m_showing)
                return;
            const QSignalBlocker block(slider);
            slider->setValue(value);
            m_dlg->OnValueChange(r, value);
        });
    }
    if (layout.check) {
        m_check = new QCheckBox(QString::fromUtf8(layout.check), this);
        m_check->setChecked(true);
        grid->addWidget(m_check, line++, 0, 1, 3);
        // `clicked` comes from the user only, so setChecked above does not reach OnCheck.
        connect(m_check, &QCheckBox::clicked, this, [this](bool on) { m_dlg->OnCheck(on); });
    }
    m_ok = new QPushButton(tr("OK"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    connect(m_ok, &QPushButton::clicked, this, [this] { m_dlg->OnOK(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_dlg->OnCancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(buttons);
    // Attached last, when every widget that ShowValue uses exists.
    m_dlg->Attach(this);
}

AdjustSliderDlgView::~AdjustSliderDlgView()
{
    // Cuts the link while the widgets still exist, so the logic cannot call a window that is being
    // destroyed.
    m_dlg->Attach(nullptr);
}

void AdjustSliderDlgView::HideWindow()
{
    hide();
}

void AdjustSliderDlgView::ShowValue(int row, int value)
{
    // Makes the edit's handler return early, so a value shown by the logic, such as the zeros of a
    // reset, is not sent back to OnValueChange.
    m_showing = true;
    const QSignalBlocker block(m_sliders[row]);
    m_sliders[row]->setValue(value);
    m_edits[row]->setValue(value);
    m_showing = false;
}

// Does not call QDialog::reject, so the window closes only when the logic's OnCancel leads to
// HideWindow.
void AdjustSliderDlgView::reject()
{
    // Escape and the close box are Cancel.
    m_dlg->OnCancel();
}
