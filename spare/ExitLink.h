#pragma once
// An underlined, link-like static that acts as the OK button of its dialog.

#include "controls/LinkStatic.h"

class CExitLink : public LinkStatic {
public:
    explicit CExitLink(const QString& text, DWORD style = SS_LEFT, QWidget* parent = nullptr);

protected:
    // The dialog ends as by its OK button.
    void OnClicked() override;
};
