#pragma once
// The desktop's notification area behind CTrayIcon: one QSystemTrayIcon per shown icon,
// whose clicks come back to the icon's window as its callback message.

#include "app/shell/TrayIcon.h"

class QObject;

// The icons live as children of `owner`.
NotifyArea QtNotifyArea(QObject* owner);
