/*
 * Builds a form window row by row and gives the data exchange access to its controls by number.
 * The Add methods enter controls in m_items, or radio groups in m_radioGroups, and the getters and
 * setters look them up there. Programmatic changes to edits, sliders, check boxes and lists are
 * made with signals blocked, so handlers wired to them hear only the user. Rows are to be added
 * before Run, which shows the window modally and turns its result into IDOK or IDCANCEL.
 */
#include "dialogs/FormDlgView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "controls/ColorSwatchButton.h"
#include "controls/FooButton.h"
#include "controls/MySliderControl.h"
#include "controls/NumSpinCtrl.h"
#include "dialogs/DialogPlacement.h"
#include "platform/message_box.h"
#include "res/button_bitmaps.h"
#include "res/mask_dialogs.h"

FormDlgView::FormDlgView(const std::string& title, const char* positionSection, QWidget* parent)
    : QDialog(parent), m_positionSection(positionSection)
{
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // accept is virtual, so the OK button reaches the override at the end and with it the OK
    // check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QLineEdit* FormDlgView::AddEdit(int id, const char* label)
{
    auto* edit = new QLineEdit(this);
    // An id used twice keeps only the later control in the map; the earlier one stays visible but
    // can no longer be reached by number.
    m_items[id] = edit;
    m_form->addRow(QString::fromUtf8(label), edit);
    return edit;
}

QLineEdit* FormDlgView::AddSliderEdit(int id, int sliderId, const char* label, int min, int max,
                                      bool typingMovesSlider, int spinId)
{
    // A spinId of 0 means no arrows. Either way the edit is entered under id, and the slider gets
    // its own entry.
    QLineEdit* edit = spinId ? AddSpinEdit(id, spinId, label, min, max) : AddEdit(id, label);
    auto* slider = new CMySliderControl(Qt::Horizontal, this);
    slider->setRange(min, max);
    m_items[sliderId] = slider;
    // Entered even when typingMovesSlider is false, so SetItemText moves the slider in both cases.
    m_sliderOfEdit[id] = slider;
    m_form->addRow(QString(), slider);
    auto show = [edit](int value) {
        // Without the block, the new text would come back through textChanged and set the slider
        // again in the middle of a drag. Code that must react to the slider therefore has to
        // listen to the slider, not to the edit.
        const QSignalBlocker block(edit);
        edit->setText(QString::number(value));
    };
    // Page clicks and drags show the new place at once; arrow keys leave the edit alone.
    connect(slider, &QAbstractSlider::actionTriggered, this, [slider, show](int action) {
        if (action == QAbstractSlider::SliderPageStepAdd ||
            action == QAbstractSlider::SliderPageStepSub || action == QAbstractSlider::SliderMove)
            show(slider->sliderPosition());
    });
    connect(slider, &QSlider::sliderReleased, this, [slider, show] { show(slider->value()); });
    if (!typingMovesSlider)
        return edit;
    connect(edit, &QLineEdit::textChanged, this, [slider](const QString& text) {
        bool ok = false;
        const int value = text.toInt(&ok);
        // Text that is no whole number, such as an empty edit or "12a", leaves the slider where it
        // is. A number past the range is clamped by the slider only: with a range of 0 to 100,
        // typing 250 puts the slider at 100 and the edit keeps 250.
        if (ok) {
            const QSignalBlocker block(slider);
            slider->setValue(value);
        }
    });
    return edit;
}

QLineEdit* FormDlgView::AddSpinEdit(int id, int spinId, const char* label, int min, int max)
{
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(this);
    CNumSpinCtrl* spin = NewWholeNumberSpin(edit, min, max, this);
    row->addWidget(edit, 1);
    row->addWidget(spin);
    m_items[id] = edit;
    m_items[spinId] = spin;
    m_form->addRow(QString::fromUtf8(label), row);
    return edit;
}

void FormDlgView::AddCheck(int id, const char* text)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), this);
    m_items[id] = box;
    m_form->addRow(QString(), box);
}

