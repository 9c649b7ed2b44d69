/*
 * Builds a spin box and a slider over one level range and ties both to the CPosterizeDlg the view
 * owns. What the user does in either goes to the dialog object, which holds the level count, and
 * ShowLevels writes that count back into the controls.
 */
#include "dialogs/PosterizeDlgView.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/MySliderControl.h"

// The base is initialised before m_dlg, so *dlg is still valid when passed and only afterwards
// moved from. The order must stay so.
PosterizeDlgView::PosterizeDlgView(std::unique_ptr<CPosterizeDlg> dlg, QWidget* parent)
    : AdjustDlgView(*dlg, "Posterize", parent), m_dlg(std::move(dlg))
{
    CPosterizeDlg* d = m_dlg.get();
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);
    auto* row = new QHBoxLayout;
    m_levels = new QSpinBox(this);
    m_levels->setRange(kPosterizeMinLevels, kPosterizeMaxLevels);
    auto* label = new QLabel(QStringLiteral("Levels:"), this);
    label->setBuddy(m_levels);
    row->addWidget(label);
    row->addWidget(m_levels);
    left->addLayout(row);
    m_slider = new CMySliderControl(Qt::Horizontal, this);
    m_slider->setRange(kPosterizeMinLevels, kPosterizeMaxLevels);
    m_slider->setMinimumWidth(200);
    left->addWidget(m_slider);
    left->addStretch();

    AddButtonColumn(layout);

    connect(m_levels, &QSpinBox::valueChanged, this, [d](int v) { d->OnLevelsEdit(v); });
    connect(m_slider, &CMySliderControl::scrolled, this,
            [d](int code, int position) { d->OnSlider(code, position); });
}

void PosterizeDlgView::ShowLevels(bool edit, bool slider)
{
    if (edit) {
        // Without the block, setValue would emit valueChanged and send the dialog's own value back
        // into OnLevelsEdit.
        const QSignalBlocker block(m_levels);
        m_levels->setValue(m_dlg->m_nLevels);
    }
    if (slider) {
        const QSignalBlocker block(m_slider);
        m_slider->setValue(m_dlg->m_nLevels);
    }
}

std::vector<QWidget*> PosterizeDlgView::NumberEdits() const
{
    return {m_levels};
}

PosterizeToolDialog* CreatePosterizeDlg(PosterizeState* state, QWidget* parent)
{
    return ShowAdjustDialog<CPosterizeDlg, PosterizeDlgView>(state, parent);
}
