#pragma once
// What a modeless dialog holds while it is open: the command lock, taken when the dialog is
// made, and the program's one open-dialog slot, taken when its window is initialised. Both
// are given back once, when the window goes.

#include "platform/window_messages.h"

class ModelessDialogHold {
public:
    // Takes the command lock.
    ModelessDialogHold();
    ModelessDialogHold(const ModelessDialogHold&) = delete;
    ModelessDialogHold& operator=(const ModelessDialogHold&) = delete;

    // `dialog` becomes the open dialog.
    void Open(HWND dialog);
    // Gives back the lock, and the slot while `dialog` still has it; false when both were
    // given back before.
    bool Release();
    bool IsReleased() const { return m_released; }

private:
    HWND m_dialog = nullptr;
    bool m_released = false;
};
