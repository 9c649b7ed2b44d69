#pragma once
// What the filtered edit does with a typed character: the allowed set, the one sign at the
// front, the separator that moves on to the next field.

#include <optional>
#include <string>

enum class AutoEditKey {
    NextField,  // not entered: the focus moves to the next control
    Refuse,     // not entered: a beep
    Enter,      // entered, then the signs and the full length are seen to
    Default,    // a control key (Backspace, ...): the edit's own handling
};

struct AutoEditRules {
    char nextField = '.';
    int fullLength = -1;                 // none
    std::optional<std::string> allowed;  // none: every character
    bool singleSign = false;
    bool signToFront = false;
};

// `text` is the line before the key; the selection runs from selStart to selEnd.
AutoEditKey ClassifyAutoEditKey(const AutoEditRules& rules, char key, const std::string& text,
                                int selStart, int selEnd);
// The number of '+' and '-' in `text`.
int CountSigns(const std::string& text);
// The text with its signs moved to the front: "12-" gives "-12".
std::string MoveSignsToFront(const std::string& text);