void FormDlgView::AddRadios(int firstId, const char* label, const std::vector<std::string>& texts)
{
    auto* group = new QButtonGroup(this);
    auto* column = new QVBoxLayout;
    // The rows are kept by group so that AddBesideRadio can later put a control next to a given
    // button.
    std::vector<QHBoxLayout*>& rows = m_radioRows[firstId];
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(QString::fromStdString(texts[i]), this);
        // The button's id in the group is its position, which makes checkedId and button(index)
        // work directly as the radio index.
        group->addButton(button, static_cast<int>(i));
        // Each button has a row of its own, where a control may stand beside it.
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(button, 0, Qt::AlignTop);
        row->addStretch();
        column->addLayout(row);
        rows.push_back(row);
    }
    // The group is found only through this map. Item does not know the buttons, which are reached
    // by RadioButton.
    m_radioGroups[firstId] = group;
    m_form->addRow(QString::fromUtf8(label), column);
}

QPushButton* FormDlgView::AddButton(const char* text)
{
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // this one instead of OK.
    button->setAutoDefault(false);
    m_form->addRow(QString(), button);
    return button;
}

int FormDlgView::GetRadioIndex(int firstId) const
{
    const auto it = m_radioGroups.find(firstId);
    // The result is -1 both for an unknown group and for a group with no button checked.
    return it == m_radioGroups.end() ? -1 : it->second->checkedId();
}

void FormDlgView::SetRadioIndex(int firstId, int index)
{
    const auto it = m_radioGroups.find(firstId);
    if (it == m_radioGroups.end())
        return;
    // An index without a button, such as -1, leaves the present choice standing. Signals are not
    // blocked here, so a changed choice emits toggled, though not clicked.
    if (QAbstractButton* button = it->second->button(index))
        button->setChecked(true);
}

ColorSwatchButton* FormDlgView::AddSwatch(int id, const char* label, COLORREF color)
{
    auto* swatch = new ColorSwatchButton(this);
    swatch->SetColor(color);
    m_items[id] = swatch;
    m_form->addRow(QString::fromUtf8(label), swatch);
    return swatch;
}

// The click handlers keep a reference to operation, so the caller's variable must live as long as
// the buttons can be clicked. Its value on entry is not used: it is set to 0 to agree with the
// pressed replace button.
void FormDlgView::AddOperationButtons(int& operation)
{
    static constexpr struct {
        int id;
        UINT bitmap;
    } kButtons[] = {{IDC_OPERATION_REPLACE, IDB_SELECT_REPLACE},
                    {IDC_OPERATION_ADD, IDB_SELECT_ADD},
                    {IDC_OPERATION_SUBTRACT, IDB_SELECT_SUBTRACT},
                    {IDC_OPERATION_INTERSECT, IDB_SELECT_INTERSECT}};
    auto* group = new QGroupBox(QString::fromUtf8("Operation"), this);
    auto* row = new QHBoxLayout(group);
    for (int index = 0; index < 4; ++index) {
        auto* button = new FooButton(QString(), group);
        button->SetButtonType(FooButton::Toggle);
        button->SetBitmap(kButtons[index].bitmap, kButtonBitmapKey);
        button->SetGroup(QStringLiteral("1"));
        m_items[kButtons[index].id] = button;
        row->addWidget(button);
        connect(button, &QAbstractButton::clicked, this,
                [&operation, index] { operation = index; });
    }
    row->addStretch();
    static_cast<FooButton*>(m_items[IDC_OPERATION_REPLACE])->SetCheck(TRUE);
    operation = 0;
    m_form->addRow(group);
}

