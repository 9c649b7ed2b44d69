/*
 * Filters typed keys and corrects the entry when the focus leaves. A one-byte key goes from
 * keyPressEvent to ClassifyAutoEditKey, which sees the text as it stands before the key; an
 * accepted key is inserted by QLineEdit and then tidied. A full entry moves the focus on, so
 * focusOutEvent and the validator run from within the key press.
 */
#include "spare/AutoEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include "controls/dialog_items.h"
#include "platform/message_box.h"
#include "platform/warning_beep.h"

CAutoEdit::CAutoEdit(QWidget* parent) : QLineEdit(parent) {}

void CAutoEdit::SetText(const char* text)
{
    // Null selects the default text; an empty string is kept as an empty entry.
    setText(QString::fromStdString(text ? std::string(text) : m_defaultText));
}

int CAutoEdit::GetTextLength() const
{
    return static_cast<int>(text().size());
}

int CAutoEdit::CountSigns() const
{
    return ::CountSigns(text().toStdString());
}

void CAutoEdit::MoveToNextField()
{
    focusNextPrevChild(true);
}

void CAutoEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (typed.size() != 1 || command) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (typed[0].unicode() > 0x7F) {
        // Beyond the one-byte set: never in an allowed set, entered freely without one.
        if (m_rules.allowed)
            WarningBeep();
        else
            QLineEdit::keyPressEvent(event);
        return;
    }
    const char key = static_cast<char>(typed[0].unicode());
    // Without a selection both ends are the cursor position, an empty range.
    const int selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    const int selEnd = hasSelectedText() ? selectionEnd() : cursorPosition();
    switch (ClassifyAutoEditKey(m_rules, key, text().toStdString(), selStart, selEnd)) {
    case AutoEditKey::NextField:
        MoveToNextField();
        return;
    case AutoEditKey::Refuse:
        WarningBeep();
        return;
    case AutoEditKey::Default:
        QLineEdit::keyPressEvent(event);
        return;
    case AutoEditKey::Enter:
        break;
    }
    QLineEdit::keyPressEvent(event);
    if (m_rules.signToFront) {
        const std::string moved = MoveSignsToFront(text().toStdString());
        // Set only on a real change, because setText throws the cursor to the end.
        if (moved != text().toStdString()) {
            setText(QString::fromStdString(moved));
            end(false);
        }
    }
    // A negative full length turns this off; with 3, the third character moves the focus on.
    if (m_rules.fullLength >= 0 && GetTextLength() >= m_rules.fullLength)
        MoveToNextField();
}

void CAutoEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    QWidget* parent = parentWidget();
    QWidget* cancel = parent ? GetDlgItem(parent, IDCANCEL) : nullptr;
    if (!cancel && parent && parent->parentWidget())
        cancel = GetDlgItem(parent->parentWidget(), IDCANCEL);
    // Qt has already switched the focus widget here, so this is the control gaining the focus; on
    // Cancel the entry stays as typed.
    QWidget* next = QApplication::focusWidget();
    if (!m_validator || (cancel && next == cancel))
        return;
    std::string entry = text().toStdString();
    m_validator->Validate(entry);
    setText(QString::fromStdString(entry));
}
