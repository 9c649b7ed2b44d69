/*
 * Reads and writes the controls of a window for the data exchange. Each call looks the control up
 * again by id and casts it to the expected widget class, so nothing is cached. A missing or
 * different control reads as empty text, unchecked or -1, and a write to it does nothing.
 */
#include "dialogs/WidgetExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>

#include "controls/dialog_items.h"

std::string WidgetExchange::GetItemText(int id) const
{
    const auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(&m_window, id));
    return edit ? edit->text().toStdString() : std::string();
}

void WidgetExchange::SetItemText(int id, const std::string& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(&m_window, id))) {
        const QSignalBlocker block(edit);
        edit->setText(QString::fromStdString(text));
    }
}

int WidgetExchange::GetCheck(int id) const
{
    const auto* box = qobject_cast<QCheckBox*>(GetDlgItem(&m_window, id));
    return box && box->isChecked() ? 1 : 0;
}

void WidgetExchange::SetCheck(int id, int checked)
{
    if (auto* box = qobject_cast<QCheckBox*>(GetDlgItem(&m_window, id))) {
        const QSignalBlocker block(box);
        // A nonzero value checks the box, so it reads back as 1.
        box->setChecked(checked != 0);
    }
}

int WidgetExchange::GetRadioIndex(int firstId) const
{
    for (int i = 0;; ++i) {
        // The group ends at the first id that is not a radio button. With buttons 100 to 102 and
        // 101 checked the result is 1; with none checked the loop reaches 103 and gives -1.
        // Another radio button at 103 would be counted in.
        const auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(&m_window, firstId + i));
        if (!radio)
            return -1;
        if (radio->isChecked())
            return i;
    }
}

void WidgetExchange::SetRadioIndex(int firstId, int index)
{
    if (auto* radio = qobject_cast<QRadioButton*>(GetDlgItem(&m_window, firstId + index))) {
        const QSignalBlocker block(radio);
        radio->setChecked(true);
    }
}

int WidgetExchange::GetListIndex(int id) const
{
    const auto* combo = qobject_cast<QComboBox*>(GetDlgItem(&m_window, id));
    return combo ? combo->currentIndex() : -1;
}

void WidgetExchange::SetListIndex(int id, int index)
{
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(&m_window, id))) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(index);
    }
}

void WidgetExchange::FocusItem(int id)
{
    if (QWidget* item = GetDlgItem(&m_window, id))
        item->setFocus();
}
