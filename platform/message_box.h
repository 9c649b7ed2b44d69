#pragma once
// User prompts. The engine asks through these functions; the window side installs a
// prompter that shows a real message box, and tests install one that records the prompts
// and gives scripted answers. Without a prompter, prompts go to standard error and get
// their default answer.

#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

// Buttons and icons (the low and middle bits of the type).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON2 = 0x100;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDRETRY = 4;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class MessagePrompter {
public:
    virtual ~MessagePrompter() = default;
    // Shows `text` with buttons and icon from `type`; returns the answer.
    virtual int Prompt(const std::string& text, const std::string& caption, UINT type) = 0;
};

// Installs the prompter used from now on (null: back to the standard-error default).
void SetMessagePrompter(std::shared_ptr<MessagePrompter> prompter);

// The answer a prompt gets when nobody is asked: OK, or Yes, or the second button.
int DefaultAnswer(UINT type);

int MessageBox(const std::string& text, const std::string& caption, UINT type);
// The prompt with the program's title as caption.
int AfxMessageBox(const std::string& text, UINT type = MB_OK | MB_ICONWARNING);
// The prompt with string-table text `stringId`.
int AfxMessageBox(UINT stringId, UINT type = MB_OK | MB_ICONWARNING);

// A prompter for tests: keeps every prompt and answers from a queue, then the default.
class RecordingPrompter : public MessagePrompter {
public:
    struct Entry {
        std::string text;
        std::string caption;
        UINT type;
    };
    int Prompt(const std::string& text, const std::string& caption, UINT type) override;

    std::vector<Entry> prompts;
    std::vector<int> answers;  // consumed from the front
};
