#pragma once
// "Wavelet Decompose": asks how many wavelet layers the decomposition makes (1-20). It starts
// from "wavelet"/"number" (5) and stores nothing back; the caller reads the number after
// IDOK. The window is WaveletDlgView.

#include <string>

#include "platform/window_messages.h"

class CWaveletDlg {
public:
    explicit CWaveletDlg(HWND parent = nullptr);

    // Shows the dialog and waits; IDOK once a number was accepted, else IDCANCEL. Defined
    // with the window (WaveletDlgView.cpp).
    int DoModal();

    // OK with the edit's text: a number outside 1-20 brings the range message (and, at 0 or
    // below, "Invalid number!") and the dialog stays open (FALSE).
    BOOL OnOK(const std::string& editText);

    HWND GetParent() const { return m_pParent; }

    int m_nNumber;

private:
    HWND m_pParent;
};

// Registers the dialog as the question of "Wavelet Decompose...".
void RegisterWaveletDialog();
