#pragma once
// The window side of a modeless dialog that deletes itself when it closes. Escape and a close
// from outside (the title bar, the frame) ask the dialog to cancel; the dialog answers by
// destroying its window, and hears of that end once, whichever way it came. Moves made while
// the window is shown are reported to the dialog. Unless a control was given the keyboard
// focus, it starts on the default button, so Return right after opening presses it.

#include <QDialog>

class ModelessDlgView : public QDialog {
public:
    // Escape asks the dialog; once the window is closing, the base only hides it.
    void reject() override;

protected:
    ModelessDlgView(const char* caption, QWidget* parent);

    // The dialog's Cancel (or Close); it ends by calling CloseDialogWindow.
    virtual void CancelDialog() = 0;
    // The window is going: the dialog lets go of it.
    virtual void DialogDestroyed() = 0;
    virtual void DialogMoved(int x, int y) = 0;
    // While true a close from outside only asks the dialog, and the window stays (a run goes
    // on through it).
    virtual bool KeepsWindowOpen() const { return false; }

    // The window goes: the dialog hears of it once, then the window closes.
    void CloseDialogWindow();

    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool m_closing = false;
    bool m_inCloseEvent = false;
};
