/*
 * Each call looks up its control by id on the page and copies in the one direction m_saving sets.
 * The first number field that fails sets m_failed, and later calls then return without touching
 * control or value. Values saved before that point keep their new contents.
 */
#include "tooloptions/PageDataExchange.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QString>

#include <string>

#include "controls/dialog_items.h"
#include "platform/message_box.h"
#include "res/tool_pages.h"

namespace {

// The prompt comes first because an open message box holds the focus. Selecting the text lets the
// next keystroke replace it.
void Refuse(QLineEdit* field, const std::string& prompt)
{
    AfxMessageBox(prompt, MB_OK | MB_ICONWARNING);
    field->setFocus();
    field->selectAll();
}

void PromptIntegerRange(int minimum, int maximum)
{
    const QString text = QString::fromUtf8(kIntegerRangePrompt).arg(minimum).arg(maximum);
    AfxMessageBox(text.toStdString(), MB_OK | MB_ICONWARNING);
}

}  // namespace

void PageDataExchange::Check(int controlId, int& value)
{
    auto* box = qobject_cast<QAbstractButton*>(GetDlgItem(m_page, controlId));
    if (m_failed || !box)
        return;
    if (m_saving)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

void PageDataExchange::Radio(std::span<const int> controlIds, int& value)
{
    if (m_failed)
        return;
    for (size_t index = 0; index < controlIds.size(); ++index) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(m_page, controlIds[index]));
        // A missing button still uses up its index, so the numbers of the buttons after it do not
        // shift.
        if (!button)
            continue;
        if (!m_saving)
            button->setChecked(static_cast<int>(index) == value);
        else if (button->isChecked()) {
            value = static_cast<int>(index);
            return;
        }
    }
    // Saving with no button checked gives -1, as the index of nothing.
    if (m_saving)
        value = -1;
}

void PageDataExchange::Integer(int controlId, int& value, int minimum, int maximum)
{
    auto* field = qobject_cast<QLineEdit*>(GetDlgItem(m_page, controlId));
    if (m_failed || !field)
        return;
    if (!m_saving) {
        // Loading shows the value as it is; the range is checked only when saving.
        field->setText(QString::number(value));
        return;
    }
    bool isNumber = false;
    const int number = field->text().trimmed().toInt(&isNumber);
    // toInt clears isNumber for empty text, letters and numbers too big for an int. The member
    // keeps its old value on refusal.
    if (!isNumber || number < minimum || number > maximum) {
        m_failed = true;
        PromptIntegerRange(minimum, maximum);
        field->setFocus();
        field->selectAll();
        return;
    }
    value = number;
}

void PageDataExchange::SignedInteger(int controlId, int& value)
{
    auto* field = qobject_cast<QLineEdit*>(GetDlgItem(m_page, controlId));
    if (m_failed || !field)
        return;
    if (!m_saving) {
        field->setText(QString::number(value));
        return;
    }
    bool isNumber = false;
    const int number = field->text().trimmed().toInt(&isNumber);
    if (!isNumber) {
        m_failed = true;
        Refuse(field, kIntegerPrompt);
        return;
    }
    value = number;
}
