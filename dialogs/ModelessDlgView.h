#pragma once
// The window side of a modeless dialog that deletes itself when it closes. Escape and a close from
// outside (the title bar, the frame) ask the dialog to cancel; the dialog answers by destroying its
// window, and hears of that end once, whichever way it came. Moves made while the window shows on
// screen are reported to the dialog, as its frame's corner. Unless a control was given the keyboard
// focus, it starts in the first number edit with its text selected, so typing replaces the value
// (or on the default button when there is none). Return in a number edit previews only when the
// text of any number edit changed since the opening, the last Return there or the last preview,
// whatever started it (a slider, an eyedropper, an option); otherwise it presses the default
// button, so Return right after opening or after a preview applies. A dialog that picks from
// the picture takes the keyboard back after each click there.

#include <vector>

#include <QDialog>
#include <QString>

class QPushButton;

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
    // Clicks on the picture pick for the dialog (a colour, a point, an area). Under a window
    // manager such a click makes the image's window active; the dialog takes the keyboard back
    // once the click is over, so its keys (Return, Escape) go on working.
    virtual bool PicksFromPicture() const { return false; }

    // The window goes: the dialog hears of it once, then the window closes.
    void CloseDialogWindow();

    // The edits where Return previews (the dialog's OK finds the keyboard focus there), in
    // the dialog's order; each a line edit or a spin box.
    virtual std::vector<QWidget*> NumberEdits() const { return {}; }
    // The keyboard focus is in one of the number edits.
    bool NumberEditHasFocus() const;
    // The number edits' texts as they are now count as previewed: Return in one of them
    // presses the default button until one of them changes. Called when a preview of the
    // values they hold reaches the image.
    void MarkNumberEditsPreviewed();

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* DefaultButton() const;
    // The number edit holding the keyboard focus; null when none does.
    QWidget* FocusedNumberEdit() const;
    std::vector<QString> NumberEditTexts() const;

    // The number edits' texts at the opening, the last Return in one of them or the last
    // preview.
    std::vector<QString> m_previewedTexts;
    bool m_opened = false;
    bool m_closing = false;
    bool m_inCloseEvent = false;
};
