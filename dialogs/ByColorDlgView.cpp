/*
 * Builds the controls of the colour range dialog and connects them to the CByColorDlg it owns.
 * User actions go to the dialog's handlers, which store the values and call back ShowValues and
 * EnableContiguous to refresh the controls. Because values travel both ways, signals are blocked
 * wherever a control is set from code and would otherwise report back as if the user had changed
 * it.
 */
#include "dialogs/ByColorDlgView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "controls/FooButton.h"
#include "controls/MySliderControl.h"
#include "controls/ColorSwatchButton.h"
#include "dialogs/SelectColorDialog.h"
#include "res/button_bitmaps.h"
#include "res/trackbar_codes.h"

ByColorDlgView::ByColorDlgView(std::unique_ptr<CByColorDlg> dlg, QWidget* parent)
    : AdjustDlgView(*dlg, "Select By Color Range", parent), m_dlg(std::move(dlg))
{
    // The base was built from *dlg before the pointer moved into m_dlg, so the object is now
    // reached through the member. The lambdas below keep this raw pointer, which is valid while
    // the view owns the dialog.
    CByColorDlg* d = m_dlg.get();
    auto* layout = new QHBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    grid->addWidget(new QLabel(QStringLiteral("Select color:"), this), 0, 0);
    m_source = new QComboBox(this);
    m_source->addItems({QStringLiteral("Pick a color"), QStringLiteral("Foreground"),
                        QStringLiteral("Background")});
    // Matches the dialog's starting source of -1: no entry is chosen until the user picks one.
    m_source->setCurrentIndex(-1);
    grid->addWidget(m_source, 0, 1);
    m_color = new ColorSwatchButton(this);
    m_color->setFixedSize(40, 22);
    grid->addWidget(m_color, 0, 2);

    // An edit with its spin and a slider below it; typing moves the slider, a released
    // slider gives its value.
    const auto addValue = [&](int row, const char* label, int maximum, QSpinBox*& edit,
                              CMySliderControl*& slider, void (CByColorDlg::*typed)(int),
                              void (CByColorDlg::*released)(int)) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
        edit = new QSpinBox(this);
        edit->setRange(0, maximum);
        grid->addWidget(edit, row, 1);
        slider = new CMySliderControl(Qt::Horizontal, this);
        slider->setRange(0, maximum);
        grid->addWidget(slider, row + 1, 0, 1, 3);
        // Connected after the slider is created, because the lambda copies the pointer as it is at
        // this moment.
        connect(edit, &QSpinBox::valueChanged, this, [d, slider, typed](int value) {
            (d->*typed)(value);
            // The edit has already told the dialog the value, so the slider follows silently.
            const QSignalBlocker block(slider);
            slider->setValue(value);
        });
        connect(slider, &CMySliderControl::scrolled, this, [d, released](int code, int position) {
            // Positions reported during a drag are dropped. Pulling the slider from 15 to 60 gives
            // one call with 60 at the end, and so one preview.
            if (code == TB_ENDTRACK)
                (d->*released)(position);
        });
    };
    // Each value takes two grid rows, the edit's and the slider's: tolerance 1 and 2, feather 3
    // and 4, which puts the mode box in row 5. The maximums agree with the limits CByColorDlg
    // clamps to.
    addValue(1, "Tolerance:", 255, m_tolerance, m_toleranceSlider, &CByColorDlg::OnToleranceEdit,
             &CByColorDlg::OnToleranceReleased);
    addValue(3, "Feather:", 100, m_feather, m_featherSlider, &CByColorDlg::OnFeatherEdit,
             &CByColorDlg::OnFeatherReleased);

    auto* modes = new QGroupBox(QStringLiteral("Mode"), this);
    auto* modeRow = new QHBoxLayout(modes);
    constexpr UINT kModeBitmaps[] = {IDB_SELECT_REPLACE, IDB_SELECT_ADD, IDB_SELECT_SUBTRACT,
                                     IDB_SELECT_INTERSECT};
    for (int mode = 0; mode < 4; ++mode) {
        auto* button = new FooButton(QString(), modes);
        button->SetButtonType(FooButton::Toggle);
        button->SetBitmap(kModeBitmaps[mode], kButtonBitmapKey);
        button->SetGroup(QStringLiteral("1"));
        modeRow->addWidget(button);
        m_modes[mode] = button;
        // The mode is captured by value, so each button keeps its own number; the dialog uses it
        // as an index into its table of selection operations, so the bitmaps must stay in that
        // order.
        connect(button, &QAbstractButton::clicked, this, [d, mode] { d->OnMode(mode); });
    }
    modeRow->addStretch();
    // Shows the dialog's initial m_nMode of 0; ShowValues does not touch the mode buttons.
    m_modes[0]->SetCheck(TRUE);
    grid->addWidget(modes, 5, 0, 1, 3);

    m_contiguous = new QCheckBox(QStringLiteral("Contiguous selection"), this);
    grid->addWidget(m_contiguous, 6, 0, 1, 3);
    m_antialias = new QCheckBox(QStringLiteral("Anti-aliased"), this);
    grid->addWidget(m_antialias, 7, 0, 1, 3);

    AddButtonColumn(layout);

    // activated comes from the user's choice only, not from setCurrentIndex.
    connect(m_source, &QComboBox::activated, this, [d](int index) { d->OnColorSource(index); });
    connect(m_color, &QPushButton::clicked, this, [this, d] {
        // The chooser works on a copy, so leaving it without a choice keeps the dialog's colour.
        COLORREF colour = d->m_crColor;
        if (SelectColorDialog(&colour, this) == 1)
            d->OnColorChosen(colour);
    });
    connect(m_contiguous, &QCheckBox::toggled, this, [d](bool on) { d->OnContiguous(on); });
    connect(m_antialias, &QCheckBox::toggled, this, [d](bool on) { d->OnAntialias(on); });
}

