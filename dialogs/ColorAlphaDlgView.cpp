/*
 * Lays out the "Create Transparency" controls and links them to CColorAlphaDlg in both directions.
 * User actions call the dialog's handlers through the connections made in the constructor. The
 * dialog answers through ShowValues and the Enable methods, which copy its state into the
 * controls. ShowValues must not set off the handlers again, so it blocks signals while it writes.
 */
#include "dialogs/ColorAlphaDlgView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/MySliderControl.h"
#include "controls/ColorSwatchButton.h"
#include "dialogs/SelectColorDialog.h"
#include "res/trackbar_codes.h"

// The base is initialised before the member, so *dlg is read while the parameter still owns the
// dialog; only then does m_dlg take it over.
ColorAlphaDlgView::ColorAlphaDlgView(std::unique_ptr<CColorAlphaDlg> dlg, QWidget* parent)
    : AdjustDlgView(*dlg, "Create Transparency", parent), m_dlg(std::move(dlg))
{
    // After the move the parameter is null, so the connections capture this plain pointer, which
    // stays valid as long as m_dlg holds the dialog.
    CColorAlphaDlg* d = m_dlg.get();
    auto* layout = new QHBoxLayout(this);
    auto* group = new QGroupBox(this);
    auto* left = new QVBoxLayout(group);
    layout->addWidget(group);

    auto* colourRow = new QHBoxLayout;
    colourRow->addWidget(new QLabel(QStringLiteral(" Color:"), group));
    m_source = new QComboBox(group);
    m_source->addItems({QStringLiteral("Pick a Color"), QStringLiteral("Upper Left Corner Color"),
                        QStringLiteral("Foreground Color"), QStringLiteral("Background Color")});
    // Adding items to an empty combo box selects the first one. Clearing that matches the dialog's
    // starting source of -1, meaning none chosen.
    m_source->setCurrentIndex(-1);
    colourRow->addWidget(m_source, 1);
    m_color = new ColorSwatchButton(group);
    m_color->setFixedSize(40, 22);
    colourRow->addWidget(m_color);
    left->addLayout(colourRow);

    m_contiguous = new QCheckBox(QStringLiteral("Contiguous selection"), group);
    left->addWidget(m_contiguous);

    auto* toleranceRow = new QHBoxLayout;
    toleranceRow->addWidget(new QLabel(QStringLiteral("Tolerance:"), group));
    m_tolerance = new QSpinBox(group);
    m_tolerance->setRange(0, 256);
    toleranceRow->addWidget(m_tolerance);
    m_slider = new CMySliderControl(Qt::Horizontal, group);
    m_slider->setRange(0, 256);
    m_slider->setMinimumWidth(160);
    toleranceRow->addWidget(m_slider, 1);
    left->addLayout(toleranceRow);

    m_alphaOnly =
        new QRadioButton(QStringLiteral("Only change alpha channel for transparency"), group);
    left->addWidget(m_alphaOnly);
    m_partial = new QCheckBox(QStringLiteral("Allow partial transparency"), group);
    left->addWidget(m_partial);
    m_adjustColors = new QRadioButton(QStringLiteral("Adjust colors with alpha effect "), group);
    left->addWidget(m_adjustColors);

    AddButtonColumn(layout);

    // The activated signal also comes when the user chooses the current entry again, so a
    // foreground colour changed in the meantime can be read anew. It does not come from
    // setCurrentIndex.
    connect(m_source, &QComboBox::activated, this, [d](int index) { d->OnColorSource(index); });
    connect(m_color, &QPushButton::clicked, this, [this, d] {
        // The chooser works on a copy, so the dialog's colour stays as it was unless the result is
        // 1.
        COLORREF colour = d->m_crColor;
        if (SelectColorDialog(&colour, this) == 1)
            d->OnColorChosen(colour);
    });
    // Typing and the arrows store the value and move the slider along, without a preview. The
    // blocker keeps the slider from signalling a move the user did not make.
    connect(m_tolerance, &QSpinBox::valueChanged, this, [this, d](int value) {
        d->OnToleranceEdit(value);
        const QSignalBlocker block(m_slider);
        m_slider->setValue(value);
    });
    connect(m_slider, &CMySliderControl::scrolled, this, [d](int code, int position) {
        // Only the end of a drag is passed on, so one slider movement asks for one preview rather
        // than one for each position.
        if (code == TB_ENDTRACK)
            d->OnToleranceReleased(position);
    });
    // Choosing one radio unchecks the other, and toggled would fire for both; clicked reports just
    // the one the user chose.
    connect(m_alphaOnly, &QRadioButton::clicked, this, [d] { d->OnMode(0); });
    connect(m_adjustColors, &QRadioButton::clicked, this, [d] { d->OnMode(1); });
    connect(m_partial, &QCheckBox::clicked, this, [d](bool on) { d->OnPartialTransparency(on); });
    connect(m_contiguous, &QCheckBox::clicked, this, [d](bool on) { d->OnContiguous(on); });
}

void ColorAlphaDlgView::ShowValues()
{
    // Without this blocker, setValue on the spin box would call OnToleranceEdit in the middle of
    // the update. The blockers last until the method returns. The check boxes and radios need
    // none, since setChecked does not emit clicked.
    const QSignalBlocker blockEdit(m_tolerance);
    const QSignalBlocker blockSlider(m_slider);
    const QSignalBlocker blockList(m_source);
    const int source = m_dlg->m_nColorSource;
    // The sources 0 to 3 are list positions. Both -1 (nothing chosen yet) and 5 (from the colour
    // chooser) fall outside and clear the selection.
    m_source->setCurrentIndex(source >= 0 && source < m_source->count() ? source : -1);
    m_color->SetColor(m_dlg->m_crColor);
    m_tolerance->setValue(m_dlg->m_nTolerance);
    m_slider->setValue(m_dlg->m_nTolerance);
    m_alphaOnly->setChecked(m_dlg->m_nMode == 0);
    m_adjustColors->setChecked(m_dlg->m_nMode == 1);
    m_partial->setChecked(m_dlg->m_bAntialias != FALSE);
    m_contiguous->setChecked(m_dlg->m_bContiguous != FALSE);
}

void ColorAlphaDlgView::EnableToleranceControls(bool enable)
{
    // The casts give the braced list a single element type, which the loop needs in order to
    // deduce it.
    for (QWidget* control : {static_cast<QWidget*>(m_tolerance), static_cast<QWidget*>(m_slider),
                             static_cast<QWidget*>(m_partial)})
        control->setEnabled(enable);
}

void ColorAlphaDlgView::EnableControls(bool enable)
{
    EnableChildren(enable, nullptr);
    // Has to follow EnableChildren, which treats the controls alike. With the foreground colour as
    // source, enabling the window still leaves "Contiguous selection" off, because it was not
    // offered.
    EnableContiguous(enable && m_dlg->ContiguousOffered());
}

void ColorAlphaDlgView::EnableContiguous(bool enable)
{
    m_contiguous->setEnabled(enable);
}

std::vector<QWidget*> ColorAlphaDlgView::NumberEdits() const
{
    // The slider shows the same number but takes no typed input, so the spin box alone is listed.
    return {m_tolerance};
}

HWND CreateColorAlphaDlg(CImageObjectView* view, QWidget* parent)
{
    return ShowAdjustDialog<CColorAlphaDlg, ColorAlphaDlgView>(view, parent);
}