QComboBox* FormDlgView::AddList(int id, const char* label, const std::vector<std::string>& items)
{
    auto* combo = new QComboBox(this);
    for (const std::string& item : items)
        combo->addItem(QString::fromStdString(item));
    // Adding the first item makes a combo box select it. Going back to -1 leaves the list without
    // a choice until SetListIndex or the user makes one.
    combo->setCurrentIndex(-1);
    m_items[id] = combo;
    m_form->addRow(QString::fromUtf8(label), combo);
    return combo;
}

void FormDlgView::AddControl(int id, const char* label, QWidget* control)
{
    // The window becomes the control's parent and deletes it with itself, so the caller must not
    // delete it as well.
    control->setParent(this);
    m_items[id] = control;
    m_form->addRow(QString::fromUtf8(label), control);
}

void FormDlgView::AddBesideRadio(int firstId, int index, int id, QWidget* control)
{
    const auto it = m_radioRows.find(firstId);
    // For an unknown group or an index out of range the control is neither taken over nor entered,
    // and it stays with the caller.
    if (it == m_radioRows.end() || index < 0 || static_cast<size_t>(index) >= it->second.size())
        return;
    control->setParent(this);
    m_items[id] = control;
    QHBoxLayout* row = it->second[static_cast<size_t>(index)];
    // The row starts as button, stretch. The gap goes in at 1 and the control at 2, giving button,
    // gap, control, stretch. A second control for the same button lands between the button and the
    // first one.
    row->insertSpacing(1, 5);
    row->insertWidget(2, control, 0, Qt::AlignTop);
}

QAbstractButton* FormDlgView::RadioButton(int firstId, int index) const
{
    const auto it = m_radioGroups.find(firstId);
    return it == m_radioGroups.end() ? nullptr : it->second->button(index);
}

QWidget* FormDlgView::Item(int id) const
{
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

int FormDlgView::Run()
{
    // With a null section the window is run without restoring or keeping a place.
    if (m_positionSection)
        KeepDialogPosition(this, m_positionSection);
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

std::string FormDlgView::GetItemText(int id) const
{
    const auto* edit = qobject_cast<QLineEdit*>(Item(id));
    // An id that is unknown or belongs to another kind of control reads as an empty text, just as
    // GetCheck gives 0 and GetListIndex gives -1.
    return edit ? edit->text().toStdString() : std::string();
}

void FormDlgView::SetItemText(int id, const std::string& text)
{
    auto* edit = qobject_cast<QLineEdit*>(Item(id));
    if (!edit)
        return;
    const QSignalBlocker block(edit);
    edit->setText(QString::fromStdString(text));
    bool ok = false;
    const int value = edit->text().toInt(&ok);
    // The blocked edit does not tell its own textChanged handler, so the slider is moved here by
    // hand. Text that is no whole number leaves it in place.
    if (const auto it = m_sliderOfEdit.find(id); ok && it != m_sliderOfEdit.end()) {
        const QSignalBlocker blockSlider(it->second);
        it->second->setValue(value);
    }
}

int FormDlgView::GetCheck(int id) const
{
    const auto* box = qobject_cast<QCheckBox*>(Item(id));
    return box && box->isChecked() ? 1 : 0;
}

void FormDlgView::SetCheck(int id, int checked)
{
    if (auto* box = qobject_cast<QCheckBox*>(Item(id))) {
        const QSignalBlocker block(box);
        box->setChecked(checked != 0);
    }
}

int FormDlgView::GetListIndex(int id) const
{
    const auto* combo = qobject_cast<QComboBox*>(Item(id));
    return combo ? combo->currentIndex() : -1;
}

void FormDlgView::SetListIndex(int id, int index)
{
    if (auto* combo = qobject_cast<QComboBox*>(Item(id))) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
    }
}

void FormDlgView::FocusItem(int id)
{
    if (QWidget* item = Item(id))
        item->setFocus();
}

void FormDlgView::accept()
{
    // Without a check OK closes at once. With one, a false result skips QDialog::accept and the
    // window stays open.
    if (!m_okCheck || m_okCheck())
        QDialog::accept();
}
