#pragma once
// The Photo CD size dialog: which of the seven sizes of a Photo CD picture to open. It opens
// on 512 x 768 every time. The window is in PCDDlgView.cpp.

#include <array>

#include "platform/win_types.h"

class CPCDDlg {
public:
    static constexpr int kFirstChoice = 3;
    // The sizes, smallest first; the index is the reader's resolution index.
    static constexpr std::array<const char*, 7> kSizes = {
        " 64 x 96",     " 128 x 192",   " 256 x 384",  " 512 x 768",
        " 1024 x 1536", " 2048 x 3072", " 4096 x 6144"};

    // Shows the dialog and waits; IDOK or IDCANCEL. A ModalScript answers in tests.
    int DoModal();

    int m_nSize = kFirstChoice;
};