void ByColorDlgView::ShowValues()
{
    // Without these blocks, setting an edit or a check box would call the dialog's handlers in the
    // middle of the refresh.
    const QSignalBlocker blockTolerance(m_tolerance);
    const QSignalBlocker blockFeather(m_feather);
    const QSignalBlocker blockList(m_source);
    const QSignalBlocker blockContiguous(m_contiguous);
    const QSignalBlocker blockAntialias(m_antialias);
    const int source = m_dlg->m_nColorSource;
    // BY_COLOR_CHOSEN is 5 and the list has three entries, so a colour from the chooser leaves the
    // list empty and shows in the colour button alone.
    m_source->setCurrentIndex(source >= 0 && source < m_source->count() ? source : -1);
    m_color->SetColor(m_dlg->m_crColor);
    m_tolerance->setValue(m_dlg->m_nTolerance);
    m_toleranceSlider->setValue(m_dlg->m_nTolerance);
    m_feather->setValue(m_dlg->m_nFeather);
    m_featherSlider->setValue(m_dlg->m_nFeather);
    m_contiguous->setChecked(m_dlg->m_bContiguous != FALSE);
    m_antialias->setChecked(m_dlg->m_bAntialias != FALSE);
}

void ByColorDlgView::EnableContiguous(bool enable)
{
    m_contiguous->setEnabled(enable);
}

void ByColorDlgView::EnableControls(bool enable)
{
    EnableChildren(enable, nullptr);
    // Has to follow EnableChildren, which treats the controls alike; this one stays off until a
    // picked colour has made it available.
    EnableContiguous(enable && m_dlg->ContiguousOffered());
}

std::vector<QWidget*> ByColorDlgView::NumberEdits() const
{
    return {m_tolerance, m_feather};
}

HWND CreateByColorDlg(CImageObjectView* view, QWidget* parent)
{
    return ShowAdjustDialog<CByColorDlg, ByColorDlgView>(view, parent);
}
