/*
 * Opens a link when its label is clicked and marks it visited only if opening succeeded.
 * OpenLinkTarget decides which targets may be handed to the desktop.
 */
#include "controls/StaticLink.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/warning_beep.h"

namespace {

// A COLORREF holds red in its lowest byte and blue in its third, so 0xFF0000 is blue.
constexpr COLORREF kUnvisited = 0xFF0000;  // blue
constexpr COLORREF kVisited = 0x800080;    // purple

}  // namespace

CStaticLink::CStaticLink(const QString& text, DWORD style, QWidget* parent)
    : LinkStatic(text, style, kUnvisited, kVisited, parent)
{
}

void CStaticLink::OnClicked()
{
    // The text is stored as the target on the first click, so later changes to the text do not
    // change the target.
    if (m_strLink.empty())
        m_strLink = text().toStdString();
    if (!OpenLinkTarget(m_strLink)) {
        WarningBeep();
        return;
    }
    SetVisited(true);
}

bool OpenLinkTarget(const std::string& target)
{
    const QUrl url(QString::fromStdString(target), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Text without a scheme, such as a bare host name, is refused too.
    if (!url.isValid() || (scheme != "http" && scheme != "https" && scheme != "mailto"))
        return false;
    return QDesktopServices::openUrl(url);
}
