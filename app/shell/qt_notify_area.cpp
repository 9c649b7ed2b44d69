/*
 * Serves notification-area requests with QSystemTrayIcon objects kept by icon id. Adding makes a
 * fresh icon, deleting removes it, and other actions update the one there. Clicks are turned into
 * mouse messages and sent to the window named when the icon was made.
 */
#include "app/shell/qt_notify_area.h"

#include <map>
#include <memory>

#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>

#include "controls/command_images.h"
#include "res/command_ids.h"

namespace {

LPARAM MouseMessageFor(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Context:
        return WM_RBUTTONUP;
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Trigger:
        return WM_LBUTTONUP;
    default:
        return 0;
    }
}

QIcon ProgramIcon()
{
    const QIcon icon = QApplication::windowIcon();
    return icon.isNull() ? CommandImageFor(ID_FILE_NEW_IMAGE) : icon;
}

} // namespace

NotifyArea QtNotifyArea(QObject* owner)
{
    // Shared, so that copies of the returned function work on one map; a QPointer turns null when
    // `owner` deletes its icon.
    auto icons = std::make_shared<std::map<UINT, QPointer<QSystemTrayIcon>>>();
    return [owner, icons](DWORD action, const NotifyIconData& data) -> BOOL {
        QPointer<QSystemTrayIcon>& icon = (*icons)[data.id];
        if (action == NIM_DELETE) {
            delete icon.data();
            icons->erase(data.id);
            return TRUE;
        }
        if (!QSystemTrayIcon::isSystemTrayAvailable() && action == NIM_ADD)
            return FALSE;
        // An update for an id without an icon creates one as well. The click handler keeps the
        // data of this call, so a later update does not change the window or callback message.
        if (action == NIM_ADD || !icon) {
            delete icon.data();
            icon = new QSystemTrayIcon(owner);
            QObject::connect(icon, &QSystemTrayIcon::activated, icon,
                             [data](QSystemTrayIcon::ActivationReason reason) {
                                 // 0 stands for an activation with no matching mouse message, such
                                 // as a middle click; nothing is sent.
                                 if (const LPARAM mouse = MouseMessageFor(reason))
                                     SendMessage(data.window, data.callbackMessage, data.id, mouse);
                             });
        }
        if (data.flags & NIF_ICON)
            icon->setIcon(ProgramIcon());
        if (data.flags & NIF_TIP)
            icon->setToolTip(QString::fromStdString(data.tip));
        icon->show();
        return TRUE;
    };
}
