/*
 * Shows the tolerance as an edit with a spin control and a slider, and keeps them in step. Typing
 * and spinning move the slider at once; the slider changes the edit when it is let go. The view is
 * also the DataExchangeControls that CToleranceDlg reads and writes, so range checking stays in
 * the dialog's logic.
 */
#include "dialogs/ToleranceDlgView.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "controls/MySliderControl.h"
#include "controls/NumSpinCtrl.h"
#include "dialogs/DialogPlacement.h"
#include "dialogs/modal_view.h"
#include "platform/message_box.h"

ToleranceDlgView::ToleranceDlgView(CToleranceDlg& dlg, QWidget* parent) : QDialog(parent), m_dlg(dlg)
{
    setWindowTitle(QStringLiteral("Tolerance"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Levels:"), this);
    m_edit = new QLineEdit(this);
    m_edit->setMaximumWidth(fontMetrics().averageCharWidth() * 8);
    label->setBuddy(m_edit);
    m_spin = NewWholeNumberSpin(m_edit, 0, CToleranceDlg::kMaxTolerance, this);
    row->addWidget(label);
    row->addWidget(m_edit);
    row->addWidget(m_spin);
    row->addStretch();
    layout->addLayout(row);
    m_slider = new CMySliderControl(Qt::Horizontal, this);
    m_slider->setRange(0, CToleranceDlg::kMaxTolerance);
    m_slider->setValue(m_dlg.m_nValue);
    layout->addWidget(m_slider);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    KeepDialogPosition(this);

    // Needs m_edit to exist, since the value comes back through SetItemText; the slider was set
    // directly above.
    m_dlg.OnInitDialog(*this);
    // Text that is no value of the range leaves the slider where it is. Moving the slider from
    // here does not emit sliderReleased, so the edit is not rewritten while the user types.
    auto follow = [this] {
        if (const std::optional<int> pos = m_dlg.SliderPosForText(m_edit->text().toStdString()))
            m_slider->setValue(*pos);
    };
    connect(m_edit, &QLineEdit::textEdited, this, follow);
    connect(m_spin, &CNumSpinCtrl::deltaPos, this, follow);
    connect(m_slider, &QSlider::sliderReleased, this,
            [this] { m_dlg.OnSliderReleased(*this, m_slider->value()); });
}

QSlider* ToleranceDlgView::Slider() const
{
    return m_slider;
}

void ToleranceDlgView::accept()
{
    if (m_dlg.OnOK(*this))
        QDialog::accept();
}

std::string ToleranceDlgView::GetItemText(int id) const
{
    // The edit is the one item with text; other ids read as empty, and the setters below ignore
    // them.
    return id == CToleranceDlg::IDC_TOLERANCE_EDIT ? m_edit->text().toStdString() : std::string();
}

void ToleranceDlgView::SetItemText(int id, const std::string& text)
{
    if (id == CToleranceDlg::IDC_TOLERANCE_EDIT)
        m_edit->setText(QString::fromStdString(text));
}

void ToleranceDlgView::FocusItem(int id)
{
    if (id == CToleranceDlg::IDC_TOLERANCE_EDIT)
        m_edit->setFocus();
}

int CToleranceDlg::DoModal()
{
    // The cast gives null when there is no parent or it is not a widget, and the view then opens
    // without one.
    return RunModalView<ToleranceDlgView>(*this, dynamic_cast<QWidget*>(GetParent()));
}
