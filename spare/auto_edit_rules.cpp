#include "spare/auto_edit_rules.h"

#include <algorithm>

namespace {

bool IsSign(char c)
{
    return c == '+' || c == '-';
}

}  // namespace

AutoEditKey ClassifyAutoEditKey(const AutoEditRules& rules, char key, const std::string& text,
                                int selStart, int selEnd)
{
    if (key == rules.nextField)
        return AutoEditKey::NextField;
    const bool allowed = !rules.allowed || rules.allowed->find(key) != std::string::npos;
    if (allowed) {
        // A second sign only when it replaces the whole line.
        const bool replacesAll = selStart == 0 && selEnd >= static_cast<int>(text.size());
        if (IsSign(key) && rules.singleSign && CountSigns(text) > 0 && !replacesAll)
            return AutoEditKey::Refuse;
        return AutoEditKey::Enter;
    }
    const bool printable = static_cast<unsigned char>(key) >= 0x20 && key != 0x7F;
    return printable ? AutoEditKey::Refuse : AutoEditKey::Default;
}

int CountSigns(const std::string& text)
{
    return static_cast<int>(std::count_if(text.begin(), text.end(), IsSign));
}

std::string MoveSignsToFront(const std::string& text)
{
    if (CountSigns(text) == 0)
        return text;
    // A blank in front takes the last sign met; the scan goes on after each one it moved.
    std::string line = " " + text;
    for (size_t i = 1; i < line.size(); ++i) {
        if (IsSign(line[i])) {
            line[0] = line[i];
            line.erase(i, 1);
        }
    }
    return line;
}
