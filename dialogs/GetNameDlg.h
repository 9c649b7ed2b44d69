#pragma once
// The name dialog: asks for one name. The caller presets the name, and optionally a caption
// and a prompt, runs DoModal and reads the name back after IDOK. Layer and path renames and
// the new-path command use it. The window itself is GetNameDlgView.

#include <string>

#include "platform/window_messages.h"

class CGetNameDlg {
public:
    // `parent` is the window the dialog is modal to; null for the active window.
    explicit CGetNameDlg(HWND parent = nullptr) : m_pParent(parent) {}
    virtual ~CGetNameDlg() = default;

    // Shows the dialog and waits; IDOK once a name was accepted, else IDCANCEL (the name
    // then keeps its preset). Defined with the window (GetNameDlgView.cpp).
    int DoModal();

    // The window title: the caption, or the template's when the caption is empty.
    std::string WindowTitle() const;
    // The text before the edit: the prompt, or the template's "Name:" when it is empty.
    std::string PromptText() const;

    // OK with the edit's text. An empty name is refused with "Please enter a name" and the
    // dialog stays open (FALSE); any other text, blanks included, becomes the name (TRUE).
    BOOL OnOK(const std::string& editText);

    HWND GetParent() const { return m_pParent; }

    std::string m_strName;    // preset by the caller, read back after IDOK
    std::string m_strCaption; // empty keeps the template's caption
    std::string m_strPrompt;  // empty keeps the template's prompt

private:
    HWND m_pParent;
};
