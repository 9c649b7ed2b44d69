/*
 * Builds a form of labelled controls and records them under numeric ids, so that a page's data
 * exchange can reach values without knowing the widgets. The Add methods fill the maps, and the
 * getters and setters look ids up there and check the kind of control found. An unknown id or a
 * wrong kind is no error: reads give an empty string, 0 or -1, and writes do nothing.
 */
#include "dialogs/PreferencePageView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include "controls/NumSpinCtrl.h"
#include "controls/ColorSwatchButton.h"

PreferencePageView::PreferencePageView(QWidget* parent) : QWidget(parent)
{
    m_form = new QFormLayout(this);
}

// A hidden field is left out of the form, but it is still a child of the view and still in
// m_items, so the exchange reaches it. A null or empty label gives the field the whole row.
void PreferencePageView::AddRow(const char* label, QWidget* field, bool hidden)
{
    if (hidden)
        field->hide();
    else if (label && *label)
        m_form->addRow(QString::fromUtf8(label), field);
    else
        m_form->addRow(field);
}

void PreferencePageView::AddCheck(int id, const char* text, bool hidden)
{
    auto* box = new QCheckBox(QString::fromUtf8(text), this);
    m_items[id] = box;
    AddRow(nullptr, box, hidden);
}

QLineEdit* PreferencePageView::AddEdit(int id, const char* label, bool hidden)
{
    auto* edit = new QLineEdit(this);
    m_items[id] = edit;
    AddRow(label, edit, hidden);
    return edit;
}

// The edit and its spin sit in one container so that they form a single row. Each has its own id,
// and m_spinOfEdit lets SetItemText find the spin from the edit's id.
CNumSpinCtrl* PreferencePageView::AddSpinEdit(int id, int spinId, const char* label, double min,
                                              double max, double step, int decimals)
{
    auto* field = new QWidget(this);
    auto* row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QLineEdit(field);
    auto* spin = new CNumSpinCtrl(field);
    spin->SetDecimalPlaces(decimals);
    spin->SetTrimTrailingZeros(false);
    spin->SetRangeAndDelta(min, max, step);
    spin->SetBuddy(edit);
    row->addWidget(edit);
    row->addWidget(spin);
    row->addStretch();
    m_items[id] = edit;
    m_items[spinId] = spin;
    m_spinOfEdit[id] = spin;
    AddRow(label, field, false);
    return spin;
}

void PreferencePageView::AddMultiLineEdit(int id, const char* label)
{
    auto* edit = new QPlainTextEdit(this);
    m_items[id] = edit;
    // The label gets a row of its own, which leaves the full width to the text below it.
    m_form->addRow(new QLabel(QString::fromUtf8(label), this));
    m_form->addRow(edit);
}

QComboBox* PreferencePageView::AddList(int id, const char* label,
                                       const std::vector<std::string>& items, bool hidden)
{
    auto* combo = new QComboBox(this);
    for (const std::string& item : items)
        combo->addItem(QString::fromStdString(item));
    m_items[id] = combo;
    AddRow(label, combo, hidden);
    return combo;
}

void PreferencePageView::AddRadios(int firstId, const std::vector<std::string>& texts, bool hidden)
{
    auto* group = new QButtonGroup(this);
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* button = new QRadioButton(QString::fromStdString(texts[i]), this);
        // The group id is the position in the list, so three texts give 0, 1 and 2, the same
        // numbers GetRadioIndex and SetRadioIndex use. The buttons are not entered in m_items, so
        // Item does not find them.
        group->addButton(button, static_cast<int>(i));
        AddRow(nullptr, button, hidden);
    }
    m_radioGroups[firstId] = group;
}

ColorSwatchButton* PreferencePageView::AddColorButton(int id, const char* label, COLORREF color,
                                                      int labelId)
{
    auto* button = new ColorSwatchButton(this);
    button->SetColor(color);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a field could
    // then press it instead of OK.
    button->setAutoDefault(false);
    m_items[id] = button;
    auto* text = new QLabel(QString::fromUtf8(label), this);
    // A registered label can be fetched with Item, for example to be disabled together with its
    // button.
    if (labelId)
        m_items[labelId] = text;
    m_form->addRow(text, button);
    return button;
}

QPushButton* PreferencePageView::AddButton(int id, const char* text)
{
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    button->setAutoDefault(false);
    m_items[id] = button;
    m_form->addRow(QString(), button);
    return button;
}

QWidget* PreferencePageView::Item(int id) const
{
    const auto it = m_items.find(id);
    return it == m_items.end() ? nullptr : it->second;
}

std::string PreferencePageView::GetItemText(int id) const
{
    if (const auto* edit = qobject_cast<QLineEdit*>(Item(id)))
        return edit->text().toStdString();
    if (const auto* edit = qobject_cast<QPlainTextEdit*>(Item(id)))
        return edit->toPlainText().toStdString();
    return {};
}

void PreferencePageView::SetItemText(int id, const std::string& text)
{
    if (auto* edit = qobject_cast<QPlainTextEdit*>(Item(id))) {
        const QSignalBlocker block(edit);
        edit->setPlainText(QString::fromStdString(text));
        return;
    }
    auto* edit = qobject_cast<QLineEdit*>(Item(id));
    if (!edit)
        return;
    const QSignalBlocker block(edit);
    edit->setText(QString::fromStdString(text));
    // The spin follows the value without reformatting what the page wrote.
    if (const auto it = m_spinOfEdit.find(id); it != m_spinOfEdit.end()) {
        bool ok = false;
        const double value = edit->text().toDouble(&ok);
        if (ok)
            it->second->SetPos(value);
        // Written again because SetPos may have put the spin's own format into its buddy: "0.5"
        // must not turn into "0.50".
        edit->setText(QString::fromStdString(text));
    }
}

int PreferencePageView::GetCheck(int id) const
{
    const auto* box = qobject_cast<QCheckBox*>(Item(id));
    return box && box->isChecked() ? 1 : 0;
}

void PreferencePageView::SetCheck(int id, int checked)
{
    if (auto* box = qobject_cast<QCheckBox*>(Item(id))) {
        const QSignalBlocker block(box);
        box->setChecked(checked != 0);
    }
}

int PreferencePageView::GetRadioIndex(int firstId) const
{
    const auto it = m_radioGroups.find(firstId);
    // checkedId is also -1 when no button is checked, so the caller sees the same answer as for an
    // unknown group.
    return it == m_radioGroups.end() ? -1 : it->second->checkedId();
}

void PreferencePageView::SetRadioIndex(int firstId, int index)
{
    const auto it = m_radioGroups.find(firstId);
    if (it == m_radioGroups.end())
        return;
    // An index outside the group finds no button, and the present choice stays.
    if (QAbstractButton* button = it->second->button(index))
        button->setChecked(true);
}

int PreferencePageView::GetListIndex(int id) const
{
    const auto* combo = qobject_cast<QComboBox*>(Item(id));
    return combo ? combo->currentIndex() : -1;
}

void PreferencePageView::SetListIndex(int id, int index)
{
    if (auto* combo = qobject_cast<QComboBox*>(Item(id))) {
        // Listeners to currentIndexChanged are not told of values set here; whatever depends on
        // the list must be brought up to date separately.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
    }
}

void PreferencePageView::FocusItem(int id)
{
    if (QWidget* item = Item(id))
        item->setFocus();
}
