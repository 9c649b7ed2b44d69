#pragma once
// The about box: the application icon, the product name with version and build, and the
// fixed texts. The window itself is AboutDlgView.

#include <string>

#include "platform/window_messages.h"

class CAboutDlg {
public:
    explicit CAboutDlg(HWND parent = nullptr) : m_pParent(parent) {}
    virtual ~CAboutDlg() = default;

    // Shows the box until OK closes it; IDOK. Defined with the window (AboutDlgView.cpp).
    int DoModal();

    // "Corvanti Velmora Version 6.3 (Build 006101223)": always from the string table.
    static std::string VersionLine();
    // The tool tip of the OK button.
    static std::string OkToolTip();

    HWND GetParent() const { return m_pParent; }

private:
    HWND m_pParent;
};
