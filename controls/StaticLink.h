#pragma once
// A static text that opens its target (a web address or a mail address) when clicked:
// blue until it opened once, purple afterwards. A target that cannot be opened beeps.

#include <string>

#include "controls/LinkStatic.h"

class CStaticLink : public LinkStatic {
public:
    explicit CStaticLink(const QString& text, DWORD style = SS_LEFT, QWidget* parent = nullptr);

    // The target; empty means the window text.
    std::string m_strLink;

protected:
    void OnClicked() override;
};

// Opens `target` in the desktop's handler: only http, https and mailto addresses, so that a
// static's text never starts a program or opens a local file. FALSE when it is refused or
// nothing opened it.
bool OpenLinkTarget(const std::string& target);
