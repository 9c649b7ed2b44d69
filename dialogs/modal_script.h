#pragma once
// Tests answer a modal dialog without showing it: while a script is installed for a dialog
// class, that class's DoModal hands the dialog to the script instead of opening a window and
// returns the script's answer (IDOK or IDCANCEL). The script may fill the dialog's fields the
// way the user would.

#include <functional>

template <class Dialog> class ModalScript {
public:
    using Answer = std::function<int(Dialog& dialog)>;

    // The installed script; empty when the dialog really opens.
    static const Answer& Current() { return Slot(); }

    // Installs `answer` for as long as the object lives.
    explicit ModalScript(Answer answer) { Slot() = std::move(answer); }
    ~ModalScript() { Slot() = nullptr; }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

private:
    static Answer& Slot()
    {
        static Answer answer;
        return answer;
    }
};
