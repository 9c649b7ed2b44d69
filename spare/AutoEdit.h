#pragma once
// An edit for short structured entries (numbers, codes, parts of an address): it takes only
// the characters of its allowed set, keeps one sign at the front, moves on to the next
// control when the separator is typed or the entry is full, and hands its text to a
// validator when the focus leaves it for anything but the dialog's Cancel button.

#include <string>

#include <QLineEdit>

#include "spare/auto_edit_rules.h"

// Corrects an entry in place when the focus leaves the edit.
class AutoEditValidator {
public:
    virtual ~AutoEditValidator() = default;
    // `text` may be changed; the edit shows it afterwards. The answer is not used.
    virtual std::string Validate(std::string& text) = 0;
};

class CAutoEdit : public QLineEdit {
public:
    explicit CAutoEdit(QWidget* parent = nullptr);

    // The text, or the default text when none is given.
    void SetText(const char* text);
    int GetTextLength() const;
    int CountSigns() const;

    void SetNextFieldChar(char c) { m_rules.nextField = c; }
    void SetFullLength(int length) { m_rules.fullLength = length; }
    void SetAllowedChars(const std::string& allowed) { m_rules.allowed = allowed; }
    void SetSingleSign(bool on) { m_rules.singleSign = on; }
    void SetSignToFront(bool on) { m_rules.signToFront = on; }
    void SetDefaultText(const std::string& text) { m_defaultText = text; }
    // Not owned; null for none.
    void SetValidator(AutoEditValidator* validator) { m_validator = validator; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void MoveToNextField();

    AutoEditRules m_rules;
    std::string m_defaultText;
    AutoEditValidator* m_validator = nullptr;
};
