/*
 * Routes prompts to one replaceable prompter, or to standard error with a computed answer when
 * none is installed. Both AfxMessageBox forms end in MessageBox: the string number is turned into
 * text first, then the title is added as caption.
 */
#include "platform/message_box.h"

#include <cstdio>

#include "platform/string_table.h"

namespace {

constexpr UINT kTitleStringId = 4;

std::shared_ptr<MessagePrompter>& CurrentPrompter()
{
    static std::shared_ptr<MessagePrompter> prompter;
    return prompter;
}

}  // namespace

void SetMessagePrompter(std::shared_ptr<MessagePrompter> prompter)
{
    CurrentPrompter() = std::move(prompter);
}

int DefaultAnswer(UINT type)
{
    // The low four bits select the buttons, so the icon bits do not disturb the choice: 0x134 is
    // MB_YESNO with a warning icon and MB_DEFBUTTON2, and gives IDNO.
    const UINT buttons = type & 0xF;
    const bool second = (type & MB_DEFBUTTON2) != 0;
    switch (buttons) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
        return second ? IDNO : IDYES;
    case MB_OKCANCEL:
        return second ? IDCANCEL : IDOK;
    default:
        return IDOK;
    }
}

int MessageBox(const std::string& text, const std::string& caption, UINT type)
{
    if (auto& prompter = CurrentPrompter())
        return prompter->Prompt(text, caption, type);
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return DefaultAnswer(type);
}

int AfxMessageBox(const std::string& text, UINT type)
{
    return MessageBox(text, LoadResString(kTitleStringId), type);
}

int AfxMessageBox(UINT stringId, UINT type)
{
    return AfxMessageBox(LoadResString(stringId), type);
}

int RecordingPrompter::Prompt(const std::string& text, const std::string& caption, UINT type)
{
    // Recorded before an answer is chosen, so prompts that fall back to the default are kept too.
    // Queued answers are returned without checking them against the buttons.
    prompts.push_back({text, caption, type});
    if (answers.empty())
        return DefaultAnswer(type);
    int answer = answers.front();
    answers.erase(answers.begin());
    return answer;
}
